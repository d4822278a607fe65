// The Animator component: parameters, state machine evaluation and posing.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "engine/anim/content_reader.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace {
/// Normalized time gained per second of animator time.
double rate(const AnimatorState& s) { return static_cast<double>(s.speed) / static_cast<double>(s.length); }

/// Seconds into the clip at a normalized time: loops wrap, one-shots hold their ends.
float clip_time(const AnimatorState& s, double normalized) {
  double f = s.loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0, 1.0);
  return static_cast<float>(f) * s.length;
}

Vector3 blend(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
Quaternion blend(const Quaternion& a, const Quaternion& b, float t) { return slerp(a, b, t); }


template <class V>
V sample(const std::vector<CurveKey<V>>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const CurveKey<V>& k) { return v < k.time; });
  auto lo = hi - 1;
  float span = hi->time - lo->time;
  return span > 0.0f ? blend(lo->value, hi->value, (t - lo->time) / span) : hi->value;
}
}  // namespace

// --- value snapshots ------------------------------------------------------------------------

AnimatorStateInfo::AnimatorStateInfo(const AnimatorState& s, double normalized_time)
    : name_(s.interned_name),
      tag_(s.interned_tag),
      name_hash_(s.name_hash),
      tag_hash_(s.tag_hash),
      normalized_time_(static_cast<float>(normalized_time)),
      length_(s.length),
      speed_(s.speed),
      loop_(s.loop) {}

std::ostream& operator<<(std::ostream& os, const AnimatorStateInfo& s) {
  if (s.empty()) return os << "(no state)";
  os << s.name();
  if (!s.tag().empty()) os << " [" << s.tag() << "]";
  return os << " t=" << text::num(s.normalized_time()) << " length=" << text::num(s.length())
            << "s speed=" << text::num(s.speed()) << (s.loop() ? " loop" : "");
}

std::ostream& operator<<(std::ostream& os, const AnimatorTransitionInfo& t) {
  if (t.empty()) return os << "(no transition)";
  return os << "transition t=" << text::num(t.normalized_time) << " of " << text::num(t.duration) << "s"
            << (t.any_state ? " from any state" : "");
}

// --- the component --------------------------------------------------------------------

void Animator::reflect(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller);
  t.field("rig", &Animator::rig);
  t.field("speed", &Animator::speed);
  t.dump([](const Animator& a, json& out) { a.write_state(out); });
}

// Reads the run as it stands: an animator that has not loaded its controller
// yet (no awake) writes no state and no parameters.
void Animator::write_state(json& out) const {
  auto layer_state = [&](std::size_t i, json& j) {
    const AnimatorLayer& def = controller_->layers()[i];
    const LayerRun& run = layers_[i];
    const bool moving = run.transition >= 0;
    j["state"] = run.current >= 0 ? json(def.states[static_cast<std::size_t>(run.current)].name) : json(nullptr);
    j["normalized_time"] = run.current >= 0 ? run.current_time : 0.0;
    j["next_state"] = moving ? json(def.states[static_cast<std::size_t>(run.next)].name) : json(nullptr);
    double duration = moving ? def.transitions[static_cast<std::size_t>(run.transition)].duration : 0.0;
    j["transition"] = moving && duration > 0 ? std::clamp(run.elapsed / duration, 0.0, 1.0) : 0.0;
  };
  json params = json::object();
  if (!controller_ || layers_.size() != controller_->layers().size()) {
    out["state"] = nullptr;
    out["parameters"] = std::move(params);
    return;
  }
  if (layers_.empty()) out["state"] = nullptr;
  else layer_state(0, out);
  if (layers_.size() > 1) {
    json more = json::array();
    for (std::size_t i = 1; i < layers_.size(); ++i) {
      json j;
      j["layer"] = controller_->layers()[i].name;
      layer_state(i, j);
      more.push_back(std::move(j));
    }
    out["layers"] = std::move(more);
  }
  const auto& defs = controller_->parameters();
  for (std::size_t i = 0; i < defs.size() && i < values_.size(); ++i) {
    const Value& v = values_[i];
    switch (defs[i].type) {
      case ParameterType::integer: params[defs[i].name] = v.i; break;
      case ParameterType::number: params[defs[i].name] = v.f; break;
      case ParameterType::boolean:
      case ParameterType::trigger: params[defs[i].name] = v.b; break;
    }
  }
  out["parameters"] = std::move(params);
}

