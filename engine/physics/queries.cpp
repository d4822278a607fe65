// Ray queries. Rays are clipped to the bounds of everything registered, so an
// unlimited ray costs no more than one across the scene.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/detail/bullet_world.h"

namespace engine::physics_detail {

namespace {

/// Clips the ray's [0, max_distance] to a box; false when it misses it.
bool clip(Vector3 origin, Vector3 dir, float max_distance, const btVector3& lo, const btVector3& hi, float& t0,
          float& t1) {
  // Each axis gives the distances at which the ray enters and leaves the box's slab, and [t0, t1]
  // shrinks to the overlap. From x = 0 along +x with a box spanning 5 to 7 and max_distance 100,
  // the result is [5, 7]. An origin inside the box keeps t0 at 0.
  t0 = 0.0f;
  t1 = max_distance;
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  for (int axis = 0; axis < 3; ++axis) {
    // Running parallel to this slab, the ray has no usable crossing distance and the division
    // below could yield infinity or NaN, so only the origin's position decides.
    if (std::fabs(d[axis]) < 1e-12f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
      continue;
    }
    float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
    // A negative direction meets the hi face first, so the two distances trade places.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// A hit as Bullet reports it: fraction runs from 0 to 1 along the clipped segment, not from the
// caller's origin, and triangle indexes the built mesh, or is -1 where there is none.
struct Candidate {
  Proxy* proxy = nullptr;
  float fraction = 1.0f;
  btVector3 normal;
  int triangle = -1;
};

/// Collects the nearest hit, or the nearest hit of each collider.
struct RayQuery final : btCollisionWorld::RayResultCallback {
  RayQuery(std::uint32_t mask, bool triggers, bool all) : mask(mask), triggers(triggers), all(all) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // the closer of Bullet's convex casts
  }
  std::uint32_t mask;
  bool triggers;
  bool all;
  Candidate nearest;            // when not all
  std::vector<Candidate> hits;  // when all

  // Applied per collider, because a body that passes needsCollision may still carry colliders on
  // layers outside the mask.
  bool takes(const Proxy& p) const { return p.built.shape && (mask & p.layer_bit()) && (triggers || !p.trigger); }

  // Coarse filter run before an object's shape is tested. A body passes if it is solid and shares
  // at least one layer with the mask; addSingleResult then judges the collider actually hit.
  bool needsCollision(btBroadphaseProxy* bp) const override {
    auto* o = static_cast<const btCollisionObject*>(bp->m_clientObject);
    if (const Body* b = Impl::body_of(o)) return b->solid() && (b->layer_bits & mask);
    const Proxy* p = Impl::proxy_of(o);
    return p && takes(*p);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btCollisionObject* o = r.m_collisionObject;
    const bool compound = Impl::body_of(o) != nullptr;
    // For a body this index selects the collider that was hit; for a lone collider it is the
    // triangle. That is why the candidate of a body stores -1 as its triangle.
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Proxy* p = Impl::collider_at(o, compound ? index : -1);
    // Returning the fraction unchanged keeps the ray at its present length, so a filtered collider
    // does not hide what lies behind it.
    if (!p || !takes(*p)) return m_closestHitFraction;
    Candidate c{p, r.m_hitFraction,
                normal_in_world ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal,
                compound ? -1 : index};
    // Here the ray is not shortened, so Bullet goes on to farther objects. A collider reported at
    // 0.6 and then at 0.4 keeps one entry, with 0.4.
    if (all) {
      auto it = std::find_if(hits.begin(), hits.end(), [&](const Candidate& h) { return h.proxy == p; });
      if (it == hits.end()) hits.push_back(c);
      else if (c.fraction < it->fraction) *it = c;
      return m_closestHitFraction;
    }
    // No comparison is needed: Bullet reports hits below m_closestHitFraction, and lowering it
    // here shortens the rest of the search.
    nearest = c;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    return r.m_hitFraction;
  }
};

// Blends the three corner uvs by the point's barycentric weights. The corners are moved to world
// space first because the point is in world space. A mesh without uvs or an index outside the
// triangles gives (0, 0).
Vector2 mesh_uv(const Proxy& p, int triangle, Vector3 point) {
  const MeshData& m = *p.built.mesh;
  if (m.uvs.empty() || triangle < 0 || static_cast<std::size_t>(triangle) * 3 + 2 >= m.indices.size()) return {};
  const btTransform& pose = p.object->getWorldTransform();
  int idx[3];
  Vector3 v[3];
  for (int k = 0; k < 3; ++k) {
    idx[k] = m.indices[static_cast<std::size_t>(triangle) * 3 + k];
    const btScalar* xyz = &m.vertices[static_cast<std::size_t>(idx[k]) * 3];
    v[k] = from_bt(pose * btVector3(xyz[0], xyz[1], xyz[2]));
  }
  // Barycentric weights of the point in the triangle.
  const Vector3 e0 = v[1] - v[0], e1 = v[2] - v[0], e2 = point - v[0];
  const float d00 = dot(e0, e0), d01 = dot(e0, e1), d11 = dot(e1, e1), d20 = dot(e2, e0), d21 = dot(e2, e1);
  const float denom = d00 * d11 - d01 * d01;
  // A triangle with almost no area has no stable weights, so the first corner's uv stands for all
  // of it.
  if (std::fabs(denom) < 1e-20f) return m.uvs[static_cast<std::size_t>(idx[0])];
  const float wb = (d11 * d20 - d01 * d21) / denom, wc = (d00 * d21 - d01 * d20) / denom, wa = 1.0f - wb - wc;
  return m.uvs[static_cast<std::size_t>(idx[0])] * wa + m.uvs[static_cast<std::size_t>(idx[1])] * wb +
         m.uvs[static_cast<std::size_t>(idx[2])] * wc;
}

// The second component of size is the extent along z. A local x of 25 on a terrain of size x 100
// gives u = 0.25; a zero size gives 0 instead of a division by zero.
Vector2 terrain_uv(const Proxy& p, Vector3 point) {
  const auto& t = static_cast<const TerrainCollider&>(*p.collider);
  const Vector3 local = t.transform().inverse_transform_point(point);
  return {t.size.x != 0 ? local.x / t.size.x : 0.0f, t.size.y != 0 ? local.z / t.size.y : 0.0f};
}

}  // namespace

void Impl::list_for_rays(Proxy& p) {
  std::vector<Proxy*>& list = ray_objects[p.trigger ? 1 : 0][static_cast<std::size_t>(p.layer)];
  // The proxy remembers its list and slot, so unlisting works without a search and still finds the
  // right list after trigger or layer has changed. A listed proxy must be unlisted before it is
  // listed again.
  p.ray_list = &list;
  p.ray_slot = list.size();
  list.push_back(&p);
}

void Impl::unlist_for_rays(Proxy& p) {
  if (!p.ray_list) return;
  std::vector<Proxy*>& list = *p.ray_list;
  // The last entry fills the gap and learns its new slot: removing A from A, B, C leaves C, B with
  // C at slot 0. List order is therefore not kept.
  list[p.ray_slot] = list.back();
  list[p.ray_slot]->ray_slot = p.ray_slot;
  list.pop_back();
  p.ray_list = nullptr;
}

void Impl::count_body_for_rays(Body& b, bool in) {
  // The bits counted on entry are stored, so leaving subtracts exactly those even if the body's
  // layers or solidity changed in between.
  if (in) b.ray_bits = b.solid() ? b.layer_bits : 0u;
  // Clearing the lowest set bit each round visits the set layers only; adding ~0u is minus one in
  // 32-bit unsigned arithmetic.
  for (std::uint32_t bits = b.ray_bits; bits; bits &= bits - 1)
    ray_bodies[static_cast<std::size_t>(std::countr_zero(bits))] += in ? 1u : ~0u;
  if (!in) b.ray_bits = 0;
}

// Returns 0, 1, or 2 for "possibly several". solo is meaningful only when the result is 1.
int Impl::ray_candidates(std::uint32_t mask, bool triggers, Proxy*& solo) const {
  int n = 0;
  solo = nullptr;
  for (std::uint32_t bits = mask; bits; bits &= bits - 1) {
    const auto layer = static_cast<std::size_t>(std::countr_zero(bits));
    // solo can name a listed proxy but not a body, so one body on a wanted layer is enough to
    // require the full ray test.
    if (ray_bodies[layer]) return 2;
    for (int kind = 0; kind < (triggers ? 2 : 1); ++kind) {
      const std::vector<Proxy*>& list = ray_objects[static_cast<std::size_t>(kind)][layer];
      n += static_cast<int>(std::min<std::size_t>(list.size(), 2));
      if (n > 1) return 2;
      if (!list.empty()) solo = list.front();
    }
  }
  return n;
}

// A non-null `all` selects the mode that gathers one hit per collider; otherwise `nearest` must be
// valid, and it is left untouched on a miss. `all` is emptied even when the ray is rejected.
bool Impl::raycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask, QueryTriggers q,
                   RaycastHit* nearest, std::vector<RaycastHit>* all) {
  if (all) all->clear();
  const Vector3 dir = direction.normalized();
  if (!finite(origin) || !finite(dir) || dir.sqr_magnitude() == 0.0f || std::isnan(max_distance) || max_distance <= 0)
    return false;
  btVector3 lo, hi;
  broadphase.getBroadphaseAabb(lo, hi);
  const btVector3 margin(1, 1, 1);
  float t0, t1;
  // With a scene spanning 0 to 10 on x, the margin makes it -1 to 11, so a ray from x = -100 along
  // +x becomes the segment from t0 = 99 to t1 = 111. The margin also keeps surfaces on the edge of
  // the bounds off the segment's ends.
  if (!clip(origin, dir, std::min(max_distance, std::numeric_limits<float>::max()), lo - margin, hi + margin, t0, t1))
    return false;
  if (t1 - t0 < 1e-6f) return false;
  RayQuery query(static_cast<std::uint32_t>(layer_mask), q == QueryTriggers::collide, all != nullptr);
  const btVector3 from = to_bt(origin + dir * t0), to = to_bt(origin + dir * t1);
  Proxy* solo = nullptr;
  const int candidates = ray_candidates(query.mask, query.triggers, solo);
  if (candidates == 0) return false;
  if (candidates == 1) {
    // The very test the broadphase would run on that object, on the same
    // segment: the same hit, bit for bit, without walking past every body.
    btCollisionObject* o = solo->object.get();
    // The full ray test asks this filter itself; rayTestSingle does not, so it has to be asked
    // here.
    if (query.needsCollision(o->getBroadphaseHandle())) {
      btTransform from_pose = btTransform::getIdentity(), to_pose = btTransform::getIdentity();
      from_pose.setOrigin(from);
      to_pose.setOrigin(to);
      btCollisionWorld::rayTestSingle(from_pose, to_pose, o, o->getCollisionShape(), o->getWorldTransform(), query);
    }
  } else {
    dynamics.rayTest(from, to, query);
  }

  auto fill = [&](const Candidate& c, RaycastHit& h) {
    h = RaycastHit{};
    // Undoes the clipping: with t0 = 99 and t1 = 111, a fraction of 0.25 is a distance of 102 from
    // the caller's origin.
    h.distance = t0 + c.fraction * (t1 - t0);
    h.point = origin + dir * h.distance;
    h.normal = from_bt(c.normal).normalized();
    h.collider = c.proxy->collider;
    h.game_object = &h.collider->game_object();
    h.rigidbody = c.proxy->body ? c.proxy->body->rb : nullptr;
    if (const MeshData* m = c.proxy->built.mesh.get()) {
      h.texture_coord = mesh_uv(*c.proxy, c.triangle, h.point);
      // Triangles dropped while building shift the later ones down, so the built index is mapped
      // back to the caller's numbering.
      if (c.triangle >= 0 && static_cast<std::size_t>(c.triangle) < m->source_triangles.size())
        h.triangle_index = m->source_triangles[static_cast<std::size_t>(c.triangle)];
    } else if (c.proxy->built.terrain) {
      h.texture_coord = terrain_uv(*c.proxy, h.point);
    }
  };
  if (!all) {
    if (!query.nearest.proxy) return false;
    fill(query.nearest, *nearest);
    return true;
  }
  for (const Candidate& c : query.hits) fill(c, all->emplace_back());
  // Hits arrive in the order Bullet visits objects, so they are sorted by distance; equal
  // distances keep that order.
  std::stable_sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return !all->empty();
}

}  // namespace engine::physics_detail
