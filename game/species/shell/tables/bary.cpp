// BaryController (computer-controlled animals only) and BaryController2 (the
// 22nd playable species): what differs from the shared shell (members left
// out keep their defaults, species_traits.h). Neither has a species type of
// its own, so both spare no player type. Bary2 is Bary but for its movement
// log and its stops, which go through PlayerMovement(0, 0), and its body, which
// runs on the creature core.
#include "game/species/bodies_second/bodies.h"
#include "game/species/creature_core/bary_body.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kBary{
    .species = Species::Bary,
    .layout = {.eat_controller_after = F::MySceneController, .jump_after = F::Safari},
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.logs_reads = true, .guard = JoystickGuard::resolve_and_wait},
    .keys = {.eat = {.key = DinoKey::Alpha5}, .sleep = DinoKey::Alpha7, .death = DinoKey::Alpha8,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true},
             .space = SpaceKey::jump},
    .decisions = {.hostile_when = Hostility::other_type, .stop = StopRule::clears_run},
    .attack = {},
    .death = {},
    .body_rules = {.dead_keeps_forward = true},  // its body keeps Forward while dead
    .body = &kBaryBody,
};

constexpr SpeciesTraits kBary2 = [] {
  SpeciesTraits t = kBary;
  t.species = Species::Bary2;
  // Bary2's body is its own (on the creature core), not Bary's: a dead one clears Forward.
  t.body_rules.dead_keeps_forward = false;
  t.body = nullptr;
  t.movement.logs_calls = true;
  t.decisions.stop = StopRule::by_player_movement;
  t.body = &kBary2Body;  // on the creature core (game/species/creature_core/)
  return t;
}();

}  // namespace

TALONFELL_SPECIES_CONTROLLER(BaryController, kBary);
TALONFELL_SPECIES_CONTROLLER(BaryController2, kBary2);

}  // namespace talonfell
