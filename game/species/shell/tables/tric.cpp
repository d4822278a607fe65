// TricController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kTric{
    .species = Species::Tric,
    .layout = kCanonicalLayout,
    .movement = {},
    .joystick = {},
    .keys = {.eat = {.key = DinoKey::Alpha4}, .sleep = DinoKey::Alpha5, .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0}},
    .decisions = {.eat_first = true, .stop_turning_draw = 0.15f},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kTricBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(TricController, kTric);

}  // namespace talonfell
