// Animator controller files: parsing, validation and repair.
#include <algorithm>
#include <unordered_set>

#include "engine/anim/animator.h"
#include "engine/anim/content_reader.h"

namespace engine {

using anim_detail::at;
using anim_detail::Faults;
using anim_detail::Where;
using content::JsonValue;

namespace anim_detail {
// Equal texts share one stored string. Nothing is removed from the pool, so a view stays good
// after the string it was made from is gone.
std::string_view intern(std::string_view s) {
  // Node-based: elements keep their address when the set grows.
  static std::unordered_set<std::string> pool;
  // When the text is already in the pool, emplace adds nothing and first points at the existing
  // element, so both cases return the pooled copy.
  return *pool.emplace(s).first;
}
}  // namespace anim_detail

std::string_view to_string(ParameterType t) {
  switch (t) {
    case ParameterType::integer: return "int";
    case ParameterType::number: return "float";
    case ParameterType::boolean: return "bool";
    case ParameterType::trigger: return "trigger";
  }
  return "?";
}

// A linear search that gives the position in states, or -1. While a layer is being parsed it sees
// just the states kept so far, which is how state() spots duplicates.
int AnimatorLayer::find_state(std::string_view n) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// The index maps a name to its position in parameters_. ControllerParser::parameter() fills both
// together, so a result of 0 or more can be used on parameters_ directly.
int AnimatorController::find_parameter(std::string_view n) const {
  auto it = parameter_index_.find(n);
  return it == parameter_index_.end() ? -1 : it->second;
}

namespace {

struct ModeName {
  const char* name;
  ConditionMode mode;
};
// The mode spellings a file may use. They are matched exactly, so "Greater" is not found.
constexpr ModeName kModes[] = {
    {"greater", ConditionMode::greater}, {"less", ConditionMode::less},       {"equals", ConditionMode::equals},
    {"not_equals", ConditionMode::not_equals}, {"true", ConditionMode::is_true}, {"false", ConditionMode::is_false},
    {"trigger", ConditionMode::trigger},
};

// Says which modes a parameter type accepts. A float takes only greater and less, so "equals" on a
// float parameter is refused, while an int takes all four comparisons.
bool mode_fits(ParameterType t, ConditionMode m) {
  switch (t) {
    case ParameterType::integer:
      return m == ConditionMode::greater || m == ConditionMode::less || m == ConditionMode::equals ||
             m == ConditionMode::not_equals;
    case ParameterType::number: return m == ConditionMode::greater || m == ConditionMode::less;
    case ParameterType::boolean: return m == ConditionMode::is_true || m == ConditionMode::is_false;
    case ParameterType::trigger: return m == ConditionMode::trigger;
  }
  return false;
}

// True for the modes that compare with a threshold. For the others condition() never looks at
// "value".
bool mode_needs_value(ConditionMode m) {
  return m == ConditionMode::greater || m == ConditionMode::less || m == ConditionMode::equals ||
         m == ConditionMode::not_equals;
}

template <class V>
void sort_keys(std::vector<CurveKey<V>>& keys) {
  // Compares times alone. With the stable sort, keys at the same time keep their file order: times
  // 1, 0, 1 become 0, then the first 1, then the second.
  const auto earlier = [](const auto& a, const auto& b) { return a.time < b.time; };
  // Files list keys in time order: sorting those would only cost a buffer.
  if (!std::is_sorted(keys.begin(), keys.end(), earlier)) std::stable_sort(keys.begin(), keys.end(), earlier);
}

}  // namespace

// Fills the controller in place and records faults as it goes. A bad entry is either dropped or
// given a usable value, and parsing goes on with the next one. Names are resolved to indices here,
// so whatever is referred to must be parsed before what refers to it.
class ControllerParser {
 public:
  // The stem has to be in place before parse() runs, because parse() passes it on as the fallback
  // for "name".
  ControllerParser(AnimatorController& c, Faults& f, std::string stem) : c_(c), f_(f) {
    c_.name_ = std::move(stem);
  }

  void parse(const JsonValue& j) {
    f_.unknown_keys(j, "", {"name", "parameters", "layers"});
    c_.name_ = anim_detail::read_string(j, "name", "", f_, c_.name_);
    // Parameters come before layers because condition() looks them up by name. In the other order
    // every condition would name an unknown parameter.
    const JsonValue ps = anim_detail::read_list(j, "parameters", "", f_);
    for (std::size_t i = 0; i < ps.size(); ++i) parameter(ps[i], at("parameters", i));
    const JsonValue ls = anim_detail::read_list(j, "layers", "", f_);
    for (std::size_t i = 0; i < ls.size(); ++i) layer(ls[i], at("layers", i));
    // Counts the layers kept, not those listed: a list holding only non-objects ends up here too.
    // A layer without states is still kept and counts.
    if (c_.layers_.empty()) f_.add("layers", "a controller needs at least one layer");
  }

