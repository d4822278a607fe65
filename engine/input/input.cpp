/*
 * Turns the raw state polled from an input source into the per-frame answers game code asks for:
 * keys, named axes, named buttons and touches. Each run clears one record, lets the source fill it
 * and hands it to Impl::take, which shifts the current keys into the previous frame, copies the
 * rest and advances the smoothed key axes. The getters then only read that stored state, so press
 * and release edges come from comparing two key arrays. The named axes and buttons come from an
 * axis map that is replaced as a whole when a configuration parses. Name lookup for keys sits at
 * the top, since map parsing and messages share it.
 */
#include "engine/input/input.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/axis_map.h"
#include "engine/core/content.h"

namespace engine {

// --- key names ------------------------------------------------------------------

namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};
// "None" is listed, so looking it up gives Key::None, the same answer an unknown name gets.
constexpr NamedKey kNamedKeys[] = {
    {"None", Key::None},          {"Backspace", Key::Backspace},       {"Tab", Key::Tab},
    {"Return", Key::Return},      {"Escape", Key::Escape},             {"Space", Key::Space},
    {"Delete", Key::Delete},      {"UpArrow", Key::UpArrow},           {"DownArrow", Key::DownArrow},
    {"RightArrow", Key::RightArrow}, {"LeftArrow", Key::LeftArrow},    {"RightShift", Key::RightShift},
    {"LeftShift", Key::LeftShift}, {"RightControl", Key::RightControl}, {"LeftControl", Key::LeftControl},
    {"RightAlt", Key::RightAlt},  {"LeftAlt", Key::LeftAlt},
};

// Numbered families: prefix followed by 0 .. count-1.
struct KeyFamily {
  std::string_view prefix;
  Key first;
  int count;
};
// Each family relies on its codes being consecutive in the Key enum: a member is first plus its
// number.
constexpr KeyFamily kFamilies[] = {
    {"Alpha", Key::Alpha0, 10},
    {"Mouse", Key::Mouse0, 7},
    {"JoystickButton", Key::JoystickButton0, 20},
};

int code(Key k) { return static_cast<int>(k); }

}  // namespace

// Tries the fixed names, then a single capital letter, then the families. "W" becomes Key::A + 22,
// and "JoystickButton12" becomes 330 + 12 = 342. Matching is case-sensitive, so "w" is unknown.
Key key_from_name(std::string_view name) {
  for (const auto& n : kNamedKeys)
    if (n.name == name) return n.key;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<Key>(code(Key::A) + (name[0] - 'A'));
  for (const auto& f : kFamilies) {
    if (name.size() <= f.prefix.size() || name.substr(0, f.prefix.size()) != f.prefix) continue;
    std::string_view digits = name.substr(f.prefix.size());
    // At most two digits and no leading zero, so each key has one spelling ("Alpha1", not
    // "Alpha01") and n cannot overflow.
    if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return Key::None;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return Key::None;
      n = n * 10 + (c - '0');
    }
    // The count check keeps a number from running into the next codes: "Mouse7" would be 330,
    // which is JoystickButton0.
    return n < f.count ? static_cast<Key>(code(f.first) + n) : Key::None;
  }
  return Key::None;
}

// Inverse of key_from_name for every key it knows. Other codes still give printable text, such as
// "Key(5)", which key_from_name does not read back.
std::string key_name(Key k) {
  for (const auto& n : kNamedKeys)
    if (n.key == k) return std::string(n.name);
  if (k >= Key::A && k <= Key::Z) return std::string(1, static_cast<char>('A' + (code(k) - code(Key::A))));
  for (const auto& f : kFamilies)
    if (code(k) >= code(f.first) && code(k) < code(f.first) + f.count)
      return std::string(f.prefix) + std::to_string(code(k) - code(f.first));
  return "Key(" + std::to_string(code(k)) + ")";
}

// --- the service ------------------------------------------------------------------

struct Input::Impl {
  static constexpr int kKeySlots = 512;  // every Key code lies below this

  explicit Impl(World& w) : world(w) {}

