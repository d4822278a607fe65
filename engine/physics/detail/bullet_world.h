#pragma once
// Private to the physics module: the Bullet world behind PhysicsWorld and the
// records that tie each registered collider and body to its Bullet objects.
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics.h"

namespace engine::physics_detail {

inline btVector3 to_bt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform pose_of(const Transform& t) { return btTransform(to_bt(t.rotation()), to_bt(t.position())); }
inline bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// Which record a Bullet object's user pointer points at.
enum class Tag : int { proxy = 1, body = 2 };

/// A triangle mesh as Bullet reads it: vertices with the object's scale baked in.
struct MeshData {
  std::vector<btScalar> vertices;  // x, y, z per vertex, scaled, local units
  std::vector<int> indices;        // valid triangles only
  std::vector<int> source_triangles;  // per kept triangle: its number in the collider's indices
  std::vector<Vector2> uvs;        // per vertex, or empty
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct TerrainData {
  std::vector<float> heights;  // samples_x * samples_z, units (unscaled)
  int samples_x = 0;
  int samples_z = 0;
};

/// A shape built from a collider's description and its object's scale.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;  // nullptr: nothing to collide with
  std::unique_ptr<MeshData> mesh;
  std::unique_ptr<TerrainData> terrain;
  btTransform offset = btTransform::getIdentity();  // shape frame in the collider's (unscaled) frame
  float volume = 0;                                 // units³, convex shapes
};

/// Builds the Bullet shape of a collider; `problem` receives a warning when
/// the data had to be repaired.
BuiltShape build_shape(const Collider& c, const Collider::Shape& s, Vector3 scale, std::string& problem);

/// "BoxCollider on \"Crate/Lid\"": how warnings name a component.
std::string where(const Component& c);
/// Bounds on collider data, so content can never ask for a 146 GB height
/// field. Data over them builds no shape (with a problem) and is a fault of
/// `--check-content`.
inline constexpr int kMaxTerrainSamples = 4097;                // per side
inline constexpr std::size_t kMaxMeshVertices = 1u << 20;
inline constexpr std::size_t kMaxMeshIndices = 3u << 20;      // three per triangle
/// What is wrong with the collider's data (field, message), in field order;
/// empty when the data is sound. The build refuses the first kind of fault
/// (sizes over the bounds) and repairs the others.
struct DataFault {
  const char* field;
  std::string message;
};
std::vector<DataFault> terrain_faults(const TerrainCollider& t);
std::vector<DataFault> mesh_faults(const MeshCollider& m);

struct Body;

/// The components of one object that override any contact callback, in call
/// order, kept until the object gains a component (components are only
/// appended or removed, so a removed one merely fails its handle's check).
/// Delivery calls these alone: every other component's callbacks are empty.
struct Listeners {
  struct Entry {
    Handle handle;
    const Component* component = nullptr;  // for loading ahead only; the handle says whether it is alive
    std::uint8_t callbacks = 0;            // TypeInfo::contact_callbacks
  };
  Handle object;               // whose components these are
  std::uint32_t added = 0;     // its components_added() when listed
  std::uint8_t callbacks = 0;  // every entry's, together
  std::vector<Entry> entries;

