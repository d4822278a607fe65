#pragma once
// The content check of the creature core (`--check-content`, registered with
// the game's checks, game/content/content_checks.h): what the core and the
// Bary bodies on it read of their rig, by index and by name.
//
//   every `shared`   its object's first child is the rig root, a top bone of
//                    the animator's rig with bones below it; the animator's
//                    controller has at least three parameters and the state
//                    "<root>|Sleep"
//   a Bary on it     (BaryController2 or the `bary` script) two audio sources,
//                    parameter 0 "Attack", a child under the head in the rig;
//                    the `bary` script its body's whole contract (the
//                    controller's is the species rig check's)
//   a scene          with a creature core switched on, a manager on its main camera; every
//                    manager in use selects an entry of its list
#include <vector>

#include "engine/scene/content_check.h"

namespace talonfell {

void check_creature_cores(const engine::CheckedFile& file, std::vector<engine::ContentError>& out);

}  // namespace talonfell
