/*
 * Ties a native window to a running World. open makes the window first, then lends or hands its
 * parts to the world's services; pump feeds events in, and the destructor detaches them again. The
 * services hold raw pointers into the Desktop and the destructor calls through the world, so the
 * World must outlive the Desktop.
 */
#include "engine/render/desktop.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"
#include "engine/render/sound.h"
#include "engine/render/window_input.h"
#include "engine/ui/screen.h"

namespace engine {

std::unique_ptr<Desktop> Desktop::open(World& world, const Window::Options& options, bool window_input,
                                       std::string& why) {
  std::unique_ptr<Window> window = Window::open(options, why);
  if (!window) return nullptr;
  std::unique_ptr<Desktop> d(new Desktop);
  d->world_ = &world;
  d->window_ = std::move(window);
  auto input = std::make_unique<WindowInput>();
  // The raw pointer is taken before ownership moves on, because pump and input() need the object
  // whichever owner it ends up with.
  d->input_ = input.get();
  if (window_input) world.service<Input>().set_source(std::move(input));
  else d->spare_input_ = std::move(input);
  Screen::of(world).set_size(d->window_->width(), d->window_->height());
  d->input_->set_screen(d->window_->width(), d->window_->height(), d->window_->pixels_per_point_x(),
                        d->window_->pixels_per_point_y());
  world.service<Renderer>().set_window(d->window_.get());
  world.service<Device>().set_headless(false);
  std::string sound_why;
  if (auto sound = SdlSoundOutput::open(sound_why)) {
    log::info("sound: SDL's ", sound->device_driver(), " device");
    world.service<AudioSystem>().set_output(std::move(sound));
  } else {
    log::warning("no sound: ", sound_why, "; the game plays silently");
  }
  return d;
}

Desktop::~Desktop() {
  if (!world_) return;
  // The world may run on (a test): it goes back to silence and no window.
  if (auto* audio = world_->find_service<AudioSystem>()) audio->set_output(nullptr);
  // The renderer must drop its pointer here: window_ is destroyed with the members, after this
  // body.
  if (auto* r = world_->find_service<Renderer>()) r->set_window(nullptr);
  // Only this window's own source is removed; another one set in the meantime stays.
  if (auto* in = world_->find_service<Input>(); in && in->source() == input_) in->set_source(nullptr);
}

bool Desktop::pump() {
  const Window::Events e = window_->pump(input_);
  if (e.resized) Screen::of(*world_).set_size(window_->width(), window_->height());
  return !e.close;
}

}  // namespace engine
