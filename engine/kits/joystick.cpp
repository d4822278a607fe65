#include "engine/kits/joystick.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// The delivery being broadcast, for receivers to read during their call.
const JoystickMessage* g_message = nullptr;

// Every live stick, in creation order: the game looks its stick up by name
// every frame, and a scan of the whole world for it would grow with the scene.
std::vector<Ref<Joystick>>& live_sticks() {
  static std::vector<Ref<Joystick>> sticks;
  return sticks;
}

class ScopedMessage {
 public:
  explicit ScopedMessage(const JoystickMessage& m) : previous_(g_message) { g_message = &m; }
  ~ScopedMessage() { g_message = previous_; }
  ScopedMessage(const ScopedMessage&) = delete;
  ScopedMessage& operator=(const ScopedMessage&) = delete;

 private:
  const JoystickMessage* previous_;
};
}  // namespace

void Joystick::reflect(TypeBuilder<Joystick>& t) {
  t.order(kExecutionOrder);
  t.field("area_position", &Joystick::area_position_);
  t.field("area_size", &Joystick::area_size_);
  t.field("radius", &Joystick::radius_);
  t.field("floating", &Joystick::floating_);
  t.field("broadcast", &Joystick::broadcast_);
  t.field("receivers", &Joystick::receivers_);
  t.field("receiver_method", &Joystick::receiver_method_);
}

Joystick* Joystick::find(World& world, std::string_view object_name) {
  if (object_name.find('/') != std::string_view::npos) {
    GameObject* o = world.find(object_name);
    return o ? o->get_component<Joystick>() : nullptr;
  }
  for (const Ref<Joystick>& r : live_sticks()) {
    Joystick* j = r.get();
    if (!j || &j->world() != &world) continue;
    const GameObject& o = j->game_object();
    if (o.name() == object_name && o.active_in_hierarchy() && !o.destroying()) return j;
  }
  return nullptr;
}

const JoystickMessage* Joystick::message() { return g_message; }

void Joystick::awake() {
  if (radius_ <= 0.0f)
    log::warning("Joystick on \"", transform().path(), "\": radius ", radius_, " px is not positive; axes stay 0");
  if (area_size_.x <= 0.0f || area_size_.y <= 0.0f)
    log::warning("Joystick on \"", transform().path(), "\": empty screen area ", area_size_);
  // Make sure the input service exists before the first frame polls it.
  world().service<Input>();
  std::erase_if(live_sticks(), [](const Ref<Joystick>& r) { return !r.alive(); });
  live_sticks().emplace_back(this);
}

void Joystick::on_destroy() {
  std::erase_if(live_sticks(), [this](const Ref<Joystick>& r) { return !r.alive() || r.get() == this; });
}

// --- per frame ------------------------------------------------------------------------------

void Joystick::update() {
  Pointer p;
  if (!read_pointer(world().service<Input>(), p)) {
    axes_ = {};
    phase_ = TouchPhase::Ended;
    return;
  }
  if (!held()) {
    finger_ = p.finger;
    origin_ = floating_ ? p.position : area_position_ + area_size_ * 0.5f;
  }
  last_position_ = p.position;
  if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
    release(p.phase);
    return;
  }
  axes_ = axes_for(p.position);
  phase_ = p.phase;
  deliver({axes_.x, axes_.y, phase_});
}

bool Joystick::read_pointer(const Input& input, Pointer& out) const {
  // The input service reports the held left mouse button as a touch on the
  // desktop, so the mouse needs no path of its own here.
  if (held()) {
    for (const Touch& t : input.touches())
      if (t.finger_id == finger_) {
        out = {t.finger_id, t.position, t.phase};
        return true;
      }
    // The holding touch vanished without an Ended phase: let go where it was.
    out = {finger_, last_position_, TouchPhase::Ended};
    return true;
  }
  for (const Touch& t : input.touches())
    if (t.phase == TouchPhase::Began && inside(t.position)) {
      out = {t.finger_id, t.position, t.phase};
      return true;
    }
  return false;
}