void Animator::awake() { ensure_ready(); }

void Animator::on_enable() { world().service<AnimationSystem>().add(*this); }

void Animator::on_disable() {
  if (auto* s = world().find_service<AnimationSystem>()) s->remove(*this);
}

void Animator::on_destroy() { on_disable(); }

// Content fields are in place before awake, but a neighbour's awake may ask
// first; whoever comes first loads the controller and binds the rig.
void Animator::ensure_ready() {
  if (ready_) return;
  ready_ = true;
  if (!controller.empty()) controller_ = AnimatorController::load(controller.name);
  if (!rig.empty()) rig_ = Rig::load(rig.name);
  restart();
  bind_rig();
  map_curves();
}

void Animator::set_controller(std::shared_ptr<const AnimatorController> c) {
  ensure_ready();
  controller_ = std::move(c);
  warned_.clear();
  restart();
  map_curves();
}

void Animator::set_rig(std::shared_ptr<const Rig> r) {
  ensure_ready();
  rig_ = std::move(r);
  bind_rig();
  map_curves();
}

const AnimatorController* Animator::runtime_controller() const { return controller_.get(); }
const Rig* Animator::runtime_rig() const { return rig_.get(); }

void Animator::restart() {
  // Slots resolved for the controller before (or for none) resolve again.
  static std::uint64_t bindings = 0;
  binding_ = ++bindings;
  values_.clear();
  layers_.clear();
  has_first_layer_ = false;
  if (!controller_) return;
  for (auto& p : controller_->parameters()) values_.push_back({p.default_integer, p.default_number, p.default_bool});
  for (auto& l : controller_->layers()) {
    LayerRun run;
    run.current = l.entry;
    if (l.entry >= 0) run.current_hash = l.states[static_cast<std::size_t>(l.entry)].name_hash;
    layers_.push_back(run);
  }
  keep_first_layer();
}

// Finds or creates every bone of the rig under this object and puts it in
// its bind pose.
void Animator::bind_rig() {
  bones_.clear();
  BoneTable table;
  if (rig_) {
    bones_.reserve(rig_->bones().size());
    table.bones.reserve(rig_->bones().size());
    for (const RigBone& b : rig_->bones()) {
      Transform* parent = b.parent < 0 ? &transform() : bones_[static_cast<std::size_t>(b.parent)].get();
      Transform* t = parent ? parent->find(b.name) : nullptr;
      if (parent && !t) {
        GameObject& made = world().build_object(b.name, parent);
        world().run_creation({&made});
        t = &made.transform();
      }
      if (t) {
        if (b.has_position) t->set_local_position(b.position);
        if (b.has_rotation) t->set_local_rotation(b.rotation);
        if (b.has_scale) t->set_local_scale(b.scale);
      }
      BoneRest rest;
      if (t) {
        rest.bind_position = t->local_position();
        rest.bind_scale = t->local_scale();
        rest.bind_rotation = t->local_rotation();
      } else {
        rest.bind_scale = Vector3{};
      }
      bones_.emplace_back(t);
      table.bones.push_back(rest);
    }
  }
  bone_table_ = std::make_shared<const BoneTable>(std::move(table));
}

