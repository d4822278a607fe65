// The physics service: registration of colliders and bodies, the push of
// moved transforms, the Bullet step and the write-back of simulated poses.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include <LinearMath/btPoolAllocator.h>

#include "engine/core/log.h"
#include "engine/physics/detail/bullet_world.h"
#include "engine/core/content.h"
#include "engine/core/registry.h"

namespace engine {

namespace physics_detail {

namespace {

// A layer outside 0..31 counts as layer 0, so every stored layer names a bit of a 32-bit mask: -1
// and 32 both become 0.
int valid_layer(int layer) { return layer >= 0 && layer < kLayerCount ? layer : 0; }

/// Identity of a transform's ancestors, to notice re-parenting.
std::uintptr_t chain_of(const Transform& t) {
  // The hash covers the ancestors only, not the transform itself, and depends on their order. A
  // root gives 0. It is built from addresses, so it is only good for comparing with a value taken
  // earlier in the same run.
  std::uintptr_t h = 0;
  for (const Transform* a = t.parent(); a; a = a->parent()) h = h * 1099511628211ull + reinterpret_cast<std::uintptr_t>(a);
  return h;
}

/// A body without colliders still falls; it carries this shape, which the
/// pair filter and the queries never let touch anything.
btSphereShape& placeholder_shape() {
  static btSphereShape s(0.05f);
  return s;
}

float repaired_mass(const Rigidbody& rb) {
  // Bullet reads mass 0 as "immovable", so a dynamic body must not get it. A mass of 0, a negative
  // one or a tiny one becomes 1e-7, while NaN and infinity become 1.
  if (std::isfinite(rb.mass) && rb.mass >= 1e-7f) return rb.mass;
  return std::isfinite(rb.mass) ? 1e-7f : 1.0f;
}

/// Sets the body's mass with the matching inertia: the compound's, or a small
/// uniform one for a body without colliders; a kinematic body (mass 0) has none.
void set_mass(Body& b, float mass) {
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (b.children.empty()) inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    else b.compound->calculateLocalInertia(mass, inertia);
  }
  b.rigid->setMassProps(mass, inertia);
  // setMassProps() stores the inertia in the body's own axes only; this derives the world-space
  // tensor from it and the current rotation.
  b.rigid->updateInertiaTensor();
}

/// Bullet's damping factor d (velocity *= (1 - d)^dt) that slows a body by
/// drag × dt per step of dt seconds.
float damping_for(float drag, float dt) {
  // The comparisons are negated so that NaN fails them too and means no damping.
  if (!(drag > 0) || !(dt > 0)) return 0.0f;
  float keep = 1.0f - drag * dt;
  // Drag strong enough to take all the speed in one step is full damping: drag 50 at dt 0.02 gives
  // keep = 0. It also keeps a negative base out of the pow() below.
  if (keep <= 0) return 1.0f;
  // Example: drag 0.5 and dt 0.02 give keep = 0.99 and d = 1 - 0.99^50, about 0.395. Bullet then
  // multiplies the velocity by (1 - d)^0.02, which is 0.99 again.
  return 1.0f - std::pow(keep, 1.0f / dt);
}

// One factor per axis for Bullet: 0 where the bit is set (frozen), 1 where it is not. Bits 4 with
// x, y, z = 2, 4, 8 gives (1, 0, 1).
btVector3 factors(int bits, int x, int y, int z) {
  return {bits & x ? 0.0f : 1.0f, bits & y ? 0.0f : 1.0f, bits & z ? 0.0f : 1.0f};
}

template <class T>
void erase_value(std::vector<T>& v, const T& value) {
  // Removes every equal element and keeps the order of the rest; a value that is not there changes
  // nothing. compact() passes a null pointer to drop emptied slots.
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

namespace {

/// The pools of a world that is done, waiting for the next one; at most one
/// pair, so a process keeps no more than one world's pools besides those in use.
struct KeptPools {
  // Guards both pointers. They are set together and taken together, so either both are null or
  // both hold a pool.
  std::mutex mutex;
  btPoolAllocator* manifolds = nullptr;
  btPoolAllocator* algorithms = nullptr;
};

KeptPools& kept_pools() {
  static auto* kept = new KeptPools;  // never destroyed: a world may end after static destruction began
  return *kept;
}

// Runs while the base class is being constructed, because Bullet chooses its pools there. With a
// null pool pointer Bullet allocates a pool and owns it; with one handed in it uses that and
// clears its ownership flag, which the destructor below reads.
btDefaultCollisionConstructionInfo pooled_info() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = CollisionConfiguration::kManifolds;
  info.m_defaultMaxCollisionAlgorithmPoolSize = CollisionConfiguration::kAlgorithms;
  KeptPools& kept = kept_pools();
  std::lock_guard lock(kept.mutex);
  // Taking the pool leaves null behind, so a second world created while this one lives gets pools
  // of its own instead of sharing these.
  info.m_persistentManifoldPool = std::exchange(kept.manifolds, nullptr);
  info.m_collisionAlgorithmPool = std::exchange(kept.algorithms, nullptr);
  return info;
}

/// A pool whose every element is free, made byte for byte what a fresh one
/// is: zeroed, as Bullet's allocator zeroes it, and linked in address order.
void reset_pool(btPoolAllocator& pool) {
  // Empties the free list first. The links of that list lie inside the free elements themselves,
  // so they must be out of use before the memory is zeroed.
  while (pool.allocate(0)) {
  }
  unsigned char* start = pool.getPoolAddress();
  const auto size = static_cast<std::size_t>(pool.getElementSize());
  std::memset(start, 0, size * static_cast<std::size_t>(pool.getMaxCount()));
  // freeMemory() puts an element at the head of the free list, so freeing from the last to the
  // first leaves them in address order: with three elements, 2, 1, 0 are freed and 0, 1, 2 are
  // handed out.
  for (int i = pool.getMaxCount() - 1; i >= 0; --i) pool.freeMemory(start + size * static_cast<std::size_t>(i));
}

void delete_pool(btPoolAllocator* pool) {
  // Bullet builds a pool by placement new in memory from btAlignedAlloc, so it is destroyed and
  // released in two steps; a plain delete would not match that allocation.
  pool->~btPoolAllocator();
  btAlignedFree(pool);
}

}  // namespace

CollisionConfiguration::CollisionConfiguration() : btDefaultCollisionConfiguration(pooled_info()) {}

// Decides what becomes of the two pools before the base destructor runs, which frees those whose
// ownership flag is set. They are either kept for the next world, freed here, or left to Bullet.
CollisionConfiguration::~CollisionConfiguration() {
  // The dispatcher and the world are gone: a pool still in use keeps manifolds
  // or algorithms nobody freed, and is not handed on.
  const bool free = m_persistentManifoldPool->getFreeCount() == m_persistentManifoldPool->getMaxCount() &&
                    m_collisionAlgorithmPool->getFreeCount() == m_collisionAlgorithmPool->getMaxCount();
  KeptPools& kept = kept_pools();
  {
    std::lock_guard lock(kept.mutex);
    // Only one pair is kept. If another world has left its pools already, this one's are freed
    // below.
    if (free && !kept.manifolds) {
      reset_pool(*m_persistentManifoldPool);
      reset_pool(*m_collisionAlgorithmPool);
      kept.manifolds = m_persistentManifoldPool;
      kept.algorithms = m_collisionAlgorithmPool;
      // The kept pools outlive this object. With the flags cleared the base destructor leaves them
      // alone, and the return skips the deletes below.
      m_ownsPersistentManifoldPool = m_ownsCollisionAlgorithmPool = false;
      return;
    }
  }
  // Pools taken from an earlier world are this one's to free; Bullet frees its own.
  if (!m_ownsPersistentManifoldPool) delete_pool(m_persistentManifoldPool);
  if (!m_ownsCollisionAlgorithmPool) delete_pool(m_collisionAlgorithmPool);
}

std::string where(const Component& c) {
  std::string type = c.type_info() ? c.type_info()->name : std::string("collider");
  return type + " on \"" + c.game_object().transform().path() + "\"";
}

// Bullet asks this for each pair whose boxes start to overlap, and keeps the answer until the pair
// is removed or one side is added again. Whatever changes an input of the answer must therefore
// re-add the object.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Only solid dynamic bodies are added with kMovingGroup, so pairs of statics, triggers and
  // kinematic bodies drop out here without a look at their owners.
  if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & kMovingGroup)) return false;
  struct Side {
    bool solid = false, dynamic = false;
    std::uint32_t bits = 0, collide = 0;
    const Body* body = nullptr;
  };
  auto side = [this](const btBroadphaseProxy* bp) {
    Side s;
    auto* o = static_cast<const btCollisionObject*>(bp->m_clientObject);
    if (const Body* b = Impl::body_of(o)) {
      s = {b->solid(), b->dynamic(), b->layer_bits, b->collide_bits, b};
    } else if (const Proxy* p = Impl::proxy_of(o)) {
      // A collider with its own object is never dynamic, even when it follows a dynamic body; it
      // keeps that body in `body` so the two can be told to belong together.
      s = {p->solid(), false, p->layer_bit(), impl->collide_mask(p->layer), p->body};
    }
    return s;
  };
  Side a = side(p0), b = side(p1);
  if (!a.solid || !b.solid || (!a.dynamic && !b.dynamic)) return false;
  // A mesh or terrain that follows a body must not push the body it is part of.
  if (a.body && a.body == b.body) return false;
  // Testing one direction is enough because the layer matrix is symmetric. A body carries the
  // union of its children's layers, so with children on layers 3 and 5 the pair is kept as soon as
  // either of them may touch the other side.
  return (a.collide & b.bits) != 0;
}

