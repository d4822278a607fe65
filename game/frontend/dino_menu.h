#pragma once
// The species selection ("DinoMenu"): one of the 22 models at a time in
// roster order, with its fact card, its sound and, on request, its spoken
// description; Next and Prev step through them with wrap-around, the skin
// button changes the shown model's skin. The choice stores the species under
// "Dino" and loads the map selection three seconds later; Escape returns to
// "MainMenu" and cancels that delayed load.
//
// ChangeSkin is the skin changer of one model: three skins, three renderers
// whose material's main texture it sets, and one stored "SkinSelect" shared
// by every model.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"

namespace talonfell {

class DinoMenu : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  std::vector<engine::Ref<engine::GameObject>> Dinosaurs;  // scene: the 22 models, by species slot
  std::vector<std::string> DinosaursDescription;           // the fact cards, written at creation
  std::vector<engine::AudioClip> DinosaursAudio;           // scene: each species' sound
  std::vector<engine::AudioClip> DinosaursDescriptionAudio;  // scene: each spoken description
  static inline std::int32_t HighScore = 0;              // shared by every DinoMenu: the best score read at creation
  engine::Ref<engine::Text> CurrentDinoDescription;      // scene: shows the current card
  engine::Ref<engine::Text> HighScoreText;               // scene: the best-score label
  engine::Ref<engine::GameObject> LoadingUI;             // scene: loading overlay
  engine::Ref<engine::GameObject> SelectionUI;           // scene: the selection controls
  std::int32_t CurrentDino = 0;                          // the species shown, 0..21
  engine::AudioClip ClickSound;                          // read by nothing
  engine::Ref<engine::AudioSource> source;               // the own object's source, fetched before each playback

  /// Seconds between the choice and the load of the map selection.
  static constexpr float kSelectionDelay = 3.0f;

  static void reflect(engine::TypeBuilder<DinoMenu>& t);

  /// Overlay off, controls on, the stored species (a value outside the roster
  /// is warned and read as 0), the cards, the model and its sound, the label.
  void awake() override;
  /// Escape going down loads "MainMenu" (no overlay).
  void update() override;

  /// Only the model at CurrentDino active, its card shown.
  void DisplayCurrentDino();
  /// Plays the species' sound, respectively its spoken description, on the
  /// own object's audio source (stopping what it plays).
  void PlayDinoAudio();
  void PlayDinoDescriptionAudio();
  /// The next species, past the last back to 0; the previous one, below 0 to
  /// the last; then the model and its sound.
  void Next();
  void Prev();
  /// The next skin of the shown model (nothing for a model without a skin changer).
  void ChangeSkin();
  /// The choice: overlay on, controls off, "Dino" stored at once, and the map
  /// selection requested three seconds later (the delayed call "sleep").
  void LoadMainScene();
  /// Loads "SceneMenu".
  void sleep();
  /// Loads "MainMenu" (no overlay); a pending "sleep" is cancelled.
  void LoadMainMenu();

 private:
  void play_from(const std::vector<engine::AudioClip>& clips);
};

class ChangeSkin : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  std::vector<engine::Texture> Skin;                    // scene: the three skins, 0..2
  std::vector<engine::Ref<engine::MeshRenderer>> Rend;  // scene: the three renderers the skin goes on
  std::int32_t skinselect = 0;                          // the skin shown

  static constexpr std::int32_t kSkins = 3;

  static void reflect(engine::TypeBuilder<ChangeSkin>& t);

  /// The stored "SkinSelect" (0 when absent; a value outside 0..2 is warned
  /// and read as 0, so the skin button keeps working), then SetSkin.
  void awake() override;
  /// Puts skin `skinselect` on the first three renderers; any other value changes nothing.
  void SetSkin();
  /// 0 -> 1 -> 2 -> 0: the renderers take the new skin, and it is stored
  /// under "SkinSelect". Any other value counts as 0 (warned).
  void NextSkin();
};

}  // namespace talonfell