namespace {
/// The pose being built, one entry per curve bone of the controller: scratch
/// that every animator shares, since one evaluates at a time. It grows when
/// a controller is mapped, never while a frame poses.
struct PoseScratch {
  std::vector<Vector3> position, blend_position;  // blend: the destination's pose during a transition
  std::vector<Quaternion> rotation, blend_rotation;
  std::vector<Transform*> at;  // one per rig bone: its transform, resolved this frame
  void reserve(std::size_t curves, std::size_t bones) {
    if (at.size() < bones) at.resize(bones);
    if (position.size() >= curves) return;
    position.resize(curves);
    blend_position.resize(curves);
    rotation.resize(curves);
    blend_rotation.resize(curves);
  }
};
PoseScratch g_pose;
}  // namespace

// Which rig bone each of the controller's curves poses.
void Animator::map_curves() {
  BoneTable table;
  if (bone_table_) table.bones = bone_table_->bones;
  for (BoneRest& b : table.bones) b.curve = -1;
  if (controller_) {
    for (const std::string& path : controller_->curve_bones()) {
      int b = rig_ ? rig_->find_bone(path) : -1;
      if (b < 0)
        warn_once("curve:" + path, "the rig has no bone \"" + path + "\" that the controller's curves key; ignored");
      else if (static_cast<std::size_t>(b) < table.bones.size())
        table.bones[static_cast<std::size_t>(b)].curve = static_cast<int>(table.curve_to_bone.size());
      table.curve_to_bone.push_back(b);
    }
  }
  g_pose.reserve(table.curve_to_bone.size(), table.bones.size());
  bone_table_ = share(std::move(table));
}

// Tables are kept while some animator holds them; two are the same when every
// value is the same bit for bit (a -0 bind pose is not a 0 one), so an
// animator posing from a shared table writes exactly what it would from its own.
std::shared_ptr<const Animator::BoneTable> Animator::share(BoneTable t) {
  static_assert(sizeof(BoneRest) == 11 * sizeof(float), "BoneRest is compared byte by byte");
  static std::vector<std::weak_ptr<const BoneTable>> tables;
  auto same = [&](const BoneTable& o) {
    return o.bones.size() == t.bones.size() && o.curve_to_bone == t.curve_to_bone &&
           (t.bones.empty() || std::memcmp(o.bones.data(), t.bones.data(), t.bones.size() * sizeof(BoneRest)) == 0);
  };
  std::erase_if(tables, [](const std::weak_ptr<const BoneTable>& w) { return w.expired(); });
  for (const auto& w : tables)
    if (auto held = w.lock(); held && same(*held)) return held;
  auto made = std::make_shared<const BoneTable>(std::move(t));
  tables.push_back(made);
  return made;
}

void Animator::warn_once(std::string key, const std::string& message) {
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(std::move(key));
  log::warning("Animator on \"", transform().path(), "\": ", message);
}

// --- parameters ------------------------------------------------------------------------------

Animator::Value* Animator::parameter(std::string_view name, ParameterType want, bool trigger_too) {
  ensure_ready();
  if (!controller_) {
    warn_once("", "no controller; parameter \"" + std::string(name) + "\" ignored");
    return nullptr;
  }
  int i = controller_->find_parameter(name);
  if (i < 0) {
    warn_once(std::string(name), "no parameter named \"" + std::string(name) + "\"; ignored");
    return nullptr;
  }
  ParameterType have = controller_->parameters()[static_cast<std::size_t>(i)].type;
  if (have != want && !(trigger_too && have == ParameterType::trigger)) {
    warn_once(std::string(name), "parameter \"" + std::string(name) + "\" has type " + std::string(to_string(have)) +
                                     ", not " + std::string(to_string(want)) + "; ignored");
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(i)];
}

