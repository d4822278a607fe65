#pragma once
// The paint scene ("DinoPaint"): DinoPaintController shows one paintable
// model at a time and leaves for the main menu on Escape; GUIManager ties
// the mode buttons and the size slider to the painter and shows the mode.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/paint/texture_painter.h"

namespace talonfell {

class DinoPaintController : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  std::vector<engine::Ref<engine::GameObject>> Dinosaurs;  // scene: the paintable models
  std::int32_t CurrentDino = 0;                            // the model shown
  engine::Ref<engine::GameObject> Loading;                 // scene: loading overlay
  engine::Ref<engine::GameObject> ColorPanel;              // scene: the colour picker's panel

  static void reflect(engine::TypeBuilder<DinoPaintController>& t);
  /// DisplayCurrentDino (model 0), then the overlay off.
  void awake() override;
  /// Escape going down: LoadMainMenu.
  void update() override;

  /// Only the model at CurrentDino active (none when it lies outside the list).
  void DisplayCurrentDino();
  /// One model on or back, wrapping over the list's length.
  void Next();
  void Prev();
  /// The overlay on, the colour panel off, then "MainMenu".
  void LoadMainMenu();
};

class GUIManager : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::Text> guiTextMode;      // scene: the mode label
  engine::Ref<engine::Slider> sizeSlider;     // scene: the brush size
  engine::Ref<TexturePainter> painter;        // scene

  static void reflect(engine::TypeBuilder<GUIManager>& t);

  /// The mode buttons: Decal for 0, Paint for any other n; the label shows
  /// the mode's text in purple (decals) or orange (painting).
  void SetBrushMode(int n);
  /// The slider's change: the painter's brush size.
  void UpdateSizeSlider();

  /// "<b>模式:</b><color=purple>贴花</color>" and the like.
  static std::string mode_label(int n);
};

}  // namespace talonfell
