/*
 * Opens an SDL window with an OpenGL context, copies a finished framebuffer onto it, and sorts
 * SDL's event queue into window flags and input. Opening runs in stages, and a stage that fails
 * after SDL has started undoes the earlier ones before returning nullptr with a reason. On success
 * the Window holds the SDL window, the context wrapper and its share of SDL's subsystems until its
 * destructor gives them back. Sizes are asked of SDL on each call, so a resize leaves no stale
 * number here; the input source keeps its own copy, which pump refreshes.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/window_input.h"

namespace engine {

namespace {

// Owns the GL context but only borrows the window, so it must be destroyed while that window still
// exists.
class SdlContext final : public render_detail::GpuContext {
 public:
  SdlContext(SDL_Window* w, SDL_GLContext c) : window_(w), context_(c) {}
  ~SdlContext() override { SDL_GL_DeleteContext(context_); }
  bool make_current() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

// A variable that is set but empty counts as missing: DISPLAY="" with no WAYLAND_DISPLAY gives
// false.
bool has_display() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

std::unique_ptr<Window> Window::open(const Options& options, std::string& why) {
  // Without a display SDL would pick its offscreen driver; that is no window.
  if (!has_display()) {
    why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  // Touches arrive as touches, not also as a mouse; the game makes its own
  // mouse touch (Input::simulate_mouse_with_touches).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    why = std::string("SDL cannot reach the display: ") + SDL_GetError();
    return nullptr;
  }
  // Starting SDL can succeed on a driver that shows nothing, so the driver's name is checked as
  // well. The subsystems are running by now and have to be stopped on this way out.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
    why = std::string("SDL found no display, only its \"") + (driver ? driver : "?") + "\" driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own picture
  // With high-density drawing allowed, the drawable can have more pixels than the window has
  // points; width() and pixels_per_point_x() keep the two apart.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!options.visible) flags |= SDL_WINDOW_HIDDEN;
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.width, options.height, flags);
  if (!w) {
    why = std::string("SDL cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_GLContext c = SDL_GL_CreateContext(w);
  if (!c) {
    why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  // The game paces its own frames (FramePacer); the display's rate may be 144.
  SDL_GL_SetSwapInterval(0);
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<Window> out(new Window);
  out->window_ = w;
  out->context_ = std::make_unique<SdlContext>(w, c);
  return out;
}

Window::~Window() {
  // The context goes before its window, because SdlContext deletes it in its destructor. Left to
  // the member's own destruction, that would happen after SDL had been shut down.
  context_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

float Window::pixels_per_point_x() const {
  int points = 0, h = 0;
  SDL_GetWindowSize(window_, &points, &h);
  // A drawable 2560 pixels wide over 1280 points gives 2. A width of zero points gives 1 instead
  // of a division by zero.
  return points > 0 ? static_cast<float>(width()) / static_cast<float>(points) : 1.0f;
}

float Window::pixels_per_point_y() const {
  int w = 0, points = 0;
  SDL_GetWindowSize(window_, &w, &points);
  return points > 0 ? static_cast<float>(height()) / static_cast<float>(points) : 1.0f;
}

void Window::present(unsigned framebuffer, int width_px, int height_px) {
  if (!make_current()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const int w = width(), h = height();
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // The whole picture is stretched over the whole drawable, each axis by itself: 1280x720 shown on
  // 1920x1080 grows by 1.5 both ways, while other proportions distort it.
  glBlitFramebuffer(0, 0, width_px, height_px, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // Leaves the window's framebuffer bound for reading and drawing, so whoever draws into another
  // one next must bind it again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
}

Window::Events Window::pump(WindowInput* input) {
  Events out;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) out.close = true;
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.close = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.focus_lost = true; break;
        default: break;
      }
    }
    if (input) input->handle(e);
  }
  // Comparing sizes also catches a source that was never told of the drawable, such as one still
  // at its default 1280x720 when the drawable is 2560x1440 and no resize event came.
  if (input && (out.resized || input->screen_width() != width() || input->screen_height() != height()))
    input->set_screen(width(), height(), pixels_per_point_x(), pixels_per_point_y());
  return out;
}

}  // namespace engine
