// ArgeController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_second/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

constexpr SpeciesTraits kArge{
    .species = Species::Arge,
    .layout = kCanonicalLayout,
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.guard = JoystickGuard::resolve_and_wait},
    .keys = {.eat = {.key = DinoKey::Alpha3, .chunk = ChunkRule::never}, .sleep = DinoKey::Alpha5,
             .death = DinoKey::Alpha6,
             .attack = {.key = DinoKey::Alpha4, .clears = true, .after_death_test = true},
             .death_log = DeathLog::before_die},
    .decisions = {.stop = StopRule::clears_run, .thinks = false},
    .attack = {},
    .death = {},
    // Its body looks the links up at the creation before the first frame (the body's own
    // order of creation), not when first enabled.
    .body_rules = {.lookup = CreationLookup::at_creation, .stores_dino_index = true},
    .body = &kArgeBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(ArgeController, kArge);

}  // namespace talonfell
