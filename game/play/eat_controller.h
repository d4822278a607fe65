#pragma once
// The eat and drink buttons of the HUD, driven by what is near the player:
// EatController shows the eat button only when something edible is in reach
// and swaps it for the drink button while the player stands in water
// (`drinking`, read by the meat-eaters' bodies); DrinkController swaps the
// same two buttons on water contact alone.
//
// Several components write the eat button's activation; play_order.h fixes
// the order in which they run.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/play/play_order.h"

namespace engine {
class Collider;
}  // namespace engine

namespace talonfell {

class SpeciesController;

/// Reach for eating, in units from the player, strictly less than.
inline constexpr float kEatReach = 35.0f;

class EatController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Meats;  // objects found by the last search
  engine::Ref<SpeciesController> ptera;                // scene: the pterosaur rig's controller, if any
  engine::Ref<engine::Button> EatButton;               // scene, else the button tagged "EatButton"
  engine::Ref<engine::Button> DrinkButton;             // scene, else the button tagged "DrinkButton"
  engine::Sprite DrinkSprite, EatSprite;               // scene; unused
  bool drinking = false;                               // the player stands in water

  static void reflect(engine::TypeBuilder<EatController>& t);

  void start() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

  /// Whether meat (shown) or a fallen plant-eater lies within reach.
  bool something_edible_near();

 private:
  void enter_water();
};

class DrinkController : public engine::Component {
 public:
  engine::Ref<engine::Button> EatButton;    // scene
  engine::Ref<engine::Button> DrinkButton;  // scene, else the button tagged "DrinkButton"
  engine::Sprite DrinkSprite, EatSprite;    // scene; unused

  static void reflect(engine::TypeBuilder<DrinkController>& t);

  void start() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
};

}  // namespace talonfell
