// BrachController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

// Sets out Brach's traits as one compile-time table, which the macro below binds to
// BrachController. The decisions' attack_distance and the attack's reach are separate entries,
// both 50 here, so changing one leaves the other as it was. Designated initialisers must follow
// the declaration order of SpeciesTraits, or the table does not compile.
constexpr SpeciesTraits kBrach{
    .species = Species::Brach,
    .layout = kCanonicalLayout,
    .movement = {},
    .joystick = {},
    .keys = {.eat = {.key = DinoKey::Alpha2}, .sleep = DinoKey::Alpha3, .death = DinoKey::Alpha4,
             .attack = {.key = DinoKey::Space, .clears = true}},
    .decisions = {.gate = false, .attack_distance = 50.0f, .growl_distance = 100.0f, .eat_first = true,
                  .stop_turning_draw = 0.15f, .far_turns = true},
    .attack = {.idle_when_dead = true, .reach = 50.0f},
    .death = {.meat_unit_scale = true},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kBrachBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(BrachController, kBrach);

}  // namespace talonfell
