#include "game/play/energy_controller.h"

#include "engine/core/world.h"
#include "engine/kits/progress_bar.h"
#include "game/play/scene_controller.h"

namespace talonfell {

namespace {

constexpr float kDrainInterval = 1.0f;  // seconds of game time between drain steps

/// One need's share of a drain step (whole bar units): drain the need, or
/// charge health when the need is empty (0 or less, not the bar's minimum).
/// Reads clamp to the range; writes do not, so a need can go below its minimum.
void drain_need(engine::ProgressBar& need, engine::ProgressBar& health, int need_units, int health_units) {
  if (need.current_value() <= 0) health.set_current_value(health.current_value() - health_units);
  else need.set_current_value(need.current_value() - need_units);
}

void refill(engine::ProgressBar& bar, float rate_per_second, float frame_seconds) {
  bar.set_value(bar.value() + frame_seconds * rate_per_second);
}

}  // namespace

void EnergyController::reflect(engine::TypeBuilder<EnergyController>& t) {
  t.field("ThirstBar", &EnergyController::ThirstBar);
  t.field("HungerBar", &EnergyController::HungerBar);
  t.field("SleepBar", &EnergyController::SleepBar);
  t.field("HealtBar", &EnergyController::HealtBar);
  t.field("MySceneController", &EnergyController::MySceneController);
  t.method("IncreaseSleepBar", &EnergyController::IncreaseSleepBar);
  t.method("IncreaseFoodBar", &EnergyController::IncreaseFoodBar);
  t.method("IncreaseWaterBar", &EnergyController::IncreaseWaterBar);
  t.method("TakeAwayValue", &EnergyController::TakeAwayValue);
}

// The drain starts when the controller is first enabled; a disabled object
// stops its routine, and so the chain, for good.
void EnergyController::on_enable() {
  if (drain_started_) return;
  drain_started_ = true;
  TakeAwayValue();
}

void EnergyController::update() {
  if (MySceneController->Sleeping) IncreaseSleepBar();
}

void EnergyController::TakeAwayValue() { start_routine(drain()); }

engine::Routine EnergyController::drain() {
  co_await engine::wait_seconds(kDrainInterval);
  // The next step is scheduled first (its wait starts now either way), so a
  // missing bar costs this step and not the rest of the run's drain.
  TakeAwayValue();
  engine::ProgressBar& health = *HealtBar;
  drain_need(*ThirstBar, health, 2, 2);
  drain_need(*HungerBar, health, 2, 1);
  drain_need(*SleepBar, health, 2, 2);
}

void EnergyController::IncreaseSleepBar() { refill(*SleepBar, kSleepRate, world().time().delta_time); }
void EnergyController::IncreaseFoodBar() { refill(*HungerBar, kFoodRate, world().time().delta_time); }
void EnergyController::IncreaseWaterBar() { refill(*ThirstBar, kWaterRate, world().time().delta_time); }

}  // namespace talonfell
