// CompController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kComp{
    .species = Species::Comp,
    .layout = {.eat_controller_after = F::MySceneController, .jump_after = F::Attack},
    .movement = {},
    .joystick = {.handlers_player_only = false},
    .keys = {.eat = {.key = DinoKey::Alpha4}, .sleep = DinoKey::Alpha6, .death = DinoKey::Alpha7,
             .attack = {.key = DinoKey::Mouse0}, .space = SpaceKey::jump},
    .decisions = {.hostile_when = Hostility::other_type},
    .attack = {.amount = 0.06f},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true, .clears_jump = true},
    .body = &kCompBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(CompController, kComp);

}  // namespace talonfell
