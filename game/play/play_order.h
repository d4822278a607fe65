#pragma once
// Execution orders of the play scene's components (lower runs first in every
// phase; the registry sorts by them, then by creation order).
//
// The scene controller goes first among the game's components: its creation
// activates the player rig before anything looks up the tag "Player". Only
// the touch stick (-1000) runs before it, so the stick read it passes on to
// the species is this frame's.
//
// The eat button has three writers, which run in this order within update,
// so the last writer of a frame is always the same one:
//   SceneController (the flyers' swap: hide while flying, show on the ground)
//   -> EatController (shown when something edible is near; untouched while
//      Ptera flies or the player drinks)
//   -> DrinkController (its own swaps happen on trigger contacts only).
// Trigger contacts (EatController, DrinkController) are delivered in the
// physics steps, before all per-frame steps of the frame.
namespace talonfell::play_order {

inline constexpr int kSceneController = -950;
inline constexpr int kEatController = -900;
inline constexpr int kDrinkController = -890;

}  // namespace talonfell::play_order
