// StegController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kSteg{
    .species = Species::Steg,
    .layout = kCanonicalLayout,
    .movement = {},
    .joystick = {},
    .keys = {.eat = {.key = DinoKey::Alpha4}, .sleep = DinoKey::Alpha5, .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0}},
    .decisions = {.eat_first = true, .stop_turning_draw = 0.15f, .lookup_every_frame = true},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kStegBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(StegController, kSteg);

}  // namespace talonfell
