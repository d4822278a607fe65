// DiloController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

// Holds Dilo's traits for the macro below to bind to DiloController. The table repeats Comp's
// choices for the joystick, the body rules and the main keys, but it is written out rather than
// derived from kComp, so a change meant for both must be made twice. The links are looked up at
// creation and lookup_every_frame is set too.
constexpr SpeciesTraits kDilo{
    .species = Species::Dilo,
    .layout = {.eat_controller_after = F::MySceneController, .jump_after = F::Attack, .links_at_end = true},
    .movement = {},
    .joystick = {.handlers_player_only = false},
    .keys = {.eat = {.key = DinoKey::Alpha4}, .sleep = DinoKey::Alpha6, .death = DinoKey::Alpha7,
             .attack = {.key = DinoKey::Mouse0}, .space = SpaceKey::jump, .shift_or_attack = true},
    .decisions = {.hostile_when = Hostility::other_type,
                  .lookup_every_frame = true, .dead_clears_movement = true},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true, .clears_jump = true},
    .body = &kDiloBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(DiloController, kDilo);

}  // namespace talonfell