  /// Lists `o`'s listeners again when it is another object or has gained components since.
  void refresh(const GameObject& o);
};

/// One registered collider.
struct Proxy {
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's
  GameObject* game_object = nullptr;  // the collider's (a component never changes objects)
  Handle handle;               // the collider's, to tell it is still alive
  std::uint64_t id = 0;        // registration order: fixes the order of events
  std::size_t slot = 0;        // index in Impl::proxies
  bool registered = true;
  Body* body = nullptr;        // owning body; nullptr when static
  int child_index = -1;        // in body->compound, or -1 for an own Bullet object
  std::unique_ptr<btCollisionObject> object;  // own object: static, trigger, or concave on a body
  BuiltShape built;
  Collider::Shape described;   // what `built` was built from
  Vector3 built_scale;
  std::uint64_t pose_version = ~0ull;
  std::uintptr_t chain = 0;    // ancestors' identity, to notice re-parenting
  int layer = 0;
  bool trigger = false;
  float friction = 0, bounciness = 0;
  std::uint64_t moved_step = 0;  // last step in which its pose or shape changed
  std::uint64_t listed_in = 0;   // the step whose pair lists hold it: it is listed while that is Impl::lists_step
  CharacterMotor* motor = nullptr;  // the collider, when it is a motor
  Vector3 motor_velocity;           // a motor's velocity at the start of the step, units/s
  float capsule_half_height = 0, capsule_radius = 0;  // a motor's capsule as built (Bullet's own values), units
  // A motor's step leaves what the push of its step will do, decided while its
  // collider and transform are at hand: when the transform still has
  // `motor_version` in that push, nothing but `motor_pose` is to be pushed.
  std::uint64_t motor_step = 0;     // the step that decided; another: decide in the push
  std::uint64_t motor_version = 0;
  btTransform motor_pose;
  std::vector<Proxy*>* ray_list = nullptr;  // its list in Impl::ray_objects while its own object is in the world
  std::size_t ray_slot = 0;                 // its index there
  std::array<Listeners, 2> listeners;       // of its object and of its body's, for delivery

  bool solid() const { return !trigger && built.shape != nullptr; }
  std::uint32_t layer_bit() const { return 1u << layer; }
};

/// One registered Rigidbody.
struct Body {
  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;  // the body's
  std::size_t slot = 0;
  std::unique_ptr<btRigidBody> rigid;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Proxy*> children;   // compound children, by child index
  std::vector<Proxy*> followers;  // own-object colliders that follow the body (triggers, meshes)
  bool in_world = false;
  bool removing = false;          // being unregistered: no rebuilds
  // Settings as applied to Bullet.
  bool kinematic = false;
  float mass = 0;
  bool gravity = true;
  int constraints = -1;
  float drag = -1, angular_drag = -1, damping_step = -1;
  std::uint32_t layer_bits = 0;    // layers of the children
  std::uint32_t collide_bits = 0;  // layers any child collides with
  std::uint64_t pose_version = ~0ull;
  std::uint64_t moved_step = 0;
  Vector3 pre_step_velocity;       // units/s, for relative velocities of contacts
  bool moved_by_target = false;    // a kinematic move_position/rotation ran this step
  std::uint32_t ray_bits = 0;      // layers it counts on in Impl::ray_bodies while in the world

  bool dynamic() const { return !kinematic; }
  bool solid() const { return !children.empty(); }
};

/// Starts loading the cache line at `p` (any address: nothing is read). An
/// asm statement, which the optimiser keeps: GCC removes a loop of
/// __builtin_prefetch whose trip count it cannot see, as a loop without effect.
inline void prefetch_line(const void* p) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
  __builtin_prefetch(p);
#endif
}

/// Starts loading every cache line of the `bytes` bytes at `p`.
inline void prefetch_lines(const void* p, std::size_t bytes) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
  for (std::uintptr_t line = start & ~std::uintptr_t{63}; line < start + bytes; line += 64)
    prefetch_line(reinterpret_cast<const void*>(line));
}

/// Passes over every collider or body walk records scattered over the heap,
/// each several cache lines long: these start loading the whole record four
/// turns ahead and, two turns ahead, the objects a pass reads first (collider,
/// transform, the head of the game object; Rigidbody, transform, the head of
/// the Bullet body), so a pass waits on memory less. Only loads are started:
/// nothing is read early but the records' own pointers.
struct Reads {
  const void* at;
  std::size_t bytes;
};
inline std::array<Reads, 3> first_reads(const Proxy& p) {
  return {{{p.collider, p.motor ? sizeof(CharacterMotor) : sizeof(Collider)},
           {p.transform, sizeof(Transform)},
           {p.game_object, 128}}};
}
inline std::array<Reads, 3> first_reads(const Body& b) {
  return {{{b.rb, sizeof(Rigidbody)}, {b.transform, sizeof(Transform)}, {b.rigid.get(), 128}}};
}

