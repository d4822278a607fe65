// A scripted stream of SDL events (keys, a mouse drag on the touch joystick,
// a game controller's stick and button) drives the game's input exactly as
// the same actions in an input timeline do: every named axis and button of
// the shipped map and the joystick read the same in every frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/input/input.h"
#include "engine/kits/joystick.h"
#include "engine/render/window_input.h"
#include "engine/core/content.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr int kFrames = 90;
constexpr int kScreenHeight = 720;

struct Reading {
  float horizontal, vertical, horizontal2, mouse_x, fire_axis, stick_x, stick_y;
  bool fire1, growl;
  bool operator==(const Reading&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Reading& r) {
  return os << "H " << r.horizontal << " V " << r.vertical << " H2 " << r.horizontal2 << " MX " << r.mouse_x
            << " FA " << r.fire_axis << " stick " << r.stick_x << "," << r.stick_y << " fire1 " << r.fire1
            << " growl " << r.growl;
}

/// Runs the frames; `before(frame)` feeds the source its events for that frame.
std::vector<Reading> run(std::unique_ptr<InputSource> source, const std::function<void(int)>& before) {
  content::set_dir(TALONFELL_CONTENT_DIR);
  World world;
  Input& input = world.service<Input>();
  world.service<UISystem>();
  input.set_source(std::move(source));
  Joystick& stick = world.create_object("Joystick").add_component<Joystick>();
  stick.set_area({0, 0}, {300, 300});
  stick.set_radius(100);
  std::vector<Reading> out;
  for (int f = 1; f <= kFrames; ++f) {
    before(f);
    world.run_frame(1.0f / 60.0f);
    out.push_back({input.get_axis("Horizontal"), input.get_axis("Vertical"), input.get_axis("Horizontal2"),
                   input.get_axis("Mouse X"), input.get_axis("FireAxis"), stick.horizontal(), stick.vertical(),
                   input.get_button("Fire1"), input.get_button("Fire2")});
  }
  return out;
}

TEST(WindowInputStream, DrivesTheGameAsTheTimelineDoes) {
  // The timeline.
  auto timeline = std::make_unique<ScriptedInput>();
  timeline->press(5, Key::W);
  timeline->press(10, Key::D);
  timeline->release(30, Key::W);
  timeline->tap(12, Key::Space);
  timeline->press(14, Key::LeftShift);
  timeline->release(16, Key::LeftShift);
  timeline->release(40, Key::D);
  // A drag on the joystick with the left mouse button: down at (150, 150), right by 80.
  timeline->mouse(45, {150, 150});
  timeline->press(46, Key::Mouse0);
  timeline->mouse(50, {190, 150});
  timeline->mouse(52, {230, 150});
  timeline->release(58, Key::Mouse0);
  // A controller: connected, left stick fully right, the right trigger pulled.
  timeline->controllers(60, {"Pad"});
  timeline->axis(62, "X", 1.0f);
  timeline->axis(62, "3rd", 1.0f);
  timeline->axis(75, "X", 0.0f);
  timeline->axis(75, "3rd", 0.0f);
  const std::vector<Reading> scripted = run(std::move(timeline), [](int) {});

  // The same as SDL events, fed to the window's input before each frame.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  auto window = std::make_unique<WindowInput>();
  WindowInput* in = window.get();
  in->set_screen(1280, kScreenHeight);
  auto key = [&](Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = sc;
    in->handle(e);
  };
  auto mouse = [&](Uint32 type, int x, int y_up, int dx) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = kScreenHeight - y_up;
      e.motion.xrel = dx;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = kScreenHeight - y_up;
    }
    in->handle(e);
  };
  int device = -1;
  SDL_Joystick* pad = nullptr;
  auto pump = [&] {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) in->handle(e);
  };
  // The timeline's mouse starts at the origin; so does the window's.
  const std::vector<Reading> from_sdl = run(std::move(window), [&](int f) {
    switch (f) {
      case 5: key(SDL_KEYDOWN, SDL_SCANCODE_W); break;
      case 10: key(SDL_KEYDOWN, SDL_SCANCODE_D); break;
      case 12: key(SDL_KEYDOWN, SDL_SCANCODE_SPACE); break;
      case 13: key(SDL_KEYUP, SDL_SCANCODE_SPACE); break;
      case 14: key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT); break;
      case 16: key(SDL_KEYUP, SDL_SCANCODE_LSHIFT); break;
      case 30: key(SDL_KEYUP, SDL_SCANCODE_W); break;
      case 40: key(SDL_KEYUP, SDL_SCANCODE_D); break;
      case 45: mouse(SDL_MOUSEMOTION, 150, 150, 150); break;
      case 46: mouse(SDL_MOUSEBUTTONDOWN, 150, 150, 0); break;
      case 50: mouse(SDL_MOUSEMOTION, 190, 150, 40); break;
      case 52: mouse(SDL_MOUSEMOTION, 230, 150, 40); break;
      case 58: mouse(SDL_MOUSEBUTTONUP, 230, 150, 0); break;
      case 60:
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        pad = SDL_JoystickOpen(device);
        pump();
        break;
      case 62:
        SDL_JoystickSetVirtualAxis(pad, 0, 32767);
        SDL_JoystickSetVirtualAxis(pad, 5, 32767);
        pump();
        break;
      case 75:
        SDL_JoystickSetVirtualAxis(pad, 0, 0);
        SDL_JoystickSetVirtualAxis(pad, 5, -32768);  // a trigger at rest
        pump();
        break;
      default: break;
    }
  });
  if (pad) SDL_JoystickClose(pad);
  if (device >= 0) SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

  ASSERT_EQ(from_sdl.size(), scripted.size());
  for (std::size_t i = 0; i < scripted.size(); ++i) EXPECT_EQ(from_sdl[i], scripted[i]) << "frame " << i + 1;
  // And the stream did drive something: the keys, the stick and the pad.
  EXPECT_GT(scripted[20].vertical, 0.5f);
  EXPECT_TRUE(scripted[11].fire1);
  EXPECT_GT(scripted[53].stick_x, 0.7f);
  EXPECT_EQ(scripted[65].horizontal2, 1.0f);
  EXPECT_EQ(scripted[65].fire_axis, 1.0f);
}

}  // namespace
}  // namespace engine
