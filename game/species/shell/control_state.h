#pragma once
// The control record every species controller carries: the flags the shell,
// the scene controller and the creature decisions set, the links the shell
// looks up, and the input set-up. A body reads it through GetKey and clears
// the requests it has used. Each field is a member of the controller under
// its own name; each class registers them for content in its own layout
// order (species_traits.h, field_layout).
#include <cstdint>

#include "engine/core/ref.h"
#include "engine/kits/progress_bar.h"
#include "engine/core/registry.h"

namespace talonfell {

class SceneController;
class DamageController;
class EatController;

/// The virtual key codes a body asks GetKey about; the numbers are the
/// engine's key codes. None is only ever a value of CurrentKey.
enum class DinoKey : std::int32_t {
  None = 0,
  Space = 32,
  Alpha1 = 49, Alpha2 = 50, Alpha3 = 51, Alpha4 = 52,
  Alpha5 = 53, Alpha6 = 54, Alpha7 = 55, Alpha8 = 56,
  A = 97, D = 100, E = 101, F = 102, S = 115, W = 119,
  LeftShift = 304, LeftControl = 306,
  Mouse0 = 323, Mouse1 = 324,
};

struct DinoControlState {
  enum class AxesInputType : std::int32_t { GetAxis = 0, BindAxes = 1, Broadcasting = 2 };
  enum class GetAxesMethod : std::int32_t { GetByName = 0, GetByType = 1 };

  // --- links: found by FindPlayerComponents, or set by the scene ---------------
  engine::Ref<engine::ProgressBar> HealthBar;            // the player's health bar
  engine::Ref<engine::ProgressBar> AIHealthBar;          // this animal's own bar (computer-controlled)
  engine::Ref<DamageController> PlayerDamageController;  // the player's damage controller
  engine::Ref<engine::GameObject> FoodChunk;             // scene: shown 5 s when the eat key consumes Eat
  engine::TemplateRef MeatRibs;                          // scene: meat dropped at death
  engine::Ref<engine::GameObject> MeatContainer;         // parent of dropped meat (tag "MeatContainer")
  engine::Ref<SceneController> MySceneController;        // tag "SceneController"
  /// Scene, ten meat-eaters only (Bary, Bary2, Carn, Comp, Dilo, Ovi, Ptera,
  /// Raptor, Rex, Spino): its `drinking` gates the food chunk of Rex, Spino, Raptor.
  engine::Ref<EatController> MyEatController;
  engine::Ref<engine::GameObject> Player;                // tag "Player"

  // --- role and input set-up ---------------------------------------------------
  bool IsAI = false;                                     // scene: computer-controlled
  std::int32_t CurrentDinoIndex = 0;                     // copy of the preference "Dino"
  bool binded = false;                                   // BindPlayerAxes is bound to "Joystick"
  AxesInputType axesInputType = AxesInputType::GetAxis;  // scene
  GetAxesMethod axesGetType = GetAxesMethod::GetByName;  // scene; no effect
  DinoKey CurrentKey = DinoKey::None;                    // last key the movement mapping chose

  // --- movement -------------------------------------------------------------------
  bool Forward = false;
  bool Backwards = false;
  bool Left = false;
  bool Right = false;
  bool Run = false;
  bool rotate = false;          // the wandering turns
  bool rotatePositive = false;  // ... to the right

  // --- requests, consumed by the body's key queries ------------------------------------
  bool Growl = false;
  bool Eat = false;
  bool Sleep = false;
  bool Attack = false;
  bool Jump = false;  // Bary, Bary2, Carn, Comp, Dilo, Ovi, Raptor, Troo
  bool Fly = false;   // Ptera, Quet: flying mode, toggled by DoFly

  // --- state --------------------------------------------------------------------------
  bool Die = false;
  bool Safari = false;  // the scene is "SafariScene"; never cleared
};

}  // namespace talonfell