Impl::Impl(World& w) : world(w) {
  // Every layer collides with every layer until ignore_layer_collision() clears a bit.
  collide_masks.fill(0xffffffffu);
  filter.impl = this;
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  dynamics.setGravity(btVector3(0, 0, 0));  // gravity is set per body
  dynamics.setForceUpdateAllAabbs(false);   // statics sleep; moves update them
}

Impl::~Impl() {
  // Goes backwards because each removal shortens the array. The proxies and bodies own these
  // objects, so the world has to let go of them while they still exist.
  for (int i = dynamics.getNumCollisionObjects() - 1; i >= 0; --i) {
    btCollisionObject* o = dynamics.getCollisionObjectArray()[i];
    if (auto* rb = btRigidBody::upcast(o)) dynamics.removeRigidBody(rb);
    else dynamics.removeCollisionObject(o);
  }
  // Components can outlive the service. With a null back pointer, a later removal sees an
  // unregistered component and does nothing.
  for (auto& p : proxies)
    if (p) p->collider->proxy_ = nullptr;
  for (auto& b : bodies)
    if (b) b->rb->body_ = nullptr;
}

Proxy* Impl::collider_at(const btCollisionObject* o, int child) {
  if (Body* b = body_of(o)) {
    if (b->children.empty()) return nullptr;
    // `child` is an index into the compound, which rebuild_body() fills in the order of
    // `children`. An index outside the list, such as -1, falls back to the first child.
    return child >= 0 && static_cast<std::size_t>(child) < b->children.size() ? b->children[child] : b->children[0];
  }
  return proxy_of(o);
}

