#pragma once
// A small component for the sample scene: walks forward and reports where it
// is once a second, so a headless run shows the frame loop and routines.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace talonfell {

class SampleMover : public engine::Component {
 public:
  float Speed = 1.0f;  // units per second

  static void reflect(engine::TypeBuilder<SampleMover>& t) { t.field("Speed", &SampleMover::Speed); }

  void start() override { start_routine(report()); }

  void update() override {
    transform().translate(engine::Vector3::forward() * (Speed * world().time().delta_time));
  }

 private:
  engine::Routine report() {
    for (;;) {
      co_await engine::wait_seconds(1.0f);
      engine::log::info("SampleMover at ", transform().position(), " after ", world().time().time, " s");
    }
  }
};

}  // namespace talonfell
