// PachyController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_second/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kPachy{
    .species = Species::Pachy,
    .layout = kCanonicalLayout,
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.guard = JoystickGuard::resolve_and_go_on},
    .keys = {.eat = {.key = DinoKey::Alpha5}, .sleep = DinoKey::Alpha6, .death = DinoKey::Alpha7,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true}},
    .decisions = {.stop = StopRule::clears_run, .thinks = false},
    .attack = {},
    .death = {},
    .body_rules = {},
    .body = &kPachyBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(PachyController, kPachy);

}  // namespace talonfell
