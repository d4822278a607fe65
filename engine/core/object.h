#pragma once
// The object model: game objects with a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/matrix.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class World;
class GameObject;
class Component;
class Collider;
struct Collision;
struct PointerEvent;
struct GuiFrame;
struct TypeInfo;

/// An object's place: local position, rotation and scale relative to its
/// parent (or the world, for a root). World-space reads come from a cache that
/// any change to this transform or an ancestor marks stale, and that the next
/// read recomputes from the nearest up-to-date ancestor down; reads therefore
/// fill the cache (single-threaded use, like the rest of the world).
class Transform final : public Object {
 public:
  GameObject& game_object() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t child_count() const { return children_.size(); }
  Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  Transform& root();
  /// Descendant by path of child names, "a/b/c" (names may contain spaces);
  /// nullptr when any step is missing. An empty path is this transform.
  Transform* find(std::string_view path) const;
  /// Path from the topmost ancestor, names joined by '/'.
  std::string path() const;
  bool is_child_of(const Transform& other) const;

  /// Re-parents. With keep_world_pose the world position, rotation and scale
  /// are kept (scale approximately, under rotated non-uniform parents).
  /// Cycles are refused, and so is any move from a destruction callback of an
  /// object being destroyed or under one (the batch being torn down is fixed).
  void set_parent(Transform* parent, bool keep_world_pose = true);
  int sibling_index() const;
  void set_sibling_index(int index);

  Vector3 local_position() const { return local_position_; }
  Quaternion local_rotation() const { return local_rotation_; }
  Vector3 local_scale() const { return local_scale_; }
  Vector3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_position(Vector3 p);
  void set_local_rotation(const Quaternion& q);
  void set_local_scale(Vector3 s);
  void set_local_euler_angles(Vector3 e) { set_local_rotation(Quaternion::euler(e)); }

  // A root's world values are its local ones: no cache to fill.
  Vector3 position() const { return parent_ ? world_pose().local_to_world.translation() : local_position_; }
  Quaternion rotation() const { return parent_ ? world_pose().rotation : local_rotation_; }
  /// World scale (lossy under rotated non-uniform parents).
  Vector3 lossy_scale() const { return parent_ ? world_pose().scale : local_scale_; }
  Vector3 euler_angles() const { return rotation().euler_angles(); }
  void set_position(Vector3 p);
  void set_rotation(const Quaternion& q);
  void set_euler_angles(Vector3 e) { set_rotation(Quaternion::euler(e)); }
  void set_position_and_rotation(Vector3 p, const Quaternion& q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  /// Moves by `delta` in this transform's own axes (self space).
  void translate(Vector3 delta);
  /// Moves by `delta` in world axes.
  void translate_world(Vector3 delta);
  /// Turns by Euler degrees in self space: local rotation * euler(delta).
  void rotate(Vector3 euler_delta);
  /// Turns by Euler degrees about world axes.
  void rotate_world(Vector3 euler_delta);
  void rotate_around(Vector3 point, Vector3 axis, float angle_deg);
  void look_at(Vector3 target, Vector3 world_up = Vector3::up());

  Vector3 transform_point(Vector3 local) const { return world_pose().local_to_world.multiply_point3x4(local); }
  /// The local point at a world point. Along an axis whose scale is 0 (here or
  /// above) the answer is 0.
  Vector3 inverse_transform_point(Vector3 world) const;
  Vector3 transform_direction(Vector3 local) const { return rotation() * local; }
  Vector3 inverse_transform_direction(Vector3 world) const { return rotation().inverse() * world; }

  /// Local space to world space: the parent's matrix times trs(local
  /// position, rotation, scale). With rotated non-uniformly scaled parents it
  /// shears, which position, rotation and lossy_scale cannot express.
  Matrix4x4 local_to_world_matrix() const { return world_pose().local_to_world; }
  /// World space to local space, composed level by level from each
  /// transform's own inverse (a zero scale flattens its axis rather than
  /// failing, as in inverse_transform_point).
  Matrix4x4 world_to_local_matrix() const;

  /// Changes on every pose change of this transform or an ancestor, and on
  /// re-parenting; physics uses it to tell moves made by game code.
  std::uint64_t pose_version() const { return parent_ ? world_pose().version : version(); }

  /// Starts loading what a pose write reads and writes (the local values,
  /// the version and the world cache's flags: one cache line) into the
  /// cache, for a caller about to pose many transforms; changes nothing.
  void prefetch_pose() const { __builtin_prefetch(&local_position_); }

 private:
  friend class GameObject;
  friend class World;
  explicit Transform(GameObject* owner) : owner_(owner) {}
  /// A local change: a new version, and this subtree's cache goes stale.
  void mark_moved();
  /// Marks this transform and every descendant stale. A stale transform's
  /// descendants are always stale too (a cache is only filled after its
  /// parent's), so the walk stops at one already stale; and it follows only
  /// the children listed as filled since their parent's last marking, never
  /// reading a child that has not been filled.
  void invalidate_world() {
    if (fresh()) invalidate_subtree();
  }
  void invalidate_subtree();
  /// Takes `c` out of this transform's list of filled children.
  void unlist_child(Transform* c);
  /// Adds `c` as the last child, or takes it out of the children.
  void add_child(Transform* c);
  void remove_child(Transform* c);

  // World-space values derived from the chain of local values, filled on
  // read.
  struct WorldPose {
    std::uint64_t version = 0;  // the largest version() on the chain
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    Matrix4x4 local_to_world;
  };
  const WorldPose& world_pose() const {
    if (!fresh()) refresh_world();
    return world_;
  }
  void refresh_world() const;
  void compute_world() const;

  // The version (the move counter's value at the last local change) and
  // the cache's flags share one word.
  static constexpr std::uint64_t kFresh = 1;         // world_ holds the world values
  static constexpr std::uint64_t kInverseFresh = 2;  // world_to_local_ too (implies kFresh)
  static constexpr std::uint64_t kListed = 4;        // on the parent's list of filled children
  static constexpr std::uint64_t kCacheFlags = kFresh | kInverseFresh;
  static constexpr int kFlagBits = 3;
  std::uint64_t version() const { return version_and_flags_ >> kFlagBits; }
  bool fresh() const { return version_and_flags_ & kFresh; }
  bool inverse_fresh() const { return version_and_flags_ & kInverseFresh; }

  // A transform starts a cache line in its object (GameObject), and its
  // members follow the frame's use of them. The first line, with the
  // handle, holds all that re-posing a bone reads and writes: the local
  // values, the version and the cache's flags. The second: the parent, the
  // list of children filled since this transform was last marked stale
  // (linked through the children, newest first; every filled child is on
  // it, and a child that went stale by its own change may still be), the
  // world version, rotation and scale; the world matrix is the third. Then
  // the children in their order, the owner and the rarely asked inverse.
  Vector3 local_position_;
  Quaternion local_rotation_;
  Vector3 local_scale_ = Vector3::one();
  mutable std::uint64_t version_and_flags_ = 0;
  Transform* parent_ = nullptr;
  mutable Transform* first_filled_child_ = nullptr;
  mutable Transform* next_filled_sibling_ = nullptr;
  mutable WorldPose world_;
  std::vector<Transform*> children_;
  GameObject* owner_;
  mutable Matrix4x4 world_to_local_;  // filled only when asked for (kInverseFresh)
};

class GameObject final : public Object {
 public:
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  /// True once destruction has been requested (the object lives to frame end).
  bool destroying() const { return destroy_requested_; }
  /// Creation order across the world (scene-file order for loaded objects).
  std::uint64_t sequence() const { return sequence_; }
  /// Which scene load the object belongs to; 0 for objects kept across loads.
  int scene_handle() const { return scene_handle_; }

