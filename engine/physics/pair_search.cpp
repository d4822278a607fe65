// The broadphase update of a moved collider of the still group (statics,
// triggers, motors: everything but solid dynamic bodies), with Bullet's pair
// search done for less where that cannot change what it finds.
//
// When such a collider's box leaves the one its broadphase leaf keeps, Bullet
// walks both of its trees for every leaf the new box overlaps and offers each
// pair to the pair cache. The pair filter keeps only pairs with a moving-group
// proxy (a solid dynamic body), and Bullet counts every offer (m_newpairs).
// That count is read once, by the pair clean-up of the next broadphase pass,
// as min(pairs, max(count, a tenth of the pairs)): once it has reached the
// pairs there are, it stays there (every pair added is an offer counted), and
// more offers change nothing. From then on the walk is needed only for pairs
// with a moving proxy: those are found from a grid of the moving proxies'
// leaf boxes, and when at most one overlaps (so the order of offers cannot
// differ) it is offered alone. In every other case the walk runs as Bullet's
// own, with the same offers in the same order.
#include <algorithm>
#include <cmath>

#include "engine/physics/detail/bullet_world.h"

namespace engine::physics_detail {

namespace {

/// Bullet's offer of one pair from its trees, as its own tree walk makes it.
struct Offer final : btDbvt::ICollide {
  explicit Offer(btDbvtBroadphase& b) : broadphase(b) {}
  btDbvtBroadphase& broadphase;
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data), static_cast<btDbvtProxy*>(b->data));
    ++broadphase.m_newpairs;
  }
};

bool finite(const btDbvtVolume& v) {
  const btVector3 &lo = v.Mins(), &hi = v.Maxs();
  return std::isfinite(lo.x()) && std::isfinite(lo.y()) && std::isfinite(lo.z()) && std::isfinite(hi.x()) &&
         std::isfinite(hi.y()) && std::isfinite(hi.z());
}

bool same(const btDbvtVolume& a, const btDbvtVolume& b) { return a.Mins() == b.Mins() && a.Maxs() == b.Maxs(); }

bool finite(const btTransform& t) {
  const btMatrix3x3& m = t.getBasis();
  const btVector3& o = t.getOrigin();
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(m[i].x()) || !std::isfinite(m[i].y()) || !std::isfinite(m[i].z()) || !std::isfinite(o[i]))
      return false;
  return true;
}

}  // namespace

bool MovingGrid::cells(const btDbvtVolume& v, int& x0, int& z0, int& x1, int& z1) {
  const btVector3 &lo = v.Mins(), &hi = v.Maxs();
  const float limit = kCell * 1e6f;  // beyond it, a box is "big" (and float cells lose their meaning)
  if (!(lo.x() > -limit && lo.z() > -limit && hi.x() < limit && hi.z() < limit)) return false;
  x0 = static_cast<int>(std::floor(lo.x() / kCell));
  z0 = static_cast<int>(std::floor(lo.z() / kCell));
  x1 = static_cast<int>(std::floor(hi.x() / kCell));
  z1 = static_cast<int>(std::floor(hi.z() / kCell));
  return static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) <= kMaxCells;
}

void MovingGrid::rebuild(const std::vector<std::unique_ptr<Body>>& bodies) {
  entries.clear();
  big.clear();
  usable = true;
  for (const auto& b : bodies) {
    if (!b || !b->in_world) continue;
    auto* proxy = static_cast<btDbvtProxy*>(b->rigid->getBroadphaseHandle());
    if (!proxy || !(proxy->m_collisionFilterGroup & kMovingGroup)) continue;
    const btDbvtVolume& v = proxy->leaf->volume;
    if (!finite(v)) usable = false;  // a tree walk over such a box answers as it will: leave it to Bullet
    int x0, z0, x1, z1;
    if (!cells(v, x0, z0, x1, z1)) {
      big.push_back(proxy);
      continue;
    }
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) entries.push_back({key(x, z), proxy});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.cell != b.cell ? a.cell < b.cell : a.proxy->m_uniqueId < b.proxy->m_uniqueId; });
}

int MovingGrid::overlapping(const btDbvtVolume& v, btDbvtProxy*& first) const {
  int n = 0;
  first = nullptr;
  auto take = [&](btDbvtProxy* p) {
    if (p == first || !Intersect(p->leaf->volume, v)) return;
    if (n == 0) first = p;
    ++n;
  };
  for (btDbvtProxy* p : big) {
    take(p);
    if (n > 1) return n;
  }
  int x0, z0, x1, z1;
  if (!cells(v, x0, z0, x1, z1)) return 2;  // a big box: let Bullet walk
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      const std::uint64_t k = key(x, z);
      auto it = std::lower_bound(entries.begin(), entries.end(), k, [](const Entry& e, std::uint64_t c) { return e.cell < c; });
      for (; it != entries.end() && it->cell == k; ++it) {
        take(it->proxy);
        if (n > 1) return n;
      }
    }
  return n;
}

void Impl::update_still_aabb(btCollisionObject& o) {
  auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
  const bool still = proxy && !(proxy->m_collisionFilterGroup & kMovingGroup);
  const bool cut = still && broadphase.m_newpairs >= broadphase.m_paircache->getNumOverlappingPairs() &&
             finite(o.getWorldTransform());
  if (cut && moving_grid.epoch != moving_epoch) {
    moving_grid.rebuild(bodies);
    moving_grid.epoch = moving_epoch;
  }
  if (!cut || !moving_grid.usable) {
    dynamics.updateSingleAabb(&o);
    if (!still) moving_changed();
    return;
  }
  // Bullet's update with its walk held back: the tree, the stage lists and
  // the counters change as they always do.
  const bool was_fixed = proxy->stage == btDbvtBroadphase::STAGECOUNT;
  const btDbvtVolume before = proxy->leaf->volume;
  broadphase.m_deferedcollide = true;
  dynamics.updateSingleAabb(&o);
  broadphase.m_deferedcollide = false;
  // Bullet walks exactly when the leaf moved sets or took a new box.
  const btDbvtVolume& now = proxy->leaf->volume;
  if (!was_fixed && same(before, now)) return;
  btDbvtProxy* other = nullptr;
  if (finite(now) && moving_grid.overlapping(now, other) <= 1) {
    if (other) {
      broadphase.m_paircache->addOverlappingPair(other, proxy);
      ++broadphase.m_newpairs;
    }
    return;
  }
  Offer offer(broadphase);
  broadphase.m_sets[1].collideTTpersistentStack(broadphase.m_sets[1].m_root, proxy->leaf, offer);
  broadphase.m_sets[0].collideTTpersistentStack(broadphase.m_sets[0].m_root, proxy->leaf, offer);
}

}  // namespace engine::physics_detail