// --- registration -------------------------------------------------------------------------

void Impl::add_collider(Collider& c) {
  if (c.proxy_) return;
  auto owned = std::make_unique<Proxy>();
  Proxy& p = *owned;
  p.collider = &c;
  p.transform = &c.transform();
  p.game_object = &c.game_object();
  p.handle = c.handle();
  p.id = next_id++;
  // The slot is the proxy's index in `proxies` until compact() renumbers it. The id above is never
  // reassigned.
  p.slot = proxies.size();
  p.motor = dynamic_cast<CharacterMotor*>(&c);
  if (p.motor) ++motor_count;
  c.proxy_ = &p;
  proxies.push_back(std::move(owned));
  motor_slots.push_back(p.motor != nullptr);
  // Game code often sets fields right after adding a component. Listing it here lets sync_recent()
  // pick those up before a query; a handle is kept because the component may be gone by then.
  recent.push_back(c.handle());
  // The shape comes first: place() needs it to choose between compound child and own object, and
  // needs its offset for the pose.
  rebuild_shape(p);
  place(p);
}

void Impl::remove_collider(Collider& c) {
  Proxy* p = c.proxy_;
  if (!p) return;
  unplace(*p);
  p->registered = false;
  if (p->motor) --motor_count;
  c.proxy_ = nullptr;
  // The slot is left null instead of being erased, so the indexes of the other proxies and any
  // loop over them stay valid until compact().
  std::unique_ptr<Proxy> owned = std::move(proxies[p->slot]);
  proxies_dirty = true;
  // A proxy in a pair list waits for its exit callbacks; any other goes now.
  if (listed(*p) || delivering) retired.push_back(std::move(owned));
}

// Walks from the collider's own object upwards and returns the nearest registered body. Bodies
// without a Body record, or with one being removed, are passed over, so the collider then belongs
// to the next body above, or to none.
Body* Impl::owner_body(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (auto& comp : t->game_object().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->body_ && !rb->body_->removing) return rb->body_;
  return nullptr;
}

void Impl::rebuild_shape(Proxy& p) {
  const Collider& c = *p.collider;
  // The description and scale are stored even when building fails. shape_stale() compares against
  // them, so bad data is logged once per change and not in every step.
  p.described = c.shape();
  p.built_scale = p.transform->lossy_scale();
  std::string problem;
  p.built = build_shape(c, p.described, p.built_scale, problem);
  if (!problem.empty()) log::warning(where(c), ": ", problem);
  // Kept so that the motor's capsule can be read without touching the Bullet shape. Bullet's half
  // height is that of the cylinder part, without the caps.
  if (p.motor && p.built.shape) {
    const auto& capsule = static_cast<const btCapsuleShape&>(*p.built.shape);
    p.capsule_half_height = capsule.getHalfHeight();
    p.capsule_radius = capsule.getRadius();
  }
}

// Enters an unplaced collider into the simulation in one of three ways: a solid convex shape on a
// body joins the body's compound; anything else with a shape gets a collision object of its own;
// without a shape there is nothing to enter. The fields copied first are what sync_proxy() later
// compares with to notice changes.
void Impl::place(Proxy& p) {
  const Collider& c = *p.collider;
  const Transform& t = *p.transform;
  p.layer = valid_layer(c.game_object().layer());
  p.trigger = c.is_trigger;
  p.friction = c.friction;
  p.bounciness = c.bounciness;
  p.pose_version = t.pose_version();
  p.chain = chain_of(t);
  p.moved_step = change_stamp();
  if (p.trigger) ++trigger_count;
  Body* b = owner_body(c);
  p.body = b;
  if (b && !p.trigger && p.built.shape && p.built.shape->isConvex()) {
    p.child_index = static_cast<int>(b->children.size());
    b->children.push_back(&p);
    rebuild_body(*b);
    return;
  }
  // Followers are the body's colliders outside its compound. Their objects are moved by
  // write_back() after the body has moved.
  if (b) b->followers.push_back(&p);
  if (!p.built.shape) return;  // nothing to collide with until the data is fixed
  if (b && !p.trigger && !b->kinematic)
    log::warning(where(c), ": a mesh or terrain does not simulate with a dynamic body; it follows the body as a moved static");
  p.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *p.object;
  o.setCollisionShape(p.built.shape.get());
  // The user pointer and tag lead from a Bullet object back to its proxy or body, in the pair
  // filter and in collider_at().
  o.setUserPointer(&p);
  o.setUserIndex(static_cast<int>(Tag::proxy));
  o.setWorldTransform(own_pose(p));
  o.setFriction(p.friction);
  o.setRestitution(p.bounciness);
  if (p.trigger) o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  dynamics.addCollisionObject(&o, kStillGroup, btBroadphaseProxy::AllFilter);
  o.forceActivationState(ISLAND_SLEEPING);  // kept out of the per-step AABB pass
  list_for_rays(p);
}

// Undoes place() and leaves the shape alone. Calling it on an unplaced proxy changes nothing,
// since each part is reset as it is undone.
void Impl::unplace(Proxy& p) {
  // Uses the stored flag, not the component's: is_trigger may have changed since place() counted
  // it.
  if (p.trigger) --trigger_count;
  p.trigger = false;
  Body* b = p.body;
  if (b && p.child_index >= 0) {
    b->children.erase(b->children.begin() + p.child_index);
    // The child indexes must match the positions in the rebuilt compound. Removing A from A, B, C
    // makes B 0 and C 1.
    for (std::size_t i = 0; i < b->children.size(); ++i) b->children[i]->child_index = static_cast<int>(i);
    p.child_index = -1;
    rebuild_body(*b);
  }
  if (b) erase_value(b->followers, &p);
  if (p.object) {
    unlist_for_rays(p);
    dynamics.removeCollisionObject(p.object.get());
    p.object.reset();
  }
  p.body = nullptr;
}

