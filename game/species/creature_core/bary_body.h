#pragma once
// BaryController2's body on the creature core: the 22nd playable species.
// Its table names it (game/species/shell/tables/bary.cpp: `.body = &kBary2Body`).
//
//   frame            a thinking animal's AIMove; a dead one's nine flags
//                    cleared; "Attack", "Idle", "State" or "Move", then "Turn"
//                    from the shell's keys (GetKey, in the order below)
//   physics_step     the motion row (bary_rig.h): its flags, its turn (a yaw of
//                    2 x "Turn" degrees), its translation (velZ x scale x the
//                    playback speed per step), its cues
//   after_animation  the rig's late step (the core's IsActive gates it)
//
// "Turn" as the physics step reads it is the value the core wrote after the
// previous frame's animation: the physics steps run before the frame step.
#include "game/species/shell/species_body.h"

namespace talonfell {

extern const BodyKind kBary2Body;

namespace creature_core {
/// The controller's own body state, for tests and tools (nullptr when `body`
/// is not a Bary2 body).
struct Bary2State {
  float ang = 0.0f;   // steering, -1..1, written to "Turn" each frame
  float velZ = 0.0f;  // distance per physics step
};
Bary2State* bary2_state(SpeciesBody& body);
class BaryRig;
BaryRig* bary2_rig(SpeciesBody& body);
}  // namespace creature_core

}  // namespace talonfell