// A slot's index serves while the animator keeps the controller it was
// resolved for and the type fits; anything else goes by name, which logs.
Animator::Value* Animator::parameter(AnimatorParameterSlot& p, ParameterType want, bool trigger_too) {
  if (p.binding != binding_ || !ready_) {
    ensure_ready();
    p.binding = binding_;
    p.index = controller_ ? controller_->find_parameter(p.name) : -1;
    if (p.index >= 0) p.type = controller_->parameters()[static_cast<std::size_t>(p.index)].type;
  }
  if (p.index >= 0 && (p.type == want || (trigger_too && p.type == ParameterType::trigger)))
    return &values_[static_cast<std::size_t>(p.index)];
  return parameter(p.name, want, trigger_too);
}

void Animator::set_integer(AnimatorParameterSlot& p, int value) {
  if (Value* v = parameter(p, ParameterType::integer)) v->i = value;
}
void Animator::set_bool(AnimatorParameterSlot& p, bool value) {
  if (Value* v = parameter(p, ParameterType::boolean)) v->b = value;
}
int Animator::get_integer(AnimatorParameterSlot& p) {
  Value* v = parameter(p, ParameterType::integer);
  return v ? v->i : 0;
}
bool Animator::get_bool(AnimatorParameterSlot& p) {
  Value* v = parameter(p, ParameterType::boolean, true);
  return v && v->b;
}

void Animator::set_integer(std::string_view name, int value) {
  if (Value* v = parameter(name, ParameterType::integer)) v->i = value;
}
void Animator::set_float(std::string_view name, float value) {
  if (Value* v = parameter(name, ParameterType::number)) v->f = value;
}
void Animator::set_bool(std::string_view name, bool value) {
  if (Value* v = parameter(name, ParameterType::boolean)) v->b = value;
}
void Animator::set_trigger(std::string_view name) {
  if (Value* v = parameter(name, ParameterType::trigger)) v->b = true;
}
void Animator::reset_trigger(std::string_view name) {
  if (Value* v = parameter(name, ParameterType::trigger)) v->b = false;
}
int Animator::get_integer(std::string_view name) {
  Value* v = parameter(name, ParameterType::integer);
  return v ? v->i : 0;
}
float Animator::get_float(std::string_view name) {
  Value* v = parameter(name, ParameterType::number);
  return v ? v->f : 0.0f;
}
bool Animator::get_bool(std::string_view name) {
  Value* v = parameter(name, ParameterType::boolean, true);
  return v && v->b;
}

int Animator::parameter_count() {
  ensure_ready();
  return controller_ ? static_cast<int>(controller_->parameters().size()) : 0;
}
std::string_view Animator::parameter_name(int index) {
  if (index < 0 || index >= parameter_count()) return {};
  return controller_->parameters()[static_cast<std::size_t>(index)].name;
}
ParameterType Animator::parameter_type(int index) {
  if (index < 0 || index >= parameter_count()) return ParameterType::number;
  return controller_->parameters()[static_cast<std::size_t>(index)].type;
}

// --- states -----------------------------------------------------------------------------------

int Animator::layer_count() {
  ensure_ready();
  return static_cast<int>(layers_.size());
}

