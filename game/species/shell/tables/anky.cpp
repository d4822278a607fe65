// AnkyController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kAnky{
    .species = Species::Anky,
    .layout = kCanonicalLayout,
    .movement = {},
    .joystick = {},
    .keys = {.eat = {.key = DinoKey::Alpha4, .clears = false}, .sleep = DinoKey::Alpha5,
             .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true}},
    .decisions = {},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kAnkyBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(AnkyController, kAnky);

}  // namespace talonfell
