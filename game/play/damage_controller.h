#pragma once
// The player's health during a run: damage taken from attacks and deep water,
// the end of the run at zero health, the player's blows against the
// plant-eaters around it, and eat requests turned into points or healing.
// Sits on the player rig (tag "Player") beside ScoreController.
#include <vector>

#include "engine/core/object.h"
#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class ProgressBar;
}  // namespace engine

namespace talonfell {

class ScoreController;

class DamageController : public engine::Component {
 public:
  static constexpr float kDefaultReach = 35.0f;        // units, GiveDamage without argument
  static constexpr float kEatHealRate = 0.08f;         // normalized health per second while eating
  static constexpr int kBlowScore = 10;                // points for a plant-eater brought to 0
  static constexpr const char* kNormalTag = "Normal";  // idle and locomotion states

  // --- fields, in declared order -------------------------------------------
  engine::Ref<engine::ProgressBar> HealthBar;    // the player's health; else the bar tagged "HealthBar"
  engine::Ref<engine::Animator> PlayerAnimator;  // found at creation on the object tagged "Player"
  engine::AnimatorStateInfo animatorState;       // the last state of layer 0 read from PlayerAnimator
  std::vector<engine::Ref<engine::GameObject>> AIHealthBars;  // plant-eaters found by the last blow
  bool GameOver = false;                             // the run has ended
  engine::Ref<engine::GameObject> GameOverScreen;    // scene
  float TakeDamageAmount = 0.08f;  // normalized health lost per second of frame time
  float GiveDamageAmount = 0.2f;   // normalized value taken from each plant-eater's bar per blow
  engine::Ref<ScoreController> MyScoreController;  // the one on the same object
  bool TakeWaterDamage = false;                    // scene: deep water hurts in this map
  engine::Ref<engine::GameObject> Water;           // scene, else tagged "Water", else "Ground"
  float WaterDepth = 12.0f;  // units below the water object's height that count as in water
  bool InWater = false;      // deeper than WaterDepth at the end of the previous frame

  static void reflect(engine::TypeBuilder<DamageController>& t);

  void start() override;
  void update() override;

  /// Takes amount x frame time from the health bar; at or below 0 runs the
  /// game-over steps ("GameOver", the host's ShowADOnPlay, the screen, GameOver).
  void TakeDamage(float takeDamageAmount);
  void TakeDamage() { TakeDamage(TakeDamageAmount); }
  /// One blow against every "Herbavore" nearer than distance (units), at most
  /// once per damageInterval and never while the player's state is "Normal".
  void GiveDamage(float distance);
  void GiveDamage() { GiveDamage(kDefaultReach); }
  /// An eat request of the player: 5 points from a "Normal" state, else healing.
  void Eat();
  /// One frame of healing by eating.
  void IncreaseHealth();

  /// Seconds of scene time of the last blow that hit (set at creation).
  float attack_time() const { return attackTime; }
  bool eat_requested() const { return eatRequested; }
  bool is_eating() const { return eating; }

 private:
  engine::ProgressBar* health_bar();
  bool player_state_is_normal();
  float scene_time() const;

  float damageTime = 0.0f;         // seconds: scene time of the last damage taken
  float attackTime = 0.0f;         // seconds: scene time of the last blow that hit
  float fadeDelayInterval = 3.0f;  // seconds; unused
  float damageInterval = 1.0f;     // seconds between two blows
  bool eatRequested = false;
  bool eating = false;
};

/// Charges damage every frame while its scene-set InWater flag is on.
class WaterController : public engine::Component {
 public:
  bool InWater = false;  // set only in the scene
  engine::Ref<DamageController> MyDamageController;  // scene, else the one on the same object
  engine::Ref<engine::GameObject> Water;             // scene, else tagged "Water"; unused further

  static void reflect(engine::TypeBuilder<WaterController>& t);
  void start() override;
  void update() override;
};

}  // namespace talonfell
