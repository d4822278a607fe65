// The species control shell, written once for all 23 controllers; what
// differs per class comes from its SpeciesTraits (tables/*.cpp).
#include "game/species/shell/species_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/kits/joystick.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/play_links.h"
#include "game/play/scene_controller.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {

using engine::GameObject;
using engine::ProgressBar;
using engine::Ref;

namespace {

constexpr float kDeadZone = 0.1f;       // stick deflection that counts as none
constexpr float kRunThreshold = 0.8f;   // forward deflection above which the animal runs
constexpr float kTurnThreshold = 0.5f;  // sideways deflection above which it turns

}  // namespace

SpeciesController::SpeciesController(const SpeciesTraits& traits)
    : ControllerCore{traits, (traits.body ? traits.body : &kStandInBody)->make(traits)} {}

void SpeciesController::phase_hint(const engine::Component& c) {
  const auto& self = static_cast<const SpeciesController&>(c);
  // Five cache lines from the object blocks, which start an object of a line
  // or more on one; the frame loop has the first.
  static_assert(sizeof(SpeciesController) <= 5 * 64);
  const char* line = reinterpret_cast<const char*>(&self);
  __builtin_prefetch(line + 64);
  __builtin_prefetch(line + 128);
  __builtin_prefetch(line + 192);
  __builtin_prefetch(line + 256);
  __builtin_prefetch(self.body_.get());
}

Species SpeciesController::species() const { return traits_.species; }

// --- the record's layout ------------------------------------------------------------

std::vector<ShellField> field_layout(const SpeciesTraits& traits) {
  using F = ShellField;
  std::vector<F> out = {F::HealthBar, F::AIHealthBar, F::PlayerDamageController, F::FoodChunk, F::MeatRibs,
                        F::MeatContainer, F::MySceneController, F::IsAI, F::Player, F::CurrentDinoIndex,
                        F::binded, F::axesInputType, F::axesGetType, F::CurrentKey, F::Forward, F::Backwards,
                        F::Left, F::Right, F::Growl, F::Eat, F::Run, F::Sleep, F::Attack, F::rotate,
                        F::rotatePositive, F::Die, F::Safari};
  auto insert_after = [&out](F after, F field) {
    if (after == FieldLayout::absent) return;
    out.insert(std::find(out.begin(), out.end(), after) + 1, field);
  };
  const FieldLayout& l = traits.layout;
  insert_after(l.eat_controller_after, F::MyEatController);
  insert_after(l.jump_after, F::Jump);
  insert_after(l.fly_after, F::Fly);
  if (l.links_at_end)
    for (F moved : {F::IsAI, F::Player, F::CurrentDinoIndex}) {
      out.erase(std::find(out.begin(), out.end(), moved));
      out.push_back(moved);
    }
  return out;
}

// --- creation and the per-frame step --------------------------------------------------

// The body's steps run from the controller's own callbacks, so the shell
// and its body keep the one execution order of species controllers.
void SpeciesController::on_enable() {
  if (enabled_once_) return;
  enabled_once_ = true;
  if (body_->creation() == SpeciesBody::Creation::first_enable) body_->create(*this);
}

void SpeciesController::start() {
  if (body_->creation() == SpeciesBody::Creation::at_start) body_->create(*this);
}

void SpeciesController::fixed_update() { body_->physics_step(*this); }
void SpeciesController::update() { body_->frame(*this); }
void SpeciesController::late_update() { body_->after_animation(*this); }

using Contact = SpeciesBody::Contact;
void SpeciesController::on_collision_enter(const engine::Collision& c) { body_->collision(*this, c, Contact::enter); }
void SpeciesController::on_collision_stay(const engine::Collision& c) { body_->collision(*this, c, Contact::stay); }
void SpeciesController::on_collision_exit(const engine::Collision& c) { body_->collision(*this, c, Contact::exit); }
void SpeciesController::on_trigger_enter(engine::Collider& o) { body_->trigger(*this, o, Contact::enter); }
void SpeciesController::on_trigger_stay(engine::Collider& o) { body_->trigger(*this, o, Contact::stay); }
void SpeciesController::on_trigger_exit(engine::Collider& o) { body_->trigger(*this, o, Contact::exit); }