/// For a pass that reads only the records whose slot `wanted` accepts.
template <class Record, class Wanted>
void prefetch_ahead(const std::vector<std::unique_ptr<Record>>& records, std::size_t i, Wanted&& wanted) {
  if (i + 4 < records.size() && records[i + 4] && wanted(i + 4)) prefetch_lines(records[i + 4].get(), sizeof(Record));
  if (i + 2 < records.size() && records[i + 2] && wanted(i + 2))
    for (const Reads& r : first_reads(*records[i + 2])) prefetch_lines(r.at, r.bytes);
}
template <class Record>
void prefetch_ahead(const std::vector<std::unique_ptr<Record>>& records, std::size_t i) {
  prefetch_ahead(records, i, [](std::size_t) { return true; });
}

/// A pair of colliders in contact or overlap, a before b by id.
struct Pair {
  Proxy* a = nullptr;
  Proxy* b = nullptr;
  std::uint32_t first_contact = 0, contact_count = 0;  // into Impl::contacts (collisions)
  bool operator<(const Pair& o) const { return a->id != o.a->id ? a->id < o.a->id : b->id < o.b->id; }
  bool same(const Pair& o) const { return a == o.a && b == o.b; }
};

/// A contact point between a pair, in the pair's a-to-b orientation.
struct RawContact {
  Vector3 point;
  Vector3 normal_on_b;  // points from b towards a
  float separation = 0;
};

struct Impl;

/// A motor standing on its ground in this step, in the (motor, ground) orientation.
struct GroundContact {
  Proxy* motor = nullptr;
  Proxy* ground = nullptr;
  std::uint64_t motor_id = 0, ground_id = 0;  // theirs, so that ordering the pair reads neither record
  RawContact contact;
};

/// A height field as the motors sample it this step.
struct GroundField {
  Proxy* proxy = nullptr;
  const btHeightfieldTerrainShape* shape = nullptr;
  btTransform pose, inverse;  // the shape's frame in the world
  int columns = 0, rows = 0;  // samples along x and z
};

/// Broadphase filter groups. A pair needs a solid dynamic body on one side;
/// its proxy carries kMovingGroup, every other proxy kStillGroup, so the pair
/// filter turns most of what the trees offer (motors meeting motors, statics)
/// away from Bullet's own proxy, before it looks up either record. A body's
/// group is set each time it enters the world, which is how it changes kind.
inline constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStillGroup = btBroadphaseProxy::StaticFilter;

/// Keeps Bullet from pairing what never produces a collision.
struct PairFilter final : btOverlapFilterCallback {
  Impl* impl = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// Where the broadphase leaves of the moving group (solid dynamic bodies)
/// lie, by cells of x and z, to find those a still collider's new box
/// overlaps without walking Bullet's trees (pair_search.cpp). Rebuilt when a
/// moving leaf may have changed since (Impl::moving_epoch).
struct MovingGrid {
  static constexpr float kCell = 8.0f;   // units
  static constexpr int kMaxCells = 64;   // a box over more cells is kept apart, tested always
  struct Entry {
    std::uint64_t cell = 0;
    btDbvtProxy* proxy = nullptr;
  };
  std::vector<Entry> entries;     // by cell, then proxy id
  std::vector<btDbvtProxy*> big;  // boxes over too many cells
  bool usable = true;             // every moving box is finite
  std::uint64_t epoch = ~0ull;    // Impl::moving_epoch when built

  static std::uint64_t key(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
  }
  /// The cells a box covers; false when it covers more than kMaxCells (or is not finite).
  static bool cells(const btDbvtVolume& v, int& x0, int& z0, int& x1, int& z1);
  void rebuild(const std::vector<std::unique_ptr<Body>>& bodies);
  /// How many moving leaves overlap `v` (counting stops at 2); `first` is the first found.
  int overlapping(const btDbvtVolume& v, btDbvtProxy*& first) const;
};

/// Bullet's default collision configuration on smaller pools, kept for the
/// next world. Bullet's own pools hold 4,096 contact manifolds (880 bytes
/// each) and 4,096 collision algorithms, zeroed and linked when a world is
/// made: 4.4 MB of fresh pages, about 4 ms of page faults for every world.
/// Here only pairs with a dynamic body reach Bullet's pair cache, so a world
/// needs far fewer manifolds ("LargeWorldMain" with 3,000 animals: 665 at
/// most, and 1,560 algorithms). Past a pool Bullet takes what it needs from
/// the heap, which changes nothing it computes. A world that is done hands
/// its pools, all free again, to the next world made in the process, reset
/// to the very bytes and free order of fresh ones.
class CollisionConfiguration final : public btDefaultCollisionConfiguration {
 public:
  static constexpr int kManifolds = 1536;
  static constexpr int kAlgorithms = 4096;
  CollisionConfiguration();
  ~CollisionConfiguration() override;
  CollisionConfiguration(const CollisionConfiguration&) = delete;
  CollisionConfiguration& operator=(const CollisionConfiguration&) = delete;
};

struct Impl {
  explicit Impl(World& w);
  ~Impl();

