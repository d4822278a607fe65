#pragma once
// The side scenes the main menu leads to besides the game: the museum
// ("Museum"), the safari walk's scene controller ("SafariScene"), the store
// catalogue ("Store") and the more-games page ("MoreGames"). Each hides its
// loading overlay at its creation and goes back to "MainMenu": the museum
// and the safari on Escape themselves, the store and the more-games page
// through the persistent router's Escape (every side scene holds one).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"

namespace talonfell {

class AdControllerScene;

class Museum : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> SkinModel;      // scene: the model with skin
  engine::Ref<engine::GameObject> BonesModel;     // scene: the skeleton model
  engine::AudioClip FossilDescriptionAudio;       // scene: the spoken description
  engine::Ref<engine::AudioSource> source;        // the own object's source, fetched before each playback
  engine::Ref<engine::GameObject> Loading;        // scene: loading overlay

  static void reflect(engine::TypeBuilder<Museum>& t);
  /// The overlay off.
  void awake() override;
  /// Escape going down: LoadMainScene.
  void update() override;

  /// The skin model off and the bones on when the skin is active in the
  /// hierarchy; otherwise the skin on and the bones off.
  void ToggleSkinBones();
  /// The own audio source stops and plays the spoken description.
  void PlayFossilDescriptionAudio();
  /// The overlay on, then "MainMenu".
  void LoadMainScene();
};

class SafariSceneController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Loading;  // scene: loading overlay

  static void reflect(engine::TypeBuilder<SafariSceneController>& t);
  void awake() override;   // the overlay off
  void update() override;  // Escape going down: LoadMainMenu
  /// The overlay on, then "MainMenu".
  void LoadMainMenu();
};

class Store : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> ItemListScreen;         // scene: the list of items
  engine::Ref<engine::GameObject> ItemDescriptionScreen;  // scene: the detail view
  engine::Ref<engine::GameObject> CloseButton;            // scene: shown on the list
  engine::Ref<engine::GameObject> BackButton;             // scene: shown on the detail view
  std::vector<engine::Ref<engine::GameObject>> Drivers;   // scene: extra previews; the first for item 0
  std::vector<std::string> ItemTitles;                    // scene: per item index
  std::vector<std::string> ItemDescriptions;
  std::vector<std::string> ItemNotes;
  engine::Ref<engine::Text> ItemTitle;                    // scene: the detail view's texts
  engine::Ref<engine::Text> ItemDescription;
  engine::Ref<engine::Text> ItemNote;
  std::int32_t SelectedItem = 0;                          // the item shown in detail
  engine::Ref<engine::GameObject> Loading;                // scene: loading overlay

  static void reflect(engine::TypeBuilder<Store>& t);
  /// HideDrivers, then the overlay off.
  void awake() override;

  /// Every object of Drivers off.
  void HideDrivers();
  /// The detail view of item `index`: its title, description and note (an
  /// index outside a list leaves that text as it was, warned), the first of
  /// Drivers for item 0, the back button instead of the close button.
  void PreviewItem(std::int32_t index);
  /// The list again, the previews hidden, the close button instead of the back button.
  void BackToStoreHome();
  /// The overlay on, then "MainMenu".
  void BackToMenu();
  /// "MainMenu", no overlay.
  void LoadMainMenu();
};

class MoreGamesHelper : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Sprite GooglePlayIcon;                        // scene: the store badge put on every game button
  engine::Sprite iTunesIcon;                            // scene: read by nothing
  engine::Ref<AdControllerScene> AdController;          // found at creation by the tag "AdController"
  std::vector<engine::Ref<engine::Image>> GameButtons;  // scene: the game buttons

  /// The settings holding the outside addresses: three games' store pages
  /// (http or https) and the publisher's developer page in the app store.
  static constexpr std::string_view kGameSettings[3] = {"frontend.more_games_1", "frontend.more_games_2",
                                                        "frontend.more_games_3"};
  static constexpr std::string_view kDeveloperSetting = "frontend.more_games_developer";
  /// Declares the four for --check-content (register_game calls it).
  static void declare_settings();

  static void reflect(engine::TypeBuilder<MoreGamesHelper>& t);
  /// Every game button shows GooglePlayIcon; the router is found by its tag.
  void awake() override;

  /// The router's overlay on (when there is a router), then "MainMenu".
  void BackToMenu();
  /// Open the game's store page in the browser, through the device.
  void ClickGame1();
  void ClickGame2();
  void ClickGame3();
  /// The developer page: opened when it is an http(s) address; an app-store
  /// address, which a desktop cannot open, is logged instead.
  void EvenMoreGames();

 private:
  void open_game(int index);
};

}  // namespace talonfell
