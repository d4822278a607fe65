// RexController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

// Describes Rex to the shared shell as a compile-time table, bound to RexController by the macro
// below. Two distances grade the decisions, 100 for the growl and 50 for the attack, and the
// attack's own reach is a third entry that also says 50, so retuning the range means looking at
// both fifties. The sleep and death keys are Alpha6 and Alpha7, with Alpha5 not assigned here.
constexpr SpeciesTraits kRex{
    .species = Species::Rex,
    .layout = {.eat_controller_after = F::MySceneController, .links_at_end = true},
    .movement = {.dead_ignores_calls = true},
    .joystick = {.handlers_player_only = false},
    .keys = {.eat = {.key = DinoKey::Alpha4, .chunk = ChunkRule::unless_drinking}, .sleep = DinoKey::Alpha6,
             .death = DinoKey::Alpha7,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true}},
    .decisions = {.hostile_when = Hostility::other_type,
                  .gate = false, .attack_distance = 50.0f, .growl_distance = 100.0f, .finds_player_first = true,
                  .stops_only_alive = true},
    .attack = {.reach = 50.0f},
    .death = {},
    .scene = {.sets_own_flags = true},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kRexBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(RexController, kRex);

}  // namespace talonfell