bool Joystick::inside(Vector2 p) const {
  return p.x >= area_position_.x && p.x < area_position_.x + area_size_.x && p.y >= area_position_.y &&
         p.y < area_position_.y + area_size_.y;
}

Vector2 Joystick::axes_for(Vector2 p) const {
  if (radius_ <= 0.0f) return {};
  Vector2 d = (p - origin_) / radius_;
  return d.sqr_magnitude() > 1.0f ? d.normalized() : d;
}

void Joystick::release(TouchPhase phase) {
  finger_ = kNoFinger;
  axes_ = {};
  phase_ = phase;
  deliver({0.0f, 0.0f, phase});
}

void Joystick::on_disable() {
  if (!held()) return;
  // Whoever follows the stick hears that it was let go, unless the stick is
  // being destroyed: then the handlers' owners may be going down with it.
  if (!game_object().destroying()) {
    release(TouchPhase::Canceled);
    return;
  }
  finger_ = kNoFinger;
  axes_ = {};
  phase_ = TouchPhase::Ended;
}

// --- deliveries -----------------------------------------------------------------------------

void Joystick::deliver(const JoystickMessage& m) {
  // Handlers may bind or unbind (themselves or others) while being called,
  // so walk the tokens of this moment and look each one up again.
  std::vector<Token> tokens;
  tokens.reserve(handlers_.size());
  for (const Binding& b : handlers_) tokens.push_back(b.token);
  for (Token token : tokens) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const Binding& b) { return b.token == token; });
    if (it == handlers_.end()) continue;
    Component* owner = it->owner.get();
    if (!owner || owner->game_object().destroying()) {
      handlers_.erase(it);
      continue;
    }
    Handler handler = it->handler;  // a copy: the call may unbind it
    world().guarded(*owner, "joystick handler", [&] { handler(m.x, m.y, m.phase); });
  }
  if (!broadcast_) return;
  std::erase_if(receivers_, [](const Ref<GameObject>& r) { return !r.alive(); });
  std::vector<Ref<GameObject>> receivers = receivers_;
  for (const Ref<GameObject>& r : receivers) {
    GameObject* o = r.get();
    if (o && o->active_in_hierarchy() && !o->destroying()) broadcast_to(*o, m);
  }
}

void Joystick::broadcast_to(GameObject& receiver, const JoystickMessage& m) {
  std::vector<Ref<Component>> targets;
  for (const auto& c : receiver.components()) targets.emplace_back(c.get());
  bool reached = false;
  for (const Ref<Component>& target : targets) {
    Component* c = target.get();
    const MethodInfo* method = c && c->type_info() ? c->type_info()->method(receiver_method_) : nullptr;
    if (!method) continue;
    reached = true;
    ScopedMessage scope(m);
    world().guarded(*c, "joystick broadcast", [&] { method->call(*c, MethodArg{}); });
  }
  if (!reached && warned_receivers_.insert({receiver.handle().index, receiver.handle().generation}).second)
    log::warning("Joystick on \"", transform().path(), "\": receiver \"", receiver.transform().path(),
                 "\" has no callable method \"", receiver_method_, "\"");
}

// --- handlers -------------------------------------------------------------------------------

Joystick::Token Joystick::bind(Component& owner, Handler handler) {
  Token token = next_token_++;
  handlers_.push_back({token, Ref<Component>(owner), std::move(handler)});
  return token;
}

bool Joystick::unbind(Token token) {
  return std::erase_if(handlers_, [&](const Binding& b) { return b.token == token; }) > 0;
}

int Joystick::unbind_all(const Component& owner) {
  const Handle h = owner.handle();
  return static_cast<int>(std::erase_if(handlers_, [&](const Binding& b) { return b.owner.handle() == h; }));
}

bool Joystick::is_bound(Token token) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [&](const Binding& b) { return b.token == token && b.owner.alive(); });
}

std::size_t Joystick::handler_count() const {
  return static_cast<std::size_t>(
      std::count_if(handlers_.begin(), handlers_.end(), [](const Binding& b) { return b.owner.alive(); }));
}

void Joystick::add_receiver(GameObject& receiver) { receivers_.emplace_back(receiver); }

}  // namespace engine
