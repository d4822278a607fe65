#pragma once
// The second flyer's roll and turn from the touch stick (quet.cpp runs it
// once per frame in MoveDinosaur); here for the tests of its table.
namespace talonfell::bodies_first {

/// What one frame adds to the animal's world Euler angles, degrees, and the
/// log line it writes (nullptr: none).
struct QuetTurn {
  float yaw = 0.0f;
  float roll = 0.0f;
  const char* log = nullptr;
};

/// `stick_x` the stick's horizontal axis (compared with ±0.4 in double
/// precision), `roll_angle` the animal's roll in (-180, 180], `fly` the Fly
/// flag, `side_step` this frame's side step (units per frame).
QuetTurn quet_roll_and_turn(float stick_x, float roll_angle, bool fly, float side_step);

}  // namespace talonfell::bodies_first
