// The physics components: colliders and the rigid body. They hold their
// settings and hand themselves to the PhysicsWorld while enabled; Bullet
// stays behind the PhysicsWorld.
#include "engine/physics/detail/bullet_world.h"
#include "engine/core/registry.h"

namespace engine {

bool Bounds::contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// --- Collider -------------------------------------------------------------------------

namespace {
/// The physics service of the collider's world, without creating one (used
/// while disabling, when the world may be tearing down).
PhysicsWorld* existing_physics(const Component& c) { return c.world().find_service<PhysicsWorld>(); }
}  // namespace

void Collider::on_enable() { world().service<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
  if (auto* p = existing_physics(*this)) p->remove_collider(*this);
}

void Collider::on_destroy() { on_disable(); }

Rigidbody* Collider::attached_rigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

Bounds Collider::bounds() const {
  const physics_detail::Proxy* p = proxy_;
  if (!p || !p->built.shape) return {transform().position(), {}};
  btTransform world_pose;
  if (p->object) {
    world_pose = p->object->getWorldTransform();
  } else {
    const btRigidBody& body = *p->body->rigid;
    world_pose = body.getWorldTransform() * p->body->compound->getChildTransform(p->child_index);
  }
  btVector3 lo, hi;
  p->built.shape->getAabb(world_pose, lo, hi);
  return {physics_detail::from_bt((lo + hi) * 0.5f), physics_detail::from_bt((hi - lo) * 0.5f)};
}

void Collider::reflect(TypeBuilder<Collider>& t) {
  t.field("is_trigger", &Collider::is_trigger);
  t.field("friction", &Collider::friction);
  t.field("bounciness", &Collider::bounciness);
}

Collider::Shape BoxCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
  t.inherit<Collider>();
  t.field("center", &BoxCollider::center);
  t.field("size", &BoxCollider::size);
}

Collider::Shape SphereCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
  t.inherit<Collider>();
  t.field("center", &SphereCollider::center);
  t.field("radius", &SphereCollider::radius);
}

Collider::Shape CapsuleCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  t.inherit<Collider>();
  t.field("center", &CapsuleCollider::center);
  t.field("radius", &CapsuleCollider::radius);
  t.field("height", &CapsuleCollider::height);
  t.field("direction", &CapsuleCollider::direction);
}

void MeshCollider::set_mesh(std::vector<Vector3> v, std::vector<Vector2> uv, std::vector<int> idx) {
  vertices = std::move(v);
  uvs = std::move(uv);
  indices = std::move(idx);
  mark_shape_changed();
}

Collider::Shape MeshCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::mesh;
  s.revision = shape_revision_;
  s.data_size = vertices.size() + uvs.size() + indices.size();
  return s;
}

namespace {
/// Collider data faults as the loader reports them.
void report(std::vector<physics_detail::DataFault> faults, std::vector<FieldFault>& out) {
  for (auto& f : faults) out.push_back({f.field, std::move(f.message)});
}
}  // namespace

// Content meshes are checked whole once loaded: sizes within bounds, indices
// naming vertices, one uv per vertex (code's set_mesh is repaired instead).
void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
  t.inherit<Collider>();
  t.field("vertices", &MeshCollider::vertices);
  t.field("uvs", &MeshCollider::uvs);
  t.field("indices", &MeshCollider::indices);
  t.check([](const MeshCollider& m, std::vector<FieldFault>& out) { report(physics_detail::mesh_faults(m), out); });
}

void TerrainCollider::set_heights(int columns, int rows, std::vector<float> h, Vector2 extent) {
  samples_x = columns;
  samples_z = rows;
  heights = std::move(h);
  size = extent;
  mark_shape_changed();
}

Collider::Shape TerrainCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::terrain;
  s.size = {size.x, 0.0f, size.y};
  s.revision = shape_revision_;
  s.data_size = heights.size() ^ (static_cast<std::size_t>(samples_x) << 20) ^ (static_cast<std::size_t>(samples_z) << 40);
  return s;
}

// Content height fields likewise: sample counts within bounds, one height
// per sample.
void TerrainCollider::reflect(TypeBuilder<TerrainCollider>& t) {
  t.inherit<Collider>();
  t.field("samples_x", &TerrainCollider::samples_x);
  t.field("samples_z", &TerrainCollider::samples_z);
  t.field("heights", &TerrainCollider::heights);
  t.field("size", &TerrainCollider::size);
  t.check([](const TerrainCollider& c, std::vector<FieldFault>& out) {
    report(physics_detail::terrain_faults(c), out);
  });
}

// --- Rigidbody ----------------------------------------------------------------------------

void Rigidbody::set_velocity(Vector3 v) {
  velocity_ = v;
  velocity_set_ = true;
}

void Rigidbody::set_angular_velocity(Vector3 w) {
  angular_velocity_ = w;
  angular_velocity_set_ = true;
}

bool Rigidbody::freeze_rotation() const {
  return (constraints & rigidbody_constraints::freeze_rotation) == rigidbody_constraints::freeze_rotation;
}

void Rigidbody::set_freeze_rotation(bool freeze) {
  if (freeze) constraints |= rigidbody_constraints::freeze_rotation;
  else constraints &= ~rigidbody_constraints::freeze_rotation;
}

Vector3 Rigidbody::world_center_of_mass() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * center_of_mass_;
}

namespace {
/// Adds to a body's inputs for the next step: force and acceleration last the
/// step (`over_step`), impulse and velocity change act at once (`at_once`);
/// the acceleration-like modes scale by mass.
void accumulate(Vector3 amount, ForceMode mode, float mass, Vector3& over_step, Vector3& at_once) {
  switch (mode) {
    case ForceMode::force: over_step += amount; break;
    case ForceMode::acceleration: over_step += amount * mass; break;
    case ForceMode::impulse: at_once += amount; break;
    case ForceMode::velocity_change: at_once += amount * mass; break;
  }
}
}  // namespace

void Rigidbody::add_force(Vector3 force, ForceMode mode) { accumulate(force, mode, mass, force_, impulse_); }

// Torque scales by mass only: a uniform body of unit inertia.
void Rigidbody::add_torque(Vector3 torque, ForceMode mode) { accumulate(torque, mode, mass, torque_, torque_impulse_); }

void Rigidbody::move_position(Vector3 position) {
  target_position_ = position;
  has_target_position_ = true;
}

void Rigidbody::move_rotation(const Quaternion& rotation) {
  target_rotation_ = rotation.normalized();
  has_target_rotation_ = true;
}

void Rigidbody::on_enable() { world().service<PhysicsWorld>().add_body(*this); }

void Rigidbody::on_disable() {
  if (auto* p = existing_physics(*this)) p->remove_body(*this);
}

void Rigidbody::on_destroy() { on_disable(); }

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass);
  t.field("drag", &Rigidbody::drag);
  t.field("angular_drag", &Rigidbody::angular_drag);
  t.field("use_gravity", &Rigidbody::use_gravity);
  t.field("is_kinematic", &Rigidbody::is_kinematic);
  t.field("constraints", &Rigidbody::constraints);
  t.dump([](const Rigidbody& b, json& out) {
    Vector3 v = b.velocity(), w = b.angular_velocity();
    out["velocity"] = json::array({v.x, v.y, v.z});          // units per second
    out["angular_velocity"] = json::array({w.x, w.y, w.z});  // radians per second
    out["kinematic"] = b.is_kinematic;
  });
}

}  // namespace engine