// The world pose of the Bullet shape: the transform's pose, then the shape's own offset from it.
btTransform Impl::own_pose(const Proxy& p) const { return pose_of(*p.transform) * p.built.offset; }

// The shape's pose relative to the body's transform, not to its centre of mass; both callers
// subtract the centre themselves.
btTransform Impl::child_local(const Body& b, const Proxy& p) const {
  btTransform body_frame = pose_of(*b.transform);
  return body_frame.inverse() * own_pose(p);
}

void Impl::add_body(Rigidbody& rb) {
  if (rb.body_) return;
  auto owned = std::make_unique<Body>();
  Body& b = *owned;
  b.rb = &rb;
  b.transform = &rb.transform();
  b.slot = bodies.size();
  // Starts with mass 0 and the shared placeholder shape; rebuild_body() puts in the real shape,
  // mass and flags.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &placeholder_shape(), btVector3(0, 0, 0));
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserPointer(&b);
  b.rigid->setUserIndex(static_cast<int>(Tag::body));
  // Without this flag addRigidBody() would overwrite the body's own gravity with the world's,
  // which is zero here.
  b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.kinematic = rb.is_kinematic;
  // Must be set before the loop below, because owner_body() only finds bodies that have it.
  rb.body_ = &b;
  bodies.push_back(std::move(owned));
  recent.push_back(rb.handle());
  rebuild_body(b);
  // Registered colliders at and below the body now belong to it.
  for (Collider* c : rb.game_object().get_components_in_children<Collider>(true))
    if (c->proxy_ && c->proxy_->body != &b && owner_body(*c) == &b) replace(*c->proxy_);
}

void Impl::remove_body(Rigidbody& rb) {
  Body* b = rb.body_;
  if (!b) return;
  // From here on owner_body() passes this body over and rebuild_body() returns at once, so taking
  // the members out does not rebuild it for each of them.
  b->removing = true;
  // A copy, because unplace() edits both lists and the Body itself is gone before the members are
  // placed again.
  std::vector<Proxy*> members = b->children;
  members.insert(members.end(), b->followers.begin(), b->followers.end());
  for (Proxy* m : members) unplace(*m);
  if (b->in_world) {
    count_body_for_rays(*b, false);
    dynamics.removeRigidBody(b->rigid.get());
    moving_changed();
  }
  rb.body_ = nullptr;
  rb.center_of_mass_ = {};
  bodies[b->slot].reset();
  bodies_dirty = true;
  // Each former member looks for an owner again: the next body above it takes it over, or it
  // becomes static.
  for (Proxy* m : members) place(*m);
}

// Builds the Bullet body anew from its children and the component's fields: compound, centre of
// mass, mass, motion type, settings, pose and velocity. It leaves the world meanwhile, because
// Bullet sorts a body by motion type and the pair filter judges it only when it is added.
void Impl::rebuild_body(Body& b) {
  if (b.removing) return;
  if (b.in_world) {
    count_body_for_rays(b, false);
    dynamics.removeRigidBody(b.rigid.get());
    b.in_world = false;
    moving_changed();
  }
  Rigidbody& rb = *b.rb;
  btRigidBody& r = *b.rigid;

  // Children relative to the body, and the volume-weighted centre of mass.
  std::vector<btTransform> locals;
  btVector3 com(0, 0, 0);
  float volume = 0;
  b.layer_bits = b.collide_bits = 0;
  for (Proxy* c : b.children) {
    locals.push_back(child_local(b, *c));
    // Example: a volume of 1 at x = 0 and a volume of 3 at x = 4 put the centre at (0 + 12) / 4 =
    // 3. Bullet's body origin is its centre of mass, so the children are then stored at x = -3 and
    // x = 1.
    com += locals.back().getOrigin() * c->built.volume;
    volume += c->built.volume;
    b.layer_bits |= c->layer_bit();
    b.collide_bits |= collide_mask(c->layer);
  }
  // Without any volume the centre is the transform's position, which also avoids a division by
  // zero.
  com = volume > 0 ? com / volume : btVector3(0, 0, 0);
  rb.center_of_mass_ = from_bt(com);
  const btTransform to_com(btQuaternion::getIdentity(), -com);
  auto compound = std::make_unique<btCompoundShape>();
  for (std::size_t i = 0; i < b.children.size(); ++i) compound->addChildShape(to_com * locals[i], b.children[i]->built.shape.get());
  r.setCollisionShape(b.children.empty() ? static_cast<btCollisionShape*>(&placeholder_shape()) : compound.get());
  // The old compound is destroyed by this assignment, so the body has to be given its new shape
  // first.
  b.compound = std::move(compound);
  if (!b.children.empty()) {
    // Bullet has one friction and one bounciness per body, so the first child's count for the
    // whole compound.
    r.setFriction(b.children[0]->friction);
    r.setRestitution(b.children[0]->bounciness);
  }

  // Mass and motion type.
  b.kinematic = rb.is_kinematic;
  b.mass = repaired_mass(rb);
  set_mass(b, b.kinematic ? 0.0f : b.mass);
  // setMassProps() marks a body of mass 0 as static, which would hide a kinematic body's motion
  // from Bullet. So the flags are set after the mass, with the static one cleared.
  int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  r.setCollisionFlags(flags);
  // These stored values are made to differ from the component's, so that apply_body_settings()
  // passes all of them to Bullet again.
  b.constraints = -1;
  b.drag = b.angular_drag = -1;
  b.gravity = !rb.use_gravity;
  apply_body_settings(b);

  body_to_world(b);
  if (!b.kinematic) {
    // The component's velocity survives the rebuild. This is also how a body that was kinematic
    // starts from the velocity set on it.
    r.setLinearVelocity(to_bt(rb.velocity_) * r.getLinearFactor());
    r.setAngularVelocity(to_bt(rb.angular_velocity_) * r.getAngularFactor());
  } else {
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
  }
  dynamics.addRigidBody(&r, b.dynamic() && b.solid() ? kMovingGroup : kStillGroup, btBroadphaseProxy::AllFilter);
  r.forceActivationState(DISABLE_DEACTIVATION);
  b.in_world = true;
  count_body_for_rays(b, true);
  moving_changed();
}

