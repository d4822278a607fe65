// PteraController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/flight_model.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kPtera{
    .species = Species::Ptera,
    .layout = {.eat_controller_after = F::MySceneController, .fly_after = F::Die},
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.guard = JoystickGuard::resolve_and_go_on},
    .keys = {.eat = {.key = DinoKey::Alpha3}, .sleep = DinoKey::Alpha5, .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true, .log = "Attack"},
             .space = SpaceKey::fly, .growl_left_set = true},
    .decisions = {.stop = StopRule::clears_run, .thinks = false},
    .attack = {},
    .death = {.lands = true},
    .scene = {.flight_buttons = FlightButtons::eat_sleep_and_attack},
    .body_rules = {.dead_keeps_forward = true},
    .body = &kPteraBody,
};

}  // namespace

static_assert(row(kPtera.species).controller == "PteraController");
PteraController::PteraController() : SpeciesController(kPtera) {}
const SpeciesTraits& PteraController::species_traits() { return kPtera; }
// The shell's fields, then the flight ceiling, which the scene may set (the
// body keeps it; creation overrides it in four maps).
void PteraController::reflect(engine::TypeBuilder<PteraController>& t) {
  reflect_shell(t);
  t.field_at<float>("MaxHeight", [](PteraController& c) -> float* {
    bodies_first::FlightModel* flight = ptera_flight(c.body());
    return flight ? &flight->MaxHeight : nullptr;
  });
}

}  // namespace talonfell
