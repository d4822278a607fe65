// The shell's links and the decisions of a computer-controlled animal:
// FindPlayerComponents and AIMove with its engagement, eating, wandering and
// stops. A body calls AIMove first in each frame of a thinking animal.
#include "engine/core/world.h"
#include "engine/kits/progress_bar.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/play/play_links.h"
#include "game/play/scene_controller.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {

using engine::GameObject;
using engine::ProgressBar;

namespace {

constexpr const char* kSafariScene = "SafariScene";
// Looked up by every animal in every frame: hashed once.
constexpr engine::TagKey kPlayerTag{"Player"};
constexpr engine::TagKey kHealthBarTag{"HealthBar"};
constexpr engine::TagKey kSceneControllerTag{"SceneController"};
constexpr engine::TagKey kMeatContainerTag{"MeatContainer"};
// The scene controller, asked for by every animal in every frame.
play::ComponentWithTag<SceneController> g_scene_controller;
constexpr float kWanderForward = 0.5f;  // most forward deflection a wandering animal asks for
constexpr float kEatChance = 0.3f;      // chance per frame that a thinking animal stops to eat
constexpr float kStartTurning = 0.1f;   // bound of both draws that start a turn
constexpr float kRechooseTurn = 0.5f;   // chance that a turn's direction is chosen again

}  // namespace

// --- links ------------------------------------------------------------------------------------

void SpeciesController::FindPlayerComponents() {
  engine::World& w = world();
  if (w.scenes().active_scene().name == kSafariScene) Safari = true;
  play::fill_from_tag(w, Player, kPlayerTag);
  if (IsAI && !AIHealthBar) AIHealthBar = play::spawned_bar(game_object());
  play::fill_from_tag(w, HealthBar, kHealthBarTag);
  if (!PlayerDamageController && Player) PlayerDamageController = Player->get_component<DamageController>();
  if (!Safari) {
    MySceneController = g_scene_controller.find(w, kSceneControllerTag);
    MeatContainer = w.find_with_tag(kMeatContainerTag);
  }
}

// --- decisions ----------------------------------------------------------------------------------

void SpeciesController::AIMove() {
  const Decisions& d = traits_.decisions;
  if (Die) {
    if (d.dead_clears_movement) Forward = Backwards = Left = Right = false;
    return;
  }
  const float moveY = world().random().range(0.0f, kWanderForward);
  if (d.eat_first && eat_steps()) return;
  if (d.lookup_every_frame) FindPlayerComponents();
  if (d.finds_player_first) play::fill_from_tag(world(), Player, kPlayerTag);
  if (!Safari) {
    FindPlayerComponents();
    // An animal without its own bar never dies of it (and counts as unhurt).
    if (ProgressBar* own = AIHealthBar.get(); own && own->value() <= 0.0f && !Die) DoDie();
    // A dying animal goes on deciding in this call; from the next one on it stops above.
    if (engage() == Engagement::ended) return;
  }
  if (!d.eat_first && eat_steps()) return;
  wander(moveY);
}

// The engagement of the player; skipped in a frame without the player's
// damage controller, its health bar or the scene controller.
SpeciesController::Engagement SpeciesController::engage() {
  const Decisions& d = traits_.decisions;
  const SceneController* scene = MySceneController.get();
  DamageController* damage = PlayerDamageController.get();
  const GameObject* player = Player.get();
  if (!scene || !damage || !player || !hostile(*scene)) return Engagement::go_on;
  const ProgressBar* player_health = damage->HealthBar.get();
  if (!player_health) return Engagement::go_on;
  if (d.gate && player_health->value() <= 0.0f) {
    rotatePositive = true;
    return Engagement::go_on;
  }
  const float distance = engine::distance(player->transform().position(), transform().position());
  if (distance < d.attack_distance) {
    face_player();
    DoAttack();
    return Engagement::ended;
  }
  if (distance < d.growl_distance) {
    stop_moving();
    face_player();
    Growl = true;
    return Engagement::ended;
  }
  if (d.far_turns) {
    rotatePositive = true;
    MySceneController = g_scene_controller.find(world(), kSceneControllerTag);
  }
  return Engagement::go_on;
}

bool SpeciesController::hostile(const SceneController& scene) const {
  const Decisions& d = traits_.decisions;
  const ProgressBar* own_bar = AIHealthBar.get();
  const bool hurt = own_bar && own_bar->value() < 1.0f;
  if (d.hostile_when == Hostility::carnivore_player)
    return scene.CurrentDinoDiet == SceneController::DinoDiet::Carnivore || hurt;
  const std::optional<DinoType> own_type = row(traits_.species).type;
  return !own_type || scene.CurrentDinoType != *own_type || hurt;
}

// Steps "stop while eating" and "stop to eat"; true when the frame's decision ends.
bool SpeciesController::eat_steps() {
  if (Eat) stop_moving();
  if (world().random().range(0.0f, 1.0f) < kEatChance) {
    stop_moving();
    DoEat();
    return true;
  }
  return false;
}

void SpeciesController::wander(float moveY) {
  engine::RandomSource& random = world().random();
  const float stop_turning = traits_.decisions.stop_turning_draw;
  if (rotate) {
    if (random.range(0.0f, 1.0f) < stop_turning && random.range(0.0f, 1.0f) < stop_turning) {
      rotate = false;
      PlayerMovement(0.0f, moveY);
      return;
    }
  } else {
    if (random.range(0.0f, 1.0f) < kStartTurning && random.range(0.0f, 1.0f) < kStartTurning) rotate = true;
    if (random.range(0.0f, 1.0f) < kRechooseTurn) rotatePositive = random.range(0.0f, 1.0f) < kRechooseTurn;
  }
  const float moveX = !rotate ? 0.0f : (rotatePositive ? 1.0f : -1.0f);
  PlayerMovement(moveX, moveY);
}

void SpeciesController::stop_moving() {
  const Decisions& d = traits_.decisions;
  if (d.stops_only_alive && Die) return;
  if (d.stop == StopRule::by_player_movement) {
    PlayerMovement(0.0f, 0.0f);
    return;
  }
  halt(d.stop == StopRule::clears_run);
}

void SpeciesController::halt(bool clear_run) {
  CurrentKey = DinoKey::None;
  Forward = Backwards = Left = Right = false;
  if (clear_run) Run = false;
}

// Turns to the player's heading only: the look rotation without its x and z
// parts, which leaves the animal level.
void SpeciesController::face_player() {
  engine::Quaternion q = engine::Quaternion::look_rotation(Player->transform().position() - transform().position());
  q.x = 0.0f;
  q.z = 0.0f;
  transform().set_rotation(q.normalized());
}

}  // namespace talonfell
