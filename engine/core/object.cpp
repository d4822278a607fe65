#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {

// --- Transform ------------------------------------------------------------------

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

std::string Transform::path() const {
  std::string p = owner_->name();
  for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name() + "/" + p;
  return p;
}

bool Transform::is_child_of(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::set_parent(Transform* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  if (parent && parent->is_child_of(*this)) {
    log::warning("set_parent refused: \"", path(), "\" cannot be placed under its own descendant \"",
                 parent->path(), "\"");
    return;
  }
  // Objects being torn down keep their place: the batch is fixed when
  // destruction starts, so a dying child moved out would be freed under its
  // new parent, and a live object moved in would keep a freed parent.
  if (owner_->being_freed_ || (parent && parent->owner_->being_freed_)) {
    log::warning("set_parent refused: \"", owner_->being_freed_ ? path() : parent->path(),
                 "\" is being destroyed");
    return;
  }
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossy_scale();
  World& w = owner_->world();
  if (parent_) {
    parent_->remove_child(this);
  } else {
    w.roots_.erase({owner_->sequence(), owner_});
  }
  parent_ = parent;
  if (parent_) {
    parent_->add_child(this);
  } else {
    w.roots_.insert({owner_->sequence(), owner_});
  }
  if (keep_world_pose) {
    Vector3 ps = parent_ ? parent_->lossy_scale() : Vector3::one();
    local_scale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    set_rotation(wr);
    set_position(wp);
  }
  mark_moved();
  w.on_activation_changed(*owner_);
}

int Transform::sibling_index() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::set_sibling_index(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::add_child(Transform* c) { children_.push_back(c); }

void Transform::remove_child(Transform* c) {
  const auto it = std::find(children_.begin(), children_.end(), c);
  if (it == children_.end()) return;
  children_.erase(it);
  unlist_child(c);
}

void Transform::unlist_child(Transform* c) {
  if (!(c->version_and_flags_ & kListed)) return;
  for (Transform** link = &first_filled_child_; *link; link = &(*link)->next_filled_sibling_)
    if (*link == c) {
      *link = c->next_filled_sibling_;
      break;
    }
  c->version_and_flags_ &= ~kListed;
}

// Versions come from one counter, so the newest move anywhere up the chain
// is the largest: the chain's maximum changes whenever any of it moves.
void Transform::mark_moved() {
  static std::uint64_t counter = 0;
  version_and_flags_ = (++counter << kFlagBits) | (version_and_flags_ & ((std::uint64_t{1} << kFlagBits) - 1));
  invalidate_world();
}

void Transform::invalidate_subtree() {
  // An explicit stack: a hierarchy from content may be deeper than the call
  // stack would like. Kept between calls so a move allocates nothing.
  static std::vector<Transform*> stack;
  const std::size_t base = stack.size();
  stack.push_back(this);
  while (stack.size() > base) {
    Transform* t = stack.back();
    stack.pop_back();
    t->version_and_flags_ &= ~kCacheFlags;
    // Every filled child is listed, so the unlisted ones (most bones between
    // two reads of a rig) are stale already and never read here. The list
    // is emptied: a listed child's link is only followed while it is listed.
    for (Transform* c = t->first_filled_child_; c; c = c->next_filled_sibling_) {
      c->version_and_flags_ &= ~kListed;
      if (c->fresh()) stack.push_back(c);
    }
    t->first_filled_child_ = nullptr;
  }
}

namespace {
// Calls fill(t) for each transform from `from` up to its first ancestor for
// which stale(t) is false, topmost first, so each one finds its parent done.
template <class Stale, class Fill>
void fill_down(const Transform* from, Stale stale, Fill fill) {
  constexpr int kNear = 32;
  const Transform* near[kNear];
  std::vector<const Transform*> far;  // only for chains of more than kNear stale levels
  int n = 0;
  for (const Transform* t = from; t && stale(*t); t = t->parent()) {
    if (n < kNear) near[n++] = t;
    else far.push_back(t);
  }
  for (auto it = far.rbegin(); it != far.rend(); ++it) fill(**it);
  while (n > 0) fill(*near[--n]);
}
}  // namespace

void Transform::refresh_world() const {
  // Reads in hierarchy order find the parent filled already.
  if (!parent_ || parent_->fresh()) {
    compute_world();
    return;
  }
  fill_down(this, [](const Transform& t) { return !t.fresh(); }, [](const Transform& t) { t.compute_world(); });
}

void Transform::compute_world() const {
  const Matrix4x4 local = Matrix4x4::trs(local_position_, local_rotation_, local_scale_);
  if (parent_) {
    const WorldPose& p = parent_->world_;
    world_.local_to_world = p.local_to_world * local;
    world_.rotation = p.rotation * local_rotation_;
    world_.scale = scale(p.scale, local_scale_);
    world_.version = std::max(p.version, version());
  } else {
    world_.local_to_world = local;
    world_.rotation = local_rotation_;
    world_.scale = local_scale_;
    world_.version = version();
  }
  version_and_flags_ = (version_and_flags_ & ~kInverseFresh) | kFresh;
  // Filled after its parent, so the parent is fresh: listed until the
  // parent is next marked stale (or this transform leaves it).
  if (parent_ && !(version_and_flags_ & kListed)) {
    next_filled_sibling_ = parent_->first_filled_child_;
    parent_->first_filled_child_ = const_cast<Transform*>(this);
    version_and_flags_ |= kListed;
  }
}

Matrix4x4 Transform::world_to_local_matrix() const {
  // The inverses follow the same rule as the forward cache: a transform's
  // inverse is only filled after its parent's, so a stale one has stale
  // descendants.
  world_pose();
  fill_down(this, [](const Transform& t) { return !t.inverse_fresh(); },
            [](const Transform& t) {
              const Matrix4x4 own = Matrix4x4::inverse_trs(t.local_position_, t.local_rotation_, t.local_scale_);
              t.world_to_local_ = t.parent_ ? own * t.parent_->world_to_local_ : own;
              t.version_and_flags_ |= kInverseFresh;
            });
  return world_to_local_;
}

Vector3 Transform::inverse_transform_point(Vector3 w) const { return world_to_local_matrix().multiply_point3x4(w); }

void Transform::set_local_position(Vector3 p) {
  local_position_ = p;
  mark_moved();
}
void Transform::set_local_rotation(const Quaternion& q) {
  local_rotation_ = q.normalized();
  mark_moved();
}
void Transform::set_local_scale(Vector3 s) {
  local_scale_ = s;
  mark_moved();
}

void Transform::set_position(Vector3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  mark_moved();
}

void Transform::set_rotation(const Quaternion& q) {
  local_rotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
  mark_moved();
}

void Transform::set_position_and_rotation(Vector3 p, const Quaternion& q) {
  set_rotation(q);
  set_position(p);
}

void Transform::translate(Vector3 delta) { set_position(position() + rotation() * delta); }
void Transform::translate_world(Vector3 delta) { set_position(position() + delta); }

void Transform::rotate(Vector3 euler_delta) {
  set_local_rotation(local_rotation_ * Quaternion::euler(euler_delta));
}

void Transform::rotate_world(Vector3 euler_delta) {
  Quaternion r = rotation();
  set_rotation(Quaternion::euler(euler_delta) * r);
}

void Transform::rotate_around(Vector3 point, Vector3 axis, float angle_deg) {
  Quaternion q = Quaternion::angle_axis(angle_deg, axis);
  Vector3 p = position();
  set_position(point + q * (p - point));
  set_rotation(q * rotation());
}

void Transform::look_at(Vector3 target, Vector3 world_up) {
  Vector3 d = target - position();
  if (d.sqr_magnitude() < 1e-12f) return;
  set_rotation(Quaternion::look_rotation(d, world_up));
}

// --- GameObject -------------------------------------------------------------------

GameObject::GameObject(World* world, std::string name)
    : world_(world), transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  world_->on_tag_changed(*this, old);
}

void GameObject::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  world_->on_activation_changed(*this);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.type_ = Registry::instance().find(std::type_index(typeid(ref)));
  ++components_added_;
  if (being_freed_) {
    // Added from a destruction callback: kept (the caller holds it) but never run.
    log::warning("add_component on \"", name_, "\" while it is being destroyed: the component never runs");
    ref.destroyed_ = true;
    components_.push_back(std::move(c));
    return;
  }
  components_.push_back(std::move(c));
  world_->component_attached(ref);
}

