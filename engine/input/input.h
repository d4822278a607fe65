#pragma once
// Input: keys, mouse, named axes and buttons from content/input.json, game
// controllers and touches. The Input service polls its source at the start
// of each frame (phase begin_frame), so every component sees one consistent
// state for the whole frame. Sources: the window (with the renderer), or a
// scripted timeline for headless runs and tests.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/core/content.h"

#include <nlohmann/json.hpp>

namespace engine {

/// The engine's key codes. Mouse buttons are keys too (Mouse0..Mouse2), and so
/// are gamepad buttons (JoystickButton0..19).
enum class Key : int {
  None = 0,
  Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306,
  RightAlt = 307, LeftAlt = 308,
  Mouse0 = 323, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  JoystickButton0 = 330, JoystickButton1, JoystickButton2, JoystickButton3, JoystickButton4,
  JoystickButton5, JoystickButton6, JoystickButton7, JoystickButton8, JoystickButton9,
  JoystickButton10, JoystickButton11, JoystickButton12, JoystickButton13, JoystickButton14,
  JoystickButton15, JoystickButton16, JoystickButton17, JoystickButton18, JoystickButton19,
};

/// Key by its content name ("W", "Space", "LeftShift", "Mouse0", "JoystickButton3",
/// "Alpha1", "Escape", ...); Key::None for unknown names.
Key key_from_name(std::string_view name);
std::string key_name(Key k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;
  Vector2 position;        // pixels, origin bottom-left
  Vector2 delta_position;  // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

/// The raw state a source reports for one frame.
struct RawInput {
  std::vector<Key> held;             // keys and buttons down this frame
  Vector2 mouse_position;            // pixels, origin bottom-left
  Vector2 mouse_delta;               // pixels since the last frame
  float scroll = 0;                  // wheel steps this frame
  // "X", "Y", "3rd", ... in -1..1; sticks read positive right and up (a window
  // source flips the device's y), triggers 0..1.
  std::vector<std::pair<std::string, float>> controller_axes;
  std::vector<Touch> touches;
  std::vector<std::string> controller_names;
};

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Called by Input::set_source with the service that will poll this source
  /// (it outlives the source's polls), e.g. to find UI elements.
  virtual void attach(Input&) {}
  /// Fills the state for the frame being run: `frame` is World::time().frame_count
  /// (1 in the first frame), `time` World::time().time, seconds.
  virtual void poll(std::uint64_t frame, double time, RawInput& out) = 0;
};

class Input : public Service {
 public:
  /// Loads engine::content::dir()/"input.json" when that file exists.
  explicit Input(World& world);
  ~Input() override;
  std::vector<Phase> phases() const override { return {Phase::begin_frame}; }
  int priority() const override { return -100; }  // before UI dispatch
  void run(Phase) override;

  void set_source(std::unique_ptr<InputSource> source);
  InputSource* source() const { return source_.get(); }

  /// Where the UI element at an object path ("/Play/HUD/Canvas/Attack") lies
  /// on the screen now: the centre of its rect in pixels, through the same
  /// layout the UI's hit test uses; nullopt with `why` set when there is no
  /// such object or it is not an active UI element. register_ui installs the
  /// locator; without one every answer is nullopt.
  using ElementLocator = std::optional<Vector2> (*)(World& world, std::string_view path, std::string& why);
  static void set_element_locator(ElementLocator locate);
  std::optional<Vector2> locate_element(std::string_view path, std::string& why) const;
  /// Loads named axes and buttons (content/input.json format); returns false and
  /// logs on a bad file, keeping the previous configuration.
  bool load_config(const std::string& path);
  bool load_config_json(const nlohmann::json& j, std::string* error = nullptr);

  bool get_key(Key k) const;
  bool get_key_down(Key k) const;  // pressed this frame
  bool get_key_up(Key k) const;    // released this frame
  /// Mouse button b (0 left, 1 right, 2 middle, up to 6); false for other b.
  bool get_mouse_button(int b) const { return get_key(mouse_key(b)); }
  bool get_mouse_button_down(int b) const { return get_key_down(mouse_key(b)); }
  bool get_mouse_button_up(int b) const { return get_key_up(mouse_key(b)); }
  Vector2 mouse_position() const;     // pixels, origin bottom-left
  Vector2 mouse_scroll_delta() const;  // (0, wheel steps this frame)

  /// A named axis, smoothed (settles to exactly 0); 0 for unknown names. Of
  /// several entries under one name the reading of largest magnitude wins.
  float get_axis(std::string_view name) const;
  /// A named axis without smoothing: -1, 0 or 1 for keys (opposite keys held
  /// read 0), the scaled reading for mouse and controller axes.
  float get_axis_raw(std::string_view name) const;
  /// A named button held / pressed this frame / released this frame: any
  /// positive key of the name's key entries.
  bool get_button(std::string_view name) const;
  bool get_button_down(std::string_view name) const;
  bool get_button_up(std::string_view name) const;
  bool has_axis(std::string_view name) const;