// Passes on only the fields that differ from what was last applied, so it is cheap to call for
// every body in every sync.
void Impl::apply_body_settings(Body& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& r = *b.rigid;
  // Changing between kinematic and dynamic needs a full rebuild. rebuild_body() stores the new
  // kind before it calls back here, so this does not recurse twice.
  if (rb.is_kinematic != b.kinematic) {
    rebuild_body(b);
    return;
  }
  const float mass = repaired_mass(rb);
  if (!b.kinematic && mass != b.mass) {
    set_mass(b, mass);
    b.mass = mass;
    b.gravity = !rb.use_gravity;  // gravity is stored as a force: refresh it
  }
  if (rb.use_gravity != b.gravity) {
    b.gravity = rb.use_gravity;
    r.setGravity(b.gravity ? to_bt(gravity) : btVector3(0, 0, 0));
  }
  if (rb.constraints != b.constraints) {
    namespace rc = rigidbody_constraints;
    b.constraints = rb.constraints;
    btVector3 lin = factors(b.constraints, rc::freeze_position_x, rc::freeze_position_y, rc::freeze_position_z);
    btVector3 ang = factors(b.constraints, rc::freeze_rotation_x, rc::freeze_rotation_y, rc::freeze_rotation_z);
    r.setLinearFactor(lin);
    r.setAngularFactor(ang);
    // The factors only scale what is added later; speed the body already has along a frozen axis
    // must be removed here.
    r.setLinearVelocity(r.getLinearVelocity() * lin);
    r.setAngularVelocity(r.getAngularVelocity() * ang);
  }
  const float dt = world.time().fixed_delta_time;
  // The step length is compared too, because damping_for() depends on it.
  if (rb.drag != b.drag || rb.angular_drag != b.angular_drag || dt != b.damping_step) {
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    b.damping_step = dt;
    r.setDamping(damping_for(b.drag, dt), damping_for(b.angular_drag, dt));
  }
}

void Impl::body_to_world(Body& b) {
  // The inverse of body_from_world(): Bullet's pose is at the centre of mass, the transform's is
  // not.
  const btTransform pose = pose_of(*b.transform) * btTransform(btQuaternion::getIdentity(), to_bt(b.rb->center_of_mass_));
  b.rigid->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the difference between these two poses.
  // Setting both makes this a teleport without speed.
  b.rigid->setInterpolationWorldTransform(pose);
  if (b.in_world && !in_step) dynamics.updateSingleAabb(b.rigid.get());  // a step updates its own
  moving_changed();
  b.pose_version = b.transform->pose_version();
  b.moved_step = change_stamp();
}

void Impl::body_from_world(Body& b) {
  const btTransform& pose = b.rigid->getWorldTransform();
  const btQuaternion rot = pose.getRotation();
  // Example: with the centre 1 unit above the transform and an upright body at y = 5, the
  // transform goes to y = 4. The offset has to be turned with the body before it is subtracted.
  const btVector3 origin = pose.getOrigin() - quatRotate(rot, to_bt(b.rb->center_of_mass_));
  b.transform->set_position_and_rotation(from_bt(origin), from_bt(rot));
}

void Impl::update_child_transform(Body& b, Proxy& p) {
  const btTransform local =
      btTransform(btQuaternion::getIdentity(), -to_bt(b.rb->center_of_mass_)) * child_local(b, p);
  const btTransform& now = b.compound->getChildTransform(p.child_index);
  // When the whole body moves, its children get new pose versions although nothing moved within
  // it; this spares the compound an update then. The limit is 1e-6 units. The dot product is taken
  // as an absolute value because q and -q are the same rotation.
  if ((now.getOrigin() - local.getOrigin()).length2() < 1e-12f &&
      std::fabs(now.getRotation().dot(local.getRotation())) > 1.0f - 1e-7f)
    return;
  b.compound->updateChildTransform(p.child_index, local, true);
  b.moved_step = change_stamp();
}

void Impl::compact() {
  // Closes the gaps left by removals and renumbers the slots. It runs at the start of sync(),
  // before the loops there begin to use indexes.
  if (proxies_dirty) {
    erase_value(proxies, std::unique_ptr<Proxy>());
    for (std::size_t i = 0; i < proxies.size(); ++i) {
      proxies[i]->slot = i;
      motor_slots[i] = proxies[i]->motor != nullptr;
    }
    motor_slots.resize(proxies.size());
    proxies_dirty = false;
  }
  if (bodies_dirty) {
    erase_value(bodies, std::unique_ptr<Body>());
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = i;
    bodies_dirty = false;
  }
}

// --- the step ---------------------------------------------------------------------------------