  World& world;
  RawInput raw;  // what the source gave this frame
  AxisMap map;
  // Holds positions in map.entries, so it must be rebuilt whenever the entries change; set_map
  // does both together.
  std::map<std::string, std::vector<std::size_t>, std::less<>> by_name;  // entry indices per name

  std::array<bool, kKeySlots> held{};
  std::array<bool, kKeySlots> held_before{};  // the previous frame
  Vector2 mouse_position;
  Vector2 mouse_delta;
  float scroll = 0;
  std::vector<std::pair<std::string, float>> controller_axes;
  std::vector<std::string> controller_names;
  std::vector<Touch> touches;

  // Code 0 is excluded, so Key::None always reads as not held, and codes outside the array read
  // false instead of indexing past it.
  static bool in(const std::array<bool, kKeySlots>& keys, Key k) {
    int c = code(k);
    return c > 0 && c < kKeySlots && keys[static_cast<std::size_t>(c)];
  }
  static bool any(const std::array<bool, kKeySlots>& keys, const std::vector<Key>& list) {
    for (Key k : list)
      if (in(keys, k)) return true;
    return false;
  }

  // The smoothed values live in the entries, so replacing the map also drops the progress of the
  // old axes. Indices are pushed in file order, which decides ties in axis().
  void set_map(AxisMap m) {
    map = std::move(m);
    by_name.clear();
    for (std::size_t i = 0; i < map.entries.size(); ++i) by_name[map.entries[i].name].push_back(i);
  }

  // Null for an unknown name. The pointer is into by_name and holds only until the next set_map.
  const std::vector<std::size_t>* entries(std::string_view name) const {
    auto it = by_name.find(name);
    return it == by_name.end() ? nullptr : &it->second;
  }

  /// -1, 0 or 1 from the keys held now; opposite keys cancel.
  float key_target(const AxisEntry& a) const {
    float t = (any(held, a.positive) ? 1.0f : 0.0f) - (any(held, a.negative) ? 1.0f : 0.0f);
    return a.invert ? -t : t;
  }

  float controller_axis(std::string_view name) const {
    for (const auto& [n, v] : controller_axes)
      if (n == name) return v;
    return 0.0f;
  }

  // Here `raw` is a flag that skips smoothing and hides the member of the same name. Key entries
  // are not inverted again, because key_target has already done it and a.value moves towards that
  // inverted target.
  float reading(const AxisEntry& a, bool raw) const {
    float v = 0;
    switch (a.type) {
      case AxisEntry::Type::keys:
        v = raw ? key_target(a) : a.value;
        break;
      case AxisEntry::Type::mouse: {
        float d = a.axis == "X" ? mouse_delta.x : a.axis == "Y" ? mouse_delta.y : scroll;
        v = d * a.sensitivity * (a.invert ? -1.0f : 1.0f);
        break;
      }
      case AxisEntry::Type::controller:
        v = controller_axis(a.axis) * a.sensitivity * (a.invert ? -1.0f : 1.0f);
        break;
    }
    // The dead zone applies after scaling, so a larger sensitivity lets smaller movements through.
    // A reading exactly equal to `dead` is kept.
    return std::fabs(v) < a.dead ? 0.0f : v;
  }

