// CarnController: what differs from the shared shell; members left out keep
// their defaults (species_traits.h).
#include "game/species/bodies_second/bodies.h"
#include "game/species/shell/species_registration.h"

namespace talonfell {
namespace {

using F = ShellField;

constexpr SpeciesTraits kCarn{
    .species = Species::Carn,
    .layout = {.eat_controller_after = F::MySceneController, .jump_after = F::Safari},
    .movement = {.dead_zone_clears_run = true},
    .joystick = {.logs_reads = true, .guard = JoystickGuard::resolve_and_wait},
    .keys = {.eat = {.key = DinoKey::Alpha5}, .sleep = DinoKey::Alpha7, .death = DinoKey::Alpha8,
             .attack = {.key = DinoKey::Mouse0, .clears = true, .after_death_test = true},
             .space = SpaceKey::jump, .death_log = DeathLog::every_unanswered_query},
    .decisions = {.hostile_when = Hostility::other_type,
                  .stop = StopRule::clears_run},
    .attack = {},
    .death = {},
    .body_rules = {.dead_keeps_forward = true},
    .body = &kCarnBody,
};

}  // namespace

TALONFELL_SPECIES_CONTROLLER(CarnController, kCarn);

}  // namespace talonfell