void Impl::simulate(float dt) {
  if (delivering) {
    log::warning("a physics step was requested from a contact callback; ignored");
    return;
  }
  if (!(dt > 0) || !std::isfinite(dt)) return;
  ++step;
  // Set before the motors and the sync: while it is set, sync_transforms() does nothing and
  // body_to_world() leaves the bounding boxes to the step.
  in_step = true;
  // Motors move their transforms first, so that the sync below pushes the result in the same step.
  if (motor_count) step_motors(dt);
  sync(dt, true);
  // With 0 substeps Bullet advances once by exactly dt, without splitting the time or
  // interpolating poses.
  dynamics.stepSimulation(dt, 0, dt);
  moving_changed();
  // Runs before the callbacks so that they read the poses and velocities of this step.
  write_back();
  detect_and_deliver();
}

void Impl::sync(float dt, bool step_inputs) {
  compact();
  // The loops below cover every collider and body, so the recently added ones need no pass of
  // their own.
  recent.clear();
  // Colliders first: a shape rebuild re-places its body at its transform,
  // which must not undo a move_position of this step.
  // A motor whose own step decided the push reads only its transform's
  // version and its Bullet object, then Bullet its shape and its broadphase
  // proxy: those are loaded ahead for it, the usual first reads for the rest.
  auto decided = [this](std::size_t k) { return in_step && proxies[k] && proxies[k]->motor_step == step; };
  for (std::size_t i = 0; i < proxies.size(); ++i) {
    // Each distance loads what the next one follows: the proxy four places ahead, what it points
    // to two ahead, and the object's shape and broadphase handle one ahead. These are hints only;
    // removing them changes no result.
    if (i + 4 < proxies.size() && proxies[i + 4]) prefetch_lines(proxies[i + 4].get(), sizeof(Proxy));
    if (i + 2 < proxies.size() && proxies[i + 2]) {
      const Proxy& q = *proxies[i + 2];
      if (!decided(i + 2)) {
        for (const Reads& r : first_reads(q)) prefetch_lines(r.at, r.bytes);
      } else {
        prefetch_lines(q.transform, sizeof(Transform));
        if (q.object) prefetch_lines(q.object.get(), sizeof(btCollisionObject));
      }
    }
    if (i + 1 < proxies.size() && decided(i + 1) && proxies[i + 1]->object) {
      const btCollisionObject& o = *proxies[i + 1]->object;
      prefetch_line(o.getCollisionShape());
      prefetch_line(o.getBroadphaseHandle());
    }
    Proxy* p = proxies[i].get();
    if (!p) continue;
    // A motor's own step already decided, and nothing has moved it since.
    if (decided(i) && p->transform->pose_version() == p->motor_version) {
      // The motor has already worked out the pose, so it is pushed without comparing the other
      // fields. If game code has moved it since, the versions differ and sync_proxy() does the
      // full work.
      if (p->motor_version != p->pose_version) push_pose(*p, p->motor_version, p->motor_pose);
      continue;
    }
    sync_proxy(*p);
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    prefetch_ahead(bodies, i);
    Body* b = bodies[i].get();
    if (!b) continue;
    sync_body_pose(*b);
    // sync_transforms() passes false here, so forces, set velocities and move targets stay queued
    // for the next step.
    if (step_inputs) apply_step_inputs(*b, dt);
  }
}

void Impl::sync_body_pose(Body& b) {
  // Settings go first: if they cause a rebuild, that also pushes the pose and stores its version,
  // and the next line has nothing left to do.
  apply_body_settings(b);
  if (b.transform->pose_version() != b.pose_version) body_to_world(b);
}

void Impl::sync_recent() {
  // Fields set right after adding a component reach queries of the same frame.
  std::vector<Handle> handles = std::move(recent);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  recent.clear();
  for (Handle h : handles) {
    Object* o = HandleTable::resolve(h);
    if (auto* rb = dynamic_cast<Rigidbody*>(o); rb && rb->body_) sync_body_pose(*rb->body_);
    else if (auto* c = dynamic_cast<Collider*>(o); c && c->proxy_) sync_proxy(*c->proxy_);
  }
}

void Impl::apply_step_inputs(Body& b, float dt) {
  Rigidbody& rb = *b.rb;
  btRigidBody& r = *b.rigid;
  b.moved_by_target = false;
  // The velocity before the step changes it.
  b.pre_step_velocity = b.kinematic ? Vector3{} : from_bt(r.getLinearVelocity());
  if (rb.has_target_position_ || rb.has_target_rotation_) {
    const Transform& t = *b.transform;
    // A target for only one of position and rotation takes the other from the transform.
    const Vector3 pos = rb.has_target_position_ ? rb.target_position_ : t.position();
    const Quaternion rot = rb.has_target_rotation_ ? rb.target_rotation_ : t.rotation();
    const btTransform target =
        btTransform(to_bt(rot), to_bt(pos)) * btTransform(btQuaternion::getIdentity(), to_bt(rb.center_of_mass_));
    if (b.kinematic) {
      // Bullet derives the velocity from the last pose to this one.
      b.pre_step_velocity = from_bt((target.getOrigin() - r.getWorldTransform().getOrigin()) / dt);
      r.setWorldTransform(target);
      b.moved_by_target = true;
    } else {
      r.setWorldTransform(target);
      // Both poses are set for a dynamic body, so it is placed at the target and keeps its own
      // velocity.
      r.setInterpolationWorldTransform(target);
    }
    b.moved_step = change_stamp();
    rb.has_target_position_ = rb.has_target_rotation_ = false;
  }
  if (!b.kinematic) {
    // The flag tells a velocity set by game code from the one write_back() stored, which Bullet
    // already has.
    if (rb.velocity_set_) {
      r.setLinearVelocity(to_bt(rb.velocity_) * r.getLinearFactor());
      b.pre_step_velocity = rb.velocity_;
    }
    if (rb.angular_velocity_set_) r.setAngularVelocity(to_bt(rb.angular_velocity_) * r.getAngularFactor());
    r.applyCentralForce(to_bt(rb.force_));
    r.applyCentralImpulse(to_bt(rb.impulse_));
    r.applyTorque(to_bt(rb.torque_));
    r.applyTorqueImpulse(to_bt(rb.torque_impulse_));
  }
  rb.velocity_set_ = rb.angular_velocity_set_ = false;
  // Cleared for kinematic bodies as well, so that forces do not pile up and act at once when the
  // body turns dynamic.
  rb.force_ = rb.impulse_ = rb.torque_ = rb.torque_impulse_ = {};
}

