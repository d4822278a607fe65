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

namespace talonfell {

class SpeciesController;  // the control shell's base (game/species/shell/species_controller.h)
class PlayerFollow;
class AdControllerScene;

/// The fixed numbering of the 22 playable species: the value stored under
/// "Dino" and the slot in SceneController::AllDinosaurs.
enum class SpeciesRoster : std::int32_t {
  Anky = 0, Brach = 1, Comp = 2, Dilo = 3, Dime = 4, Para = 5, Raptor = 6, Rex = 7, Spino = 8, Steg = 9,
  Tric = 10, Ovi = 11, Styra = 12, Kent = 13, Arge = 14, Pachy = 15, Ptera = 16, Igua = 17, Troo = 18,
  Carn = 19, Quet = 20, Bary = 21,
};
inline constexpr int kRosterSize = 22;

class SceneController : public engine::Component {
 public:
  /// Numbered differently from SpeciesRoster; Quat is defined and never written.
  enum class DinoType : std::int32_t {
    Anky = 0, Brach = 1, Comp = 2, Dilo = 3, Dime = 4, Ovi = 5, Para = 6, Raptor = 7, Rex = 8, Spino = 9,
    Steg = 10, Tric = 11, Styra = 12, Kent = 13, Arge = 14, Pachy = 15, Ptera = 16, Igua = 17, Troo = 18,
    Carn = 19, Quat = 20,
  };
  enum class DinoSize : std::int32_t { Small = 0, Medium = 1, Large = 2 };
  enum class DinoDiet : std::int32_t { Herbavore = 0, Carnivore = 1 };

  /// What the jump button and the Jump handler do for a roster index.
  enum class JumpRole : std::uint8_t { none, jump, fly, bary };

  /// One row of the roster: the species' name word, its classification (not
  /// written for Bary) and its buttons.
  struct RosterRow {
    std::string_view species;
    std::string_view controller;  // registered type of the rig's species controller
    DinoType type;
    DinoSize size;
    DinoDiet diet;
    JumpRole jump;
    bool classified;     // creation writes type, size and diet
    bool sets_own_flags; // Growl and Sleep set the controller's flags instead of calling DoGrowl/DoSleep
  };
  static const std::array<RosterRow, kRosterSize>& roster();
  /// The row of a roster index, or nullptr outside 0..21.
  static const RosterRow* roster_row(int index);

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
  void apply_creation_buttons(const RosterRow& row);
  void swap_flyer_buttons();

  bool oldTriggerHeld = false;  // "FireAxis" was above 0 in the previous frame
};

}  // namespace talonfell
