// Trigger overlaps and collision contacts after each step, compared with the
// previous step's to give enter, stay and exit callbacks.
//
// Triggers take no part in the simulation: each step every trigger asks
// Bullet what overlaps it, against any collider, static ones included. When
// neither side of a pair has moved since the last step, the last answer stands
// (a water volume over a large terrain is not re-tested every step).
// Collisions come from Bullet's contact manifolds, and from the character
// motors standing on their ground (the motor step found those).
//
// A collider that is disabled while overlapping gets no callbacks of its own;
// the other side receives the exit at the next step (with the disabled
// collider as argument). When the collider was destroyed, that exit is
// dropped: there is no collider left to pass.
#include <algorithm>

#include "engine/physics/detail/bullet_world.h"

namespace engine::physics_detail {

namespace {

constexpr float kTouchDistance = 0.01f;  // units; contact points farther apart do not count

Pair ordered(Proxy* x, Proxy* y) { return x->id < y->id ? Pair{x, y} : Pair{y, x}; }

bool contains(const std::vector<Pair>& sorted, const Pair& key) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key);
  return it != sorted.end() && it->same(key);
}

void sort_unique(std::vector<Pair>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.same(y); }), v.end());
}

/// Everything that overlaps one trigger.
struct TriggerQuery final : btCollisionWorld::ContactResultCallback {
  TriggerQuery(const Impl& impl, Proxy& trigger, const std::vector<Pair>& previous, std::vector<Pair>& out)
      : impl(impl), trigger(trigger), previous(previous), out(out), trigger_moved(trigger.moved_step == impl.step) {}

  const Impl& impl;
  Proxy& trigger;
  const std::vector<Pair>& previous;
  std::vector<Pair>& out;
  bool trigger_moved;

  bool meets(const Proxy& other) const {
    return &other != &trigger && other.built.shape && !(trigger.body && other.body == trigger.body) &&
           impl.layer_pair_ok(trigger, other);
  }
  /// Neither side moved: the pair overlaps now exactly when it did before.
  void keep(Proxy& other) const {
    Pair key = ordered(&trigger, &other);
    if (contains(previous, key)) out.push_back(key);
  }

  bool needsCollision(btBroadphaseProxy* bp) const override {
    auto* o = static_cast<const btCollisionObject*>(bp->m_clientObject);
    if (Body* b = Impl::body_of(o)) {
      if (!b->solid() || b == trigger.body || !(impl.collide_mask(trigger.layer) & b->layer_bits)) return false;
      if (trigger_moved || b->moved_step == impl.step) return true;
      for (Proxy* c : b->children)
        if (meets(*c)) keep(*c);
      return false;
    }
    Proxy* p = Impl::proxy_of(o);
    if (!p || !meets(*p)) return false;
    if (trigger_moved || p->moved_step == impl.step) return true;
    keep(*p);
    return false;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0) return 0;  // close, not overlapping
    const bool first_is_trigger = w0->getCollisionObject() == trigger.object.get();
    Proxy* other = Impl::collider_at(first_is_trigger ? w1->getCollisionObject() : w0->getCollisionObject(),
                                     first_is_trigger ? index1 : index0);
    if (other && meets(*other)) out.push_back(ordered(&trigger, other));
    return 0;
  }
};

}  // namespace

void Impl::find_triggers(std::vector<Pair>& out) {
  for (auto& owned : proxies) {
    if (!owned || !owned->trigger || !owned->object) continue;
    TriggerQuery query(*this, *owned, trigger_pairs, out);
    dynamics.contactTest(owned->object.get(), query);
  }
  sort_unique(out);
}

