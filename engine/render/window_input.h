#pragma once
// The window's input source: SDL's events turned into the engine's frame
// state (engine/input/input.h), so components read a window's keys, mouse,
// wheel, game controllers and touches exactly as they read a timeline's.
//
//   keys        by their place on the keyboard (scancodes): W is where W is
//               on a US layout, whatever the layout prints on it
//   mouse       pixels from the bottom left; buttons Mouse0 (left), Mouse1
//               (right), Mouse2 (middle), Mouse3/4 (side); the Input service
//               makes the left button finger 0 for the touch joystick and buttons
//   wheel       steps up positive
//   controllers through SDL's game-controller mapping: left stick X/Y, right
//               trigger 3rd, right stick 4th/5th, d-pad 6th/7th, left trigger
//               9th (sticks positive right and up), buttons A B X Y =
//               JoystickButton0..3, shoulders 4/5, back 6, start 7, stick
//               presses 8/9; of several controllers the larger reading wins
//   touches     finger ids 0..31, the lowest free one per new finger
//   focus lost  every held key, button and touch is let go (touches cancel)
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/input.h"

union SDL_Event;

namespace engine {

class WindowInput : public InputSource {
 public:
  /// Needs SDL's events and game-controller parts started (Window::open starts them).
  WindowInput();
  ~WindowInput() override;

  /// Takes one SDL event; input events change the state the next poll reports.
  void handle(const SDL_Event& event);
  void poll(std::uint64_t frame, double time, RawInput& out) override;

  /// The drawable's size in pixels and pixels per window point: positions
  /// arrive in points from the top left and are reported in pixels from the bottom left.
  void set_screen(int width_px, int height_px, float pixels_per_point_x = 1.0f, float pixels_per_point_y = 1.0f);
  int screen_width() const { return width_; }
  int screen_height() const { return height_; }
  /// Lets go of everything held (a lost focus does this).
  void release_all();

  /// The engine key for an SDL scancode; Key::None for keys the engine has no name for.
  static Key key_for_scancode(int scancode);

 private:
  Vector2 to_pixels(float x_points, float y_points) const;
  int free_finger() const;

  int width_ = 1280, height_ = 720;
  float scale_x_ = 1, scale_y_ = 1;
  std::set<Key> held_;
  Vector2 mouse_;
  Vector2 mouse_delta_;
  float scroll_ = 0;
  struct Finger {
    int id = 0;
    Vector2 position, moved;
    TouchPhase phase = TouchPhase::Began;
  };
  std::map<std::int64_t, Finger> fingers_;  // by SDL's finger id
  std::vector<Touch> ending_;               // reported once more, Ended or Canceled
  std::map<std::int32_t, void*> controllers_;  // SDL_GameController* by instance id
};

}  // namespace engine
