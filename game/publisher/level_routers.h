#pragma once
// The level routers turn the map index stored under "CurrentScene" into a
// scene load by the map table.
//
//   AdControllerScene  the persistent router: one object for the whole run,
//                      tagged "AdController" and kept across scene loads;
//                      loads the map asynchronously when the map selection
//                      asks, hides its loading overlay when the active scene
//                      changes, and is the play scenes' preload hook.
//   AdController       the non-persistent router: loads the map 30 seconds
//                      after its creation unless its scene is left first.
//
// Both answer Escape in every frame by loading "MainMenu" (no overlay).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/registry.h"

namespace engine {
class AsyncLoad;
}  // namespace engine

namespace talonfell {

/// The map table: the scene a stored map index loads. 0..4 are the maps of
/// game/play/maps.h; every other index (-1 and 99 included) is "MainMenu".
struct MapTable {
  static std::string_view scene_of(std::int32_t index);
};

class AdControllerScene : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> LoadingImage;  // scene: the router's overlay, kept with it across loads
  std::string LevelRequested = "Menu3d";         // the scene last requested
  std::int32_t CurrentScene = -1;                // the map index to load

  static void reflect(engine::TypeBuilder<AdControllerScene>& t);

  /// Creation. A second router destroys its own object at once (hidden this
  /// frame, gone at its end) and touches nothing; the first keeps its object
  /// across loads, hides its overlay, follows active-scene changes and reads
  /// "CurrentScene", deleting "BackToMenu" (a return from play) if stored.
  void awake() override;
  void on_destroy() override;
  /// Escape going down loads "MainMenu" (LoadMainMenu).
  void update() override;

  /// Called by the map selection's Play: LoadNextLevel.
  void ShowAd();
  /// The load request: overlay on, logs "Load Next Level" and "Current Level
  /// Ad: " with the stored map, then loads the map table's scene of the
  /// stored "CurrentScene" (else of CurrentScene) asynchronously.
  void LoadNextLevel();
  /// Switches the overlay on.
  void SetLoading();
  /// The play scenes' preload hook: reads the network reachability, nothing else.
  void LoadIntestitial();
  /// Loads "MainMenu" (no overlay), ending a map load still in flight.
  void LoadMainMenu();
  /// Every change of the active scene: the overlay goes off.
  void OnActiveSceneChanged();

  /// The asynchronous load of the last request while it runs; nullptr otherwise.
  const engine::AsyncLoad* level_load() const { return level_load_.get(); }

 private:
  void InitiateInterstitial();

  std::shared_ptr<engine::AsyncLoad> level_load_;
  int subscription_ = 0;  // the scene manager's token for OnActiveSceneChanged; 0: none
};

class AdController : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  std::string AdmobID;            // read by nothing
  bool ShownAd = false;           // read by nothing
  std::int32_t CurrentScene = -1;  // the map index to load

  static void reflect(engine::TypeBuilder<AdController>& t);

  /// Reads "CurrentScene" (deleting "BackToMenu", which sets -1) and starts FailSafe.
  void awake() override;
  /// Escape going down loads "MainMenu".
  void update() override;

  /// Logs "Load Next Level" and loads the map table's scene of CurrentScene.
  void LoadNextLevel();
  /// Loads "MainMenu" (no overlay).
  void LoadMainMenu();
  /// Does nothing.
  void RequestInterstitial();

  /// Seconds FailSafe waits before it loads.
  static constexpr float kFailSafeSeconds = 30.0f;

 private:
  engine::Routine FailSafe();
};

}  // namespace talonfell
