#pragma once
// How the scenes hand the player's choices on: the integer preferences that
// carry them and the names of the scenes loaded by name, written once here
// and read by the play scene, the front end and the level routers. The map
// scenes are game/play/maps.h.
#include <cstdint>
#include <string_view>

namespace engine {
class World;
}  // namespace engine

namespace talonfell {

namespace pref_keys {
inline constexpr std::string_view kDino = "Dino";                  // species slot 0..21 (SpeciesRoster)
inline constexpr std::string_view kCurrentScene = "CurrentScene";  // map index 0..4 (kMapNames)
inline constexpr std::string_view kBackToMenu = "BackToMenu";      // set on a return from play; only presence counts
inline constexpr std::int32_t kBackToMenuMark = 99;                // the value stored under "BackToMenu"
inline constexpr std::string_view kHighScore = "HighScore";        // the best score
inline constexpr std::string_view kScore = "Score";                // the last score
inline constexpr std::string_view kSkinSelect = "SkinSelect";      // skin 0..2, one for every model
}  // namespace pref_keys

namespace scene_names {
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kDinoMenu = "DinoMenu";    // the species selection
inline constexpr std::string_view kSceneMenu = "SceneMenu";  // the map selection
inline constexpr std::string_view kMuseum = "Museum";
inline constexpr std::string_view kSafari = "SafariScene";
inline constexpr std::string_view kDinoPaint = "DinoPaint";
inline constexpr std::string_view kStore = "Store";
inline constexpr std::string_view kMoreGames = "MoreGames";
}  // namespace scene_names

/// The species slot stored under "Dino" (0 when absent). A value outside the
/// roster is logged as a warning naming `owner` and read as slot 0, so every
/// reader indexes its per-species lists inside their bounds.
std::int32_t stored_species_slot(engine::World& world, std::string_view owner);

}  // namespace talonfell