// --- movement input ---------------------------------------------------------------------

void SpeciesController::PlayerMovement(float moveX, float moveY) {
  const MovementRules& m = traits_.movement;
  if (m.dead_ignores_calls && Die) return;
  if (m.logs_calls) engine::log::info("PlayerMovement");
  if (moveY >= -kDeadZone && moveX >= -kDeadZone && moveX <= kDeadZone && moveY <= kDeadZone) {
    halt(m.dead_zone_clears_run);
  } else if (moveY > kDeadZone) {
    CurrentKey = DinoKey::W;
    Forward = true;
    Backwards = false;
    Run = moveY > kRunThreshold;
  } else if (moveY < -kDeadZone) {
    CurrentKey = DinoKey::S;
    Forward = false;
    Backwards = true;
  }
  if (moveX > kTurnThreshold) {
    CurrentKey = DinoKey::D;
    Right = true;
    Left = false;
  } else if (moveX < -kTurnThreshold) {
    CurrentKey = DinoKey::A;
    Left = true;
    Right = false;
  } else {
    Left = Right = false;
  }
}

void SpeciesController::ReadJoystick() {
  const JoystickRules& j = traits_.joystick;
  if (j.logs_reads) engine::log::info("Read Joystick");
  if (IsAI) return;
  // Rows plain and resolve-and-go-on would read GameOver of a missing link;
  // a missing link counts as "not over" there, as in the tolerant row, so the
  // stick keeps working until the player's damage controller is found.
  switch (j.guard) {
    case JoystickGuard::resolve_and_wait:
      if (!PlayerDamageController) {
        FindPlayerComponents();
        return;
      }
      break;
    case JoystickGuard::resolve_and_go_on:
      if (!PlayerDamageController) FindPlayerComponents();
      break;
    case JoystickGuard::plain:
    case JoystickGuard::tolerant:
      break;
  }
  if (DamageController* damage = PlayerDamageController.get(); damage && damage->GameOver) return;

  // A scene without the stick has nothing to bind or read.
  engine::Joystick* stick = engine::Joystick::find(world(), "Joystick");
  if (axesInputType == AxesInputType::BindAxes) {
    if (!binded && stick) {
      joystick_token_ = stick->bind(*this, [this](float x, float y, engine::TouchPhase phase) {
        BindPlayerAxes(x, y, phase);
      });
      bound_joystick_ = Ref<engine::Joystick>(stick);
      binded = true;
    }
    return;
  }
  if (binded) {
    release_joystick();
    return;
  }
  if (axesInputType == AxesInputType::GetAxis && stick) {
    float horizontal = stick->horizontal();
    float vertical = stick->vertical();
    PlayerMovement(horizontal, vertical);
  }
}

void SpeciesController::BindPlayerAxes(float x, float y, engine::TouchPhase) {
  if (traits_.joystick.handlers_player_only && IsAI) return;
  PlayerMovement(x, y);
}

void SpeciesController::GetPlayerAxes(float x, float y, engine::TouchPhase) {
  if (traits_.joystick.handlers_player_only && IsAI) return;
  if (axesInputType != AxesInputType::Broadcasting) return;
  PlayerMovement(x, y);
}

void SpeciesController::receive_broadcast_axes() {
  if (const engine::JoystickMessage* m = engine::Joystick::message()) GetPlayerAxes(m->x, m->y, m->phase);
}

void SpeciesController::release_joystick() {
  if (engine::Joystick* stick = bound_joystick_.get()) stick->unbind(joystick_token_);
  bound_joystick_.reset();
  joystick_token_ = 0;
  binded = false;
}

// --- one-shot requests --------------------------------------------------------------------

void SpeciesController::DoGrowl() { Growl = true; }

void SpeciesController::DoSleep() { Sleep = true; }