  /// The reading of largest magnitude among the entries of `name` (the first on ties).
  float axis(std::string_view name, bool raw) const {
    const auto* list = entries(name);
    if (!list) return 0.0f;
    float best = 0;
    for (std::size_t i : *list) {
      float v = reading(map.entries[i], raw);
      // Compares magnitudes but keeps the sign: readings of 0.5 and -0.8 give -0.8.
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
  }

  // The key array is a parameter so that the same test can run on this frame and the previous one,
  // which is how the down and up queries find their edges.
  bool button(std::string_view name, const std::array<bool, kKeySlots>& keys) const {
    const auto* list = entries(name);
    if (!list) return false;
    for (std::size_t i : *list) {
      const AxisEntry& a = map.entries[i];
      if (a.type == AxisEntry::Type::keys && any(keys, a.positive)) return true;
    }
    return false;
  }

  // The order matters: the old keys and mouse position are saved before being overwritten, and
  // touch simulation and smoothing run last because they read the new state.
  void take(const RawInput& raw, bool simulate_touch, float dt) {
    held_before = held;
    const Vector2 mouse_before = mouse_position;
    held.fill(false);
    for (Key k : raw.held) {
      int c = code(k);
      if (c > 0 && c < kKeySlots) held[static_cast<std::size_t>(c)] = true;
    }
    mouse_position = raw.mouse_position;
    mouse_delta = raw.mouse_delta;
    scroll = raw.scroll;
    controller_axes = raw.controller_axes;
    controller_names = raw.controller_names;
    // Touches reported by the source win over the simulated one. The simulated movement is the
    // difference of two positions, not the source's own mouse_delta.
    if (!raw.touches.empty() || !simulate_touch) touches = raw.touches;
    else simulate_touch_from_mouse(mouse_position - mouse_before);
    smooth_key_axes(dt);
  }

  // Left mouse held stands in for finger 0 on a desktop without touches.
  void simulate_touch_from_mouse(Vector2 moved) {
    touches.clear();
    bool now = in(held, Key::Mouse0), before = in(held_before, Key::Mouse0);
    // A release still passes this test through `before`, which gives the one frame with phase
    // Ended; the frame after it has no touch.
    if (!now && !before) return;
    Touch t;
    t.finger_id = 0;
    t.position = mouse_position;
    // A new touch starts with no movement, since the mouse travelled to this point before the
    // press.
    t.delta_position = now && !before ? Vector2{} : moved;
    if (now && !before) t.phase = TouchPhase::Began;
    else if (!now) t.phase = TouchPhase::Ended;
    else t.phase = t.delta_position == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    touches.push_back(t);
  }

  // Key axes move towards their target at `sensitivity` units per second and
  // fall back to 0 at `gravity`; move_towards lands exactly on the target, so
  // a released axis reads exactly 0.
  void smooth_key_axes(float dt) {
    for (auto& a : map.entries) {
      if (a.type != AxisEntry::Type::keys) continue;
      float target = key_target(a);
      // With value 0.6, target -1, sensitivity 3 and dt 0.1, snapping gives -0.3 this frame;
      // without it the value would only fall to 0.3.
      if (a.snap && target != 0 && a.value != 0 && (target > 0) != (a.value > 0)) a.value = 0;
      // The target is also 0 when opposite keys are both held, so the axis then falls back at
      // `gravity`.
      float rate = target != 0 ? a.sensitivity : a.gravity;
      a.value = rate <= 0 ? target : mathf::move_towards(a.value, target, rate * dt);
    }
  }
};

// impl_ must exist before load_config, which stores the map in it. A bad file is logged and leaves
// the map empty, so construction goes on and named axes read 0.
Input::Input(World& world) : impl_(std::make_unique<Impl>(world)) {
  std::error_code ec;
  auto path = content::dir() / "input.json";
  if (std::filesystem::exists(path, ec)) load_config(path.string());
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
Input::~Input() = default;

// Without a source the cleared record is still taken, so keys held before read as released for one
// frame and the mouse position returns to the origin.
void Input::run(Phase) {
  const Time& t = impl_->world.time();
  // A fresh record each frame, in the same storage: no allocation.
  RawInput& raw = impl_->raw;
  raw.held.clear();
  raw.mouse_position = {};
  raw.mouse_delta = {};
  raw.scroll = 0;
  raw.controller_axes.clear();
  raw.touches.clear();
  raw.controller_names.clear();
  if (source_) source_->poll(t.frame_count, t.time, raw);
  // Unscaled, so axes still settle while the game is paused (time scale 0).
  impl_->take(raw, simulate_mouse_with_touches, t.unscaled_frame_time);
}

// The source is stored before attach runs, so source() already returns it there. Passing null
// removes the current source.
void Input::set_source(std::unique_ptr<InputSource> source) {
  source_ = std::move(source);
  if (source_) source_->attach(*this);
}

namespace {
// One locator shared by all Input services. As a function-local static it is ready on first use,
// whatever the order of static initialisation.
Input::ElementLocator& element_locator() {
  static Input::ElementLocator locate = nullptr;
  return locate;
}
}  // namespace

void Input::set_element_locator(ElementLocator locate) { element_locator() = locate; }

std::optional<Vector2> Input::locate_element(std::string_view path, std::string& why) const {
  if (!element_locator()) {
    why = "no UI module is loaded to find it";
    return std::nullopt;
  }
  return element_locator()(impl_->world, path, why);
}

bool Input::load_config(const std::string& path) {
  std::string err;
  auto j = content::read_json(std::filesystem::absolute(path), &err);
  if (!j) {
    log::error("input: ", err);
    return false;
  }
  // Passing &err keeps load_config_json from logging the error itself, so it is logged once, with
  // the path.
  if (!load_config_json(*j, &err)) {
    log::error("input: ", path, ": ", err);
    return false;
  }
  return true;
}

bool Input::load_config_json(const nlohmann::json& j, std::string* error) {
  AxisMap map;
  try {
    map = parse_axis_map(j);
  } catch (const std::runtime_error& e) {
    if (error) *error = e.what();
    else log::error("input: ", e.what());
    return false;
  }
  for (const auto& w : map.warnings) log::warning("input: ", w);
  if (map.more_warnings) log::warning("input: ", map.more_warnings, " more warnings like these");
  // Reached only after a successful parse, so a bad configuration leaves the previous map in use.
  impl_->set_map(std::move(map));
  return true;
}

// Parses with a fault list, so all the faults are gathered instead of stopping at the first as
// load_config_json does. No service is needed and no map is installed.
std::vector<ContentError> check_input_map() {
  std::vector<ContentError> out;
  std::error_code ec;
  const auto path = content::dir() / "input.json";
  if (!std::filesystem::exists(path, ec)) return out;
  auto add = [&](std::string message) { out.push_back({"input.json", "", "", std::move(message)}); };
  std::string err;
  auto j = content::read_json(path, &err);
  if (!j) {
    // read_json names the full path; the fault already names the file.
    const std::string prefix = path.string() + ": ";
    // rfind with position 0 is a starts-with test; a message without the prefix is passed on
    // whole.
    add(err.rfind(prefix, 0) == 0 ? err.substr(prefix.size()) : err);
    return out;
  }
  std::vector<std::string> faults;
  parse_axis_map(*j, &faults);
  for (auto& f : faults) add(std::move(f));
  return out;
}

bool Input::get_key(Key k) const { return Impl::in(impl_->held, k); }
bool Input::get_key_down(Key k) const { return Impl::in(impl_->held, k) && !Impl::in(impl_->held_before, k); }
bool Input::get_key_up(Key k) const { return !Impl::in(impl_->held, k) && Impl::in(impl_->held_before, k); }
Vector2 Input::mouse_position() const { return impl_->mouse_position; }
Vector2 Input::mouse_scroll_delta() const { return {0.0f, impl_->scroll}; }

float Input::get_axis(std::string_view name) const { return impl_->axis(name, false); }
float Input::get_axis_raw(std::string_view name) const { return impl_->axis(name, true); }
bool Input::get_button(std::string_view name) const { return impl_->button(name, impl_->held); }
// The edge belongs to the name, not to one key: if two keys serve "Fire" and one is already held,
// pressing the second does not count as a new press.
bool Input::get_button_down(std::string_view name) const {
  return impl_->button(name, impl_->held) && !impl_->button(name, impl_->held_before);
}
bool Input::get_button_up(std::string_view name) const {
  return !impl_->button(name, impl_->held) && impl_->button(name, impl_->held_before);
}
// True for any entry under the name, including one used only as a button.
bool Input::has_axis(std::string_view name) const { return impl_->entries(name) != nullptr; }

std::vector<std::string> Input::get_joystick_names() const { return impl_->controller_names; }
int Input::touch_count() const { return static_cast<int>(impl_->touches.size()); }
Touch Input::get_touch(int i) const {
  if (i < 0 || i >= touch_count())
    throw std::out_of_range("get_touch(" + std::to_string(i) + "): there are " + std::to_string(touch_count()) +
                            " touches this frame");
  return impl_->touches[static_cast<std::size_t>(i)];
}
// Refers to live storage that the next run overwrites; copy it to keep touches across frames.
const std::vector<Touch>& Input::touches() const { return impl_->touches; }

}  // namespace engine