const AnimatorLayer* Animator::layer_def(int layer) {
  if (layer < 0 || layer >= layer_count()) {
    warn_once("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + "; answered empty");
    return nullptr;
  }
  return &controller_->layers()[static_cast<std::size_t>(layer)];
}

AnimatorStateInfo Animator::current_state_info(int layer) {
  const AnimatorLayer* def = layer_def(layer);
  if (!def) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (run.current < 0) return {};
  return AnimatorStateInfo(def->states[static_cast<std::size_t>(run.current)], run.current_time);
}

AnimatorStateInfo Animator::next_state_info(int layer) {
  const AnimatorLayer* def = layer_def(layer);
  if (!def) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (run.transition < 0) return {};
  return AnimatorStateInfo(def->states[static_cast<std::size_t>(run.next)], run.next_time);
}

bool Animator::is_in_transition(int layer) {
  return layer_def(layer) && layers_[static_cast<std::size_t>(layer)].transition >= 0;
}

AnimatorTransitionInfo Animator::transition_info(int layer) {
  const AnimatorLayer* def = layer_def(layer);
  if (!def) return {};
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (run.transition < 0) return {};
  const AnimatorTransition& t = def->transitions[static_cast<std::size_t>(run.transition)];
  return {static_cast<float>(run.elapsed / t.duration), t.duration, t.from < 0};
}

AnimatorLayerState Animator::layer_state(int layer) {
  if (layer == 0 && has_first_layer_) return first_layer_;
  if (!ready_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size())
    if (!layer_def(layer)) return {};
  return state_of(layers_[static_cast<std::size_t>(layer)]);
}

AnimatorLayerState Animator::state_of(const LayerRun& run) {
  AnimatorLayerState s;
  if (run.current < 0) return s;
  s.current_hash = run.current_hash;
  s.current_time = static_cast<float>(run.current_time);
  if (run.transition < 0) return s;
  s.in_transition = true;
  s.next_hash = run.next_hash;
  s.transition_time = static_cast<float>(run.elapsed / static_cast<double>(run.duration));
  return s;
}

// Layer 0 changes only in an evaluation or a restart; both keep its answer here.
void Animator::keep_first_layer() {
  has_first_layer_ = ready_ && controller_ && !layers_.empty();
  if (has_first_layer_) first_layer_ = state_of(layers_.front());
}

// --- evaluation ---------------------------------------------------------------------------------

void Animator::evaluate(float dt) {
  ensure_ready();
  if (!controller_) return;
  double d = static_cast<double>(dt) * std::max(0.0, static_cast<double>(speed));
  for (std::size_t i = 0; i < layers_.size(); ++i) step_layer(controller_->layers()[i], layers_[i], d);
  keep_first_layer();
  pose();
}

// Advances a layer by `dt` seconds; a running transition may finish; then, with
// no transition running, at most one new transition starts.
void Animator::step_layer(const AnimatorLayer& def, LayerRun& run, double dt) {
  if (run.current < 0) return;
  run.current_time += rate(def.states[static_cast<std::size_t>(run.current)]) * dt;
  double alone = dt;  // seconds of this step spent in the current state alone
  if (run.transition >= 0) {
    run.next_time += rate(def.states[static_cast<std::size_t>(run.next)]) * dt;
    run.elapsed += dt;
    const AnimatorTransition& t = def.transitions[static_cast<std::size_t>(run.transition)];
    if (run.elapsed < static_cast<double>(t.duration)) return;
    alone = run.elapsed - static_cast<double>(t.duration);
    finish_transition(run);
  }
  const AnimatorState& cur = def.states[static_cast<std::size_t>(run.current)];
  double before = run.current_time - rate(cur) * alone;
  for (int i : def.any_state)
    if (try_transition(def, run, i, before, alone)) return;
  for (int i : cur.transitions)
    if (try_transition(def, run, i, before, alone)) return;
}

void Animator::finish_transition(LayerRun& run) {
  run.current = run.next;
  run.current_hash = run.next_hash;
  run.current_time = run.next_time;
  run.transition = run.next = -1;
  run.next_hash = 0;
  run.duration = 0.0f;
  run.next_time = run.elapsed = 0;
}

// Starts transition `index` when it applies. Its destination starts at the
// moment the transition became due, so it has already run `remaining` seconds:
// a transition that runs reads a progress above 0 from its first frame on.
bool Animator::try_transition(const AnimatorLayer& def, LayerRun& run, int index, double before, double alone) {
  const AnimatorTransition& t = def.transitions[static_cast<std::size_t>(index)];
  if (t.from < 0 && t.to == run.current && !t.can_transition_to_self) return false;
  if (!conditions_hold(t)) return false;
  double remaining = alone;
  if (t.has_exit_time) {
    const AnimatorState& cur = def.states[static_cast<std::size_t>(run.current)];
    double exit = static_cast<double>(t.exit_time);
    double mark;  // the normalized time at which the exit time was reached
    if (cur.loop && exit < 1.0) {
      // Each pass of a loop reaches the exit time once: the first mark exit + k after `before`.
      mark = exit + std::floor(before - exit) + 1.0;
      if (run.current_time < mark) return false;
    } else {
      if (run.current_time < exit) return false;
      mark = std::max(before, exit);
    }
    double r = rate(cur);
    if (r > 0) remaining = std::min(alone, (run.current_time - mark) / r);
  }
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == ConditionMode::trigger) values_[static_cast<std::size_t>(c.parameter)].b = false;
  run.transition = index;
  run.next = t.to;
  run.next_hash = def.states[static_cast<std::size_t>(t.to)].name_hash;
  run.duration = t.duration;
  run.next_time = rate(def.states[static_cast<std::size_t>(t.to)]) * remaining;
  run.elapsed = remaining;
  if (run.elapsed >= static_cast<double>(t.duration)) finish_transition(run);
  return true;
}

