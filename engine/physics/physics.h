#pragma once
// Physics: colliders, rigid bodies, triggers and contacts, and ray queries.
//
// A Collider registers with the world's PhysicsWorld while it is enabled on an
// active object. A collider on an object with a Rigidbody, or below one, is
// part of that body; any other collider is static (game code may still move
// it: its transform is pushed before the next step). Each physics step, after
// every component's fixed_update:
//
//   1. character motors keep their objects on the ground or let them fall
//      (CharacterMotor, below), in registration order;
//   2. transforms moved by game code (or by a motor) since the last step are
//      pushed to the simulation (a moved body is teleported; move_position()
//      moves a kinematic body smoothly instead);
//   3. the simulation advances by Time::fixed_delta_time;
//   4. dynamic bodies write their pose back to their transforms;
//   5. trigger and collision callbacks run (enter, stay every step, exit),
//      triggers first, each pair in a fixed order; a motor's ground contact
//      is one of the collision pairs.
//
// Queries (raycasts, pointer picking) see the poses of the last step, or of the
// last sync_transforms() call; colliders and bodies added since the last step
// are brought up to date first. Units are the world's units (metres), seconds
// and kilograms; angles are degrees unless a name says radians.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;
class CharacterMotor;

namespace physics_detail {
struct Proxy;
struct Body;
struct Impl;
}  // namespace physics_detail

/// Layers are 0..31; a layer mask has bit `1 << layer` set for each layer it takes.
inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;
/// The layer the game's ground lives on (ground rays use the mask 1 << 8).
inline constexpr int kGroundLayer = 8;

/// An axis-aligned box in world space.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size on each axis, units
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool contains(Vector3 p) const;
};

/// One point of a collision, as seen from the receiving object.
struct ContactPoint {
  Vector3 point;                    // world position, units
  Vector3 normal;                   // unit; points from the other collider towards this one
  float separation = 0;             // units; negative while the shapes overlap
  Collider* this_collider = nullptr;
  Collider* other_collider = nullptr;
};

/// What on_collision_enter / stay / exit receive. Transient: the pointers are
/// valid during the callback only; keep Ref<> handles to hold on to them.
struct Collision {
  Collider* collider = nullptr;        // the other collider
  GameObject* game_object = nullptr;   // the other collider's object
  Rigidbody* rigidbody = nullptr;      // the other collider's body, if any
  std::string other_name;              // name of the other collider's object
  std::vector<ContactPoint> contacts;  // empty on exit
  Vector3 relative_velocity;           // other's velocity minus this one's at the start of the step, units/s
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { ignore, collide };

/// The result of a raycast. Transient pointers, as for Collision.
struct RaycastHit {
  Vector3 point;          // world position of the hit, units
  Vector3 normal;         // unit surface normal at the hit, facing the ray's origin side
  float distance = 0;     // from the ray's origin along its direction, units
  Vector2 texture_coord;  // MeshCollider: the uvs interpolated at the hit; TerrainCollider: position over
                          // the terrain's size, 0..1; other shapes: (0, 0)
  int triangle_index = -1;  // MeshCollider: the hit triangle (index into indices / 3); else -1
  Collider* collider = nullptr;
  GameObject* game_object = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;     // the collider's body, if any
};

/// Base of every collider. Registers with the PhysicsWorld while enabled.
class Collider : public Component {
 public:
  bool is_trigger = false;  // reports overlaps instead of colliding
  float friction = 0.6f;    // physics material default; two frictions multiply
  float bounciness = 0.0f;  // 0..1; two bouncinesses multiply