void SpeciesController::DoJump() {
  if (traits_.has_jump()) Jump = true;
}

void SpeciesController::DoFly() {
  if (traits_.has_fly()) Fly = !Fly;
}

float SpeciesController::WrapAngle(float angle) {
  float r = engine::mathf::fmod(angle, 360.0f);  // exact, with the sign of angle
  return r > 180.0f ? r - 360.0f : r;
}

// --- virtual keys ---------------------------------------------------------------------------

bool SpeciesController::GetKey(DinoKey code) {
  const bool down = answer_key(code);
  if (key_observer_) key_observer_(code, down);
  return down;
}

bool SpeciesController::answer_key(DinoKey code) {
  const KeyMap& k = traits_.keys;
  if (answer_flag_key(code)) return true;
  if (k.death_log == DeathLog::every_unanswered_query && !IsAI)
    engine::log::info("Die?: ", engine::key_name(static_cast<engine::Key>(code)));
  if (code == k.death) {
    ProgressBar* bar = (IsAI ? AIHealthBar : HealthBar).get();
    if (bar && bar->value() <= 0.0f) {
      if (k.death_log == DeathLog::before_die && !IsAI) engine::log::info("Die");
      DoDie();
      return true;
    }
  }
  if (k.attack.after_death_test && is_attack_key(code) && Attack) {
    answer_attack_key();
    return true;
  }
  return false;
}

// Stage 1: the keys that answer a flag.
bool SpeciesController::answer_flag_key(DinoKey code) {
  const KeyMap& k = traits_.keys;
  auto movement = [&k](bool& flag) {
    if (!flag) return false;
    if (k.movement_keys_clear) flag = false;
    return true;
  };
  switch (code) {
    case DinoKey::W: return movement(Forward);
    case DinoKey::S: return movement(Backwards);
    case DinoKey::A: return movement(Left);
    case DinoKey::D: return movement(Right);
    case DinoKey::LeftShift: return movement(Run) || (k.shift_or_attack && Attack);
    case DinoKey::E:
      if (!Growl) return false;
      if (!k.growl_left_set) Growl = false;
      return true;
    default: break;
  }
  if (code == DinoKey::Space && ((k.space == SpaceKey::jump && Jump) || (k.space == SpaceKey::fly && Fly)))
    return true;
  if (code == k.eat.key && Eat) {
    answer_eat_key();
    return true;
  }
  if (code == k.sleep && Sleep) {
    Sleep = false;
    return true;
  }
  if (!k.attack.after_death_test && is_attack_key(code) && Attack) {
    answer_attack_key();
    return true;
  }
  return false;
}

bool SpeciesController::is_attack_key(DinoKey code) const {
  const AttackKeys& a = traits_.keys.attack;
  return code != DinoKey::None && (code == a.key || code == a.also);
}

void SpeciesController::answer_attack_key() {
  const AttackKeys& a = traits_.keys.attack;
  if (a.clears) Attack = false;
  if (a.log) engine::log::info(a.log);
}

void SpeciesController::answer_eat_key() {
  const EatKey& e = traits_.keys.eat;
  if (e.clears_first) Eat = false;
  if (e.chunk != ChunkRule::never && FoodChunk) {
    // Without MyEatController the animal counts as not drinking.
    const EatController* eat = MyEatController.get();
    if (e.chunk == ChunkRule::always || !(eat && eat->drinking)) {
      FoodChunk->set_active(true);
      RemoveAfterSeconds(kFoodChunkSeconds, FoodChunk);
    }
  }
  if (e.clears) Eat = false;
}

