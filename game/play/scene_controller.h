#pragma once
// The hub of a play scene: activates the chosen species' rig, classifies it,
// and routes keyboard, gamepad and on-screen buttons to its controller.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/species/roster.h"

namespace talonfell {

class SpeciesController;  // the control shell's base (game/species/shell/species_controller.h)
class PlayerFollow;
class AdControllerScene;

class SceneController : public engine::Component {
 public:
  // The classifications, defined with the roster (game/species/roster.h) and
  // reachable here under their design names.
  using DinoType = talonfell::DinoType;
  using DinoSize = talonfell::DinoSize;
  using DinoDiet = talonfell::DinoDiet;

  // --- fields, in declared order -------------------------------------------
  std::vector<engine::Ref<engine::GameObject>> AllDinosaurs;  // scene: the 22 player rigs in roster order
  engine::Ref<PlayerFollow> CameraFollow;                      // scene; never used by the controller
  std::int32_t CurrentDinoIndex = 0;                           // roster index of the active species
  engine::Ref<engine::GameObject> JumpButton;                  // scene: on-screen jump button
  engine::Ref<engine::GameObject> FlyButton;                   // scene: on-screen fly button (may be absent)
  engine::Ref<engine::GameObject> EatButton;                   // scene
  engine::Ref<engine::GameObject> SleepButton;                 // scene
  engine::Ref<engine::GameObject> AttackButton;                // scene
  engine::Ref<engine::GameObject> Loading;                     // scene: overlay shown by Restart
  bool Sleeping = false;  // the player asked to sleep and has done nothing else since
  DinoSize CurrentDinoSize = DinoSize::Small;
  DinoType CurrentDinoType = DinoType::Anky;
  DinoDiet CurrentDinoDiet = DinoDiet::Herbavore;
  engine::Ref<AdControllerScene> AdController;  // found at creation; may stay empty

  static void reflect(engine::TypeBuilder<SceneController>& t);

  // --- creation and per-frame step -----------------------------------------
  void awake() override;
  void update() override;

  // --- handlers (on-screen buttons and the per-frame input step) -----------
  void Attack();
  void Growl();
  void Eat();
  void Sleep();
  void Jump();
  void Fly();
  /// Stores 99 under "BackToMenu" and loads "MainMenu".
  void LoadMainScene();
  /// Shows the loading overlay and loads the active scene again by name.
  void Restart();

  /// The species controller of the rig in slot CurrentDinoIndex, looked up
  /// again at each call; nullptr for an index outside the roster, a missing
  /// slot or a rig without a controller.
  SpeciesController* active_species() const;
  /// The active index when it lies in 0..21, else -1.
  int active_index() const;

 private:
  /// active_species(), or a missing-reference error that ends the callback.
  SpeciesController& active_controller() const;
  void request(bool SpeciesController::*flag, void (SpeciesController::*handler)());
  void apply_creation_buttons(const SpeciesRow& row);
  void swap_flyer_buttons(const SpeciesController& species);

  bool oldTriggerHeld = false;  // "FireAxis" was above 0 in the previous frame
};

}  // namespace talonfell