 private:
  void parameter(const JsonValue& p, const Where& where) {
    if (!p.is_object()) return f_.add(where, "expected an object");
    f_.unknown_keys(p, where, {"name", "type", "default"});
    AnimatorParameter out;
    out.name = anim_detail::read_string(p, "name", where, f_);
    if (out.name.empty()) return f_.add(where, "a parameter needs a name; dropped");
    // The first parameter of a name wins. Dropping the second keeps the index and parameters_ in
    // step, with one entry each per name.
    if (c_.find_parameter(out.name) >= 0)
      return f_.add(where, "a second parameter named " + content::quoted(out.name) + "; dropped");
    std::string type = anim_detail::read_string(p, "type", where, f_);
    if (type == "int") out.type = ParameterType::integer;
    else if (type == "float") out.type = ParameterType::number;
    else if (type == "bool") out.type = ParameterType::boolean;
    else if (type == "trigger") out.type = ParameterType::trigger;
    else return f_.add(at(where, "type"), "expected \"int\", \"float\", \"bool\" or \"trigger\"; dropped");
    // A parameter without "default" is no fault and keeps the value AnimatorParameter starts with.
    if (const JsonValue d = p.find("default")) {
      bool ok = false;
      switch (out.type) {
        case ParameterType::integer: ok = content::whole_number(d, out.default_integer); break;
        case ParameterType::number: ok = content::finite_number(d, out.default_number); break;
        // Booleans and triggers share default_bool, so a trigger's default is also written as true
        // or false.
        case ParameterType::boolean:
        case ParameterType::trigger:
          ok = d.is_boolean();
          if (ok) out.default_bool = d.boolean();
          break;
      }
      // A bad default is reported, but unlike a bad type it does not drop the parameter, so
      // conditions that name it still resolve.
      if (!ok) f_.add(at(where, "default"), "not a value of type " + type + "; the type's zero is used");
    }
    // The size before the push is the index the new element gets. The name is copied into the
    // index first, since the push moves it out.
    c_.parameter_index_.emplace(out.name, static_cast<int>(c_.parameters_.size()));
    c_.parameters_.push_back(std::move(out));
  }

  void layer(const JsonValue& l, const Where& where) {
    if (!l.is_object()) return f_.add(where, "expected an object");
    f_.unknown_keys(l, where, {"name", "entry", "states", "transitions"});
    AnimatorLayer out;
    out.name = anim_detail::read_string(l, "name", where, f_);
    const JsonValue ss = anim_detail::read_list(l, "states", where, f_);
    for (std::size_t i = 0; i < ss.size(); ++i) state(out, ss[i], at(at(where, "states"), i));
    std::string entry = anim_detail::read_string(l, "entry", where, f_);
    // Without a named entry the first state is used, or -1 if there is none. With states idle and
    // run, "run" gives 1, no name gives 0, and "jump" gives -1, which the next step turns into 0.
    out.entry = entry.empty() ? (out.states.empty() ? -1 : 0) : out.find_state(entry);
    if (out.entry < 0 && !out.states.empty()) {
      f_.add(at(where, "entry"), "no state named " + content::quoted(entry) + "; the first state is the entry");
      out.entry = 0;
    }
    if (out.states.empty()) f_.add(where, "the layer has no states");
    // Transitions are read after all the states, since they find their ends by name and are listed
    // inside the state they leave.
    const JsonValue ts = anim_detail::read_list(l, "transitions", where, f_);
    for (std::size_t i = 0; i < ts.size(); ++i) transition(out, ts[i], at(at(where, "transitions"), i));
    c_.layers_.push_back(std::move(out));
  }