void Impl::find_collisions(std::vector<Pair>& out, std::vector<RawContact>& raw) {
  found.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      Proxy* p0 = collider_at(m->getBody0(), pt.m_index0);
      Proxy* p1 = collider_at(m->getBody1(), pt.m_index1);
      if (!p0 || !p1 || p0 == p1 || !layer_pair_ok(*p0, *p1)) continue;
      // Bullet's normal points from body 1 towards body 0.
      RawContact c{from_bt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), from_bt(pt.m_normalWorldOnB),
                   pt.getDistance()};
      if (p0->id > p1->id) {
        std::swap(p0, p1);
        c.normal_on_b = -c.normal_on_b;
      }
      found.push_back({{p0, p1}, c, static_cast<std::uint32_t>(found.size())});
    }
  }
  for (const GroundContact& g : ground_contacts) {
    Proxy *p0 = g.motor, *p1 = g.ground;
    RawContact c = g.contact;
    if (p0->id > p1->id) {
      std::swap(p0, p1);
      c.normal_on_b = -c.normal_on_b;
    }
    found.push_back({{p0, p1}, c, static_cast<std::uint32_t>(found.size())});
  }
  ground_contacts.clear();
  // By pair, and in the order found within a pair: a stable sort, without
  // the buffer std::stable_sort would allocate.
  auto by_pair = [](const Found& x, const Found& y) { return x.pair < y.pair; };
  if (!std::is_sorted(found.begin(), found.end(), by_pair))
    std::sort(found.begin(), found.end(), [&](const Found& x, const Found& y) {
      return by_pair(x, y) || (!by_pair(y, x) && x.order < y.order);
    });
  for (const Found& f : found) {
    if (out.empty() || !out.back().same(f.pair)) {
      out.push_back(f.pair);
      out.back().first_contact = static_cast<std::uint32_t>(raw.size());
    }
    raw.push_back(f.contact);
    ++out.back().contact_count;
  }
}

void Impl::detect_and_deliver() {
  // Proxies retired before this point are in the previous lists only; they are
  // freed once their exits are out.
  std::vector<std::unique_ptr<Proxy>> leaving = std::move(retired);
  retired.clear();
  std::vector<Pair>& triggers = step_triggers;
  std::vector<Pair>& collisions = step_collisions;
  triggers.clear();
  collisions.clear();
  step_contacts.clear();
  if (trigger_count) find_triggers(triggers);
  find_collisions(collisions, step_contacts);
  in_step = false;

  for (auto* list : {&trigger_pairs, &collision_pairs})
    for (Pair& p : *list) p.a->listed = p.b->listed = false;
  for (auto* list : {&triggers, &collisions})
    for (Pair& p : *list) p.a->listed = p.b->listed = true;

  // The last step's lists move aside for delivery and this step's take their
  // place (copies into storage kept from earlier steps).
  last_triggers.swap(trigger_pairs);
  last_collisions.swap(collision_pairs);
  trigger_pairs.assign(triggers.begin(), triggers.end());
  collision_pairs.assign(collisions.begin(), collisions.end());
  contacts.swap(step_contacts);

  delivering = true;
  deliver_triggers(last_triggers, triggers);
  deliver_collisions(last_collisions, collisions);
  delivering = false;
}

// --- delivery ----------------------------------------------------------------------------------

namespace {

enum class Event { enter, stay, exit };

/// Delivery reads both sides of each pair, whose records, colliders, objects
/// and components lie scattered over the heap, each found through the one
/// before: this starts loading them a few pairs ahead, one link per stage (the
/// records eight pairs ahead, colliders and objects six, the objects'
/// component lists four, the components two), so each stage reads only what
/// an earlier one asked for and the callbacks wait on memory less. Only loads
/// are started; a collider that has left reads nothing of its object.
void prefetch_pairs(const std::vector<Pair>& pairs, std::size_t j) {
  auto sides = [&](std::size_t ahead, auto&& f) {
    if (j + ahead < pairs.size()) {
      f(*pairs[j + ahead].a);
      f(*pairs[j + ahead].b);
    }
  };
  sides(8, [](const Proxy& p) { __builtin_prefetch(&p); });
  sides(6, [](const Proxy& p) {
    __builtin_prefetch(p.collider);
    __builtin_prefetch(p.game_object);
  });
  sides(4, [](const Proxy& p) {
    if (p.registered) __builtin_prefetch(p.game_object->components().data());
  });
  sides(2, [](const Proxy& p) {
    if (p.registered)
      for (const auto& c : p.game_object->components()) __builtin_prefetch(c.get());
  });
}

/// Walks two sorted pair lists and hands each pair its event, in pair order.
template <class F>
void for_each_event(const std::vector<Pair>& previous, const std::vector<Pair>& current, F&& f) {
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    prefetch_pairs(current, j);
    if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
      f(Event::exit, previous[i++]);
    } else if (i == previous.size() || current[j] < previous[i]) {
      f(Event::enter, current[j++]);
    } else {
      f(Event::stay, current[j]);
      ++i;
      ++j;
    }
  }
}

