#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. The
// renderer draws into its own picture and the window shows it (present), so
// what the window shows is what a capture writes.
#include <memory>
#include <string>

#include "engine/render/gpu_context.h"

struct SDL_Window;

namespace engine {

class WindowInput;

class Window {
 public:
  struct Options {
    std::string title = "Talonfell";
    int width = 1280;   // pixels
    int height = 720;   // pixels
    bool visible = true;
  };

  /// Opens the window. nullptr with `why` when there is no display (no
  /// DISPLAY or WAYLAND_DISPLAY, or SDL cannot reach it) or no GL 3.3 context.
  static std::unique_ptr<Window> open(const Options& options, std::string& why);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  render_detail::GpuContext& context() { return *context_; }
  const render_detail::GpuContext& context() const { return *context_; }
  bool make_current() { return context_->make_current(); }
  /// Shows a framebuffer's picture (scaled to the window when sizes differ) and swaps.
  void present(unsigned framebuffer, int width, int height);

  /// The drawable's size in pixels.
  int width() const;
  int height() const;
  /// Window points per drawable pixel is not always 1 (high-density screens):
  /// input positions arrive in points and are scaled by these.
  float pixels_per_point_x() const;
  float pixels_per_point_y() const;

  /// What pump() saw of the window itself.
  struct Events {
    bool close = false;       // the player closed the window
    bool resized = false;     // the drawable has a new size
    bool focus_lost = false;
  };
  /// Takes every waiting SDL event: the window's own are answered here, and
  /// every input event goes to `input` (nullptr: dropped).
  Events pump(WindowInput* input);

  SDL_Window* sdl_window() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<render_detail::GpuContext> context_;
};

}  // namespace engine
