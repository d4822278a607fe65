// The seven creature scripts, one row each in the design's order: the
// species' tables they run and only what they do otherwise. The keyboard
// block is each member's own order of its species' chains and steps; the
// look is the branch no controller reaches, with the member's factors and
// signs (a negative pitch factor adds "Mouse Y").
#include "game/species/bodies_second/bodies.h"
#include "game/species/creature_scripts/creature_script.h"

namespace talonfell::creature_scripts {

using bodies_second::CueSwap;
using bodies_second::Lift;
using bodies_second::Look;
using bodies_second::RowMove;
using bodies_second::Step;

namespace {

constexpr KeyStep state{Step::parameter, "State"};
constexpr KeyStep attack{Step::parameter, "Attack"};
constexpr KeyStep idle{Step::parameter, "Idle"};
constexpr KeyStep rise{Step::parameter, "Rise"};
constexpr KeyStep steer{Step::steer};
constexpr KeyStep look{Step::look};
constexpr KeyStep reset{Step::reset};

/// While Mouse1 is held outside a rest state: yaw += yaw x "Mouse X", pitch -= pitch x "Mouse Y".
constexpr Look follow(float yaw, float pitch) {
  return {.mode = Look::Mode::follow, .yaw_factor = yaw, .pitch_factor = pitch, .decay = 0.05f};
}

// styra_cs: three cues of the attacks play other clips than the controller's Styra1.
constexpr CueSwap kStyraSwaps[] = {
    {.row = 7, .frame = 3, .from = "Styra1", .to = "Styra2"},   // RunAttackB
    {.row = 8, .frame = 20, .from = "Styra1", .to = "Sniff2"},  // Step1Attack, Step2Attack
    {.row = 9, .frame = 20, .from = "Styra1", .to = "Sniff2"},  // Stand1Attack, Stand2Attack
};

// troo_cs: the strafes and the jumps move the rig by velY.
constexpr RowMove kTrooMoves[] = {
    {.row = 4, .by = Lift::side},             // Strafe-
    {.row = 5, .by = Lift::side},             // Strafe+
    {.row = 9, .by = Lift::forward_steady},   // StandJumpUp: no playback-speed factor
    {.row = 10, .by = Lift::forward},         // RunJumpUp
    {.row = 11, .by = Lift::forward},         // JumpLoop, JumpLoopAttack
};

}  // namespace

constinit const std::array<ScriptRow, kScriptCount> kScripts{{
    {.name = "arge_cs",
     .table = &bodies_second::kArgeTable,
     .keyboard = {state, steer, idle, look, reset},
     .departures = {.look = follow(1, 1)}},
    {.name = "carn_cs",
     .table = &bodies_second::kCarnTable,
     .keyboard = {state, attack, steer, idle, look, reset},
     .departures = {.look = follow(1, 1)},
     .scale = 1.0f,
     .health = false},
    {.name = "igua_cs",
     .table = &bodies_second::kIguaTable,
     .keyboard = {state, steer, rise, idle, reset, look},
     .departures = {.look = follow(2, -2)}},
    {.name = "kent_cs",
     .table = &bodies_second::kKentTable,
     .keyboard = {state, steer, attack, idle, look, reset},
     .departures = {.look = follow(2, -2)},
     .rescales = false},
    {.name = "pachy_cs",
     .table = &bodies_second::kPachyTable,
     .keyboard = {state, steer, attack, idle, look, reset},
     .departures = {.look = follow(1, 1)},
     .mass_factor = 12.0f},
    {.name = "styra_cs",
     .table = &bodies_second::kStyraTable,
     .keyboard = {state, steer, attack, idle, look, reset},
     .departures = {.look = follow(1, -1), .cue_swaps = kStyraSwaps}},
    {.name = "troo_cs",
     .table = &bodies_second::kTrooTable,
     .keyboard = {state, steer, attack, idle, reset, look},
     .departures = {.look = follow(1, -1), .row_moves = kTrooMoves},
     .mass_factor = 8.0f},
}};

}  // namespace talonfell::creature_scripts
