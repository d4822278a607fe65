/*
 * Runs the player's health, meals, blows and water damage. The health is the value of the progress
 * bar that health_bar() returns, which TakeDamage() and IncreaseHealth() both change. update()
 * carries on a meal begun by Eat(), then applies water damage, then works out whether the player
 * is in water for the next frame. GiveDamage() lowers the herbivores' own bars and reports kills
 * to the ScoreController on the same object. WaterController is a second route into TakeDamage(),
 * driven by its own flag.
 */
#include "game/play/damage_controller.h"

#include "engine/core/log.h"
#include "engine/kits/progress_bar.h"
#include "engine/physics/physics.h"
#include "game/play/play_links.h"
#include "game/publisher/host_calls.h"
#include "game/play/score_controller.h"

namespace talonfell {

void DamageController::reflect(engine::TypeBuilder<DamageController>& t) {
  t.field("HealthBar", &DamageController::HealthBar);
  t.field("PlayerAnimator", &DamageController::PlayerAnimator);
  t.field("AIHealthBars", &DamageController::AIHealthBars);
  t.field("GameOver", &DamageController::GameOver);
  t.field("GameOverScreen", &DamageController::GameOverScreen);
  t.field("TakeDamageAmount", &DamageController::TakeDamageAmount);
  t.field("GiveDamageAmount", &DamageController::GiveDamageAmount);
  t.field("MyScoreController", &DamageController::MyScoreController);
  t.field("TakeWaterDamage", &DamageController::TakeWaterDamage);
  t.field("Water", &DamageController::Water);
  t.field("WaterDepth", &DamageController::WaterDepth);
  t.field("InWater", &DamageController::InWater);
  // The casts pin the signature taking one float, so an overload of either name cannot make the
  // registration ambiguous.
  t.method("TakeDamage", static_cast<void (DamageController::*)(float)>(&DamageController::TakeDamage));
  t.method("GiveDamage", static_cast<void (DamageController::*)(float)>(&DamageController::GiveDamage));
  t.method("Eat", &DamageController::Eat);
  t.method("IncreaseHealth", &DamageController::IncreaseHealth);
  t.dump([](const DamageController& d, engine::json& out) {
    out["eating"] = d.eating;
    out["eat_requested"] = d.eatRequested;
  });
}

float DamageController::scene_time() const { return static_cast<float>(world().time().time); }

// --- creation -------------------------------------------------------------------

void DamageController::start() {
  PlayerAnimator = play::component_with_tag<engine::Animator>(world(), "Player");
  if (PlayerAnimator) animatorState = PlayerAnimator->current_state_info(0);
  attackTime = scene_time();  // no blow lands in the first damageInterval of the scene
  MyScoreController = game_object().get_component<ScoreController>();
  play::fill_from_tag(world(), Water, "Water");
}

// --- per frame ------------------------------------------------------------------

void DamageController::update() {
  if (eatRequested || eating) {
    // eatRequested is not cleared here, so a request made while idle stays pending and healing
    // begins once the state loses the tag. A meal under way ends when the tag returns. InWater
    // keeps its last value on this path.
    if (player_state_is_normal()) {
      eating = false;
      return;  // an idle or walking player: no water damage this frame either
    }
    IncreaseHealth();
  }
  // InWater was worked out at the end of an earlier update(), so damage starts the frame after the
  // player enters the water.
  if (InWater && TakeWaterDamage && !GameOver) TakeDamage(TakeDamageAmount);
  play::fill_from_tag(world(), Water, "Ground");
  // With neither water nor ground in the scene the player is never in water.
  InWater = Water && Water->transform().position().y - transform().position().y > WaterDepth;
}

// --- damage ---------------------------------------------------------------------

void DamageController::TakeDamage(float takeDamageAmount) {
  engine::ProgressBar& bar = *health_bar();
  // The amount is a rate per second: at 0.1, a bar at 1 takes about 10 seconds to empty, whatever
  // the frame rate.
  bar.set_value(bar.value() - world().time().delta_time * takeDamageAmount);
  damageTime = scene_time();
  // These steps run on every call that finds the bar empty, which is why both per-frame callers
  // test GameOver first.
  if (bar.value() <= 0.0f) {
    engine::log::info("GameOver");
    QXADManager::ShowADOnPlay();
    GameOver = true;  // set before the screen, so a missing screen cannot repeat the steps
    GameOverScreen->set_active(true);
  }
}

void DamageController::GiveDamage(float distance) {
  const float now = scene_time();
  // Only a blow that lands sets attackTime, so after a miss the next call may try again at once.
  if (now - attackTime <= damageInterval) return;
  if (player_state_is_normal()) return;
  const engine::Vector3 here = transform().position();
  // The interval is not tested again inside the loop, so one blow strikes every herbivore in range
  // that has a bar.
  for (const engine::Ref<engine::GameObject>& found : play::find_all_kept(world(), "Herbavore", AIHealthBars)) {
    engine::GameObject* herbivore = found.get();
    if (!herbivore) continue;
    // A herbivore at exactly the given distance is out of range.
    if (!(engine::distance(herbivore->transform().position(), here) < distance)) continue;
    engine::ProgressBar* bar = play::spawned_bar(*herbivore);
    if (!bar) continue;
    bar->set_value(bar->value() - GiveDamageAmount);
    attackTime = now;
    if (bar->value() <= 0.0f) {
      // A carcass hit again scores again.
      MyScoreController->UpdateScore(kBlowScore);
      // Removes any overshoot: a bar at 0.3 hit for 0.4 ends at 0.
      bar->set_value(0.0f);
    }
  }
}

// --- eating ---------------------------------------------------------------------

void DamageController::Eat() {
  eatRequested = true;
  // In the normal state the call scores and leaves the request for update() to pick up. In any
  // other state healing starts within this call, without scoring.
  if (player_state_is_normal()) MyScoreController->UpdateScore();
  else IncreaseHealth();
}

void DamageController::IncreaseHealth() {
  // The request turns into a running meal; from here eating alone makes update() call this method
  // again.
  eatRequested = false;
  eating = true;
  engine::ProgressBar& bar = *health_bar();
  const float health = bar.value();
  // Both bounds are strict, so a full bar is not raised further and eating cannot revive a player
  // whose bar is at 0.
  if (health < 1.0f && health > 0.0f) bar.set_value(health + world().time().delta_time * kEatHealRate);
}

// --- helpers --------------------------------------------------------------------

engine::ProgressBar* DamageController::health_bar() {
  play::fill_from_tag(world(), HealthBar, "HealthBar");
  return &*HealthBar;
}

bool DamageController::player_state_is_normal() {
  // Also refreshes the stored animatorState, so the answer reflects the moment of the call and not
  // the state read in start().
  animatorState = PlayerAnimator->current_state_info(0);
  return animatorState.is_tag(kNormalTag);
}

// --- water ------------------------------------------------------------------------

void WaterController::reflect(engine::TypeBuilder<WaterController>& t) {
  t.field("InWater", &WaterController::InWater);
  t.field("MyDamageController", &WaterController::MyDamageController);
  t.field("Water", &WaterController::Water);
}

void WaterController::start() {
  // A controller assigned in the scene is kept; otherwise the one on this object is used.
  if (!MyDamageController) MyDamageController = game_object().get_component<DamageController>();
  play::fill_from_tag(world(), Water, "Water");
  // The body and the box are added only where absent, so those set up in the scene keep their
  // settings.
  if (!game_object().get_component<engine::Rigidbody>()) game_object().add_component<engine::Rigidbody>();
  if (!game_object().get_component<engine::BoxCollider>()) game_object().add_component<engine::BoxCollider>();
}

void WaterController::update() {
  // This flag is separate from DamageController's own InWater; with both set, health can drop by
  // both routes in one frame.
  if (InWater && !MyDamageController->GameOver) MyDamageController->TakeDamage();
}

}  // namespace talonfell
