// The character motor: a capsule that game code moves freely and the physics
// keeps on the ground, or lets fall, once per step (see physics.h). The motor
// step runs before the push of moved transforms, so the simulation, the
// trigger tests and the queries of the step see where the motors put their
// objects; its ground contacts join the collision pairs of the step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/core/registry.h"

namespace engine {

// --- the component ---------------------------------------------------------------------------

Collider* CharacterMotor::ground_collider() const { return static_cast<Collider*>(HandleTable::resolve(ground_)); }

Collider::Shape CharacterMotor::shape() const {
  Shape s;
  s.kind = Shape::Kind::capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

void CharacterMotor::on_enable() {
  // Every activation starts airborne: standing on the ground reports an enter
  // in the first step.
  grounded_ = false;
  vertical_speed_ = 0;
  has_ground_ = false;
  ground_ = {};
  has_pose_ = false;
  Collider::on_enable();
}

void CharacterMotor::on_disable() {
  Collider::on_disable();
  grounded_ = false;
  vertical_speed_ = 0;
}

void CharacterMotor::reflect(TypeBuilder<CharacterMotor>& t) {
  t.inherit<Collider>();
  t.field("center", &CharacterMotor::center);
  t.field("radius", &CharacterMotor::radius);
  t.field("height", &CharacterMotor::height);
  t.field("skin_width", &CharacterMotor::skin_width);
  t.field("use_world_gravity", &CharacterMotor::use_world_gravity);
  t.field("gravity", &CharacterMotor::gravity);
  t.field("ground_layer_mask", &CharacterMotor::ground_layer_mask);
  // The dump shows where the motor stands: on the ground it found, or falling.
  t.dump([](const CharacterMotor& m, json& out) {
    out["grounded"] = m.grounded();
    out["vertical_speed"] = m.vertical_speed();
    out["has_ground"] = m.has_ground();
    out["ground_height"] = m.ground_height();
  });
}

// --- the step ----------------------------------------------------------------------------------

namespace physics_detail {

namespace {

// Bits of CharacterMotor::warned_.
constexpr std::uint8_t kWarnedPose = 1, kWarnedBody = 2, kWarnedSkin = 4, kWarnedGravity = 8;

/// Vertical moves below 2e-6 × max(1, |y|) units are rounding, not motion: a
/// correction that small is not applied, an upward move that small is no lift.
float settle_tolerance(float y) { return 2e-6f * std::max(1.0f, std::fabs(y)); }

bool finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// A field whose local up is world up: vertical lines in the world are
/// vertical in the field, so a height read in its frame is the world's.
bool upright(const btTransform& pose) { return pose.getBasis()[1][1] > 1.0f - 1e-6f; }

/// The height and normal of the field's triangle under `at` (x and z), in the
/// world; false outside the field. The cells are split as Bullet splits them
/// (from the +x corner of a cell's first row to the +z corner of its first
/// column), and the corners are Bullet's own vertices, so the height is the
/// one Bullet's triangles have there.
bool sample(const GroundField& f, Vector3 at, float& height, Vector3& normal) {
  const btVector3 local = f.inverse * to_bt(at);
  const btVector3& scaling = f.shape->getLocalScaling();
  const float gx = local.x() / scaling.x() + static_cast<float>(f.columns - 1) * 0.5f;
  const float gz = local.z() / scaling.z() + static_cast<float>(f.rows - 1) * 0.5f;
  if (!(gx >= 0 && gx <= static_cast<float>(f.columns - 1) && gz >= 0 && gz <= static_cast<float>(f.rows - 1)))
    return false;
  const int i = std::min(static_cast<int>(gx), f.columns - 2), j = std::min(static_cast<int>(gz), f.rows - 2);
  // a: the triangle's right-angle corner; b and c: its neighbours along z and x.
  btVector3 a, b, c;
  if (gx - static_cast<float>(i) + gz - static_cast<float>(j) <= 1.0f) {
    f.shape->getVertex(i, j, a);
    f.shape->getVertex(i, j + 1, b);
    f.shape->getVertex(i + 1, j, c);
  } else {
    f.shape->getVertex(i + 1, j + 1, a);
    f.shape->getVertex(i + 1, j, b);
    f.shape->getVertex(i, j + 1, c);
  }
  const btVector3 n = (b - a).cross(c - a);  // up: the scaling is positive on every axis
  if (!(n.y() > 0)) return false;
  const float y = a.y() - (n.x() * (local.x() - a.x()) + n.z() * (local.z() - a.z())) / n.y();
  height = (f.pose * btVector3(local.x(), y, local.z())).y();
  normal = from_bt(f.pose.getBasis() * n.normalized());
  return std::isfinite(height);
}

/// What a motor's ground may be: solid, not a motor, on the mask, meeting the motor's layer.
bool ground_candidate(const Impl& impl, const Proxy& motor, const Proxy& p, int layer_mask) {
  return &p != &motor && p.registered && !p.motor && p.solid() &&
         (static_cast<std::uint32_t>(layer_mask) & p.layer_bit()) && impl.layer_pair_ok(motor, p);
}

}  // namespace

void Impl::step_motors(float dt) {
  ground_contacts.clear();
  ground_fields.clear();
  other_ground_bits = 0;
  // The slots' motor flags keep each pass off the other pass's records.
  auto is_motor = [this](std::size_t i) { return motor_slots[i]; };
  auto not_motor = [this](std::size_t i) { return !motor_slots[i]; };
  for (std::size_t i = 0; i < proxies.size(); ++i) {
    prefetch_ahead(proxies, i, not_motor);
    if (!proxies[i] || motor_slots[i]) continue;
    Proxy& p = *proxies[i];
    // Static ground moved or changed by game code counts in this step already.
    if (!p.body) sync_proxy(p);
    if (!p.solid()) continue;
    if (p.built.terrain && p.object && upright(p.object->getWorldTransform())) {
      GroundField f;
      f.proxy = &p;
      f.shape = static_cast<const btHeightfieldTerrainShape*>(p.built.shape.get());
      f.pose = p.object->getWorldTransform();
      f.inverse = f.pose.inverse();
      f.columns = p.built.terrain->samples_x;
      f.rows = p.built.terrain->samples_z;
      ground_fields.push_back(f);
    } else {
      other_ground_bits |= p.layer_bit();
    }
  }
  for (std::size_t i = 0; i < proxies.size(); ++i) {
    prefetch_ahead(proxies, i, is_motor);
    if (proxies[i] && motor_slots[i]) step_motor(*proxies[i], dt);
  }
}

Impl::Ground Impl::ground_under(const Proxy& motor, Vector3 foot, float top, int layer_mask) {
  Ground best;
  for (const GroundField& f : ground_fields) {
    float h;
    Vector3 n;
    if (!ground_candidate(*this, motor, *f.proxy, layer_mask) || !sample(f, foot, h, n)) continue;
    if (!best.found || h > best.height) best = {true, h, n, f.proxy};
  }
  if (!(static_cast<std::uint32_t>(layer_mask) & other_ground_bits & collide_mask(motor.layer))) return best;
  // Other shapes: the nearest hit below the capsule's top that is not a sampled field.
  std::vector<RaycastHit> hits;
  raycast({foot.x, top, foot.z}, Vector3::down(), std::numeric_limits<float>::infinity(), layer_mask,
          QueryTriggers::ignore, nullptr, &hits);
  for (const RaycastHit& hit : hits) {
    Proxy* p = hit.collider->proxy_;
    if (!p || !ground_candidate(*this, motor, *p, layer_mask)) continue;
    if (p->built.terrain && p->object && upright(p->object->getWorldTransform())) continue;
    if (!best.found || hit.point.y > best.height) best = {true, hit.point.y, hit.normal, p};
    break;
  }
  return best;
}

void Impl::step_motor(Proxy& p, float dt) {
  CharacterMotor& m = *p.motor;
  p.motor_velocity = {};
  if (p.body) {
    if (!(m.warned_ & kWarnedBody))
      log::warning(where(m), ": the object has a Rigidbody (on it or a parent), which moves it; the motor stands by");
    m.warned_ |= kWarnedBody;
    m.grounded_ = false;
    m.vertical_speed_ = 0;
    return;
  }
  Transform& t = *p.transform;
  Vector3 position = t.position();
  Quaternion rotation = t.rotation();
  if (!finite(position) || !finite(rotation)) {
    if (!(m.warned_ & kWarnedPose))
      log::warning(where(m), ": the object's position or rotation is not finite; ",
                   m.has_pose_ ? "put back to its last good pose" : "the motor waits for a finite one");
    m.warned_ |= kWarnedPose;
    if (!m.has_pose_) return;
    position = m.last_position_;
    rotation = m.last_rotation_;
    t.set_position_and_rotation(position, rotation);
  }
  if (shape_stale(p)) sync_proxy(p);  // the foot comes from the capsule as built
  if (!p.built.shape) return;

  float skin = m.skin_width;
  if (!(std::isfinite(skin) && skin >= 0)) {
    if (!(m.warned_ & kWarnedSkin)) log::warning(where(m), ": skin_width ", skin, " is not a usable distance (using 0)");
    m.warned_ |= kWarnedSkin;
    skin = 0;
  }
  float g = m.use_world_gravity ? gravity.magnitude() : m.gravity;
  if (!(std::isfinite(g) && g >= 0)) {
    if (!(m.warned_ & kWarnedGravity))
      log::warning(where(m), ": gravity ", g, " is not a usable acceleration (using the world's magnitude)");
    m.warned_ |= kWarnedGravity;
    g = gravity.magnitude();
    if (!std::isfinite(g)) g = 0;
  }

  // The capsule's lowest point and its top, from the shape as built.
  Vector3 foot;
  float top = 0;
  auto measure = [&] {
    const btTransform pose = btTransform(to_bt(rotation), to_bt(position)) * p.built.offset;
    const btVector3 end_a = pose * btVector3(0, p.capsule_half_height, 0);
    const btVector3 end_b = pose * btVector3(0, -p.capsule_half_height, 0);
    const btVector3& low = end_a.y() < end_b.y() ? end_a : end_b;
    top = std::max(end_a.y(), end_b.y()) + p.capsule_radius;
    foot = {low.x(), low.y() - p.capsule_radius, low.z()};
  };
  measure();

  const float lift = m.has_pose_ ? position.y - m.last_position_.y : 0.0f;
  const bool lifted = lift > settle_tolerance(position.y);
  Ground ground = ground_under(p, foot, top, m.ground_layer_mask);
  // The world's end: a move that takes the foot from ground to where no
  // ground is under it at all is held back across (game code's height and
  // turn stand), so a character never walks off the edge of the world.
  if (!ground.found && m.has_pose_ && m.has_ground_ &&
      (position.x != m.last_position_.x || position.z != m.last_position_.z)) {
    position = {m.last_position_.x, position.y, m.last_position_.z};
    t.set_position(position);
    measure();
    ground = ground_under(p, foot, top, m.ground_layer_mask);
  }
  p.motor_velocity = {0, m.vertical_speed_, 0};

  const float above = ground.found ? foot.y - ground.height : std::numeric_limits<float>::infinity();
  float dy = 0;
  bool grounded = false;
  // A motor's first step counts as standing: one made on a slope and walked
  // downhill at once follows the slope.
  const bool standing = m.grounded_ || !m.has_pose_;
  if (ground.found && (above <= 0 || (standing && !lifted && above <= skin))) {
    dy = -above;
    grounded = true;
  } else {
    m.vertical_speed_ -= g * dt;
    dy = m.vertical_speed_ * dt;
    if (ground.found && above + dy <= 0) {
      dy = -above;
      grounded = true;
    }
  }
  if (grounded) m.vertical_speed_ = 0;
  if (std::fabs(dy) > settle_tolerance(position.y)) t.set_position({position.x, position.y + dy, position.z});

  m.last_position_ = t.position();
  m.last_rotation_ = rotation;
  m.has_pose_ = true;
  m.grounded_ = grounded;
  m.has_ground_ = ground.found;
  m.ground_ = ground.found ? ground.proxy->handle : Handle{};
  if (ground.found) {
    m.ground_height_ = ground.height;
    m.ground_normal_ = ground.normal;
  }
  if (grounded)
    ground_contacts.push_back(
        {&p, ground.proxy, p.id, ground.proxy->id, {{foot.x, ground.height, foot.z}, ground.normal, 0.0f}});
  if (p.object && only_pose_to_push(p)) {
    p.motor_step = step;
    p.motor_version = t.pose_version();
    p.motor_pose = own_pose(p);
  }
}

}  // namespace physics_detail

}  // namespace engine
