#pragma once
// The World owns every live object and the engine's services, and runs
// frames:
//   1. begin-frame services (input poll, UI pointer dispatch)
//   2. fixed steps: fixed_update of every component, then each physics
//      service step (simulation, then trigger and collision callbacks)
//   3. update
//   4. routines and delayed calls that are due
//   5. animation services
//   6. late_update
//   7. the immediate-mode GUI pass
//   8. render services and end-of-frame captures
//   9. queued destructions, then end-frame services (the scene module's
//      pending load, the platform module's preference flush)
// Within a phase components run by (type execution order, creation order).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/gui_frame.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/tag_index.h"

namespace engine {

class SceneManager;
class Prefs;

struct Time {
  float delta_time = 1.0f / 60.0f;        // seconds; reads as fixed_delta_time inside physics steps
  float fixed_delta_time = 0.02f;         // seconds per physics step
  float unscaled_frame_time = 1.0f / 60.0f;
  float time_scale = 1.0f;
  double time = 0;                        // scene time since the world started, seconds
  double fixed_time = 0;
  double time_since_scene_load = 0;
  std::uint64_t frame_count = 0;
  bool in_fixed_step = false;
  float maximum_delta_time = 0.3333333f;  // caps physics catch-up per frame
};

/// The frame phases a service may hook.
enum class Phase {
  begin_frame,   // 1
  physics_step,  // 2, after fixed_update of each step
  animate,       // 5
  render,        // 8
  end_frame,     // 9, after destructions and scene loads
};

/// The parts of a frame the phase clock tells apart.
enum class FramePhase {
  fixed_update,  // fixed_update of every component, summed over the frame's steps
  physics,       // the physics_step services, summed over the steps
  update,        // starts included
  routines,      // routines and delayed calls
  animation,     // the animate services
  late_update,
  other,         // begin-frame, GUI, render and end-frame services, destructions
};
inline constexpr int kFramePhaseCount = 7;

/// Seconds spent in each part of the frames run while it is set on a world
/// (World::set_phase_clock); benchmarks read it. Steady-clock time.
struct PhaseClock {
  double seconds[kFramePhaseCount] = {};
  void clear() { *this = {}; }
  double total() const;
};

/// An engine service owned by the World (physics, animation, input, ...).
class Service {
 public:
  virtual ~Service() = default;
  /// Called in the phases listed by phases(); order among services by priority().
  virtual void run(Phase) {}
  virtual std::vector<Phase> phases() const { return {}; }
  virtual int priority() const { return 0; }
  /// A component is about to be destroyed (detach from it).
  virtual void on_component_destroyed(Component&) {}
  /// The world is about to drop every object of scene `scene_handle` (0: all).
  virtual void on_scene_unloading(int) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The world that is running (the most recently constructed live one).
  static World& current();
  static World* current_or_null();

  // --- time, random ---------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  RandomSource& random() { return *random_; }
  void set_random(std::unique_ptr<RandomSource> r) { random_ = std::move(r); }

  // --- frames -----------------------------------------------------------
  /// Runs one frame of `frame_seconds` (scaled by time_scale).
  void run_frame(float frame_seconds);
  /// Adds each part of the following frames' wall time to `clock` (nullptr:
  /// none, the default, at the cost of one test per part). The clock must
  /// outlive the frames it is set for.
  void set_phase_clock(PhaseClock* clock) { phase_clock_ = clock; }
  /// True after quit() was called; the runner stops after that frame.
  bool quit_requested() const { return quit_requested_; }
  void quit() { quit_requested_ = true; }

  // --- objects ------------------------------------------------------------
  /// A new empty active object at the scene root, in the active scene.
  GameObject& create_object(std::string name);
  /// Queues destruction of the object and its children at the end of this
  /// frame (or after `delay_seconds` of scene time, then at that frame's end).
  void destroy(GameObject& obj, float delay_seconds = 0.0f);
  void destroy(Component& c, float delay_seconds = 0.0f);
  /// Destroys at once (editor-style). Prefer destroy().
  void destroy_immediate(GameObject& obj);
  /// Keeps the object (a root; a child's root is kept) across scene loads.
  void dont_destroy_on_load(GameObject& obj);

  /// First active object with the tag; O(1) through the tag index.
  GameObject* find_with_tag(std::string_view tag) const;
  GameObject* find_with_tag(const TagKey& tag) const;
  /// Every active object with the tag, in creation order.
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  /// Calls f(GameObject&) for every active object with the tag, in creation
  /// order, without building a list; f must not change any object's tag or
  /// activation.
  template <class F>
  void for_each_with_tag(std::string_view tag, F&& f) const {
    tags_.for_each_active(tag, f);
  }
  /// First active root-or-descendant object named `name` (path with '/' walks children).
  GameObject* find(std::string_view name_or_path) const;
  /// Every object, inactive included, in creation order.
  std::vector<GameObject*> all_objects() const;
  std::vector<GameObject*> root_objects() const;
  std::size_t object_count() const { return objects_.size(); }

