#pragma once
// Animation: animator controllers (parameters, layers of states and
// transitions), rigs (bone trees with a bind pose), the Animator component
// that runs a controller on an object, and the AnimationSystem service that
// evaluates every enabled animator once per frame, after update and routines
// and before late_update.
//
//   auto* anim = game_object().get_component<engine::Animator>();
//   anim->set_integer("State", 1);
//   if (anim->current_state_info(0).is_name("Rex|Walk")) ...
//
// Formats of content/animators/<Name>.json and content/rigs/<Name>.json are in
// docs/engine-anim.md.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {

/// Asset kinds: content/animators/<name>.json and content/rigs/<name>.json.
struct AnimatorControllerKind {
  static constexpr const char* kind = "animator";
};
struct RigKind {
  static constexpr const char* kind = "rig";
};

/// 64-bit FNV-1a of a state name or tag; what AnimatorStateInfo hashes with.
constexpr std::uint64_t animator_hash(std::string_view s) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

enum class ParameterType { integer, number, boolean, trigger };
std::string_view to_string(ParameterType t);

// --- controller data -------------------------------------------------------------
// A loaded controller is immutable and shared by every animator that runs it.

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::number;
  int default_integer = 0;
  float default_number = 0.0f;
  bool default_bool = false;  // booleans and triggers
};

enum class ConditionMode { greater, less, equals, not_equals, is_true, is_false, trigger };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  ConditionMode mode = ConditionMode::is_true;
  float threshold = 0.0f;  // compared with integer and float parameters
};

struct AnimatorTransition {
  int from = -1;  // state index in the layer; -1: from any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool has_exit_time = false;
  float exit_time = 0.0f;          // normalized time of the source state
  float duration = 0.0f;           // seconds of animator time (scaled by speed)
  bool can_transition_to_self = false;  // any-state only: may restart its destination
};

template <class V>
struct CurveKey {
  float time = 0.0f;  // seconds into the clip
  V value;
};

/// Sampled local pose of one bone over a clip.
struct BoneCurve {
  int bone = 0;  // index into AnimatorController::curve_bones()
  std::vector<CurveKey<Vector3>> position;
  std::vector<CurveKey<Quaternion>> rotation;
};

struct AnimatorState {
  std::string name;  // full name, "Species|Clip"
  std::string tag;
  std::string_view interned_name, interned_tag;  // stable for the process
  std::uint64_t name_hash = 0, tag_hash = 0;
  float length = 1.0f;  // clip length, seconds
  bool loop = false;
  float speed = 1.0f;   // playback rate of the clip
  std::vector<BoneCurve> curves;
  std::vector<int> transitions;  // this state's own, indices into the layer's list, file order
};

struct AnimatorLayer {
  std::string name;
  int entry = -1;  // -1 only when the layer has no states
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<int> any_state;  // indices of the from-any transitions, file order
  int find_state(std::string_view name) const;
};

class AnimatorController {
 public:
  /// Builds a controller from a JSON value. Faults are repaired where they
  /// can be (a bad transition is dropped, a bad length becomes 1 s) and each
  /// is appended to `faults` (and logged, prefixed with `source`).
  static std::shared_ptr<const AnimatorController> from_json(const nlohmann::json& j, std::string_view source,
                                                             std::vector<std::string>* faults = nullptr);
  /// content/animators/<name>.json, parsed once per content folder. nullptr
  /// (logged) when the file is missing or is not a JSON object.
  static std::shared_ptr<const AnimatorController> load(std::string_view name);

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  /// Index of a parameter, -1 when none has that name.
  int find_parameter(std::string_view name) const;
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  /// Bone paths (from the animator's object) that some state's curves key.
  const std::vector<std::string>& curve_bones() const { return curve_bones_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> parameter_index_;
  std::vector<AnimatorLayer> layers_;
  std::vector<std::string> curve_bones_;
  friend class ControllerParser;
};

// --- rigs ------------------------------------------------------------------------------

struct RigBone {
  std::string name;
  std::string path;  // from the animator's object, "Rex/root/spine0"
  int parent = -1;   // index of the parent bone; -1: a child of the animator's object
  // Bind pose; a part the rig leaves out keeps the object's own value.
  bool has_position = false, has_rotation = false, has_scale = false;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
};

class Rig {
 public:
  /// As AnimatorController::from_json, for a rig file.
  static std::shared_ptr<const Rig> from_json(const nlohmann::json& j, std::string_view source,
                                              std::vector<std::string>* faults = nullptr);
  /// content/rigs/<name>.json, parsed once per content folder; nullptr (logged) when unusable.
  static std::shared_ptr<const Rig> load(std::string_view name);

  const std::string& name() const { return name_; }
  /// Parents before children.
  const std::vector<RigBone>& bones() const { return bones_; }
  int find_bone(std::string_view path) const;