bool Animator::conditions_hold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    bool integer = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == ParameterType::integer;
    float n = integer ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::greater: ok = n > c.threshold; break;
      case ConditionMode::less: ok = n < c.threshold; break;
      case ConditionMode::equals: ok = v.i == static_cast<int>(c.threshold); break;
      case ConditionMode::not_equals: ok = v.i != static_cast<int>(c.threshold); break;
      case ConditionMode::is_true:
      case ConditionMode::trigger: ok = v.b; break;
      case ConditionMode::is_false: ok = !v.b; break;
    }
    if (!ok) return false;
  }
  return true;
}

// --- posing ---------------------------------------------------------------------------------

// Writes a state's curves over `pos`/`rot` (one value per curve bone).
void Animator::apply_curves(const AnimatorState& s, double normalized, Vector3* pos, Quaternion* rot) const {
  float t = clip_time(s, normalized);
  const std::vector<int>& curve_to_bone = bone_table_->curve_to_bone;
  for (const BoneCurve& c : s.curves) {
    const std::size_t i = static_cast<std::size_t>(c.bone);
    if (curve_to_bone[i] < 0) continue;
    if (!c.position.empty()) pos[i] = sample(c.position, t);
    if (!c.rotation.empty()) rot[i] = sample(c.rotation, t);
  }
}

// Starts loading what the next evaluation reads first: this animator's bone
// records and each bone's local pose (by the transforms resolved last time;
// a prefetch of one destroyed since is harmless, and pose() resolves again).
void Animator::prefetch() const {
  const char* first = reinterpret_cast<const char*>(bones_.data());
  const char* last = reinterpret_cast<const char*>(bones_.data() + bones_.size());
  for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
  __builtin_prefetch(layers_.data());
  __builtin_prefetch(values_.data());
}

void Animator::prefetch_bones() const {
  for (const Ref<Transform>& b : bones_)
    if (const Transform* t = b.get()) t->prefetch_pose();
}