Component* GameObject::add_component(std::string_view type_name) {
  auto c = Registry::instance().create(type_name);
  if (!c) {
    log::warning("add_component: unknown component type \"", type_name, "\"");
    return nullptr;
  }
  Component* p = c.get();
  attach(std::move(c));
  return p;
}

Component* GameObject::get_component(std::string_view type_name) const {
  const TypeInfo* want = Registry::instance().find(type_name);
  if (!want) return nullptr;
  for (auto& c : components_)
    if (c->type_ == want) return c.get();
  return nullptr;
}

// --- Component ----------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }
std::string_view Component::type_name() const { return type_ ? std::string_view(type_->name) : std::string_view(); }

void Component::set_enabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  owner_->world().component_enabled_changed(*this, e);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && owner_->active_in_hierarchy();
}

RoutineId Component::start_routine(Routine routine) { return world().start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineId id) { world().stop_routine(id); }
void Component::stop_all_routines() { world().stop_routines(*this); }
void Component::invoke(std::string_view method, float delay) { world().add_invoke(*this, std::string(method), delay, 0.0f); }
void Component::invoke_repeating(std::string_view method, float delay, float interval) {
  world().add_invoke(*this, std::string(method), delay, interval);
}
void Component::cancel_invoke() { world().cancel_invokes(*this, {}); }
void Component::cancel_invoke(std::string_view method) { world().cancel_invokes(*this, method); }
bool Component::is_invoking(std::string_view method) const { return world().is_invoking(*this, method); }

}  // namespace engine
