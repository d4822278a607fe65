// KentController, the plainest member of the family, and the two that share
// its rows, IguaController and StyraController: what differs from the shared
// shell (members left out keep their defaults, species_traits.h).
#include "game/species/bodies_second/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kKent{
    .species = Species::Kent,
    .layout = kCanonicalLayout,
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.guard = JoystickGuard::resolve_and_wait},
    .keys = {.eat = {.key = DinoKey::Alpha5}, .sleep = DinoKey::Alpha6, .death = DinoKey::Alpha7,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true}},
    .decisions = {.stop = StopRule::clears_run},
    .attack = {},
    .death = {},
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kKentBody,
};

constexpr SpeciesTraits kIgua = [] {
  SpeciesTraits t = kKent;
  t.species = Species::Igua;
  t.body_rules = {};  // no lookup at creation, CurrentDinoIndex left 0
  t.body = &kIguaBody;
  return t;
}();

constexpr SpeciesTraits kStyra = [] {
  SpeciesTraits t = kKent;
  t.species = Species::Styra;
  t.joystick.guard = JoystickGuard::plain;
  t.body = &kStyraBody;
  return t;
}();

}  // namespace

TALONFELL_SPECIES_CONTROLLER(KentController, kKent);
TALONFELL_SPECIES_CONTROLLER(IguaController, kIgua);
TALONFELL_SPECIES_CONTROLLER(StyraController, kStyra);

}  // namespace talonfell