/// The collider behind a proxy if it still exists (registered or not).
Collider* alive(const Proxy& p) { return static_cast<Collider*>(HandleTable::resolve(p.handle)); }

Vector3 velocity_of(const Proxy& p) {
  if (!p.registered) return {};
  return p.body ? p.body->pre_step_velocity : p.motor_velocity;
}

}  // namespace

/// Calls `call(component)` on every component of the receiver's object and,
/// when different, of its body's object; each call is guarded and skipped once
/// its component is gone.
template <class F>
static void send(Impl& impl, const Proxy& receiver, const char* callback, F&& call) {
  if (!receiver.registered || !alive(receiver)) return;
  GameObject& own = *receiver.game_object;
  Handle targets[2] = {own.handle(), {}};
  if (receiver.body && &receiver.body->rb->game_object() != &own) targets[1] = receiver.body->rb->game_object().handle();
  for (Handle h : targets) {
    auto* target = static_cast<GameObject*>(HandleTable::resolve(h));
    if (!target) continue;
    std::vector<Handle>& handles = impl.receivers;
    handles.clear();
    for (auto& c : target->components()) handles.push_back(c->handle());
    for (std::size_t k = 0; k < handles.size(); ++k) {
      auto* c = static_cast<Component*>(HandleTable::resolve(handles[k]));
      if (!c) continue;
      impl.world.guarded(*c, callback, [&] { call(*c); });
      if (!receiver.registered) return;  // the callback disabled it: no more callbacks for it
    }
  }
}

void Impl::deliver_triggers(const std::vector<Pair>& previous, const std::vector<Pair>& current) {
  static constexpr const char* names[] = {"on_trigger_enter", "on_trigger_stay", "on_trigger_exit"};
  for_each_event(previous, current, [&](Event e, const Pair& pair) {
    const Proxy* sides[2][2] = {{pair.a, pair.b}, {pair.b, pair.a}};
    for (auto& side : sides) {
      const Proxy* self = side[0];  // not a structured binding: clang 14 cannot capture one
      const Proxy* other = side[1];
      Collider* argument = alive(*other);
      if (!argument) continue;
      send(*this, *self, names[static_cast<int>(e)], [&](Component& c) {
        Collider* still = alive(*other);
        if (!still) return;
        if (e == Event::enter) c.on_trigger_enter(*still);
        else if (e == Event::stay) c.on_trigger_stay(*still);
        else c.on_trigger_exit(*still);
      });
    }
  });
}

void Impl::deliver_collisions(const std::vector<Pair>& previous, const std::vector<Pair>& current) {
  static constexpr const char* names[] = {"on_collision_enter", "on_collision_stay", "on_collision_exit"};
  Collision& collision = this->collision;
  for_each_event(previous, current, [&](Event e, const Pair& pair) {
    for (int side = 0; side < 2; ++side) {
      const Proxy& self = side == 0 ? *pair.a : *pair.b;
      const Proxy& other = side == 0 ? *pair.b : *pair.a;
      Collider* other_collider = alive(other);
      if (!other_collider || !self.registered) continue;
      collision.other_name = other.game_object->name();
      collision.relative_velocity = velocity_of(other) - velocity_of(self);
      collision.contacts.clear();
      if (e != Event::exit) {
        const float sign = side == 0 ? 1.0f : -1.0f;
        for (std::uint32_t k = 0; k < pair.contact_count; ++k) {
          const RawContact& rc = contacts[pair.first_contact + k];
          collision.contacts.push_back({rc.point, rc.normal_on_b * sign, rc.separation, self.collider, other_collider});
        }
      }
      send(*this, self, names[static_cast<int>(e)], [&](Component& c) {
        // Read again for each call: an earlier callback may have destroyed parts of the other side.
        collision.collider = alive(other);
        if (!collision.collider) return;
        collision.game_object = &collision.collider->game_object();
        collision.rigidbody = other.registered && other.body ? other.body->rb : nullptr;
        if (e == Event::enter) c.on_collision_enter(collision);
        else if (e == Event::stay) c.on_collision_stay(collision);
        else c.on_collision_exit(collision);
      });
    }
  });
}

}  // namespace engine::physics_detail