// Every evaluation starts from the bind pose, so bends made after animation
// never build up from one frame to the next. Only the bones some curve keys
// can leave the bind pose, so the pose is built for those alone; every bone
// is then compared with its pose and written where they differ.
void Animator::pose() {
  const std::size_t n = bones_.size();
  if (n == 0) return;
  // Each bone lives in its own object, away from the others: ask for the
  // memory of every bone's local pose now, so that it arrives while the
  // curves are sampled instead of one bone after another in the write below.
  Transform** const at = g_pose.at.data();
  for (std::size_t i = 0; i < n; ++i) {
    at[i] = bones_[i].get();
    if (at[i]) at[i]->prefetch_pose();
  }
  // Raw pointers, so that the out-of-line writes below make nothing reload.
  const BoneRest* const rest = bone_table_->bones.data();
  const int* const curve_to_bone = bone_table_->curve_to_bone.data();
  const std::size_t curves = bone_table_->curve_to_bone.size();
  Vector3* const pos = g_pose.position.data();
  Quaternion* const rot = g_pose.rotation.data();
  for (std::size_t c = 0; c < curves; ++c) {
    const int b = curve_to_bone[c];
    if (b < 0) continue;
    pos[c] = rest[static_cast<std::size_t>(b)].bind_position;
    rot[c] = rest[static_cast<std::size_t>(b)].bind_rotation;
  }
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorLayer& def = controller_->layers()[i];
    const LayerRun& run = layers_[i];
    if (run.current < 0) continue;
    const AnimatorState& cur = def.states[static_cast<std::size_t>(run.current)];
    const AnimatorState* next = run.transition >= 0 ? &def.states[static_cast<std::size_t>(run.next)] : nullptr;
    if (cur.curves.empty() && (!next || next->curves.empty())) continue;
    if (!next) {
      apply_curves(cur, run.current_time, pos, rot);
      continue;
    }
    // A transition crossfades the two states' poses by its progress.
    Vector3* const to_pos = g_pose.blend_position.data();
    Quaternion* const to_rot = g_pose.blend_rotation.data();
    std::copy(pos, pos + curves, to_pos);
    std::copy(rot, rot + curves, to_rot);
    apply_curves(cur, run.current_time, pos, rot);
    apply_curves(*next, run.next_time, to_pos, to_rot);
    float w = static_cast<float>(run.elapsed / def.transitions[static_cast<std::size_t>(run.transition)].duration);
    for (std::size_t c = 0; c < curves; ++c) {
      if (curve_to_bone[c] < 0) continue;
      if (!(pos[c] == to_pos[c])) pos[c] = blend(pos[c], to_pos[c], w);
      if (!(rot[c] == to_rot[c])) rot[c] = blend(rot[c], to_rot[c], w);
    }
  }
  // Every bone is compared and re-posed, whoever moved it since: a bone that a
  // body bent after the last animation goes back to the animated pose.
  for (std::size_t i = 0; i < n; ++i) {
    Transform* t = at[i];
    if (!t) continue;
    const BoneRest& b = rest[i];
    const Vector3& p = b.curve < 0 ? b.bind_position : pos[b.curve];
    const Quaternion& r = b.curve < 0 ? b.bind_rotation : rot[b.curve];
    if (!(t->local_position() == p)) t->set_local_position(p);
    if (!(t->local_rotation() == r)) t->set_local_rotation(r);
    if (!(t->local_scale() == b.bind_scale)) t->set_local_scale(b.bind_scale);
  }
}

// --- the service -----------------------------------------------------------------------------

void AnimationSystem::add(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) { std::erase(animators_, &a); }

void AnimationSystem::on_component_destroyed(Component& c) {
  if (auto* a = dynamic_cast<Animator*>(&c)) remove(*a);
}

void AnimationSystem::run(Phase) {
  float dt = world_.time().delta_time;
  // Animators and their bones are scattered over the heap, so their loads
  // are started in stages ahead of the evaluation: three ahead the animator
  // itself, two ahead its bone records and run state, one ahead its bones'
  // transforms (only loads are started; each animator still reads its own
  // state when its turn comes).
  const std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (i + 3 < n) {
      // The lines of the fields an evaluation reads: the state, the controller and its run, the bones.
      const Animator* ahead = animators_[i + 3];
      __builtin_prefetch(&ahead->first_layer_);
      __builtin_prefetch(&ahead->controller_);
      __builtin_prefetch(&ahead->bone_table_);
    }
    if (i + 2 < n && animators_[i + 2]->ready_) animators_[i + 2]->prefetch();
    if (i + 1 < n && animators_[i + 1]->ready_) animators_[i + 1]->prefetch_bones();
    world_.guarded(*a, "animate", [&] { a->evaluate(dt); });
  }
}

}  // namespace engine
