#pragma once
// Hunger, thirst and sleep: drained by whole bar units once a second, an
// empty need charging health instead; sleep refills while the player sleeps,
// hunger and thirst through refills the scene's buttons call.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/registry.h"

namespace engine {
class ProgressBar;
}

namespace talonfell {

class SceneController;

class EnergyController : public engine::Component {
 public:
  static constexpr float kSleepRate = 0.03f;  // normalized sleep per second while sleeping
  static constexpr float kFoodRate = 2.5f;    // normalized hunger per second of IncreaseFoodBar
  static constexpr float kWaterRate = 5.0f;   // normalized thirst per second of IncreaseWaterBar

  engine::Ref<engine::ProgressBar> ThirstBar;
  engine::Ref<engine::ProgressBar> HungerBar;
  engine::Ref<engine::ProgressBar> SleepBar;
  engine::Ref<engine::ProgressBar> HealtBar;  // the health bar an empty need charges
  engine::Ref<SceneController> MySceneController;

  static void reflect(engine::TypeBuilder<EnergyController>& t);

  void on_enable() override;
  void update() override;

  void IncreaseSleepBar();
  void IncreaseFoodBar();
  void IncreaseWaterBar();
  /// One step of the drain (whole units), then the next one-second wait.
  void TakeAwayValue();

 private:
  engine::Routine drain();
  bool drain_started_ = false;
};

}  // namespace talonfell