  std::vector<std::string> get_joystick_names() const;
  int touch_count() const;
  /// Touch i of this frame; throws std::out_of_range outside 0..touch_count()-1.
  Touch get_touch(int i) const;
  const std::vector<Touch>& touches() const;
  /// Whether the mouse stands in for one touch (desktop default: true): when
  /// the source reports no touches, left mouse held is finger 0 (Began on
  /// press, Moved or Stationary while held, Ended on release).
  bool simulate_mouse_with_touches = true;

  struct Impl;

 private:
  static Key mouse_key(int b) {
    return b >= 0 && b <= 6 ? static_cast<Key>(static_cast<int>(Key::Mouse0) + b) : Key::None;
  }
  std::unique_ptr<InputSource> source_;
  std::unique_ptr<Impl> impl_;
};

/// The faults of content/input.json as the Input service would read it, for
/// --check-content: file "input.json", the entry and field in each message.
/// Empty when the file is fine or missing (a missing map is allowed).
std::vector<ContentError> check_input_map();

/// Reads a scripted timeline (JSON) for headless runs and tests: a list of
/// events, or {"events": [...]}. Each event has exactly one of
///   "frame": N   the N-th frame the World runs (World::time().frame_count
///                during that frame; frames count from 1), or
///   "time": T    the first frame whose World::time().time (scene time at the
///                end of that frame's step: frame 1 reads one frame time) reaches
///                T seconds, to within 1 microsecond,
/// and exactly one action:
///   {"frame": 10, "press": "W"} / {"time": 1.5, "release": "W"}
///   {"frame": 4, "tap": "Space"}            held for frame 4 only
///   {"frame": 3, "axis": "X", "value": 0.8} controller axis in -1..1, kept until changed
///   {"frame": 5, "mouse": [x, y]}           mouse position in pixels (origin bottom-left)
///   {"frame": 5, "mouse_move": [dx, dy]}    moves the mouse by pixels
///   {"frame": 5, "scroll": 1}               wheel steps, this frame only
///   {"frame": 7, "touch": 0, "phase": "Began", "position": [x, y]}
///                 phases Began, Moved, Stationary, Ended, Canceled; a touch
///                 reads Stationary in frames without an event and is gone the
///                 frame after it Ended or was Canceled
///   {"frame": 1, "controllers": ["Pad"]}    the connected controllers from then on
///   {"frame": 9, "click": "/HUD/Canvas/Attack"}  a left-button press at the centre of that
///                 UI element's rect (where it is in that frame), released the next frame
///   {"frame": 9, "tap": "/HUD/Canvas/Attack"}    the same with a touch (a free finger id);
///                 a "tap" naming a path (it starts with '/') taps an element, not a key
/// An element that is missing or no active UI element in its frame is logged
/// (with the event's index and the path) and the event is skipped.
/// "comment" is allowed anywhere. A key pressed at frame N is held from frame
/// N until its release frame (exclusive). Events due in the same frame apply
/// in timeline order. The mouse delta of a frame is how far the mouse moved in it.
class ScriptedInput : public InputSource {
 public:
  // Out of line: Event and State are complete only in the .cpp.
  ScriptedInput();
  /// Throws std::runtime_error naming the event index on a malformed timeline.
  static std::unique_ptr<ScriptedInput> from_json(const nlohmann::json& j);
  static std::unique_ptr<ScriptedInput> from_file(const std::string& path);
  void poll(std::uint64_t frame, double time, RawInput& out) override;

  // Programmatic helpers for tests: events at a frame number.
  void press(std::uint64_t frame, Key k);
  void release(std::uint64_t frame, Key k);
  void tap(std::uint64_t frame, Key k);
  void axis(std::uint64_t frame, std::string name, float value);
  void touch(std::uint64_t frame, int finger, TouchPhase phase, Vector2 position);
  void mouse(std::uint64_t frame, Vector2 position);
  void scroll(std::uint64_t frame, float steps);
  void controllers(std::uint64_t frame, std::vector<std::string> names);
  /// A mouse click / a touch tap on the UI element at `path`.
  void click(std::uint64_t frame, std::string path);
  void tap_element(std::uint64_t frame, std::string path);

  void attach(Input& input) override { input_ = &input; }

  struct Event;
  ~ScriptedInput() override;

 private:
  std::vector<Event> events_;
  Input* input_ = nullptr;  // finds the elements of clicks and taps
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
