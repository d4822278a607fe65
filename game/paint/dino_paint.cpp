/*
 * Drives the painting scene: one component shows a single dinosaur out of a list and steps through
 * it, the other passes brush mode and size from the interface to the painter. The shown dinosaur
 * follows from one index, and each step changes that index first and then refreshes every object's
 * active state. The brush side keeps no state of its own.
 */
#include "game/paint/dino_paint.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "game/play/scene_flow.h"

namespace talonfell {

// --- DinoPaintController ----------------------------------------------------------------------

void DinoPaintController::reflect(engine::TypeBuilder<DinoPaintController>& t) {
  t.field("Dinosaurs", &DinoPaintController::Dinosaurs);
  t.field("CurrentDino", &DinoPaintController::CurrentDino);
  t.field("Loading", &DinoPaintController::Loading);
  t.field("ColorPanel", &DinoPaintController::ColorPanel);
  t.method("DisplayCurrentDino", &DinoPaintController::DisplayCurrentDino);
  t.method("Next", &DinoPaintController::Next);
  t.method("Prev", &DinoPaintController::Prev);
  t.method("LoadMainMenu", &DinoPaintController::LoadMainMenu);
}

void DinoPaintController::awake() {
  DisplayCurrentDino();
  if (Loading) Loading->set_active(false);
}

void DinoPaintController::update() {
  if (world().service<engine::Input>().get_key_down(engine::Key::Escape)) LoadMainMenu();
}

void DinoPaintController::DisplayCurrentDino() {
  for (std::size_t i = 0; i < Dinosaurs.size(); ++i)
    if (Dinosaurs[i]) Dinosaurs[i]->set_active(static_cast<std::int32_t>(i) == CurrentDino);
}

void DinoPaintController::Next() {
  const auto count = static_cast<std::int32_t>(Dinosaurs.size());
  // Keeps the modulo below from dividing by zero.
  if (count == 0) return;
  // The second modulo brings a negative remainder back into range: from a stored -5 with 3
  // entries, -4 % 3 is -1, and adding 3 gives 2. From the last entry, 3 of 4, it is simply 4 % 4 =
  // 0.
  CurrentDino = ((CurrentDino + 1) % count + count) % count;
  DisplayCurrentDino();
}

void DinoPaintController::Prev() {
  const auto count = static_cast<std::int32_t>(Dinosaurs.size());
  if (count == 0) return;
  // From 0 with 4 entries, -1 % 4 is -1 in C++, and adding count gives 3, the last one.
  CurrentDino = ((CurrentDino - 1) % count + count) % count;
  DisplayCurrentDino();
}

void DinoPaintController::LoadMainMenu() {
  if (Loading) Loading->set_active(true);
  if (ColorPanel) ColorPanel->set_active(false);
  world().scenes().load_scene(scene_names::kMainMenu);
}

// --- GUIManager -----------------------------------------------------------------------------

void GUIManager::reflect(engine::TypeBuilder<GUIManager>& t) {
  t.field("guiTextMode", &GUIManager::guiTextMode);
  t.field("sizeSlider", &GUIManager::sizeSlider);
  t.field("painter", &GUIManager::painter);
  t.method("SetBrushMode", &GUIManager::SetBrushMode);
  t.method("UpdateSizeSlider", &GUIManager::UpdateSizeSlider);
}

std::string GUIManager::mode_label(int n) {
  // Only 0 means Decal; every other number means Paint. SetBrushMode makes the same test, and the
  // two must stay alike or the label would name a different mode than the painter uses.
  const Painter_BrushMode mode = n == 0 ? Painter_BrushMode::Decal : Painter_BrushMode::Paint;
  return std::string("<b>模式:</b><color=") + (n == 0 ? "purple" : "orange") + ">" +
         std::string(display_text(mode)) + "</color>";
}

void GUIManager::SetBrushMode(int n) {
  const Painter_BrushMode mode = n == 0 ? Painter_BrushMode::Decal : Painter_BrushMode::Paint;
  guiTextMode->set_text(mode_label(n));
  painter->SetBrushMode(mode);
}

// The slider's value goes through unscaled, so the slider's own range sets the brush sizes on
// offer.
void GUIManager::UpdateSizeSlider() { painter->SetBrushSize(sizeSlider->value()); }

}  // namespace talonfell