 private:
  std::string name_;
  std::vector<RigBone> bones_;
  friend class RigParser;
};

// --- what the animator answers ------------------------------------------------------------

/// A value snapshot of one state as it plays; empty (no name, all zero) when
/// there is no such state. Names and tags stay valid for the whole process.
class AnimatorStateInfo {
 public:
  AnimatorStateInfo() = default;
  AnimatorStateInfo(const AnimatorState& s, double normalized_time);

  bool empty() const { return name_hash_ == 0; }
  /// True when this is the state of that full name ("Rex|Walk").
  bool is_name(std::string_view full_name) const { return !empty() && name_ == full_name; }
  bool is_tag(std::string_view tag) const { return !empty() && tag_ == tag; }
  std::string_view name() const { return name_; }
  std::string_view tag() const { return tag_; }
  /// animator_hash of the full name; 0 when empty.
  std::uint64_t full_path_hash() const { return name_hash_; }
  std::uint64_t tag_hash() const { return tag_hash_; }
  /// Elapsed time over the clip length: grows past 1 as a loop repeats, and
  /// keeps growing after a one-shot clip has finished (its pose holds the end).
  float normalized_time() const { return normalized_time_; }
  float length() const { return length_; }  // seconds
  float speed() const { return speed_; }    // the state's own playback rate
  bool loop() const { return loop_; }

 private:
  std::string_view name_, tag_;
  std::uint64_t name_hash_ = 0, tag_hash_ = 0;
  float normalized_time_ = 0.0f, length_ = 0.0f, speed_ = 0.0f;
  bool loop_ = false;
};
std::ostream& operator<<(std::ostream& os, const AnimatorStateInfo& s);

/// A layer's states in one read, for a caller that tests them every step:
/// what current_state_info, is_in_transition, next_state_info and
/// transition_info answer, without building the snapshots.
struct AnimatorLayerState {
  std::uint64_t current_hash = 0;  // full_path_hash of the current state; 0 when none
  float current_time = 0.0f;       // its normalized time
  bool in_transition = false;
  std::uint64_t next_hash = 0;     // the running transition's destination; 0 when none runs
  float transition_time = 0.0f;    // the transition's normalized time; 0 when none runs
};

/// A parameter by name, its index resolved once per animator and controller,
/// for a caller that writes or reads it every step (a body keeps one per
/// parameter its tables write). Through it a write or read answers and logs
/// exactly as by name.
struct AnimatorParameterSlot {
  std::string_view name;  // must outlive the slot (the tables' names are literals)
  std::uint64_t binding = 0;  // the animator's controller binding it was resolved for
  int index = -1;             // -1: the controller has no such parameter
  ParameterType type = ParameterType::number;
  AnimatorParameterSlot() = default;
  constexpr explicit AnimatorParameterSlot(std::string_view n) : name(n) {}
};

/// The transition that runs on a layer; all zero when none runs.
struct AnimatorTransitionInfo {
  float normalized_time = 0.0f;  // elapsed over duration, 0..1
  float duration = 0.0f;         // seconds
  bool any_state = false;
  bool empty() const { return duration == 0.0f && normalized_time == 0.0f; }
};
std::ostream& operator<<(std::ostream& os, const AnimatorTransitionInfo& t);

// --- the component -------------------------------------------------------------------

class Animator : public Component {
 public:
  /// Playback rate of every layer and transition; below 0 counts as 0.
  float speed = 1.0f;
  // The content fields `controller` and `rig` are at the end of the class.

  static void reflect(TypeBuilder<Animator>& t);

  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  /// Runs another controller (tests, tools): parameters take their defaults,
  /// every layer restarts at its entry state.
  void set_controller(std::shared_ptr<const AnimatorController> c);
  /// Uses another rig: creates its missing bones and takes its bind pose.
  void set_rig(std::shared_ptr<const Rig> r);
  const AnimatorController* runtime_controller() const;
  const Rig* runtime_rig() const;

  // Parameters. Unknown names and writes of the wrong type are logged once
  // per animator and name, and ignored; reads of them give 0 or false.
  void set_integer(std::string_view name, int value);
  void set_float(std::string_view name, float value);
  void set_bool(std::string_view name, bool value);
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  int get_integer(std::string_view name);
  float get_float(std::string_view name);
  /// Booleans, and whether a trigger is set.
  bool get_bool(std::string_view name);
  /// The same reads and writes through a slot, which keeps the parameter's
  /// index between calls (resolved again when the controller changes).
  void set_integer(AnimatorParameterSlot& p, int value);
  void set_bool(AnimatorParameterSlot& p, bool value);
  int get_integer(AnimatorParameterSlot& p);
  bool get_bool(AnimatorParameterSlot& p);
  int parameter_count();
  /// "" and ParameterType::number for an index out of range.
  std::string_view parameter_name(int index);
  ParameterType parameter_type(int index);

