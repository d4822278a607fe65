/*
 * Runs a world of game objects frame by frame: creation, activation, start, phase callbacks,
 * routines, delayed calls and destruction. New components wait in pending_ and pending_start_;
 * run_frame merges them into sorted per-phase lists and starts them before it walks those lists.
 * Destroyed objects lose their handles at once, while their memory stays in a graveyard until the
 * outermost DispatchScope closes, so loops can hold raw pointers across callbacks. Flags on a
 * component (awoken_, enabled_called_, started_, destroyed_) keep its callbacks paired and in
 * order. g_current names the current world for code that has no reference to one.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

namespace {
World* g_current = nullptr;

// These values index phase_lists_, pending_ and the names table in run_phase, so a new phase or
// another order has to be matched there, in type_has and in the switch of run_phase.
enum PhaseIndex { kFixed = 0, kUpdate = 1, kLate = 2, kGui = 3 };

bool type_has(const TypeInfo* t, int phase) {
  if (!t) return true;  // unregistered types: dispatch everything
  switch (phase) {
    case kFixed: return t->has_fixed_update;
    case kUpdate: return t->has_update;
    case kLate: return t->has_late_update;
    default: return t->has_on_gui;
  }
}
/// Adds the time from its construction to the next mark (or its end) to a
/// part of the phase clock; does nothing without a clock.
class PhaseTimer {
 public:
  explicit PhaseTimer(PhaseClock* clock) : clock_(clock) {
    if (clock_) last_ = std::chrono::steady_clock::now();
  }
  /// The time since the last mark was spent in `phase`.
  void mark(FramePhase phase) {
    if (!clock_) return;
    const auto now = std::chrono::steady_clock::now();
    clock_->seconds[static_cast<int>(phase)] += std::chrono::duration<double>(now - last_).count();
    last_ = now;
  }

 private:
  PhaseClock* clock_;
  std::chrono::steady_clock::time_point last_{};
};
}  // namespace

double PhaseClock::total() const {
  double t = 0;
  for (double s : seconds) t += s;
  return t;
}

double routine_clock_time() { return g_current ? g_current->time().time : 0.0; }
std::uint64_t routine_clock_frame() { return g_current ? g_current->time().frame_count : 0; }

World::World() : random_(std::make_unique<SeededRandom>()) {
  // Worlds nest: with A alive, constructing B makes B current and remembers A, and destroying B
  // while it is still current brings A back.
  previous_current_ = g_current;
  g_current = this;
}

World::~World() {
  // Tear down every object with its callbacks, then the services.
  std::vector<GameObject*> roots;
  // Copied first, because destroy_now erases from roots_ as it detaches them.
  for (auto& [seq, o] : roots_) roots.push_back(o);
  destroy_now(roots);
  // Routines go after the objects: a teardown callback may have started one.
  for (auto& [id, r] : routines_)
    if (r.h) r.h.destroy();
  routines_.clear();
  services_.clear();
  services_by_slot_.clear();
  if (g_current == this) g_current = previous_current_;
}

World& World::current() {
  if (!g_current) throw MissingReferenceError("no world is running");
  return *g_current;
}
World* World::current_or_null() { return g_current; }

std::size_t World::next_service_slot() {
  // One sequence for the whole process, not one per world. It starts at 1, so slot 0 of
  // services_by_slot_ stays null.
  static std::size_t last = 0;
  return ++last;
}

// services_ takes ownership; the other tables keep the raw pointer. The stable sort leaves
// services of equal priority in the order they were added: priorities 10, 0, 10 become 0 and then
// the two 10s as they came.
void World::add_service(std::type_index t, std::size_t slot, std::unique_ptr<Service> s) {
  Service* p = s.get();
  if (services_by_slot_.size() <= slot) services_by_slot_.resize(slot + 1, nullptr);
  services_by_slot_[slot] = p;
  service_phases_[p] = p->phases();
  services_[t] = std::move(s);
  service_order_.push_back(p);
  std::stable_sort(service_order_.begin(), service_order_.end(),
                   [](Service* a, Service* b) { return a->priority() < b->priority(); });
  services_changed_ = true;
}

// The per-phase lists are rebuilt here from service_order_, so each keeps the priority order. That
// happens only when no service is running: a nested call must not clear a list that an outer call
// is still walking. The find keeps a service that names a phase twice from running twice in it.
void World::run_services(Phase p) {
  // Services created during a phase join from the next one.
  if (services_changed_ && running_services_ == 0) {
    for (auto& list : phase_services_) list.clear();
    for (Service* s : service_order_)
      for (Phase ph : service_phases_[s]) {
        auto& list = phase_services_[static_cast<int>(ph)];
        if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(s);
      }
    services_changed_ = false;
  }
  ++running_services_;
  const auto& list = phase_services_[static_cast<int>(p)];
  for (std::size_t i = 0, n = list.size(); i < n; ++i) list[i]->run(p);
  --running_services_;
}

// --- objects ---------------------------------------------------------------------

GameObject& World::build_object(std::string name, Transform* parent) {
  if (parent && parent->game_object().being_freed_) {
    // From a destruction callback: the dying parent is freed with its batch.
    log::warning("\"", name, "\" was built under \"", parent->path(), "\" while it is being destroyed: placed at the root");
    parent = nullptr;
  }
  auto o = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject& ref = *o;
  ref.sequence_ = next_sequence_++;
  // A child takes its parent's scene, so a tree built under one root is unloaded together.
  ref.scene_handle_ = parent ? parent->game_object().scene_handle_ : active_scene_handle_;
  objects_.emplace(ref.sequence_, std::move(o));
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->add_child(&ref.transform_);
  } else {
    roots_.insert({ref.sequence_, &ref});
  }
  // Must be settled before index_object, which hands this flag to the tag index.
  ref.active_in_hierarchy_ = ref.active_self_ && (!parent || parent->game_object().active_in_hierarchy_);
  index_object(ref);
  return ref;
}

GameObject& World::create_object(std::string name) {
  GameObject& o = build_object(std::move(name), nullptr);
  // Even without components the object needs this call: it sets created_, after which
  // component_attached wakes new components at once instead of leaving them to run_creation.
  run_creation({&o});
  return o;
}

void World::index_object(GameObject& o) {
  tags_.add(o, o.sequence_, o.handle().index, o.tag_, o.active_in_hierarchy_);
}

void World::unindex_object(GameObject& o) { tags_.remove(o, o.handle().index); }

void World::on_tag_changed(GameObject& o, const std::string&) {
  // The removal goes by handle slot, not by tag, so it works although tag_ may already hold the
  // new value. The object comes back under its unchanged sequence_ and so keeps its place in
  // creation order.
  unindex_object(o);
  index_object(o);
}

GameObject* World::find_with_tag(std::string_view tag) const { return tags_.first_active(tag); }
GameObject* World::find_with_tag(const TagKey& tag) const { return tags_.first_active(tag); }

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  out.reserve(tags_.active_count(tag));
  tags_.for_each_active(tag, [&out](GameObject& o) { out.push_back(&o); });
  return out;
}

// With a slash the search starts at the roots: "/A/B/C" loses its leading slash, then "A" is
// matched against root names and "B/C" is looked up below. If that fails under one root named "A",
// the next root of that name is tried. Without a slash any active object matches by name, except
// one already marked for destruction.
GameObject* World::find(std::string_view name_or_path) const {
  if (name_or_path.find('/') != std::string_view::npos) {
    std::string_view p = name_or_path;
    while (!p.empty() && p.front() == '/') p.remove_prefix(1);
    std::size_t slash = p.find('/');
    std::string_view first = p.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    for (auto& [seq, r] : roots_)
      if (r->active_in_hierarchy_ && r->name_ == first)
        if (Transform* t = r->transform_.find(rest))
          if (t->game_object().active_in_hierarchy_) return &t->game_object();
    return nullptr;
  }
  for (auto& [seq, o] : objects_)
    if (o->active_in_hierarchy_ && o->name_ == name_or_path && !o->destroy_requested_) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::ordered_objects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& [seq, o] : objects_) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::all_objects() const { return ordered_objects(); }

std::vector<GameObject*> World::root_objects() const {
  std::vector<GameObject*> out;
  for (auto& [seq, o] : roots_) out.push_back(o);
  return out;
}

// Works from the root of obj's tree, because unload_scene_objects looks at the scene handle of
// roots only. Handle 0 is the mark it skips.
void World::dont_destroy_on_load(GameObject& obj) {
  GameObject& root = obj.transform_.root().game_object();
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_handle_ = 0;
    for (Transform* c : o->transform_.children_) stack.push_back(&c->game_object());
  }
}

// --- creation and activation --------------------------------------------------------

namespace {
// Few types name a hint, and they are asked once per component created.
std::vector<std::pair<std::type_index, World::PhaseHint>>& phase_hints() {
  static std::vector<std::pair<std::type_index, World::PhaseHint>> hints;
  return hints;
}
}  // namespace

// Replaces the type's earlier hint, so there is at most one per type; a null hint just removes it.
// Entries copy the hint when they are made, so components already listed keep the one they had.
void World::set_phase_hint(std::type_index type, PhaseHint hint) {
  auto& hints = phase_hints();
  std::erase_if(hints, [&](const auto& h) { return h.first == type; });
  if (hint) hints.emplace_back(type, hint);
}

World::Entry World::phase_entry(Component& c) {
  PhaseHint hint = nullptr;
  if (c.type_)
    for (const auto& [type, h] : phase_hints())
      if (type == c.type_->type) hint = h;
  return {c.type_ ? c.type_->execution_order : 0, c.sequence_, &c, hint};
}

// For a component added to an object that is already live: it is queued for its phases, woken and,
// if active, enabled and queued for start, all before this returns. Its sequence number comes from
// the same counter as the objects' and breaks ties between equal execution orders.
void World::component_attached(Component& c) {
  c.sequence_ = next_sequence_++;
  if (!c.owner_->created_) return;  // run_creation will handle it
  DispatchScope scope(*this);
  const Entry entry = phase_entry(c);
  for (int p = 0; p < kPhaseCount; ++p)
    if (type_has(c.type_, p)) pending_[p].push_back(entry);
  lists_dirty_ = true;
  guarded(c, "awake", [&] { c.awake(); });
  c.awoken_ = true;
  if (c.is_active_and_enabled()) {
    c.enabled_called_ = true;
    guarded(c, "on_enable", [&] { c.on_enable(); });
    pending_start_.push_back(&c);
  }
}

// Brings up a batch of objects together: the components of all of them are gathered and sorted
// before the first awake, so the order follows the entries and not the objects they sit on. With
// one batch, a component of the last object can wake before those of the first.
void World::run_creation(const std::vector<GameObject*>& created) {
  DispatchScope scope(*this);
  std::vector<Entry> comps;
  for (GameObject* o : created) {
    // Set for the whole batch before any callback, so a component that an awake attaches to one of
    // these objects goes through component_attached and is not missed by the list gathered here.
    o->created_ = true;
    for (auto& c : o->components_) comps.push_back(phase_entry(*c));
  }
  std::sort(comps.begin(), comps.end());
  for (auto& e : comps) {
    for (int p = 0; p < kPhaseCount; ++p)
      if (type_has(e.component->type_, p)) pending_[p].push_back(e);
  }
  lists_dirty_ = true;
  for (auto& e : comps) {
    Component& c = *e.component;
    // An earlier awake may have destroyed this one; the pointer is still readable because the
    // scope above holds back the freeing.
    if (c.destroyed_ || c.awoken_) continue;
    guarded(c, "awake", [&] { c.awake(); });
    c.awoken_ = true;
    if (c.is_active_and_enabled() && !c.enabled_called_) {
      c.enabled_called_ = true;
      guarded(c, "on_enable", [&] { c.on_enable(); });
    }
    // Asked again, since on_enable may have switched the component off. It may also have switched
    // it off and on, which queues it twice; run_pending_starts ignores the second entry.
    if (c.is_active_and_enabled()) pending_start_.push_back(&c);
  }
}

void World::on_activation_changed(GameObject& o) {
  DispatchScope scope(*this);
  bool parent_active = !o.transform_.parent_ || o.transform_.parent_->game_object().active_in_hierarchy_;
  o.refresh_active_in_hierarchy(parent_active);
}

// Recomputes the flag from the top down. An object's own flag and its mark in the tag index change
// before its callbacks run, so those callbacks already see the new state in lookups. Where nothing
// changes, as with a child that is itself switched off, no callback runs.
void GameObject::refresh_active_in_hierarchy(bool parent_active) {
  bool now = active_self_ && parent_active;
  bool was = active_in_hierarchy_;
  if (now != was) {
    active_in_hierarchy_ = now;
    world_->tags_.set_active(*this, handle().index, now);
    world_->activate_subtree(*this, now);
  }
  // Children follow (copy: a callback may re-parent).
  std::vector<Transform*> kids = transform_.children_;
  for (Transform* c : kids)
    if (!c->game_object().being_freed_) c->game_object().refresh_active_in_hierarchy(active_in_hierarchy_);
}

// Handles the components of this one object; the descent to the children is done by
// refresh_active_in_hierarchy. The pointers are copied because a callback may add components to
// the object.
void World::activate_subtree(GameObject& o, bool became_active) {
  if (!o.created_) return;
  std::vector<Component*> comps;
  for (auto& c : o.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    // Components not yet awoken are left to run_creation or component_attached, which call
    // on_enable themselves after awake.
    if (!c->awoken_ || c->destroyed_ || !c->enabled_) continue;
    if (became_active && !c->enabled_called_) {
      c->enabled_called_ = true;
      guarded(*c, "on_enable", [&] { c->on_enable(); });
      if (!c->started_) pending_start_.push_back(c);
    } else if (!became_active && c->enabled_called_) {
      c->enabled_called_ = false;
      // Routines do not survive deactivation: they are stopped before on_disable and are not
      // resumed when the component is enabled again.
      stop_routines(*c);
      guarded(*c, "on_disable", [&] { c->on_disable(); });
    }
  }
}

void World::component_enabled_changed(Component& c, bool now_enabled) {
  DispatchScope scope(*this);
  // On an inactive object a change of the flag has no callback now; activate_subtree reads
  // enabled_ when the object becomes active.
  if (!c.awoken_ || c.destroyed_ || !c.owner_->active_in_hierarchy_) return;
  if (now_enabled && !c.enabled_called_) {
    c.enabled_called_ = true;
    guarded(c, "on_enable", [&] { c.on_enable(); });
    if (!c.started_) pending_start_.push_back(&c);
  } else if (!now_enabled && c.enabled_called_) {
    c.enabled_called_ = false;
    stop_routines(c);
    guarded(c, "on_disable", [&] { c.on_disable(); });
  }
}

// --- destruction -----------------------------------------------------------------------

void World::destroy(GameObject& obj, float delay_seconds) {
  // The mark hides the object from a plain-name find() at once, while a delayed request leaves it
  // findable until it is due. At time 10 a delay of 2 means the first destruction step at time 12
  // or later.
  if (delay_seconds <= 0.0f) obj.destroy_requested_ = true;
  pending_destroy_.push_back({time_.time + std::max(0.0f, delay_seconds), obj.handle(), {}});
}

void World::destroy(Component& c, float delay_seconds) {
  pending_destroy_.push_back({time_.time + std::max(0.0f, delay_seconds), {}, c.handle()});
}

void World::destroy_immediate(GameObject& obj) { destroy_now(obj); }

// Splits the requests and stores the rest before destroying anything, so requests made by the
// callbacks below go into pending_destroy_ and not into the list being walked; the next call looks
// at them. An object already destroyed by an earlier request no longer resolves and is skipped.
void World::apply_destructions(bool all_due) {
  if (pending_destroy_.empty()) return;
  std::vector<Pending> due;
  std::vector<Pending> keep;
  for (auto& p : pending_destroy_) {
    if (all_due || p.due_time <= time_.time) due.push_back(p);
    else keep.push_back(p);
  }
  pending_destroy_ = std::move(keep);
  for (auto& p : due) {
    if (auto* o = static_cast<GameObject*>(HandleTable::resolve(p.object))) destroy_now(*o);
    if (auto* c = static_cast<Component*>(HandleTable::resolve(p.component))) destroy_component_now(*c);
  }
}

// Destruction in two passes so every on_disable of a subtree runs before any
// on_destroy, as for a scene unload.
void World::disable_for_destroy(Component& c) {
  // enabled_called_ is what pairs the callbacks: on_disable runs only after an on_enable that has
  // not yet been answered.
  if (c.destroyed_ || !c.enabled_called_) return;
  c.enabled_called_ = false;
  guarded(c, "on_disable", [&] { c.on_disable(); });
}

// A component that was never awoken gets no on_destroy. Services are told after destroyed_ is set,
// while the component's memory still exists.
void World::finish_destroy(Component& c) {
  if (c.destroyed_) return;
  stop_routines(c);
  cancel_invokes(c, {});
  if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
  c.destroyed_ = true;
  for (Service* s : service_order_) s->on_component_destroyed(c);
}

// Drops list entries of destroyed components; runs before their memory goes.
void World::drop_destroyed_entries() {
  auto gone = [](const Entry& e) { return e.component->destroyed_; };
  for (int p = 0; p < kPhaseCount; ++p) {
    std::erase_if(phase_lists_[p], gone);
    std::erase_if(pending_[p], gone);
  }
  std::erase_if(pending_start_, [](Component* c) { return c->destroyed_; });
}

void World::destroy_component_now(Component& c) {
  if (c.destroyed_) return;
  DispatchScope scope(*this);
  disable_for_destroy(c);
  finish_destroy(c);
  HandleTable::remove(c.handle());
  auto& comps = c.owner_->components_;
  for (auto it = comps.begin(); it != comps.end(); ++it)
    if (it->get() == &c) {
      // Moved, not deleted: a loop further up the call stack may still hold the pointer.
      // collect_graveyard frees it later.
      component_graveyard_.push_back(std::move(*it));
      comps.erase(it);
      break;
    }
}

void World::destroy_now(GameObject& root) { destroy_now(std::vector<GameObject*>{&root}); }

void World::destroy_now(const std::vector<GameObject*>& roots) {
  if (destroying_) {
    // Asked from a destruction callback: the batch being torn down must not
    // change under it, so this waits for the end of the frame.
    for (GameObject* r : roots) pending_destroy_.push_back({time_.time, r->handle(), {}});
    return;
  }
  DispatchScope scope(*this);
  destroying_ = true;
  // Depth first: every object of each subtree, parents before children.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> top;
  for (GameObject* root : roots) {
    // Skips a root that is already gone or was reached from an earlier root. With roots P and then
    // its child C, the walk of P has marked C; with C first, P's walk passes over it below.
    if (!HandleTable::resolve(root->handle()) || root->being_freed_) continue;
    top.push_back(root);
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->being_freed_) continue;
      o->being_freed_ = true;
      subtree.push_back(o);
      // Pushed in reverse so the stack gives the first child first: a root with children A and B,
      // and A1 under A, yields root, A, A1, B.
      for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
        stack.push_back(&(*it)->game_object());
    }
  }
  auto components_of = [](GameObject* o) {
    // A copy, since callbacks may add components. Each pass takes a fresh one, so what on_disable
    // added is still torn down by the second pass.
    std::vector<Component*> out;
    for (auto& c : o->components_) out.push_back(c.get());
    return out;
  };
  for (GameObject* o : subtree) {
    o->destroy_requested_ = true;
    for (Component* c : components_of(o)) disable_for_destroy(*c);
  }
  for (GameObject* o : subtree)
    for (Component* c : components_of(o)) finish_destroy(*c);
  // Detach each root from its parent, then unlink every object. The memory
  // goes to the graveyard, freed once no callback or loop can still hold it.
  for (GameObject* root : top) {
    if (Transform* parent = root->transform_.parent_) {
      // Only a surviving parent needs its child list changed; a parent in the same batch goes away
      // with it.
      if (!parent->game_object().being_freed_) parent->remove_child(&root->transform_);
      root->transform_.parent_ = nullptr;
      root->transform_.invalidate_world();
    } else {
      roots_.erase({root->sequence_, root});
    }
  }
  // Backwards through the list, so children are unlinked before their parents. Once the handles
  // are removed, stored references stop resolving although the memory is still there; ownership
  // moves from objects_ to the graveyard.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* o = *it;
    unindex_object(*o);
    HandleTable::remove(o->handle());
    HandleTable::remove(o->transform_.handle());
    for (auto& c : o->components_) HandleTable::remove(c->handle());
    auto node = objects_.extract(o->sequence_);
    if (!node.empty()) graveyard_.push_back(std::move(node.mapped()));
  }
  destroying_ = false;
}

World::DispatchScope::DispatchScope(World& w) : world(w) { ++world.dispatch_depth_; }

World::DispatchScope::~DispatchScope() {
  // Only the outermost scope collects. run_frame holds one for the whole frame, so nothing
  // destroyed during a frame is freed before its end.
  if (--world.dispatch_depth_ == 0 && (!world.graveyard_.empty() || !world.component_graveyard_.empty()))
    world.collect_graveyard();
}

void World::collect_graveyard() {
  // Has to come first: it reads destroyed_ through the component pointers in the lists, which
  // would dangle after the clearing below.
  drop_destroyed_entries();
  // Taken into a local, so anything a destructor adds to graveyard_ does not disturb this walk.
  // The objects themselves are freed when it goes out of scope.
  auto dead = std::move(graveyard_);
  graveyard_.clear();
  component_graveyard_.clear();
  for (auto& o : dead) {
    o->transform_.children_.clear();
    o->components_.clear();
  }
}

void World::unload_scene_objects(int scene_handle) {
  for (Service* s : service_order_) s->on_scene_unloading(scene_handle);
  std::vector<GameObject*> roots;
  for (auto& [seq, o] : roots_)
    if (o->scene_handle_ != 0 && (scene_handle == 0 || o->scene_handle_ == scene_handle)) roots.push_back(o);
  destroy_now(roots);
  // Pending destructions of the dropped objects resolve to nothing now.
}

// --- errors ------------------------------------------------------------------------------

void World::report_callback_error(const Component& c, const char* callback, const std::exception& e) {
  // One report per component and callback, with a key such as "12:3:update", so an update that
  // fails every frame fills one log line. The generation keeps components that had the same slot
  // at different times apart.
  std::string key = std::to_string(c.handle().index) + ":" + std::to_string(c.handle().generation) + ":" + callback;
  if (!reported_errors_.insert(key).second) return;
  const char* kind = dynamic_cast<const MissingReferenceError*>(&e) ? "MissingReferenceError" : "error";
  std::string type = c.type_info() ? c.type_info()->name : std::string("component");
  log::error(kind, " in ", type, ".", callback, " on \"", c.game_object().transform().path(), "\": ", e.what());
}

// --- routines and delayed calls --------------------------------------------------------------

void World::report_routine_error(Handle owner, Routine::Handle h) {
  auto err = h.promise().error;
  if (!err) return;
  try {
    std::rethrow_exception(err);
  } catch (const std::exception& e) {
    // The error is reported in the owner's name, so nothing is logged once the owner is gone.
    if (auto* o = static_cast<Component*>(HandleTable::resolve(owner))) report_callback_error(*o, "routine", e);
  } catch (...) {
  }
}

// Returns 0 when nothing was started. The routine runs to its first wait inside this call, so it
// may already have ended when the id comes back.
RoutineId World::start_routine(Component& owner, Routine r) {
  if (!r.valid()) return 0;
  if (!owner.is_active_and_enabled()) {
    log::warning("cannot start a routine on inactive \"", owner.game_object().transform().path(), "\"");
    return 0;
  }
  RoutineId id = next_routine_id_++;
  routines_.emplace(id, RoutineEntry{id, owner.handle(), r.release()});
  routines_by_owner_[owner.handle().index].push_back(id);
  resume_routine(id);  // runs to its first wait now
  return id;
}

World::RoutineEntry* World::routine_entry(RoutineId id) {
  auto it = routines_.find(id);
  return it == routines_.end() ? nullptr : &it->second;
}

// Resumes one routine. Every routine on the call stack (a routine may start
// another) is protected: stopping one only flags it, and its frame is
// destroyed once it has suspended.
void World::resume_routine(RoutineId id) {
  RoutineEntry* e = routine_entry(id);
  if (!e || !e->h) return;
  Routine::Handle h = e->h;
  Handle owner = e->owner;
  // Cleared so that a wait from the last suspension is not read again; a routine that suspends
  // without setting one is polled and goes on in the next frame.
  h.promise().wait = Routine::promise_type::Wait::none;
  running_routines_.push_back(id);
  h.resume();
  running_routines_.pop_back();
  e = routine_entry(id);  // the list may have grown meanwhile
  if (!e) return;
  if (h.done() || e->stopped) {
    report_routine_error(owner, h);
    h.destroy();
    routine_ended(*e);
  } else {
    queue_routine(id, h.promise());
  }
}

// A suspended routine joins the queue of what it waits for. A wake time that
// is not a number is never reached: such a routine waits until it is stopped.
void World::queue_routine(RoutineId id, const Routine::promise_type& p) {
  using Wait = Routine::promise_type::Wait;
  // The standard heap functions keep the largest element in front; comparing with > turns that
  // round, so the earliest wake time is there. Of (2.5, 7) and (1.0, 9) the front is (1.0, 9);
  // equal times go by the lower id.
  constexpr auto later = [](const auto& a, const auto& b) { return a > b; };
  switch (p.wait) {
    case Wait::seconds:
      if (p.wake_time == p.wake_time) {
        routines_by_time_.emplace_back(p.wake_time, id);
        std::push_heap(routines_by_time_.begin(), routines_by_time_.end(), later);
      }
      break;
    case Wait::frame:
      routines_by_frame_.emplace_back(p.wake_frame, id);
      std::push_heap(routines_by_frame_.begin(), routines_by_frame_.end(), later);
      break;
    default: routines_polled_.push_back(id);
  }
}

// Clears the handle but leaves the entry in the table. run_routines erases it after its walk, so
// loops over ids and entries are not disturbed by a routine that ends.
void World::routine_ended(RoutineEntry& e) {
  e.h = {};
  routines_ended_.push_back(e.id);
}

void World::stop_routine_entry(RoutineEntry& e) {
  if (!e.h) return;
  if (std::find(running_routines_.begin(), running_routines_.end(), e.id) != running_routines_.end()) {
    // A coroutine may be destroyed only while suspended, so one that is still on the call stack is
    // flagged and resume_routine destroys it afterwards.
    e.stopped = true;
  } else {
    e.h.destroy();
    routine_ended(e);
  }
}

void World::stop_routine(RoutineId id) {
  if (RoutineEntry* e = routine_entry(id)) stop_routine_entry(*e);
}

void World::stop_routines(const Component& owner) {
  auto it = routines_by_owner_.find(owner.handle().index);
  if (it == routines_by_owner_.end()) return;
  // By index: stopping never adds to the owner's list (a routine started
  // from here would, and is not stopped: it was not running when asked).
  const auto& ids = it->second;
  // The list is keyed by slot index alone, so the full handle is compared to leave out routines of
  // an earlier component that had the same slot.
  for (std::size_t i = 0, n = ids.size(); i < n; ++i)
    if (RoutineEntry* e = routine_entry(ids[i]); e && e->owner == owner.handle()) stop_routine_entry(*e);
}

bool World::routine_running(RoutineId id) const {
  auto it = routines_.find(id);
  return it != routines_.end() && it->second.h && !it->second.stopped;
}

void World::run_routines() {
  // The routines due now, walked in start order; each is looked at once a
  // frame. Those started or suspended meanwhile wait for the next frame (a
  // routine started during the walk has already run to its first wait).
  using Wait = Routine::promise_type::Wait;
  constexpr auto later = [](const auto& a, const auto& b) { return a > b; };
  routines_due_.clear();
  while (!routines_by_time_.empty() && routines_by_time_.front().first <= time_.time) {
    routines_due_.push_back(routines_by_time_.front().second);
    std::pop_heap(routines_by_time_.begin(), routines_by_time_.end(), later);
    routines_by_time_.pop_back();
  }
  while (!routines_by_frame_.empty() && routines_by_frame_.front().first <= time_.frame_count) {
    routines_due_.push_back(routines_by_frame_.front().second);
    std::pop_heap(routines_by_frame_.begin(), routines_by_frame_.end(), later);
    routines_by_frame_.pop_back();
  }
  // Polled routines are moved over as a whole, and the queue is emptied before the walk, so those
  // that must go on waiting can be put back without being visited twice.
  routines_due_.insert(routines_due_.end(), routines_polled_.begin(), routines_polled_.end());
  routines_polled_.clear();
  // Ids are handed out in rising order, so sorting by id gives start order whichever queue a
  // routine came from.
  std::sort(routines_due_.begin(), routines_due_.end());
  for (RoutineId id : routines_due_) {
    RoutineEntry* e = routine_entry(id);
    // Stopping does not take a routine out of its queue; its id turns up here when it would have
    // been due and is dropped.
    if (!e || !e->h || e->stopped) continue;
    auto* owner = static_cast<Component*>(HandleTable::resolve(e->owner));
    if (!owner || !owner->is_active_and_enabled()) {
      stop_routine_entry(*e);
      continue;
    }
    auto& p = e->h.promise();
    bool due = false;
    switch (p.wait) {
      case Wait::seconds: due = time_.time >= p.wake_time; break;
      case Wait::frame: due = time_.frame_count >= p.wake_frame; break;
      // If 5 waits for 3 and 3 ends in this walk, 5 goes on in the same frame. If 3 waits for 5,
      // it was looked at first and goes on in the next.
      case Wait::routine: due = !routine_running(p.waiting_on); break;
      default: due = true;
    }
    if (due) resume_routine(id);
    else queue_routine(id, p);
  }
  // Ended routines leave the table and their owners' lists (which go when empty).
  for (RoutineId id : routines_ended_) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second.h) continue;
    auto owned = routines_by_owner_.find(it->second.owner.index);
    if (owned != routines_by_owner_.end()) {
      std::erase(owned->second, id);
      if (owned->second.empty()) routines_by_owner_.erase(owned);
    }
    routines_.erase(it);
  }
  routines_ended_.clear();
}

void World::add_invoke(Component& owner, std::string method, float delay, float interval) {
  invokes_.push_back({owner.handle(), std::move(method), time_.time + std::max(0.0f, delay), interval});
}

void World::cancel_invokes(const Component& owner, std::string_view method) {
  // Only marked here, because this can be called from a method that run_invokes is calling; the
  // entries are erased at the end of its walk.
  for (auto& i : invokes_)
    if (i.owner == owner.handle() && (method.empty() || i.method == method)) i.cancelled = true;
}

bool World::is_invoking(const Component& owner, std::string_view method) const {
  for (auto& i : invokes_)
    if (!i.cancelled && i.owner == owner.handle() && (method.empty() || i.method == method)) return true;
  return false;
}

void World::run_invokes() {
  // Calls added by the methods run below lie past n and wait for the next frame. The entry is
  // copied because such an addition can move the vector's storage.
  std::size_t n = invokes_.size();
  for (std::size_t k = 0; k < n && k < invokes_.size(); ++k) {
    if (invokes_[k].cancelled || invokes_[k].due > time_.time) continue;
    InvokeEntry e = invokes_[k];
    // Rescheduled before the call, so a cancel made inside the method holds. An entry runs at most
    // once a frame and catches up later: due at 1.0 with interval 0.5 at time 2.2, it runs now and
    // is next due at 1.5, that is, in the following frame.
    if (e.interval > 0) invokes_[k].due += e.interval;
    else invokes_[k].cancelled = true;
    auto* owner = static_cast<Component*>(HandleTable::resolve(e.owner));
    if (!owner) {
      invokes_[k].cancelled = true;
      continue;
    }
    const MethodInfo* m = owner->type_info() ? owner->type_info()->method(e.method) : nullptr;
    if (!m) {
      log::warning("invoke: ", owner->type_info() ? owner->type_info()->name : std::string("component"),
                   " has no callable method \"", e.method, "\"");
      invokes_[k].cancelled = true;
      continue;
    }
    guarded(*owner, "invoke", [&] { m->call(*owner, MethodArg{}); });
  }
  invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& i) { return i.cancelled; }),
                 invokes_.end());
}

// --- the frame ---------------------------------------------------------------------------

void World::flush_pending_lists() {
  if (!lists_dirty_) return;
  for (int p = 0; p < kPhaseCount; ++p) {
    if (pending_[p].empty()) continue;
    auto& list = phase_lists_[p];
    std::sort(pending_[p].begin(), pending_[p].end());
    std::size_t mid = list.size();
    list.insert(list.end(), pending_[p].begin(), pending_[p].end());
    // Both halves are sorted, so merging avoids sorting the whole list again: orders 1, 4, 6 with
    // pending 5, 2 become 1, 2, 4, 5, 6.
    std::inplace_merge(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(mid), list.end());
    pending_[p].clear();
  }
  lists_dirty_ = false;
}

void World::run_pending_starts() {
  // A start() may create components that need starting too; they collect in the emptied
  // pending_start_ and form the next batch, until none are left.
  while (!pending_start_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pending_start_);
    std::stable_sort(batch.begin(), batch.end(), [](Component* a, Component* b) {
      int oa = a->type_ ? a->type_->execution_order : 0, ob = b->type_ ? b->type_->execution_order : 0;
      return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    });
    for (Component* c : batch) {
      // A component switched off and on before its start is queued more than once; started_ makes
      // the later entries harmless. One that is inactive now is dropped and queued again when it
      // is enabled.
      if (c->started_ || c->destroyed_ || !c->is_active_and_enabled()) continue;
      c->started_ = true;
      guarded(*c, "start", [&] { c->start(); });
    }
  }
}

void World::run_phase(int phase) {
  flush_pending_lists();
  auto& list = phase_lists_[phase];
  static constexpr const char* names[] = {"fixed_update", "update", "late_update", "on_gui"};
  GuiFrame* gui = nullptr;
  GuiFrame frame;
  if (phase == kGui) {
    frame.screen_size = screen_size;
    gui = &frame;
  }
  // Index walk: entries added meanwhile wait in pending_, removals happen at
  // the end of the frame, so the list is stable here.
  // The checks read each component and its object, which are rarely in the
  // cache on a large map: they are asked for a few entries ahead, the object
  // once its component has had time to arrive.
  // A type's hint (set_phase_hint) is asked for with the object.
  constexpr std::size_t kComponentsAhead = 8, kObjectsAhead = 4;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kComponentsAhead < n) __builtin_prefetch(list[i + kComponentsAhead].component);
    if (i + kObjectsAhead < n) {
      const Entry& ahead = list[i + kObjectsAhead];
      __builtin_prefetch(ahead.component->owner_);
      if (ahead.hint) ahead.hint(*ahead.component);
    }
    Component* c = list[i].component;
    // Entries stay in the list while a component is inactive or destroyed, so its state is asked
    // each time. started_ keeps a component created during this frame from running here before its
    // start().
    if (!c->started_ || !c->enabled_ || c->destroyed_ || !c->owner_->active_in_hierarchy_) continue;
    try {
      switch (phase) {
        case kFixed: c->fixed_update(); break;
        case kUpdate: c->update(); break;
        case kLate: c->late_update(); break;
        default: c->on_gui(*gui); break;
      }
    } catch (const std::exception& e) {
      // The exception stops at the component that threw it, and the walk goes on with the next
      // one.
      report_callback_error(*c, names[phase], e);
    }
  }
  if (gui) last_gui_ = std::move(frame);
}

void World::run_frame(float frame_seconds) {
  DispatchScope scope(*this);
  World* outer = g_current;
  g_current = this;
  // Negative input counts as 0, so time does not run backwards through it, and time_scale then
  // stretches or shrinks the step. The clock is advanced before any callback, which therefore sees
  // the new frame's time.
  float dt = std::max(0.0f, frame_seconds) * time_.time_scale;
  time_.unscaled_frame_time = frame_seconds;
  time_.frame_count += 1;
  time_.time += dt;
  time_.time_since_scene_load += dt;
  time_.delta_time = dt;

  PhaseTimer timer(phase_clock_);
  run_pending_starts();
  run_services(Phase::begin_frame);
  timer.mark(FramePhase::other);

  // Fixed steps from the accumulated frame time.
  fixed_accumulator_ += std::min(dt, time_.maximum_delta_time);
  // Read once, so a change made by a callback counts from the next frame. A step of 0 or less
  // skips the loop, which would otherwise not end.
  const float step = time_.fixed_delta_time;
  // With a step of 0.02, an accumulated 0.05 gives two steps and leaves 0.01 for later frames. The
  // small tolerance lets a step run when rounding has left the sum just short of it.
  while (step > 0 && fixed_accumulator_ + 1e-6f >= step) {
    fixed_accumulator_ -= step;
    time_.in_fixed_step = true;
    // Code run inside the step reads the step length as delta_time; the frame's value is put back
    // at the end of each step.
    time_.delta_time = step;
    // Repeated per step, so components created in one step are started before the next.
    run_pending_starts();
    run_phase(kFixed);
    timer.mark(FramePhase::fixed_update);
    run_services(Phase::physics_step);
    timer.mark(FramePhase::physics);
    time_.fixed_time += step;
    time_.in_fixed_step = false;
    time_.delta_time = dt;
  }
  // The tolerance above can leave a tiny negative remainder, which is dropped here.
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;

  run_pending_starts();
  run_phase(kUpdate);
  timer.mark(FramePhase::update);
  run_routines();
  run_invokes();
  timer.mark(FramePhase::routines);
  run_services(Phase::animate);
  timer.mark(FramePhase::animation);
  run_phase(kLate);
  timer.mark(FramePhase::late_update);
  run_phase(kGui);
  run_services(Phase::render);
  // After rendering, so an object handed to destroy() during update still exists through the late,
  // GUI and render stages of that frame.
  apply_destructions(false);
  run_services(Phase::end_frame);
  flush_pending_lists();
  timer.mark(FramePhase::other);
  // Gives the place back to the world that was current before, as when one world's frame is run
  // from within another's; if there was none, this world stays current.
  g_current = outer ? outer : this;
}

}  // namespace engine
