#pragma once
// The on-screen touch joystick (the scene object is named "Joystick").
//
// A touch that begins inside the joystick's screen area takes the stick (on
// the desktop the input service reports the held left mouse button as a
// touch, so a mouse press there does too). While held, the axes are the
// finger's offset from the stick's origin (the area's centre, or where the
// finger went down when "floating") divided by the radius, kept inside the
// unit circle, so each lies in -1..1. Released, both read 0. The stick reads
// engine::Input, so a scripted input timeline drives it like a real screen.
//
// Three ways to get the axes:
//   - poll horizontal() / vertical();
//   - bind a handler: it is called with (x, y, phase) in every frame the stick
//     is held, and once more with (0, 0, Ended or Canceled) when it is let go
//     (Canceled also when the stick is disabled while held);
//   - broadcast: with "broadcast" on, the same deliveries go to each active
//     receiver object by a method name registered in the component registry.
//     Registered methods take at most one argument, so the receiver reads the
//     axes through Joystick::message() during the call.
//
// Handlers and receivers are held by handle: one whose owner has been
// destroyed is dropped, never called.
//
// Content fields: "area_position" (pixels, bottom-left corner, origin at the
// screen's bottom-left), "area_size" (pixels), "radius" (pixels), "floating",
// "broadcast", "receivers" (object links), "receiver_method".
//
// The stick runs early in update (execution order -1000), so components that
// poll it in update see this frame's touch.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/core/registry.h"

namespace engine {

/// What a bound handler or a broadcast receiver gets.
struct JoystickMessage {
  float x = 0;  // horizontal axis, -1..1
  float y = 0;  // vertical axis, -1..1
  TouchPhase phase = TouchPhase::Ended;
};

class Joystick : public Component {
 public:
  using Handler = std::function<void(float x, float y, TouchPhase phase)>;
  using Token = std::uint32_t;  // 0 is never a token

  static constexpr int kExecutionOrder = -1000;

  /// The stick on the active object named `object_name` (first created
  /// wins); nullptr when none. A name with '/' is a path from a root.
  static Joystick* find(World& world, std::string_view object_name = "Joystick");

  /// Axes, -1..1; 0 while nothing holds the stick.
  float horizontal() const { return axes_.x; }
  float vertical() const { return axes_.y; }
  bool held() const { return finger_ != kNoFinger; }
  /// The phase of the holding touch this frame (Ended when not held).
  TouchPhase phase() const { return phase_; }

  /// Binds a handler owned by `owner`; it is dropped when the owner is
  /// destroyed. Returns the token for unbind.
  Token bind(Component& owner, Handler handler);
  /// Removes a handler; unknown tokens are ignored. Returns whether one went.
  bool unbind(Token token);
  /// Removes every handler of `owner`; returns how many went.
  int unbind_all(const Component& owner);
  /// Whether the token's handler is bound and its owner still lives.
  bool is_bound(Token token) const;
  /// Handlers whose owners still live.
  std::size_t handler_count() const;

  /// Broadcast receivers (objects); each active one gets the delivery
  /// through its components' registered method `receiver_method`.
  void add_receiver(GameObject& receiver);
  void set_broadcast(bool on) { broadcast_ = on; }
  void set_receiver_method(std::string name) { receiver_method_ = std::move(name); }
  /// During a broadcast call: the delivery; nullptr otherwise.
  static const JoystickMessage* message();

  /// The screen area in pixels, origin bottom-left.
  void set_area(Vector2 position, Vector2 size) {
    area_position_ = position;
    area_size_ = size;
  }
  void set_radius(float pixels) { radius_ = pixels; }
  void set_floating(bool on) { floating_ = on; }

  void awake() override;
  void update() override;
  void on_disable() override;
  void on_destroy() override;

  static void reflect(TypeBuilder<Joystick>& t);

 private:
  static constexpr int kNoFinger = -1000000;

  struct Pointer {
    int finger;
    Vector2 position;  // pixels
    TouchPhase phase;
  };
  /// This frame's pointer for the stick: the holding touch, or a new one that
  /// began inside the area; false when there is none.
  bool read_pointer(const Input& input, Pointer& out) const;
  bool inside(Vector2 p) const;
  Vector2 axes_for(Vector2 p) const;
  void release(TouchPhase phase);
  void deliver(const JoystickMessage& m);
  void broadcast_to(GameObject& receiver, const JoystickMessage& m);

  // fields
  Vector2 area_position_{0, 0};   // pixels, bottom-left corner
  Vector2 area_size_{300, 300};   // pixels
  float radius_ = 100.0f;         // pixels for a full deflection
  bool floating_ = false;         // origin where the finger went down
  bool broadcast_ = false;
  std::vector<Ref<GameObject>> receivers_;
  std::string receiver_method_;

  // state
  int finger_ = kNoFinger;
  Vector2 origin_;  // pixels
  Vector2 last_position_;
  Vector2 axes_;
  TouchPhase phase_ = TouchPhase::Ended;

  struct Binding {
    Token token;
    Ref<Component> owner;
    Handler handler;
  };
  std::vector<Binding> handlers_;
  Token next_token_ = 1;
  std::set<std::pair<std::uint32_t, std::uint32_t>> warned_receivers_;  // handles without the method
};

}  // namespace engine
