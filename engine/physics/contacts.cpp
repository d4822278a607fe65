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
#include <iterator>

#include "engine/core/registry.h"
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
  auto add = [this](Proxy* p0, Proxy* p1, std::uint64_t id0, std::uint64_t id1, RawContact c) {
    if (id0 > id1) {
      std::swap(p0, p1);
      std::swap(id0, id1);
      c.normal_on_b = -c.normal_on_b;
    }
    found.push_back({{p0, p1}, id0, id1, c, static_cast<std::uint32_t>(found.size())});
  };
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
      add(p0, p1, p0->id, p1->id,
          {from_bt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), from_bt(pt.m_normalWorldOnB),
           pt.getDistance()});
    }
  }
  const std::size_t from_bullet = found.size();
  for (const GroundContact& g : ground_contacts) add(g.motor, g.ground, g.motor_id, g.ground_id, g.contact);
  ground_contacts.clear();
  // By pair, and in the order found within a pair: each part sorted on its
  // own (the motors' usually are already) and the two merged, the first
  // part's first on a tie, which is the order found. No buffer is allocated.
  const auto middle = found.begin() + static_cast<std::ptrdiff_t>(from_bullet);
  if (!std::is_sorted(found.begin(), middle)) std::sort(found.begin(), middle);
  if (!std::is_sorted(middle, found.end())) std::sort(middle, found.end());
  const std::vector<Found>* sorted = &found;
  if (middle != found.begin() && middle != found.end() && !(middle[-1] < middle[0])) {
    found_merged.clear();
    std::merge(found.begin(), middle, middle, found.end(), std::back_inserter(found_merged));
    sorted = &found_merged;
  }
  for (const Found& f : *sorted) {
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

  // Delivery marks both sides of each pair of this step's lists as it visits
  // it (so no pass of its own reads every record); until it is through, any
  // collider removed is kept for its exits anyway.
  lists_step = step;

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

void Listeners::refresh(const GameObject& o) {
  if (object == o.handle() && added == o.components_added()) return;
  object = o.handle();
  added = o.components_added();
  callbacks = 0;
  entries.clear();
  for (const auto& c : o.components()) {
    const TypeInfo* type = c->type_info();
    const std::uint8_t bits = type ? type->contact_callbacks : 0x3f;  // an unregistered type may override any
    if (!bits) continue;
    entries.push_back({c->handle(), c.get(), bits});
    callbacks |= bits;
  }
}

namespace {

enum class Event { enter, stay, exit };

/// The TypeInfo::contact_callbacks bit of an event, of a trigger or a collision.
std::uint8_t callback_bit(bool collision, Event e) {
  return static_cast<std::uint8_t>(1u << ((collision ? 3 : 0) + static_cast<int>(e)));
}

/// Delivery reads both sides of each pair, whose records, objects and
/// listening components lie scattered over the heap, each found through the
/// one before: this starts loading them a few pairs ahead, one link per stage
/// (the records eight pairs ahead, the objects and the listener lists six, the
/// listening components four), so each stage reads only what an earlier one
/// asked for and the callbacks wait on memory less. Only loads are started; a
/// collider that has left reads nothing of its object.
void prefetch_pairs(const std::vector<Pair>& pairs, std::size_t j) {
  auto sides = [&](std::size_t ahead, auto&& f) {
    if (j + ahead < pairs.size()) {
      f(*pairs[j + ahead].a);
      f(*pairs[j + ahead].b);
    }
  };
  sides(8, [](const Proxy& p) { prefetch_line(&p); });
  sides(6, [](const Proxy& p) {
    if (!p.registered) return;
    prefetch_line(p.game_object);
    prefetch_line(&p.game_object->components());  // beside the count of components added
    prefetch_line(p.listeners[0].entries.data());
  });
  sides(4, [](const Proxy& p) {
    if (p.registered)
      for (const Listeners::Entry& e : p.listeners[0].entries) prefetch_line(e.component);
  });
}

/// Walks two sorted pair lists and hands each pair its event, in pair order;
/// marks the sides of each pair of `current` as listed in `step`.
template <class F>
void for_each_event(const std::vector<Pair>& previous, const std::vector<Pair>& current, std::uint64_t step, F&& f) {
  std::size_t i = 0, j = 0;
  while (i < previous.size() || j < current.size()) {
    prefetch_pairs(current, j);
    if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
      f(Event::exit, previous[i++]);
      continue;
    }
    current[j].a->listed_in = current[j].b->listed_in = step;
    if (i == previous.size() || current[j] < previous[i]) {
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
/// when different, of its body's object that overrides the callback (`bit`);
/// `prepare()` runs once, before the first call. Each call is guarded and
/// skipped once its component is gone. An object's listeners are brought up
/// to date as its turn comes, so a component added by an earlier callback to
/// the body's object hears this one too.
template <class Prepare, class F>
static void send(Impl& impl, Proxy& receiver, std::uint8_t bit, const char* callback, Prepare&& prepare, F&& call) {
  if (!receiver.registered || !alive(receiver)) return;
  GameObject& own = *receiver.game_object;
  Handle targets[2] = {own.handle(), {}};
  if (receiver.body && &receiver.body->rb->game_object() != &own) targets[1] = receiver.body->rb->game_object().handle();
  bool prepared = false;
  for (std::size_t k = 0; k < 2; ++k) {
    auto* target = static_cast<GameObject*>(HandleTable::resolve(targets[k]));
    if (!target) continue;
    Listeners& listeners = receiver.listeners[k];
    listeners.refresh(*target);
    if (!(listeners.callbacks & bit)) continue;
    for (std::size_t i = 0; i < listeners.entries.size(); ++i) {
      const Listeners::Entry entry = listeners.entries[i];
      if (!(entry.callbacks & bit)) continue;
      auto* c = static_cast<Component*>(HandleTable::resolve(entry.handle));
      if (!c) continue;
      if (!prepared) prepare();
      prepared = true;
      impl.world.guarded(*c, callback, [&] { call(*c); });
      if (!receiver.registered) return;  // the callback disabled it: no more callbacks for it
    }
  }
}

void Impl::deliver_triggers(const std::vector<Pair>& previous, const std::vector<Pair>& current) {
  static constexpr const char* names[] = {"on_trigger_enter", "on_trigger_stay", "on_trigger_exit"};
  for_each_event(previous, current, step, [&](Event e, const Pair& pair) {
    Proxy* sides[2][2] = {{pair.a, pair.b}, {pair.b, pair.a}};
    for (auto& side : sides) {
      Proxy* self = side[0];  // not a structured binding: clang 14 cannot capture one
      const Proxy* other = side[1];
      Collider* argument = alive(*other);
      if (!argument) continue;
      send(*this, *self, callback_bit(false, e), names[static_cast<int>(e)], [] {}, [&](Component& c) {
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
  for_each_event(previous, current, step, [&](Event e, const Pair& pair) {
    for (int side = 0; side < 2; ++side) {
      Proxy& self = side == 0 ? *pair.a : *pair.b;
      const Proxy& other = side == 0 ? *pair.b : *pair.a;
      Collider* other_collider = alive(other);
      if (!other_collider || !self.registered) continue;
      // What every call of this side reads; built only when a component listens.
      auto prepare = [&] {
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
      };
      send(*this, self, callback_bit(true, e), names[static_cast<int>(e)], prepare, [&](Component& c) {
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