  // States, per layer (an unknown layer answers empty).
  int layer_count();
  AnimatorStateInfo current_state_info(int layer);
  /// The destination of the running transition; empty when none runs.
  AnimatorStateInfo next_state_info(int layer);
  bool is_in_transition(int layer);
  AnimatorTransitionInfo transition_info(int layer);
  /// current_state_info, is_in_transition, next_state_info and transition_info
  /// of a layer in one read (logged as they are for a layer that does not exist).
  AnimatorLayerState layer_state(int layer);

 private:
  struct Value {
    int i = 0;
    float f = 0.0f;
    bool b = false;
  };
  struct LayerRun {
    int current = -1;
    double current_time = 0;  // normalized
    int transition = -1;      // index into the layer's transitions
    int next = -1;
    double next_time = 0;     // normalized
    double elapsed = 0;       // seconds into the transition
    // What layer_state answers without a look at the controller: the hashes
    // of the current and next state, the running transition's duration.
    std::uint64_t current_hash = 0, next_hash = 0;
    float duration = 0.0f;
  };

  /// Advances every layer by `dt` seconds times `speed`, takes transitions and
  /// re-poses the rig's bones. The AnimationSystem calls it once per frame.
  void evaluate(float dt);
  void ensure_ready();
  void restart();
  void bind_rig();
  void map_curves();
  /// The value of a parameter of type `want` (or a trigger, when `trigger_too`); null, logged once, otherwise.
  Value* parameter(std::string_view name, ParameterType want, bool trigger_too = false);
  Value* parameter(AnimatorParameterSlot& p, ParameterType want, bool trigger_too = false);
  void warn_once(std::string key, const std::string& message);
  const AnimatorLayer* layer_def(int layer);
  void step_layer(const AnimatorLayer& def, LayerRun& run, double dt);
  static AnimatorLayerState state_of(const LayerRun& run);
  void keep_first_layer();
  bool try_transition(const AnimatorLayer& def, LayerRun& run, int index, double before, double alone);
  static void finish_transition(LayerRun& run);
  bool conditions_hold(const AnimatorTransition& t) const;
  void apply_curves(const AnimatorState& s, double normalized, Vector3* pos, Quaternion* rot) const;
  void pose();
  /// Starts loading this animator's bone handles and run state; the system
  /// calls it two animators ahead.
  void prefetch() const;
  /// Starts loading each bone's local pose (the handles should be in cache
  /// by now); the system calls it one animator ahead.
  void prefetch_bones() const;
  /// The dump's runtime state: layer 0's current state, its normalized time,
  /// the next state and the transition's progress, other layers in "layers",
  /// and every parameter by name.
  void write_state(nlohmann::json& out) const;

  bool ready_ = false;
  // layer_state(0) as the last evaluation (or restart) left it, beside ready_
  // so that a body's read of it touches the animator's first lines only.
  bool has_first_layer_ = false;
  AnimatorLayerState first_layer_;
  std::uint64_t binding_ = 0;  // new for every controller this animator takes, unique in the process
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<LayerRun> layers_;
  // What the pose pass needs of a rig bone besides its transform: its bind
  // pose and the controller's curve bone that poses it (-1: no curve keys it,
  // it keeps the bind pose). Animators of one species bind the same values
  // under the same controller, so they share one table (share()) and a frame
  // reads one copy of it for all of them; each animator keeps only its
  // bones' handles.
  struct BoneRest {
    Vector3 bind_position;
    Quaternion bind_rotation;
    Vector3 bind_scale = Vector3::one();
    int curve = -1;
  };
  struct BoneTable {
    std::vector<BoneRest> bones;      // one per rig bone, in the rig's order
    std::vector<int> curve_to_bone;   // controller curve bone -> rig bone, -1 when the rig lacks it
  };
  /// A table with the same values as `t`, shared with every animator that holds one.
  static std::shared_ptr<const BoneTable> share(BoneTable t);
  std::vector<Ref<Transform>> bones_;  // one per rig bone, in the rig's order; empty when not found or made
  std::shared_ptr<const BoneTable> bone_table_;
  std::shared_ptr<const Rig> rig_;
  std::vector<std::string> warned_;
  friend class AnimationSystem;

 public:
  // Read when the animator loads, after the fields every frame reads.
  Asset<AnimatorControllerKind> controller;  // content/animators/<name>.json
  Asset<RigKind> rig;                        // content/rigs/<name>.json; none: bones are not posed
};

/// Evaluates every enabled animator in the animate phase of each frame.
class AnimationSystem : public Service {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  std::vector<Phase> phases() const override { return {Phase::animate}; }
  void run(Phase) override;
  void on_component_destroyed(Component& c) override;

  void add(Animator& a);
  void remove(Animator& a);
  std::size_t animator_count() const { return animators_.size(); }

 private:
  World& world_;
  std::vector<Animator*> animators_;  // enable order
};

}  // namespace engine