  // Appends one state to the layer. Dropped states leave no gap: if the second of three is bad,
  // the third gets index 1.
  void state(AnimatorLayer& layer, const JsonValue& s, const Where& where) {
    if (!s.is_object()) return f_.add(where, "expected an object");
    f_.unknown_keys(s, where, {"name", "tag", "length", "loop", "speed", "curves"});
    AnimatorState out;
    out.name = anim_detail::read_string(s, "name", where, f_);
    if (out.name.empty()) return f_.add(where, "a state needs a name; dropped");
    if (layer.find_state(out.name) >= 0)
      return f_.add(where, "a second state named " + content::quoted(out.name) + "; dropped");
    out.tag = anim_detail::read_string(s, "tag", where, f_);
    out.length = anim_detail::read_number(s, "length", where, f_, 1.0f);
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // replaced as well as zero and negatives.
    if (!(out.length > 0.0f)) {
      f_.add(at(where, "length"), "a clip length must be above 0 seconds; 1 is used");
      out.length = 1.0f;
    }
    out.loop = anim_detail::read_bool(s, "loop", where, f_, false);
    out.speed = anim_detail::read_number(s, "speed", where, f_, 1.0f);
    // These views point into the pool, not into out.name, so they survive the move of out into the
    // layer and later growth of states.
    out.interned_name = anim_detail::intern(out.name);
    out.interned_tag = anim_detail::intern(out.tag);
    out.name_hash = animator_hash(out.name);
    out.tag_hash = animator_hash(out.tag);
    const JsonValue cs = anim_detail::read_list(s, "curves", where, f_);
    for (std::size_t i = 0; i < cs.size(); ++i) curve(out, cs[i], at(at(where, "curves"), i));
    layer.states.push_back(std::move(out));
  }

  void curve(AnimatorState& state, const JsonValue& c, const Where& where) {
    if (!c.is_object()) return f_.add(where, "expected an object");
    f_.unknown_keys(c, where, {"bone", "position", "rotation"});
    // Read in place: most curves name a bone an earlier curve named.
    std::string_view bone;
    // A value that is not a string leaves bone empty, so the curve is reported here and then
    // dropped by the check below.
    if (const JsonValue b = c.find("bone")) {
      if (b.is_string()) bone = b.string();
      else f_.add(at(where, "bone"), "expected a string");
    }
    if (bone.empty()) return f_.add(where, "a curve needs a bone path; dropped");
    BoneCurve out;
    // Bone paths are shared by all layers and states of the controller, and a curve stores only an
    // index into that list.
    auto found = std::find(c_.curve_bones_.begin(), c_.curve_bones_.end(), bone);
    // Taken before the path is added, because growing the vector invalidates found. For a new path
    // the distance equals the current size: with two paths listed, the third gets index 2.
    out.bone = static_cast<int>(found - c_.curve_bones_.begin());
    if (found == c_.curve_bones_.end()) c_.curve_bones_.emplace_back(bone);
    keys(c, "position", where, out.position, [](Vector3 v) { return v; });
    // Files give rotations as Euler angles. They are converted once here, so the stored keys are
    // quaternions.
    keys(c, "rotation", where, out.rotation, [](Vector3 e) { return Quaternion::euler(e); });
    if (out.position.empty() && out.rotation.empty()) return f_.add(where, "a curve without keys; dropped");
    state.curves.push_back(std::move(out));
  }

  // Reads one track of a curve, with make turning the file's vector into the stored type. A bad
  // key is dropped alone and the remaining keys are kept.
  template <class V, class Make>
  void keys(const JsonValue& c, std::string_view key, const Where& where, std::vector<CurveKey<V>>& out,
            Make make) {
    const JsonValue ks = anim_detail::read_list(c, key, where, f_);
    if (!ks) return;
    out.reserve(ks.size());
    for (std::size_t i = 0; i < ks.size(); ++i) {
      const JsonValue k = ks[i];
      float time = 0.0f;
      const JsonValue value = k.find("value");
      if (!k.is_object() || !content::finite_number(k.find("time"), time) || !value) {
        f_.add(at(at(where, key), i), "a key is {\"time\": seconds, \"value\": [x, y, z]}; dropped");
        continue;
      }
      // The key's path is spelled out only for a fault.
      Vector3 v;
      if (!anim_detail::vector3(value, v) && !anim_detail::read_vector3(value, v, at(at(at(where, key), i), "value"), f_))
        continue;
      out.push_back({time, make(v)});
    }
    sort_keys(out);
  }