// The scale is only worked out when the pose version has changed; this relies on a change of scale
// also changing that version.
bool Impl::shape_stale(const Proxy& p) const {
  const Transform& t = *p.transform;
  return !(p.collider->shape() == p.described) ||
         (t.pose_version() != p.pose_version && !(t.lossy_scale() == p.built_scale));
}

void Impl::sync_proxy(Proxy& p) {
  Collider& c = *p.collider;
  const Transform& t = *p.transform;
  const std::uint64_t version = t.pose_version();
  if (shape_stale(p)) {
    // The old shape must leave the simulation before rebuild_shape() replaces it, because Bullet's
    // objects hold plain pointers to it.
    unplace(p);
    rebuild_shape(p);
    place(p);
    return;
  }
  // Re-parenting anywhere up the chain changes the pose version, so an
  // unchanged version spares the walk up the ancestors.
  if (c.is_trigger != p.trigger || valid_layer(c.game_object().layer()) != p.layer ||
      (version != p.pose_version && chain_of(t) != p.chain)) {
    replace(p);
    return;
  }
  if (c.friction != p.friction || c.bounciness != p.bounciness) {
    p.friction = c.friction;
    p.bounciness = c.bounciness;
    // A child of a compound has no object of its own. Only child 0 passes its values on, as in
    // rebuild_body(); for the others they are just stored.
    btCollisionObject* o = p.object ? p.object.get() : (p.child_index == 0 ? p.body->rigid.get() : nullptr);
    if (o) {
      o->setFriction(p.friction);
      o->setRestitution(p.bounciness);
    }
  }
  if (version == p.pose_version) return;
  // push_pose() reads the pose only for a collider with its own object, so a compound child gets a
  // dummy.
  push_pose(p, version, p.object ? own_pose(p) : btTransform::getIdentity());
}

// True when sync_proxy() would do no more than push a pose, or nothing at all. It repeats that
// method's conditions, so a change to one belongs in the other.
bool Impl::only_pose_to_push(const Proxy& p) const {
  const Collider& c = *p.collider;
  const Transform& t = *p.transform;
  return !shape_stale(p) && c.is_trigger == p.trigger && valid_layer(c.game_object().layer()) == p.layer &&
         (t.pose_version() == p.pose_version || chain_of(t) == p.chain) && c.friction == p.friction &&
         c.bounciness == p.bounciness;
}

void Impl::push_pose(Proxy& p, std::uint64_t version, const btTransform& pose) {
  p.pose_version = version;
  p.moved_step = change_stamp();
  if (p.object) {
    p.object->setWorldTransform(pose);
    update_still_aabb(*p.object);
  } else if (p.child_index >= 0 && p.transform != p.body->transform) {
    update_child_transform(*p.body, p);  // a collider on the body's own object never moves in it
  }
}

void Impl::write_back() {
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    prefetch_ahead(bodies, i);
    if (!bodies[i]) continue;
    Body& b = *bodies[i];
    Rigidbody& rb = *b.rb;
    const btRigidBody& r = *b.rigid;
    // A kinematic body without a move target this step was teleported or stood still: its
    // transform is already right and its speed is reported as 0.
    if (b.kinematic && !b.moved_by_target) {
      rb.velocity_ = rb.angular_velocity_ = {};
      continue;
    }
    body_from_world(b);
    rb.velocity_ = from_bt(r.getLinearVelocity());
    rb.angular_velocity_ = from_bt(r.getAngularVelocity());
    // The write-back moved the body's colliders, not game code.
    b.pose_version = b.transform->pose_version();
    // Without the new versions the next sync would take this write-back for a move by game code
    // and push every pose again.
    for (Proxy* c : b.children) c->pose_version = c->transform->pose_version();
    if (!b.kinematic) {
      b.moved_step = step;
      dynamics.updateSingleAabb(b.rigid.get());  // queries and trigger tests see the new pose
    }
    // Triggers and meshes on the body follow it.
    for (Proxy* f : b.followers) {
      const std::uint64_t version = f->transform->pose_version();
      // Skips followers that have no shape or did not move with the body.
      if (!f->object || version == f->pose_version) continue;
      f->pose_version = version;
      f->moved_step = step;
      f->object->setWorldTransform(own_pose(*f));
      dynamics.updateSingleAabb(f->object.get());
    }
  }
  moving_changed();
}

}  // namespace physics_detail

// --- PhysicsWorld ------------------------------------------------------------------------------

using physics_detail::Impl;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
  std::string error;
  if (auto settings = content::read_json("settings.json", &error)) {
    if (settings->is_object() && settings->contains("physics")) configure((*settings)["physics"]);
  }
  // Picking also reports triggers and has no distance limit. The lambda captures this, which is
  // why the destructor clears it.
  world_.pick_collider = [this](const Ray& ray) -> GameObject* {
    RaycastHit hit;
    return raycast(ray, std::numeric_limits<float>::infinity(), hit, kAllLayers, QueryTriggers::collide)
               ? hit.game_object
               : nullptr;
  };
}

PhysicsWorld::~PhysicsWorld() { world_.pick_collider = nullptr; }