  /// Adds a component of type T (registered or not) and runs its creation
  /// callbacks as for a new object.
  template <class T>
  T& add_component() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// Adds a registered component by type name; nullptr for unknown names.
  Component* add_component(std::string_view type_name);

  /// First component that is a T (on this object only).
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    return out;
  }
  /// First T on this object or a descendant (depth first, inactive included when asked).
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  T* get_component_in_parent() const;
  /// Component by registered type name.
  Component* get_component(std::string_view type_name) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// How many components were ever added to this object. Components are only
  /// appended or removed, so a search that found no T still holds while this
  /// stays the same.
  std::uint32_t components_added() const { return components_added_; }

 private:
  friend class World;
  friend class Transform;
  friend class Loader;
  GameObject(World* world, std::string name);
  void attach(std::unique_ptr<Component> c);
  void refresh_active_in_hierarchy(bool parent_active);

  // What every component callback's checks and the lookups read, on the
  // object's first cache line; the transform starts the next.
  World* world_;
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_requested_ = false;
  bool created_ = false;  // creation callbacks have run
  bool being_freed_ = false;
  std::uint64_t sequence_ = 0;
  int scene_handle_ = 0;
  std::uint32_t components_added_ = 0;
  alignas(64) Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
};

/// Base of every component. Override the callbacks you need; the registry
/// notes which ones a type overrides so the frame loop skips the rest.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& game_object() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;
  /// Registered type name ("" for unregistered types).
  std::string_view type_name() const;
  const TypeInfo* type_info() const { return type_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  bool is_active_and_enabled() const;

  // Lifecycle, in the frame order of World::run_frame.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_gui(GuiFrame&) {}
  virtual void on_disable() {}
  virtual void on_destroy() {}

  // Contacts, delivered after each physics step.
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_exit(const Collision&) {}

  // Pointer events on this object's UI element or collider.
  virtual void on_pointer_down(const PointerEvent&) {}
  virtual void on_pointer_up(const PointerEvent&) {}
  virtual void on_pointer_click(const PointerEvent&) {}

  /// Starts a routine owned by this component; it runs to its first wait now.
  /// Inactive components cannot start routines (logged, returns 0).
  RoutineId start_routine(Routine routine);
  void stop_routine(RoutineId id);
  void stop_all_routines();
  /// Calls the registered method `method` after `delay_seconds` of scene time.
  void invoke(std::string_view method, float delay_seconds);
  /// Calls it every `interval` seconds after the first delay.
  void invoke_repeating(std::string_view method, float delay_seconds, float interval_seconds);
  void cancel_invoke();
  void cancel_invoke(std::string_view method);
  bool is_invoking(std::string_view method) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  friend class Loader;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabled_called_ = false;  // on_enable ran and on_disable has not
  bool started_ = false;
  bool destroyed_ = false;
  std::uint64_t sequence_ = 0;
};

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  if (include_inactive || active_in_hierarchy_)
    if (auto* p = get_component<T>()) return p;
  for (Transform* c : transform_.children())
    if (auto* p = c->game_object().get_component_in_children<T>(include_inactive)) return p;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
  std::vector<T*> out;
  if (include_inactive || active_in_hierarchy_)
    for (auto* p : get_components<T>()) out.push_back(p);
  for (Transform* c : transform_.children())
    for (auto* p : c->game_object().get_components_in_children<T>(include_inactive)) out.push_back(p);
  return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* p = t->game_object().get_component<T>()) return p;
  return nullptr;
}

}  // namespace engine