  void transition(AnimatorLayer& layer, const JsonValue& t, const Where& where) {
    if (!t.is_object()) return f_.add(where, "expected an object");
    f_.unknown_keys(t, where, {"from", "to", "conditions", "exit_time", "duration", "can_transition_to_self"});
    AnimatorTransition out;
    std::string from = anim_detail::read_string(t, "from", where, f_);
    std::string to = anim_detail::read_string(t, "to", where, f_);
    // "*" means any state and is stored as -1, the same value a failed search gives. The check
    // below therefore also looks at the text, and past it -1 can only mean any state.
    out.from = from == "*" ? -1 : layer.find_state(from);
    out.to = layer.find_state(to);
    if (from != "*" && out.from < 0)
      return f_.add(at(where, "from"), "no state named " + content::quoted(from) + "; dropped");
    if (out.to < 0) return f_.add(at(where, "to"), "no state named " + content::quoted(to) + "; dropped");
    // An explicit null counts as no exit time. A negative or unreadable one drops the transition
    // instead of being repaired.
    if (const JsonValue e = t.find("exit_time"); e && !e.is_null()) {
      if (!content::finite_number(e, out.exit_time) || out.exit_time < 0.0f)
        return f_.add(at(where, "exit_time"), "expected a normalized time of 0 or more, or null; dropped");
      out.has_exit_time = true;
    }
    out.duration = anim_detail::read_number(t, "duration", where, f_, 0.0f);
    if (!(out.duration >= 0.0f)) {
      f_.add(at(where, "duration"), "a duration is 0 or more seconds; 0 is used");
      out.duration = 0.0f;
    }
    out.can_transition_to_self = anim_detail::read_bool(t, "can_transition_to_self", where, f_, false);
    const JsonValue cs = anim_detail::read_list(t, "conditions", where, f_);
    // One bad condition drops the whole transition, since without it the transition would fire
    // under other terms than the file states.
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (!condition(out, cs[i], at(at(where, "conditions"), i))) return f_.add(where, "transition dropped");
    if (out.conditions.empty() && !out.has_exit_time)
      return f_.add(where, "a transition needs a condition or an exit time; dropped");
    // Indices are handed out only after every check has passed, so no state's list can refer to a
    // dropped transition.
    int index = static_cast<int>(layer.transitions.size());
    if (out.from < 0) layer.any_state.push_back(index);
    else layer.states[static_cast<std::size_t>(out.from)].transitions.push_back(index);
    layer.transitions.push_back(std::move(out));
  }

  bool condition(AnimatorTransition& t, const JsonValue& c, const Where& where) {
    if (!c.is_object()) {
      f_.add(where, "expected an object");
      return false;
    }
    f_.unknown_keys(c, where, {"parameter", "mode", "value"});
    std::string name = anim_detail::read_string(c, "parameter", where, f_);
    int p = c_.find_parameter(name);
    if (p < 0) {
      f_.add(at(where, "parameter"), "no parameter named " + content::quoted(name));
      return false;
    }
    ParameterType type = c_.parameters_[static_cast<std::size_t>(p)].type;
    // A trigger has a single possible mode, so it may be left out. For other types a missing mode
    // becomes "", which matches no entry and is reported.
    std::string mode = anim_detail::read_string(c, "mode", where, f_, type == ParameterType::trigger ? "trigger" : "");
    AnimatorCondition out;
    out.parameter = p;
    const ModeName* m = std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& n) { return mode == n.name; });
    // The end check must come first, as m may be dereferenced only when a mode was found.
    if (m == std::end(kModes) || !mode_fits(type, m->mode)) {
      f_.add(at(where, "mode"),
             content::quoted(mode) + " does not apply to a " + std::string(to_string(type)) + " parameter");
      return false;
    }
    out.mode = m->mode;
    if (mode_needs_value(out.mode)) {
      const JsonValue v = c.find("value");
      if (!v.is_number()) {
        f_.add(at(where, "value"), "expected a number");
        return false;
      }
      if (!content::finite_number(v, out.threshold)) {
        f_.add(at(where, "value"), "the number is beyond the range of a float");
        return false;
      }
      int whole = 0;
      // Fractions matter only for equality. An int can be greater than 2.5, from 3 upwards, but
      // can never equal 2.5, so that condition is refused.
      if (type == ParameterType::integer && !content::whole_number(v, whole) &&
          (out.mode == ConditionMode::equals || out.mode == ConditionMode::not_equals)) {
        f_.add(at(where, "value"), "an int parameter equals only whole numbers " + content::whole_range<int>());
        return false;
      }
    }
    t.conditions.push_back(out);
    return true;
  }

  // Both are references, so the controller and the fault list must outlive the parser.
  AnimatorController& c_;
  Faults& f_;
};

std::shared_ptr<const AnimatorController> AnimatorController::from_json(const json& j, std::string_view source,
                                                                        std::vector<std::string>* faults) {
  return anim_detail::parse_file<AnimatorController, ControllerParser>(j, source, faults);
}

// The folder name has to match the one register_anim gives for the animator kind.
std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view name) {
  return anim_detail::load_cached<AnimatorController, ControllerParser>("animators", name);
}

// Uses the same parser as load(), so a check applies the same rules.
void anim_detail::check_controllers(std::vector<ContentError>& out) {
  anim_detail::check_folder<AnimatorController, ControllerParser>("animators", out);
}

}  // namespace engine