  template <class T>
  T* find_object_of_type(bool include_inactive = false) const {
    for (auto* o : ordered_objects())
      if (include_inactive || o->active_in_hierarchy())
        for (auto& c : o->components())
          if (auto* p = dynamic_cast<T*>(c.get()))
            if (include_inactive || p->enabled()) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto* o : ordered_objects())
      if (include_inactive || o->active_in_hierarchy())
        for (auto& c : o->components())
          if (auto* p = dynamic_cast<T*>(c.get()))
            if (include_inactive || p->enabled()) out.push_back(p);
    return out;
  }

  // --- services -------------------------------------------------------------
  /// The service of type S, created on first use.
  template <class S>
  S& service() {
    if (S* s = find_service<S>()) return *s;
    auto s = std::make_unique<S>(*this);
    S& ref = *s;
    add_service(std::type_index(typeid(S)), service_slot<S>(), std::move(s));
    return ref;
  }
  template <class S>
  S* find_service() const {
    const std::size_t slot = service_slot<S>();
    return slot < services_by_slot_.size() ? static_cast<S*>(services_by_slot_[slot]) : nullptr;
  }
  /// The scene manager (engine/scene) and the preferences (engine/platform):
  /// services like any other, which core only names. The accessors are
  /// templates so they are compiled where the caller includes
  /// scene_manager.h or prefs.h and links that module; core needs neither.
  template <class S = SceneManager>
  S& scenes() {
    return service<S>();
  }
  template <class P = Prefs>
  P& prefs() {
    return service<P>();
  }
  /// Seam for pointer picking on colliders: set by the physics service, used by
  /// UI dispatch. Returns the object whose collider the ray hits first, or nullptr.
  std::function<GameObject*(const Ray&)> pick_collider;
  /// Screen size in pixels handed to the GUI pass; the UI's Screen keeps it.
  Vector2 screen_size{1280, 720};
  /// The draws of the last GUI pass (for the renderer and tests).
  const GuiFrame& last_gui() const { return last_gui_; }

  // --- used by the object model and the loader --------------------------------
  /// Creation callbacks for a batch of freshly built objects (a scene or a
  /// template instance): awake then on_enable per component, in
  /// (execution order, creation order).
  void run_creation(const std::vector<GameObject*>& created);
  /// Builds an object without running creation callbacks (loader use).
  GameObject& build_object(std::string name, Transform* parent);
  void set_active_scene_handle(int h) { active_scene_handle_ = h; }
  int active_scene_handle() const { return active_scene_handle_; }
  /// Drops every object of the scene (not survive-load ones) at once.
  void unload_scene_objects(int scene_handle);
  /// Called once per missing reference per (component, callback).
  void report_callback_error(const Component& c, const char* callback, const std::exception& e);

  // routines
  RoutineId start_routine(Component& owner, Routine r);
  void stop_routine(RoutineId id);
  void stop_routines(const Component& owner);
  bool routine_running(RoutineId id) const;
  void add_invoke(Component& owner, std::string method, float delay, float interval);
  void cancel_invokes(const Component& owner, std::string_view method);
  bool is_invoking(const Component& owner, std::string_view method) const;

  // bookkeeping called by GameObject / Component
  void on_tag_changed(GameObject& o, const std::string& old_tag);
  void on_activation_changed(GameObject& o);
  void component_attached(Component& c);
  void component_enabled_changed(Component& c, bool now_enabled);
  void activate_subtree(GameObject& o, bool became_active);

  /// Asks the cache for what the per-frame callbacks of a component of one
  /// type read first besides the component's first line and its object (a
  /// component that hands its steps to an object of its own names that
  /// object): prefetches only, it must change nothing. The phase walk calls
  /// it a few components ahead, once the component's first line has arrived.
  /// Set for a type before its components are created; nullptr takes it back.
  using PhaseHint = void (*)(const Component&);
  static void set_phase_hint(std::type_index type, PhaseHint hint);

  /// Runs one callback with the missing-reference guard.
  template <class F>
  void guarded(Component& c, const char* callback, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      report_callback_error(c, callback, e);
    }
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void add_service(std::type_index t, std::size_t slot, std::unique_ptr<Service> s);
  // Each service type's place in services_by_slot_, the same in every world:
  // numbered on the type's first lookup in the process (0: not yet), so a
  // lookup indexes a vector instead of hashing the type's name.
  template <class S>
  static inline constinit std::size_t service_slot_ = 0;
  template <class S>
  static std::size_t service_slot() {
    std::size_t& slot = service_slot_<S>;
    if (slot == 0) slot = next_service_slot();
    return slot;
  }
  static std::size_t next_service_slot();
  std::vector<GameObject*> ordered_objects() const;
  void run_pending_starts();
  void run_phase(int phase_index);
  void run_routines();
  void report_routine_error(Handle owner, Routine::Handle h);
  void run_invokes();
  void run_services(Phase p);
  void apply_destructions(bool all_due);
  void destroy_now(GameObject& obj);
  void destroy_now(const std::vector<GameObject*>& roots);
  void destroy_component_now(Component& c);
  void disable_for_destroy(Component& c);
  void finish_destroy(Component& c);
  void drop_destroyed_entries();
  void index_object(GameObject& o);
  void unindex_object(GameObject& o);
  void flush_pending_lists();