  World& world;
  CollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  Vector3 gravity{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, kLayerCount> collide_masks;  // per layer: the layers it meets

  std::vector<std::unique_ptr<Proxy>> proxies;  // registration order; null slots until compacted
  std::vector<bool> motor_slots;                 // per slot of proxies: a motor's, so passes skip records unread
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<std::unique_ptr<Proxy>> retired;  // unregistered, kept until their exits are out
  bool proxies_dirty = false, bodies_dirty = false;
  std::uint64_t next_id = 1;
  std::uint64_t step = 0;
  bool in_step = false;     // between the start of a step and its callbacks
  bool delivering = false;
  std::size_t trigger_count = 0;

  std::vector<Pair> trigger_pairs, collision_pairs;  // as of the last step, sorted
  std::uint64_t lists_step = 0;                      // the step that made them (0: none yet)
  std::vector<RawContact> contacts;     // of collision_pairs
  std::vector<Handle> recent;           // colliders and bodies registered since the last sync
  std::size_t motor_count = 0;
  std::vector<GroundContact> ground_contacts;  // of this step's motors, for find_collisions

  // Scratch of detect_and_deliver, kept between steps so that a step
  // allocates nothing once each list has reached its working size.
  struct Found {
    Pair pair;
    std::uint64_t a_id = 0, b_id = 0;  // the pair's ids, so that sorting reads no record
    RawContact contact;
    std::uint32_t order = 0;  // as found: ties between a pair's contacts keep it
    /// By pair, then in the order found.
    bool operator<(const Found& o) const {
      return a_id != o.a_id ? a_id < o.a_id : b_id != o.b_id ? b_id < o.b_id : order < o.order;
    }
  };
  std::vector<Found> found, found_merged;            // find_collisions' contacts before grouping
  std::vector<Pair> step_triggers, step_collisions;  // this step's lists, while they are delivered
  std::vector<Pair> last_triggers, last_collisions;  // the step before's, while they are delivered
  std::vector<RawContact> step_contacts;
  Collision collision;  // what deliver_collisions hands each callback
  std::vector<GroundField> ground_fields;      // scratch of step_motors
  std::uint32_t other_ground_bits = 0;         // layers with solid colliders other than sampled fields

  // What rays can hit, per layer, so that a ray on a mask that holds one
  // collider (the ground layer with only the terrain on it) tests that one
  // alone instead of walking the broadphase's trees past every body.
  std::array<std::array<std::vector<Proxy*>, kLayerCount>, 2> ray_objects;  // [trigger][layer]: own objects
  std::array<std::uint32_t, kLayerCount> ray_bodies{};  // bodies in the world with a child on the layer

  // The moving group's leaves as the still colliders' pair search finds them
  // (pair_search.cpp); moving_epoch counts the changes they may have had.
  MovingGrid moving_grid;
  std::uint64_t moving_epoch = 0;
  void moving_changed() { ++moving_epoch; }
  /// updateSingleAabb of a collider's own Bullet object, with the pair search
  /// for a still collider cut short where that finds the same pairs.
  void update_still_aabb(btCollisionObject& o);

  // --- registration (physics_world.cpp) ---
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  Body* owner_body(const Collider& c) const;
  void place(Proxy& p);
  void unplace(Proxy& p);
  void replace(Proxy& p) {
    unplace(p);
    place(p);
  }
  void rebuild_shape(Proxy& p);
  void rebuild_body(Body& b);
  void body_to_world(Body& b);
  void body_from_world(Body& b);
  void update_child_transform(Body& b, Proxy& p);
  btTransform child_local(const Body& b, const Proxy& p) const;
  btTransform own_pose(const Proxy& p) const;
  void apply_body_settings(Body& b);
  void compact();
  std::uint64_t change_stamp() const { return in_step ? step : step + 1; }
  /// In a pair list of the last step, so its exits are still to come.
  bool listed(const Proxy& p) const { return lists_step != 0 && p.listed_in == lists_step; }

  // --- the step (physics_world.cpp) ---
  void simulate(float dt);
  /// Pushes what game code changed; with step_inputs also the moves, velocities
  /// and forces meant for the step about to run.
  void sync(float dt, bool step_inputs);
  void sync_body_pose(Body& b);
  /// Syncs what was registered since the last sync (see `recent`).
  void sync_recent();
  void apply_step_inputs(Body& b, float dt);
  void sync_proxy(Proxy& p);
  /// Whether sync_proxy would do no more than push the pose (if it moved).
  bool only_pose_to_push(const Proxy& p) const;
  /// The pose push of sync_proxy: `pose` to Bullet, as of transform version `version`.
  void push_pose(Proxy& p, std::uint64_t version, const btTransform& pose);
  /// The collider's fields or scale no longer match its built shape.
  bool shape_stale(const Proxy& p) const;
  /// Simulated poses to the transforms; attached triggers and meshes follow.
  void write_back();

  // --- character motors (character_motor.cpp) ---
  /// Runs every motor's step: before the push, so the simulation, triggers and
  /// queries see where the motors put their objects.
  void step_motors(float dt);
  void step_motor(Proxy& p, float dt);
  struct Ground {
    bool found = false;
    float height = 0;       // world y, units
    Vector3 normal = Vector3::up();
    Proxy* proxy = nullptr;
  };
  /// The highest ground at `foot`'s x and z for a motor: sampled fields at any
  /// height, other colliders below `top` (world y, units).
  Ground ground_under(const Proxy& motor, Vector3 foot, float top, int layer_mask);

  // --- contacts (contacts.cpp) ---
  void detect_and_deliver();
  void find_triggers(std::vector<Pair>& out);
  void find_collisions(std::vector<Pair>& out, std::vector<RawContact>& raw);
  void deliver_triggers(const std::vector<Pair>& previous, const std::vector<Pair>& current);
  void deliver_collisions(const std::vector<Pair>& previous, const std::vector<Pair>& current);

  // --- queries (queries.cpp) ---
  void list_for_rays(Proxy& p);
  void unlist_for_rays(Proxy& p);
  /// Counts (in) or uncounts a body in ray_bodies as it enters or leaves the world.
  void count_body_for_rays(Body& b, bool in);
  /// How many objects a ray on `mask` may hit, capped at 2; `solo` is the one when 1.
  int ray_candidates(std::uint32_t mask, bool triggers, Proxy*& solo) const;
  /// The nearest hit into `nearest`, or every collider's nearest into `all`.
  bool raycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask, QueryTriggers q,
               RaycastHit* nearest, std::vector<RaycastHit>* all);

  // --- helpers ---
  static Proxy* proxy_of(const btCollisionObject* o) {
    return o->getUserIndex() == static_cast<int>(Tag::proxy) ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
  }
  static Body* body_of(const btCollisionObject* o) {
    return o->getUserIndex() == static_cast<int>(Tag::body) ? static_cast<Body*>(o->getUserPointer()) : nullptr;
  }
  /// The collider of a Bullet object; `child` picks a compound child.
  static Proxy* collider_at(const btCollisionObject* o, int child);
  std::uint32_t collide_mask(int layer) const { return collide_masks[static_cast<std::size_t>(layer)]; }
  bool layer_pair_ok(const Proxy& a, const Proxy& b) const { return (collide_mask(a.layer) & b.layer_bit()) != 0; }
};

}  // namespace engine::physics_detail