void PhysicsWorld::run(Phase phase) {
  if (phase == Phase::physics_step) simulate(world_.time().fixed_delta_time);
}

void PhysicsWorld::on_component_destroyed(Component& c) {
  // A component already unregistered when it was disabled has no proxy or body any more, and the
  // call does nothing.
  if (auto* col = dynamic_cast<Collider*>(&c)) remove_collider(*col);
  else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) remove_body(*rb);
}

void PhysicsWorld::simulate(float seconds) { impl_->simulate(seconds); }

void PhysicsWorld::sync_transforms() {
  // Poses must not change under a running step or callback; such a call is dropped, and the next
  // step pushes the moves.
  if (impl_->delivering || impl_->in_step) return;
  impl_->sync(world_.time().fixed_delta_time, false);
}

void PhysicsWorld::configure(const nlohmann::json& settings) {
  if (!settings.is_object()) {
    log::warning("physics settings: expected an object");
    return;
  }
  for (auto& [key, value] : settings.items()) {
    if (key == "gravity") {
      // Checked as --check-content checks it: 1e39 would be an infinite gravity.
      float g[3] = {};
      // All three numbers have to be valid, otherwise the old gravity stays as a whole.
      if (value.is_array() && value.size() == 3 && content::finite_number(value[0], g[0]) &&
          content::finite_number(value[1], g[1]) && content::finite_number(value[2], g[2]))
        set_gravity({g[0], g[1], g[2]});
      else
        log::warning("physics settings: gravity is not [x, y, z]; keeping ", gravity());
    } else if (key == "ignore") {
      if (!value.is_array()) {
        log::warning("physics settings: ignore is not a list of layer pairs");
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& pair = value[i];
        // Takes integers only, so 3.0 and "3" are refused, and checks the range before the value
        // is converted to int.
        auto layer = [](const nlohmann::json& j) { return j.is_number_integer() && j >= 0 && j < kLayerCount; };
        if (pair.is_array() && pair.size() == 2 && layer(pair[0]) && layer(pair[1]))
          ignore_layer_collision(pair[0].get<int>(), pair[1].get<int>());
        else
          log::warning("physics settings: ignore entry ", i, " is not a pair of layers 0..31; skipped");
      }
    } else {
      log::warning("physics settings: unknown key ", content::quoted(key));
    }
  }
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

// The Bullet world's own gravity stays zero, so the new value has to be handed to each body.
void PhysicsWorld::set_gravity(Vector3 g) {
  impl_->gravity = g;
  for (auto& b : impl_->bodies) {
    if (!b) continue;
    b->gravity = !b->rb->use_gravity;  // marks it stale, so the next line applies the new value
    impl_->apply_body_settings(*b);
  }
}

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    log::warning("ignore_layer_collision: layers ", a, " and ", b, " are not both in 0..31");
    return;
  }
  auto& m = impl_->collide_masks;
  const bool collides = !ignore;
  // Returns when the pair is already in the wanted state, since re-adding everything below is
  // costly.
  if (((m[a] >> b) & 1u) == static_cast<unsigned>(collides)) return;
  if (ignore) {
    // Both halves are changed together; the pair filter tests one direction only. For layers 3 and
    // 5, bit 5 of m[3] and bit 3 of m[5] are cleared.
    m[a] &= ~(1u << b);
    m[b] &= ~(1u << a);
  } else {
    m[a] |= 1u << b;
    m[b] |= 1u << a;
  }
  // Bullet keeps pairs it has found; re-adding everything lets the new matrix decide.
  for (auto& p : impl_->proxies)
    if (p && p->object) impl_->replace(*p);
  // Bodies store the union of their children's masks, so they need a rebuild to take up the new
  // matrix. This also covers the colliders inside compounds, which the loop above leaves out.
  for (auto& body : impl_->bodies)
    if (body) impl_->rebuild_body(*body);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->collide_masks[a] >> b) & 1u;
}

bool PhysicsWorld::raycast(Vector3 origin, Vector3 direction, float max_distance, RaycastHit& out, int layer_mask,
                           QueryTriggers triggers) const {
  // Only components added since the last sync are brought up to date. Other moved transforms are
  // seen after the next step or sync_transforms().
  impl_->sync_recent();
  return impl_->raycast(origin, direction, max_distance, layer_mask, triggers, &out, nullptr);
}

bool PhysicsWorld::raycast(const Ray& ray, float max_distance, RaycastHit& out, int layer_mask,
                           QueryTriggers triggers) const {
  return raycast(ray.origin, ray.direction, max_distance, out, layer_mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(Vector3 origin, Vector3 direction, float max_distance,
                                                  int layer_mask, QueryTriggers triggers) const {
  std::vector<RaycastHit> hits;
  impl_->sync_recent();
  impl_->raycast(origin, direction, max_distance, layer_mask, triggers, nullptr, &hits);
  return hits;
}

void PhysicsWorld::add_collider(Collider& c) { impl_->add_collider(c); }
void PhysicsWorld::remove_collider(Collider& c) { impl_->remove_collider(c); }
void PhysicsWorld::add_body(Rigidbody& rb) { impl_->add_body(rb); }
void PhysicsWorld::remove_body(Rigidbody& rb) { impl_->remove_body(rb); }

std::size_t PhysicsWorld::collider_count() const {
  // Removed colliders leave null slots until compact(), so the size of the vector may be too
  // large.
  return static_cast<std::size_t>(std::count_if(impl_->proxies.begin(), impl_->proxies.end(),
                                                [](const auto& p) { return p != nullptr; }));
}

std::size_t PhysicsWorld::body_count() const {
  return static_cast<std::size_t>(
      std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b != nullptr; }));
}

}  // namespace engine