  Time time_;
  PhaseClock* phase_clock_ = nullptr;
  // Nodes of the routine tables: freed ones are kept and
  // reused, so the frame allocates nothing once they reach their working
  // size. Declared first, so it outlives every table that draws on it.
  std::pmr::unsynchronized_pool_resource node_pool_;
  std::unique_ptr<RandomSource> random_;
  bool quit_requested_ = false;
  float fixed_accumulator_ = 0;
  std::uint64_t next_sequence_ = 1;
  int active_scene_handle_ = 1;

  std::map<std::uint64_t, std::unique_ptr<GameObject>> objects_;  // by creation order
  std::set<std::pair<std::uint64_t, GameObject*>> roots_;

  TagIndex tags_;

  // Per-phase component lists sorted by (order, sequence). New components go
  // to pending and are merged before the next phase runs, so a list is never
  // changed while it is walked.
  struct Entry {
    int order;
    std::uint64_t sequence;
    Component* component;
    PhaseHint hint;  // nullptr: the component's type names none
    bool operator<(const Entry& o) const {
      return order != o.order ? order < o.order : sequence < o.sequence;
    }
  };
  static Entry phase_entry(Component& c);
  static constexpr int kPhaseCount = 4;  // fixed_update, update, late_update, on_gui
  std::vector<Entry> phase_lists_[kPhaseCount];
  std::vector<Entry> pending_[kPhaseCount];
  std::vector<Component*> pending_start_;
  bool lists_dirty_ = false;

  struct Pending {
    double due_time;
    Handle object;
    Handle component;
  };
  std::vector<Pending> pending_destroy_;

  struct RoutineEntry {
    RoutineId id;
    Handle owner;
    Routine::Handle h;
    bool stopped = false;  // stopped while on the call stack; destroyed once it suspends
  };
  RoutineEntry* routine_entry(RoutineId id);
  void resume_routine(RoutineId id);
  void stop_routine_entry(RoutineEntry& e);
  void queue_routine(RoutineId id, const Routine::promise_type& p);
  void routine_ended(RoutineEntry& e);
  std::pmr::map<RoutineId, RoutineEntry> routines_{&node_pool_};  // by id: start order
  // By owner handle slot.
  std::pmr::unordered_map<std::uint32_t, std::pmr::vector<RoutineId>> routines_by_owner_{&node_pool_};
  RoutineId next_routine_id_ = 1;
  std::vector<RoutineId> running_routines_;
  // Suspended routines by what they wait for, so a frame looks only at the
  // ones that are due: min-heaps of (scene time, id) and (frame, id), and the
  // routines waiting for another routine (asked each frame). An entry of a
  // routine that has ended since is skipped when it comes up.
  std::vector<std::pair<double, RoutineId>> routines_by_time_;
  std::vector<std::pair<std::uint64_t, RoutineId>> routines_by_frame_;
  std::vector<RoutineId> routines_polled_;
  std::vector<RoutineId> routines_due_;    // this frame's, in start order
  std::vector<RoutineId> routines_ended_;  // dropped from routines_ after the frame's walk

  struct InvokeEntry {
    Handle owner;
    std::string method;
    double due;
    float interval;  // <= 0: once
    bool cancelled = false;
  };
  std::vector<InvokeEntry> invokes_;

  std::set<std::string> reported_errors_;

  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<Service*> services_by_slot_;  // by service_slot<S>(); null where none
  std::vector<Service*> service_order_;
  // Per phase, the services that hook it in order; rebuilt before a phase
  // runs after a service was added (one added during a phase joins from the
  // next), so a phase walks its list without copying it.
  static constexpr int kServicePhaseCount = 5;
  std::vector<Service*> phase_services_[kServicePhaseCount];
  bool services_changed_ = false;
  int running_services_ = 0;  // phases of services being walked
  std::unordered_map<const Service*, std::vector<Phase>> service_phases_;  // asked once, at creation
  World* previous_current_ = nullptr;
  GuiFrame last_gui_;
  bool destroying_ = false;
  // Callbacks and loops may hold raw pointers to what they walk, so freed
  // objects wait here until the outermost dispatch has returned.
  struct DispatchScope {
    explicit DispatchScope(World& w);
    ~DispatchScope();
    World& world;
  };
  void collect_graveyard();
  int dispatch_depth_ = 0;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> component_graveyard_;
};

}  // namespace engine
