// QuetController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kQuet{
    .species = Species::Quet,
    .layout = {.fly_after = F::Safari, .links_at_end = true},
    .movement = {},
    .joystick = {.handlers_player_only = false},
    .keys = {.eat = {.key = DinoKey::F}, .sleep = DinoKey::Alpha5, .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0, .clears = true}, .space = SpaceKey::fly, .growl_left_set = true,
             .movement_keys_clear = true},
    .decisions = {.lookup_every_frame = true, .thinks = false},
    .attack = {},
    .death = {},
    .scene = {.flight_buttons = FlightButtons::eat_sleep},
    .body_rules = {.dead_keeps_forward = true},  // and clears Fly (its body)
    .body = &kQuetBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(QuetController, kQuet);

}  // namespace talonfell