void SpeciesController::RemoveAfterSeconds(float seconds, Ref<GameObject> obj) {
  // The same wake time a wait of `seconds` started now would have.
  const double at = world().time().time + static_cast<double>(seconds);
  // Asked again with no game time passed (a body that shows the chunk in
  // every frame of a paused game): the hide is already there, and the list
  // stays bounded by the frames in five seconds of game time.
  if (pending_hide_count() > 0 && pending_hides_.back().first == at && pending_hides_.back().second == obj) return;
  if (hides_done_ > 0 && hides_done_ * 2 >= pending_hides_.size()) {
    pending_hides_.erase(pending_hides_.begin(), pending_hides_.begin() + static_cast<std::ptrdiff_t>(hides_done_));
    hides_done_ = 0;
  }
  pending_hides_.emplace_back(at, obj);
  if (world().routine_running(hide_routine_)) return;
  hide_routine_ = start_routine(hide_pending_objects());
  if (hide_routine_ == 0) {  // an inactive controller runs no routine
    pending_hides_.clear();
    hides_done_ = 0;
  }
}

engine::Routine SpeciesController::hide_pending_objects() {
  while (pending_hide_count() > 0) {
    co_await engine::wait_until(pending_hides_[hides_done_].first);
    const double now = world().time().time;
    while (pending_hide_count() > 0 && pending_hides_[hides_done_].first <= now) {
      // Copied out: the hide may reach code that queues another.
      const engine::Ref<GameObject> obj = pending_hides_[hides_done_].second;
      ++hides_done_;
      if (GameObject* o = obj.get()) o->set_active(false);
    }
    if (pending_hide_count() == 0) {
      pending_hides_.clear();
      hides_done_ = 0;
    }
  }
}

// The engine drops this controller's routines now; their hides go with them.
void SpeciesController::on_disable() {
  pending_hides_.clear();
  hides_done_ = 0;
  hide_routine_ = 0;
}

// --- attack, eating, death ------------------------------------------------------------------------

void SpeciesController::DoAttack() {
  const AttackRule& a = traits_.attack;
  if (a.idle_when_dead && Die) return;
  DamageController* damage = PlayerDamageController.get();
  if (!damage || damage->GameOver) return;
  if (a.amount) damage->TakeDamage(*a.amount);
  else damage->TakeDamage();
  if (!Attack) damage->GiveDamage(a.reach);
  Attack = true;
}

void SpeciesController::DoEat() {
  if (!IsAI)
    if (DamageController* damage = PlayerDamageController.get()) damage->Eat();
  Eat = true;
}

void SpeciesController::DoDie() {
  if (IsAI && !Die) {
    world().destroy(game_object(), kDespawnDelay);
    if (!MeatRibs.empty()) drop_meat();
  }
  if (traits_.death.lands) Fly = false;
  if (traits_.death.clears_attack) Attack = false;
  Die = true;
}

// The meat goes 30 units above the animal with its rotation, under the meat
// container with its world pose kept; without a container it stays at the
// scene root.
void SpeciesController::drop_meat() {
  const engine::Vector3 at = transform().position() + engine::Vector3::up() * kMeatHeight;
  GameObject* meat = world().scenes().instantiate(MeatRibs, at, transform().rotation());
  if (!meat) return;
  if (GameObject* container = MeatContainer.get()) meat->transform().set_parent(&container->transform(), true);
  if (traits_.death.meat_unit_scale) meat->transform().set_local_scale(engine::Vector3::one());
}

std::span<const SpeciesTraits* const> all_species_traits() {
  // In Species order (the roster's rows).
  static const SpeciesTraits* const all[kSpeciesCount] = {
      &AnkyController::species_traits(),  &BrachController::species_traits(), &CompController::species_traits(),
      &DiloController::species_traits(),  &DimeController::species_traits(),  &ParaController::species_traits(),
      &RaptorController::species_traits(), &RexController::species_traits(),  &SpinoController::species_traits(),
      &StegController::species_traits(),  &TricController::species_traits(),  &OviController::species_traits(),
      &StyraController::species_traits(), &KentController::species_traits(),  &ArgeController::species_traits(),
      &PachyController::species_traits(), &PteraController::species_traits(), &IguaController::species_traits(),
      &TrooController::species_traits(),  &CarnController::species_traits(),  &QuetController::species_traits(),
      &BaryController2::species_traits(), &BaryController::species_traits(),
  };
  return all;
}

}  // namespace talonfell
