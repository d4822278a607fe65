/*
 * Plays back a timeline of input events as the raw input of successive frames. Events come from
 * JSON, checked field by field, or are appended by calls such as press and touch, and both kinds
 * land in one list. Each poll first ends what lasted a single frame, then gathers the events that
 * have come due, applies them in list order to the state kept between polls, and writes that state
 * to the caller's RawInput. The state refers to events by their index in the list, so events may
 * be appended between polls but not inserted, removed or reordered.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/input/axis_map.h"
#include "engine/input/input.h"
#include "engine/input/json_fields.h"
#include "engine/core/content.h"

namespace engine {

namespace f = input_fields;

// One entry of the timeline. The fields are shared by all kinds, and `kind` decides which of them
// poll reads; `at_time` decides whether `frame` or `time` counts.
struct ScriptedInput::Event {
  enum class Kind { press, release, tap, axis, mouse, mouse_move, scroll, touch, controllers, click, tap_element };
  bool at_time = false;        // false: at `frame`
  std::uint64_t frame = 1;     // the World's frame_count of the frame it happens in
  double time = 0;             // seconds of World time
  Kind kind = Kind::press;
  Key key = Key::None;
  std::string name;            // controller axis; the element's path of a click or tap
  float value = 0;             // axis value (-1..1), scroll steps
  Vector2 position;            // pixels: mouse position or move, touch position
  bool has_position = false;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  std::vector<std::string> names;  // controllers
};

// What the timeline holds between frames.
struct ScriptedInput::State {
  std::vector<bool> done;           // per event: already applied
  // Events not yet applied, as min-heaps of (frame, index) and (time,
  // index), so a poll looks only at the due ones: every event from
  // `queued` on is added at the next poll (events are only ever appended).
  std::vector<std::pair<std::uint64_t, std::size_t>> by_frame;
  std::vector<std::pair<double, std::size_t>> by_time;
  std::vector<std::size_t> due;     // this poll's, in timeline order
  std::size_t queued = 0;
  // Holds a key at most once, since poll looks for it before adding it. One release is therefore
  // enough, however many presses came before.
  std::vector<Key> held;            // in press order
  std::vector<Key> tapped;          // released at the next poll
  Vector2 mouse;
  std::vector<std::pair<std::string, float>> axes;
  std::vector<Touch> touches;
  std::vector<int> lifting;         // fingers of element taps, ended at the next poll
  std::vector<std::string> controllers;
};

// Constructor and destructor stand here because State is complete only in this file, and
// unique_ptr needs the complete type to delete it.
ScriptedInput::ScriptedInput() : state_(std::make_unique<State>()) {}
ScriptedInput::~ScriptedInput() = default;

namespace {

using Event = ScriptedInput::Event;

// Element taps have no name of their own in this list: they are written as "tap" with a path as
// the value.
constexpr std::array<std::string_view, 10> kActions = {"press",      "release", "tap",   "axis",        "mouse",
                                                       "mouse_move", "scroll",  "touch", "controllers", "click"};
constexpr std::size_t kMaxPath = 1024;  // bytes of an element's path
// Finger ids a timeline may use: enough for any hand on any screen.
constexpr std::uint64_t kMaxFinger = 31;
// In TouchPhase's order, so a name's index is its phase.
constexpr std::array<std::string_view, 5> kPhases = {"Began", "Moved", "Stationary", "Ended", "Canceled"};

// A name that is not in the list would give 5, one past the last phase, so the caller passes the
// name through f::one_of first. "Stationary" is at index 2 and becomes the phase with that value.
TouchPhase phase_from(const std::string& s) {
  return static_cast<TouchPhase>(std::find(kPhases.begin(), kPhases.end(), s) - kPhases.begin());
}

void read_when(const f::json& e, Event& ev) {
  bool has_frame = e.contains("frame"), has_time = e.contains("time");
  // Equal flags mean both fields or neither, so one comparison catches both mistakes.
  if (has_frame == has_time) f::fail("needs exactly one of \"frame\" or \"time\"");
  if (has_frame) {
    const auto& v = e["frame"];
    if (!f::whole_in(v, 1, UINT64_MAX, ev.frame))
      f::fail("\"frame\" must be a whole number from 1 (frames count from 1), not " + f::describe(v));
  } else {
    const auto& v = e["time"];
    if (!v.is_number()) f::fail("\"time\" must be a number of seconds from 0, not " + f::describe(v));
    // from_json also accepts a json value built in code, which can hold NaN or infinity, so being
    // a number is not enough.
    if (!std::isfinite(v.get<double>()) || v.get<double>() < 0)
      f::fail("\"time\" must be a number of seconds from 0, not " + text::num(v.get<double>()));
    ev.at_time = true;
    ev.time = v.get<double>();
  }
}

// The fields each action may carry besides its own, "frame"/"time" and "comment".
std::span<const std::string_view> extra_fields(Event::Kind k) {
  // The arrays are static because the returned span only points at them and must outlive the call.
  static constexpr std::array<std::string_view, 1> axis = {"value"};
  static constexpr std::array<std::string_view, 2> touch = {"phase", "position"};
  if (k == Event::Kind::axis) return axis;
  if (k == Event::Kind::touch) return touch;
  return {};
}

// Reads the moment, finds the single action, fills the fields that action uses, and only then
// rejects leftover fields, because the permitted extras depend on the kind found.
Event parse_event(const f::json& e) {
  if (!e.is_object()) f::fail("must be an object");
  Event ev;
  read_when(e, ev);
  std::string action;
  // Walks the known actions rather than the object's keys, so an event with both "tap" and "press"
  // is reported as "press" and "tap", whatever order they were written in.
  for (auto a : kActions) {
    if (!e.contains(a)) continue;
    if (!action.empty()) f::fail("has two actions, \"" + action + "\" and \"" + std::string(a) + "\"");
    action = std::string(a);
  }
  if (action.empty()) f::fail("has no action (expected one of " + f::joined(kActions) + ")");
  const auto& v = e[action];
  auto is_path = [](const f::json& p) { return p.is_string() && p.get_ref<const std::string&>().starts_with('/'); };
  // The value tells the two taps apart: text starting with '/' is an element's path, and anything
  // else is read as a key further down.
  if (action == "click" || (action == "tap" && is_path(v))) {
    ev.kind = action == "click" ? Event::Kind::click : Event::Kind::tap_element;
    if (!is_path(v) || v.get_ref<const std::string&>().size() > kMaxPath)
      f::fail("\"" + action + "\" must be the path of a UI element from the scene root, e.g. \"/HUD/Canvas/Attack\"");
    ev.name = v.get<std::string>();
  } else if (action == "press" || action == "release" || action == "tap") {
    ev.kind = action == "press" ? Event::Kind::press : action == "release" ? Event::Kind::release : Event::Kind::tap;
    ev.key = f::key(v, action);
  } else if (action == "axis") {
    ev.kind = Event::Kind::axis;
    ev.name = f::one_of(v, "axis", "controller axis", kControllerAxes);
    if (!e.contains("value")) f::fail("\"axis\" needs a \"value\"");
    ev.value = f::number_in(e["value"], "value", -1.0f, 1.0f);
  } else if (action == "mouse" || action == "mouse_move") {
    ev.kind = action == "mouse" ? Event::Kind::mouse : Event::Kind::mouse_move;
    ev.position = f::vector2(v, action);
  } else if (action == "scroll") {
    ev.kind = Event::Kind::scroll;
    ev.value = f::number_in(v, "scroll", -f::kMaxPixels, f::kMaxPixels);
  } else if (action == "touch") {
    ev.kind = Event::Kind::touch;
    std::uint64_t finger = 0;
    if (!f::whole_in(v, 0, kMaxFinger, finger))
      f::fail("\"touch\" must be a finger number from 0 to " + std::to_string(kMaxFinger) + ", not " + f::describe(v));
    // The value is at most kMaxFinger here, so it fits an int.
    ev.finger = static_cast<int>(finger);
    if (!e.contains("phase")) f::fail("\"touch\" needs a \"phase\"");
    ev.phase = phase_from(f::one_of(e["phase"], "phase", "touch phase", kPhases));
    // Stationary, Ended and Canceled may leave the position out; poll then keeps the touch where
    // it already is.
    if (e.contains("position")) {
      ev.position = f::vector2(e["position"], "position");
      ev.has_position = true;
    } else if (ev.phase == TouchPhase::Began || ev.phase == TouchPhase::Moved) {
      f::fail("a " + text::quoted(e["phase"].get_ref<const std::string&>()) + " touch needs a \"position\"");
    }
  } else {
    ev.kind = Event::Kind::controllers;
    if (!v.is_array()) f::fail("\"controllers\" must be a list of names");
    // An empty list is accepted, and at its frame it clears the controller names.
    for (const auto& n : v) ev.names.push_back(f::text(n, "controllers"));
  }
  auto extras = extra_fields(ev.kind);
  // A misspelt or misplaced field fails here instead of being ignored: "value" is accepted beside
  // "axis" but not beside "scroll".
  for (auto it = e.begin(); it != e.end(); ++it) {
    const std::string& k = it.key();
    bool ok = k == action || k == "frame" || k == "time" || k == "comment" || f::is_one_of(k, extras);
    if (!ok) f::fail("unexpected field " + text::quoted(k) + " for \"" + action + "\"");
  }
  return ev;
}

// Overwrites the entry of that name or appends one, so a name appears once and keeps its place in
// the list.
void set_axis(std::vector<std::pair<std::string, float>>& axes, const std::string& name, float value) {
  for (auto& [n, v] : axes)
    if (n == name) {
      v = value;
      return;
    }
  axes.emplace_back(name, value);
}

}  // namespace

std::unique_ptr<ScriptedInput> ScriptedInput::from_json(const nlohmann::json& j) {
  const nlohmann::json* list = &j;
  if (j.is_object() && j.contains("events")) list = &j["events"];
  if (!list->is_array()) throw std::runtime_error("input timeline: expected a list of events (or {\"events\": [...]})");
  auto out = std::make_unique<ScriptedInput>();
  // The index in the message counts from 0, so a mistake in the third entry is reported as event
  // 2.
  for (std::size_t i = 0; i < list->size(); ++i) {
    try {
      out->events_.push_back(parse_event((*list)[i]));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error("input timeline: event " + std::to_string(i) + ": " + e.what());
    }
  }
  return out;
}

std::unique_ptr<ScriptedInput> ScriptedInput::from_file(const std::string& path) {
  std::string err;
  auto j = content::read_json(std::filesystem::absolute(path), &err);
  if (!j) throw std::runtime_error("input timeline: " + err);
  // Only parse errors get the path put in front here; a failed read has already thrown above.
  try {
    return from_json(*j);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

void ScriptedInput::poll(std::uint64_t frame, double time, RawInput& out) {
  State& s = *state_;
  // Keeps the flags of events already applied and adds false for those appended since the last
  // poll.
  s.done.resize(events_.size(), false);

  // What lasted only one frame ends now.
  for (Key k : s.tapped) std::erase(s.held, k);
  s.tapped.clear();
  // Ended and canceled touches were reported by the previous poll. They must go before the loop
  // below, which would turn them back into Stationary ones.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.delta_position = {};
  }
  // An element tap lifts its finger one frame after it went down, where it went down.
  for (int finger : s.lifting)
    for (auto& t : s.touches)
      if (t.finger_id == finger) t.phase = TouchPhase::Ended;
  s.lifting.clear();
  // Taken before any event is applied, so the delta covers the whole poll: two moves of (5, 0)
  // from (10, 10) report (10, 0). A jump by "mouse" or a click counts as movement too.
  const Vector2 mouse_before = s.mouse;
  float scroll = 0;

  // Events due by now, in timeline order. A time within 1 us counts as reached,
  // so 60 frames of 1/60 s reach "time": 1.
  constexpr auto later = [](const auto& a, const auto& b) { return a > b; };
  s.due.clear();
  // An event appended late, with a frame already past, is due in this same poll.
  for (; s.queued < events_.size(); ++s.queued) {
    const Event& e = events_[s.queued];
    if (!e.at_time) {
      s.by_frame.emplace_back(e.frame, s.queued);
      std::push_heap(s.by_frame.begin(), s.by_frame.end(), later);
    } else if (std::isnan(e.time)) {
      // NaN has no order against other numbers, so it must stay out of the heap, whose comparisons
      // would break down.
      s.due.push_back(s.queued);  // never later than now
    } else {
      s.by_time.emplace_back(e.time, s.queued);
      std::push_heap(s.by_time.begin(), s.by_time.end(), later);
    }
  }
  // The test is "up to", not "equal", so events of skipped frames are caught up: a poll of frame 8
  // after frame 5 also applies those of 6 and 7.
  while (!s.by_frame.empty() && s.by_frame.front().first <= frame) {
    s.due.push_back(s.by_frame.front().second);
    std::pop_heap(s.by_frame.begin(), s.by_frame.end(), later);
    s.by_frame.pop_back();
  }
  while (!s.by_time.empty() && !(s.by_time.front().first > time + 1e-6)) {
    s.due.push_back(s.by_time.front().second);
    std::pop_heap(s.by_time.begin(), s.by_time.end(), later);
    s.by_time.pop_back();
  }
  // The heaps deliver by frame and by time, but list order decides. If event 0 releases a key at
  // frame 8 and event 1 presses it at frame 6, a poll that jumps from 5 to 8 releases first and
  // leaves the key held.
  std::sort(s.due.begin(), s.due.end());
  for (std::size_t i : s.due) {
    const Event& e = events_[i];
    if (s.done[i]) continue;
    s.done[i] = true;
    switch (e.kind) {
      case Event::Kind::press:
      case Event::Kind::tap:
        if (std::find(s.held.begin(), s.held.end(), e.key) == s.held.end()) s.held.push_back(e.key);
        if (e.kind == Event::Kind::tap) s.tapped.push_back(e.key);
        break;
      case Event::Kind::release:
        // A press and a release applied in the same poll leave no trace in `held`; a tap avoids
        // this by putting its release off to the next poll.
        std::erase(s.held, e.key);
        break;
      case Event::Kind::axis: set_axis(s.axes, e.name, e.value); break;
      case Event::Kind::mouse: s.mouse = e.position; break;
      case Event::Kind::mouse_move: {
        // Each move is bounded; so is where many of them lead.
        auto bound = [](float v) { return std::clamp(v, -f::kMaxPixels, f::kMaxPixels); };
        s.mouse = {bound(s.mouse.x + e.position.x), bound(s.mouse.y + e.position.y)};
        break;
      }
      // Steps add up within a poll and start again from 0 in the next.
      case Event::Kind::scroll: scroll += e.value; break;
      case Event::Kind::controllers: s.controllers = e.names; break;
      case Event::Kind::click:
      case Event::Kind::tap_element: {
        std::string why = "no Input service to find it";
        // The element is looked up when the event is applied, so the position is that of this
        // moment. A failure is logged once and not tried again, because the event is already
        // marked done.
        std::optional<Vector2> at = input_ ? input_->locate_element(e.name, why) : std::nullopt;
        if (!at) {
          log::error("input timeline: event ", i, ": cannot ", e.kind == Event::Kind::click ? "click " : "tap ",
                     text::quoted(e.name, 200), ": ", why);
          break;
        }
        if (e.kind == Event::Kind::click) {
          // The left button goes down over the element now and comes up next frame.
          s.mouse = *at;
          if (std::find(s.held.begin(), s.held.end(), Key::Mouse0) == s.held.end()) s.held.push_back(Key::Mouse0);
          s.tapped.push_back(Key::Mouse0);
        } else {
          int finger = 0;
          // Picks the lowest finger id not in the list. A touch that ended in this poll is still
          // listed, so when elements are tapped in two successive frames, the first finger 0 is
          // still lifting and the second tap gets finger 1.
          while (std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.finger_id == finger; }))
            ++finger;
          s.touches.push_back(Touch{finger, *at, {}, TouchPhase::Began});
          s.lifting.push_back(finger);
        }
        break;
      }
      case Event::Kind::touch: {
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.finger_id == e.finger; });
        // Began on a finger already listed restarts its entry in place rather than adding another,
        // so an id stays unique. The iterator is taken anew from insert because growing the vector
        // invalidates the old one.
        if (e.phase == TouchPhase::Began || it == s.touches.end()) {
          // A new touch starts where it is put, without movement.
          if (it == s.touches.end()) it = s.touches.insert(s.touches.end(), Touch{});
          *it = Touch{e.finger, e.position, {}, e.phase};
          break;
        }
        if (e.has_position) {
          // Adds up, as one poll may apply several moves: from x 10 to 15 and then to 25 gives 5 +
          // 10 = 15.
          it->delta_position += e.position - it->position;
          it->position = e.position;
        }
        it->phase = e.phase;
        break;
      }
    }
  }

  // The state itself stays, so held keys, axes and touches are reported again in later polls
  // without new events.
  out.held = s.held;
  out.mouse_position = s.mouse;
  out.mouse_delta = s.mouse - mouse_before;
  out.scroll = scroll;
  out.controller_axes = s.axes;
  out.touches = s.touches;
  out.controller_names = s.controllers;
}

// --- programmatic events ------------------------------------------------------------

namespace {
// Leaves `at_time` false, so events made by calls go by frame. Values are taken as given; ranges
// that parse_event enforces, such as -1..1 for an axis, are the caller's to keep.
Event at_frame(std::uint64_t frame, Event::Kind kind, Key key = Key::None) {
  Event e;
  e.frame = frame;
  e.kind = kind;
  e.key = key;
  return e;
}
}  // namespace

// Calls need not come in frame order, since poll sorts out what is due. An event for the current
// frame takes part in it only if added before that frame's poll.
void ScriptedInput::press(std::uint64_t frame, Key k) { events_.push_back(at_frame(frame, Event::Kind::press, k)); }
void ScriptedInput::release(std::uint64_t frame, Key k) { events_.push_back(at_frame(frame, Event::Kind::release, k)); }
void ScriptedInput::tap(std::uint64_t frame, Key k) { events_.push_back(at_frame(frame, Event::Kind::tap, k)); }
void ScriptedInput::axis(std::uint64_t frame, std::string name, float value) {
  Event& e = events_.emplace_back(at_frame(frame, Event::Kind::axis));
  e.name = std::move(name);
  e.value = value;
}
void ScriptedInput::touch(std::uint64_t frame, int finger, TouchPhase phase, Vector2 position) {
  Event& e = events_.emplace_back(at_frame(frame, Event::Kind::touch));
  e.finger = finger;
  e.phase = phase;
  e.position = position;
  // Set for every phase, so a lift also moves the finger to the given position, and that movement
  // counts in its delta.
  e.has_position = true;
}
void ScriptedInput::mouse(std::uint64_t frame, Vector2 position) {
  events_.emplace_back(at_frame(frame, Event::Kind::mouse)).position = position;
}
void ScriptedInput::scroll(std::uint64_t frame, float steps) {
  events_.emplace_back(at_frame(frame, Event::Kind::scroll)).value = steps;
}
void ScriptedInput::controllers(std::uint64_t frame, std::vector<std::string> names) {
  events_.emplace_back(at_frame(frame, Event::Kind::controllers)).names = std::move(names);
}
// The path is only stored here; the element need not exist until the poll that applies the event.
void ScriptedInput::click(std::uint64_t frame, std::string path) {
  events_.emplace_back(at_frame(frame, Event::Kind::click)).name = std::move(path);
}
void ScriptedInput::tap_element(std::uint64_t frame, std::string path) {
  events_.emplace_back(at_frame(frame, Event::Kind::tap_element)).name = std::move(path);
}

}  // namespace engine
