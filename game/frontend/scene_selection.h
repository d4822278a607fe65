#pragma once
// The map selection ("SceneMenu"): shows one map at a time with its picture
// and text, steps through them with wrap-around, shows the best score, and
// on Play stores the map under "CurrentScene" and asks the persistent router
// to load it. Escape is left to the router.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"

namespace talonfell {

class AdControllerScene;

class SceneSelection : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> LoadingUI;    // scene: loading overlay
  std::int32_t CurrentScene = 0;                // the map index shown
  std::vector<engine::Sprite> SceneSprite;      // scene: one picture per map, by map index
  std::vector<std::string> SceneDescription;    // scene: one text per map, by map index
  engine::Ref<engine::Image> SceneImage;        // scene: shows the picture
  engine::Ref<engine::Text> SceneName;          // scene: shows the text
  engine::Ref<engine::Text> HighScoreText;      // scene: the best-score label
  engine::Ref<AdControllerScene> AdController;  // found at creation by the tag "AdController"
  std::int32_t HighScore = 0;                   // the best score read at creation
  std::int32_t CurrentDino = 0;                 // the species read at creation; read by nothing

  static void reflect(engine::TypeBuilder<SceneSelection>& t);

  /// Reads "CurrentScene", "HighScore" and "Dino", writes the best-score
  /// label ("高分: " and the score) and finds the router.
  void awake() override;
  /// A stored 99 becomes 0; then the map's text and picture are shown.
  void update() override;

  /// One map on, past the last back to 0; one map back, below 0 to the last
  /// (over the length of SceneSprite). A step from an index outside the
  /// list lands on 0 (Next) or the last map (Prev).
  void NextScene();
  void PrevScene();
  /// The overlay on, then "MainMenu".
  void LoadMenu();
  /// Play: stores CurrentScene under "CurrentScene" and asks the router to
  /// load it, the overlay on. Without a router the map is stored and nothing
  /// loads (logged), and the overlay stays off so the scene stays usable.
  void LoadMainScene();

  /// The list entry shown for CurrentScene: itself inside a list of `size`
  /// entries, else 0 (map 0); -1 for an empty list.
  static int shown_entry(std::int32_t current, std::size_t size);
};

}  // namespace talonfell
