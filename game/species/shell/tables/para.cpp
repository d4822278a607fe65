// ParaController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kPara{
    .species = Species::Para,
    .layout = {.links_at_end = true},
    .movement = {},
    .joystick = {.handlers_player_only = false},
    .keys = {.eat = {.key = DinoKey::Alpha4}, .sleep = DinoKey::Alpha5, .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0}, .shift_or_attack = true},
    .decisions = {.lookup_every_frame = true},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kParaBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(ParaController, kPara);

}  // namespace talonfell
