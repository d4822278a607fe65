#pragma once
// The desktop player: a window, the renderer showing the world in it, the
// window's keys, mouse, controllers and touches as the world's input, and
// sound through SDL. The runner opens it where a display exists; headless
// runs never do (and never start SDL).
//
//   auto desktop = engine::Desktop::open(world, {}, true, why);
//   engine::FramePacer pacer;
//   while (desktop->pump()) world.run_frame(pacer.wait());
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/window.h"

namespace engine {

class WindowInput;
class SdlSoundOutput;

class Desktop {
 public:
  /// Opens the window and attaches it to `world`'s Renderer, Screen (the
  /// window's size) and AudioSystem (SDL's sound; without a sound device the
  /// game stays silent, said once). With `window_input` the window's input
  /// becomes the Input service's source (false: a scripted timeline keeps
  /// it). nullptr with `why` when there is no display.
  static std::unique_ptr<Desktop> open(World& world, const Window::Options& options, bool window_input,
                                       std::string& why);
  ~Desktop();

  /// Takes the window's events: a resize sets the screen size (the canvases'
  /// anchors follow), a lost focus lets go of every held key. False once the
  /// player has closed the window.
  bool pump();
  Window& window() { return *window_; }
  /// The window's input (also when it is not the world's source).
  WindowInput& input() { return *input_; }

 private:
  Desktop() = default;
  World* world_ = nullptr;
  std::unique_ptr<Window> window_;
  WindowInput* input_ = nullptr;              // owned by the Input service, or by spare_input_
  std::unique_ptr<WindowInput> spare_input_;  // when the world reads another source
};

}  // namespace engine
