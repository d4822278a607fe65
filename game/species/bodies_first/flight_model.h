#pragma once
// The pterosaur's flight: the physics step of Ptera's body. Walking,
// strafing, the run-up, take-off, hover, flight, glide, dive, fall and
// landing are chosen by the names of the animator's current and next state
// (never by a flight state of the body's own), the physics body's gravity is
// switched by phase, and the flight keeps under a ceiling, `MaxHeight`, that
// the map chooses at creation.
//
// Units: heights are world units; `velocity`, `FlyX`, `FlyY` and `FlyZ` are
// distances per physics step along the animal's own axes; rates are per
// second times the step's time; turns are degrees per physics step.
#include <string_view>

#include "engine/core/ref.h"
#include "game/species/bodies_first/frame_driven_body.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

namespace talonfell::bodies_first {

/// Every state Ptera's tables and its flight test ("Ptera|Walk" is Walk).
inline constexpr auto kPteraClips = clip_names({
    "StandA", "StandB", "StandC", "StandGrowl", "Walk", "Walk-", "Strafe+", "Strafe-", "Run", "SleepLoop",
    "Die1", "Die2", "Rise", "RunToFlight", "Takeoff", "FlightToRun", "Landing", "Stationary", "StationaryUp",
    "StationaryGrowl", "AttackFly", "Flight", "FlightGrowl", "Glide", "GlideGrowl", "Dive", "Fall",
});
inline constexpr auto kPteraHashes = state_hashes("Ptera", kPteraClips);

/// The ceiling at creation: 100 in "DesertScene", "DinoIsland" and
/// "SnowScene", 50 in "LargeWorldMain"; elsewhere `current` (40 unless the
/// scene set another).
float ptera_ceiling(std::string_view scene, float current);

/// The flight's own speeds, per physics step: sideways, upward, forward.
struct FlightSpeeds {
  float FlyX = 0.0f, FlyY = 0.0f, FlyZ = 0.0f;
};

class FlightModel {
 public:
  /// Finds the animal's rigid body and animator, and chooses MaxHeight by the active scene.
  void create(SpeciesController& shell);
  /// One physics step of the player's pterosaur (the body's fields in `body`).
  void step(SpeciesController& shell, BodyState& body);

  float MaxHeight = 40.0f;  // world height; the scene may set it, creation overrides it in four maps
  FlightSpeeds speeds;

 private:
  struct Now {
    std::uint64_t current = 0, next = 0;  // clip bits of the current and next state
  };
  Now read_state();
  bool onground();
  void gravity(bool on);
  void hover(SpeciesController& shell, float dt, float y);
  void flight(SpeciesController& shell, float dt, float roll);
  void fall(SpeciesController& shell);
  bool under_water(SpeciesController& shell, float y);

  engine::Ref<engine::Rigidbody> rg_;
  engine::Ref<engine::Animator> anim_;
};

/// Ptera's air steering, a frame step (an `operation`) between the protocol
/// and the jaw: it banks and pitches the body's fields of `shell`'s body.
void ptera_air_steering(SpeciesController& shell);

}  // namespace talonfell::bodies_first