  /// World-space bounds as the physics sees them (after the last step or sync);
  /// a zero-size box at the transform while not registered.
  Bounds bounds() const;
  /// The registered body this collider belongs to, or nullptr (static).
  Rigidbody* attached_rigidbody() const;
  /// Rebuild the shape after changing mesh or height data in place. Changes of
  /// the simple fields (center, size, radius, ...) and of scale are picked up
  /// by themselves before the next step.
  void mark_shape_changed() { ++shape_revision_; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  /// What the physics builds a shape from; two equal descriptions build the same shape.
  struct Shape {
    enum class Kind { box, sphere, capsule, mesh, terrain };
    Kind kind = Kind::box;
    Vector3 center;          // box, sphere, capsule: local offset, units
    Vector3 size;            // box: full size; terrain: (extent x, 0, extent z); units
    float radius = 0;        // sphere, capsule, units
    float height = 0;        // capsule: end to end, caps included, units
    int direction = 1;       // capsule axis: 0 x, 1 y, 2 z
    std::uint64_t revision = 0;  // mesh, terrain: mark_shape_changed() count
    std::size_t data_size = 0;   // mesh, terrain: element counts, a cheap change check
    bool operator==(const Shape&) const = default;
  };
  virtual Shape shape() const = 0;

  static void reflect(TypeBuilder<Collider>& t);

 protected:
  std::uint64_t shape_revision_ = 0;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  physics_detail::Proxy* proxy_ = nullptr;  // set while registered
};

class BoxCollider final : public Collider {
 public:
  Vector3 center;                  // local, units
  Vector3 size = Vector3::one();   // local, units
  Shape shape() const override;
  static void reflect(TypeBuilder<BoxCollider>& t);
};

class SphereCollider final : public Collider {
 public:
  Vector3 center;        // local, units
  float radius = 0.5f;   // units, scaled by the largest axis of the object's scale
  Shape shape() const override;
  static void reflect(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider final : public Collider {
 public:
  Vector3 center;        // local, units
  float radius = 0.5f;   // units
  float height = 2.0f;   // end to end, caps included, units
  int direction = 1;     // axis of the capsule: 0 x, 1 y, 2 z
  Shape shape() const override;
  static void reflect(TypeBuilder<CapsuleCollider>& t);
};

/// A triangle mesh with per-vertex texture coordinates. Static or attached to a
/// kinematic body (it does not simulate as part of a dynamic one).
class MeshCollider final : public Collider {
 public:
  std::vector<Vector3> vertices;  // local, units
  std::vector<Vector2> uvs;       // one per vertex (or none)
  std::vector<int> indices;       // three per triangle
  /// Replaces the mesh and rebuilds the shape.
  void set_mesh(std::vector<Vector3> v, std::vector<Vector2> uv, std::vector<int> idx);
  Shape shape() const override;
  static void reflect(TypeBuilder<MeshCollider>& t);
};

/// A height field over a rectangle: samples_x × samples_z heights, row by row
/// along z (heights[z * samples_x + x]), spanning `size` from the object's
/// position along its local x and z. Ground objects use layer 8.
class TerrainCollider final : public Collider {
 public:
  int samples_x = 2;                // samples along x, at least 2
  int samples_z = 2;                // samples along z, at least 2
  std::vector<float> heights;       // units above the object's position
  Vector2 size{100.0f, 100.0f};     // extent along x and z, units
  /// Replaces the grid and rebuilds the shape.
  void set_heights(int columns, int rows, std::vector<float> h, Vector2 extent);
  Shape shape() const override;
  static void reflect(TypeBuilder<TerrainCollider>& t);
};

/// Bits of Rigidbody::constraints.
namespace rigidbody_constraints {
inline constexpr int none = 0;
inline constexpr int freeze_position_x = 2;
inline constexpr int freeze_position_y = 4;
inline constexpr int freeze_position_z = 8;
inline constexpr int freeze_rotation_x = 16;
inline constexpr int freeze_rotation_y = 32;
inline constexpr int freeze_rotation_z = 64;
inline constexpr int freeze_position = 14;
inline constexpr int freeze_rotation = 112;
inline constexpr int freeze_all = 126;
}  // namespace rigidbody_constraints

enum class ForceMode {
  force,            // newtons, over the step
  acceleration,     // units/s², over the step, whatever the mass
  impulse,          // newton-seconds, at once
  velocity_change,  // units/s, at once, whatever the mass
};

/// A simulated body: the colliders on its object and below it (down to the
/// next Rigidbody) move with it. Bodies never sleep.
class Rigidbody final : public Component {
 public:
  float mass = 1.0f;            // kg
  float drag = 0.0f;            // linear damping, per second
  float angular_drag = 0.05f;   // angular damping, per second
  bool use_gravity = true;
  bool is_kinematic = false;    // moved only by code, pushes dynamic bodies
  int constraints = rigidbody_constraints::none;  // rigidbody_constraints bits, world axes

  /// Units per second. A kinematic body reports the speed of its last
  /// move_position step (0 when teleported or still). Setting it on a kinematic
  /// body moves nothing; a body that turns dynamic before the next step starts
  /// from it.
  Vector3 velocity() const { return velocity_; }
  void set_velocity(Vector3 v);
  /// Radians per second, world axes.
  Vector3 angular_velocity() const { return angular_velocity_; }
  void set_angular_velocity(Vector3 w);
  bool freeze_rotation() const;
  void set_freeze_rotation(bool freeze);
  /// The centre of mass in world space (volume-weighted centre of the colliders).
  Vector3 world_center_of_mass() const;
  /// Applied in the next physics step. Ignored while kinematic.
  void add_force(Vector3 force, ForceMode mode = ForceMode::force);
  void add_torque(Vector3 torque, ForceMode mode = ForceMode::force);
  /// Kinematic: moves the body there during the next step, with a velocity that
  /// pushes dynamic bodies. Dynamic: places it there before the next step.
  void move_position(Vector3 position);
  void move_rotation(const Quaternion& rotation);
  bool is_sleeping() const { return false; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  static void reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Impl;
  physics_detail::Body* body_ = nullptr;  // set while registered
  Vector3 velocity_;
  Vector3 angular_velocity_;
  bool velocity_set_ = false;
  bool angular_velocity_set_ = false;
  Vector3 force_;           // newtons, this step
  Vector3 impulse_;         // newton-seconds, this step
  Vector3 torque_;          // newton-metres, this step
  Vector3 torque_impulse_;  // newton-metre-seconds, this step
  bool has_target_position_ = false;
  bool has_target_rotation_ = false;
  Vector3 target_position_;
  Quaternion target_rotation_;
  Vector3 center_of_mass_;  // from the transform's position, in its rotated frame, units
};

/// A walking character's capsule. Game code moves the object freely in its
/// fixed_update (turns and translations by its own amounts); the motor never
/// moves it sideways. Each physics step, after every fixed_update and before
/// the simulation, the motor finds the ground under its foot (the lowest point
/// of the capsule) and moves the object along world y only:
///
///   - the foot at or below the ground: lifted onto it (grounded);
///   - grounded in the last step (or in its first step since enabled), not
///     moved up by game code in this one, and the ground at most skin_width
///     below the foot: put down onto it (grounded; this is how it follows a
///     slope downhill);
///   - otherwise airborne: vertical_speed() grows downwards by gravity × step
///     and the object moves by vertical_speed() × step, landing exactly on the
///     ground (grounded) when it would pass below it.
///
/// Grounded means the foot rests exactly on the ground at the end of the step
/// (vertical speed 0). A foot within skin_width above the ground is grounded
/// only when the motor was grounded before (or is new) and game code did not
/// lift it; an airborne motor falls the rest of the way. Any upward move of the object by
/// game code in a step (a jump's lift) makes it airborne for that step: the
/// lift and the fall add.
///
/// The ground is what lies on the layers of ground_layer_mask (and on layers
/// the motor's own layer collides with), triggers and other motors excepted:
/// a TerrainCollider is sampled directly, on the very triangles Bullet
/// collides with, at any height (its underside is solid); any other collider
/// (box, mesh, tilted terrain) is found by one downward ray from the capsule's
/// top, so a roof above the capsule is not ground. The highest of these wins.
/// With no ground under the foot the motor is airborne and keeps falling.
///
/// Contacts: while grounded the motor and its ground are a collision pair,
/// delivered with the other collisions after the step (enter when it lands,
/// including the first step of a motor created standing on the ground; stay
/// each grounded step; exit when it leaves the ground or the ground changes).
/// Both objects' components hear it; the Collision names the ground collider,
/// one contact at the foot with the ground's normal (separation 0), and a
/// relative velocity from the motor's fall at the start of the step.
///
/// To the simulation the capsule is a static collider moved by code each step:
/// it enters and leaves triggers, dynamic bodies collide with it (and report
/// it), it is never pushed. A motor on an object with a Rigidbody (on it or a
/// parent) does nothing but warn: the body moves it. A non-finite position or
/// rotation is put back to the motor's last good pose (logged once); the
/// ground found last is kept.
class CharacterMotor final : public Collider {
 public:
  // The capsule, along the object's local y axis, in the object's space and
  // scaled by it as a CapsuleCollider is. The defaults put the foot at the
  // object's origin.
  Vector3 center{0.0f, 1.0f, 0.0f};  // units
  float radius = 0.5f;               // units
  float height = 2.0f;               // end to end, caps included, units
  float skin_width = 0.2f;           // units: how far the ground may drop away in one step and still be followed
  bool use_world_gravity = true;     // fall by the magnitude of PhysicsWorld::gravity()
  float gravity = 9.81f;             // units/s², downwards; used when use_world_gravity is false
  int ground_layer_mask = 1 << kGroundLayer;

  /// As of the last physics step.
  bool grounded() const { return grounded_; }
  /// Units/s, up positive: 0 while grounded, negative while falling. The
  /// game's own lift is not part of it.
  float vertical_speed() const { return vertical_speed_; }
  /// World y of the ground found under the foot at the last step in which
  /// there was one, units; 0 before any.
  float ground_height() const { return ground_height_; }
  /// Whether ground was found under the foot at the last step.
  bool has_ground() const { return has_ground_; }
  /// Unit surface normal of that ground, world space.
  Vector3 ground_normal() const { return ground_normal_; }
  /// The collider that ground belongs to, or nullptr (none at the last step,
  /// or gone since). Do not keep the pointer; keep a Ref<Collider>.
  Collider* ground_collider() const;

  Shape shape() const override;
  void on_enable() override;
  void on_disable() override;
  static void reflect(TypeBuilder<CharacterMotor>& t);

 private:
  friend struct physics_detail::Impl;
  bool grounded_ = false;
  float vertical_speed_ = 0;
  float ground_height_ = 0;
  bool has_ground_ = false;
  Vector3 ground_normal_ = Vector3::up();
  Handle ground_;                     // the ground collider's
  bool has_pose_ = false;             // the last two are set
  Vector3 last_position_;             // world, at the end of the last step
  Quaternion last_rotation_;
  std::uint8_t warned_ = 0;           // bits: problems already logged
};

/// The physics service. Created on first use (the first collider that is
/// enabled creates it); reads the "physics" block of content/settings.json:
///   {"gravity": [0, -9.81, 0], "ignore": [[a, b], ...]}
/// where each [a, b] is a pair of layers that do not collide or trigger.
class PhysicsWorld final : public Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  std::vector<Phase> phases() const override { return {Phase::physics_step}; }
  void run(Phase phase) override;
  void on_component_destroyed(Component& c) override;

  /// One physics step of `seconds` now (the frame loop steps by the fixed step).
  void simulate(float seconds);
  /// Pushes transforms moved by code to the simulation now, so queries see them.
  void sync_transforms();

  // --- settings ------------------------------------------------------------------
  /// Applies a "physics" settings block; bad entries are logged and skipped.
  void configure(const nlohmann::json& settings);
  Vector3 gravity() const;  // units/s²
  void set_gravity(Vector3 g);
  void ignore_layer_collision(int a, int b, bool ignore = true);
  bool layers_collide(int a, int b) const;

  // --- queries -----------------------------------------------------------------------
  /// The nearest hit along the ray within max_distance (infinity allowed) on
  /// the layers of layer_mask. A zero or non-finite direction hits nothing.
  bool raycast(Vector3 origin, Vector3 direction, float max_distance, RaycastHit& out,
               int layer_mask = kAllLayers, QueryTriggers triggers = QueryTriggers::ignore) const;
  bool raycast(const Ray& ray, float max_distance, RaycastHit& out, int layer_mask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::ignore) const;
  /// Every collider the ray crosses (its nearest hit each), nearest first.
  std::vector<RaycastHit> raycast_all(Vector3 origin, Vector3 direction,
                                      float max_distance = std::numeric_limits<float>::infinity(),
                                      int layer_mask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::ignore) const;

  // --- registration (called by the components) -----------------------------------------
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  std::size_t collider_count() const;
  std::size_t body_count() const;

 private:
  World& world_;
  std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace engine
