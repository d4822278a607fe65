#pragma once
// The paint scene's colour picker: a hue ring around a triangle of
// saturation and brightness, in its object's local x-y plane, centred on its
// origin. A held pointer over any collider picks through the picker's
// camera: farther than 0.22 from the centre a hue on the ring, nearer a
// point of the triangle. The painter reads the result through GetColor.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/render/render_texture.h"
#include "engine/ui/camera.h"

namespace talonfell {

class ColorSelector : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::Camera> refCamera;               // the picker's camera; unset: the main camera
  engine::Ref<engine::GameObject> selectorImage;       // scene: ring and triangle picture, tinted with the hue
  engine::Ref<engine::GameObject> outerCursor;         // scene: marker on the ring
  engine::Ref<engine::GameObject> innerCursor;         // scene: marker in the triangle
  engine::Ref<engine::SpriteRenderer> finalColorSprite;  // scene: shows the resulting colour
  engine::Color finalColor;                            // the resulting colour
  engine::Color selectedColor{1, 0, 0, 1};             // the pure hue chosen on the ring
  float selectorAngle = 0.0f;                          // the hue, 0..1
  engine::Vector2 innerDelta;                          // the triangle point last chosen, local plane
  /// The last created picker, for GetColor; cleared when that picker goes.
  static ColorSelector* myslf;

  // The picker's geometry in its local plane, units.
  static constexpr float kRingBoundary = 0.22f;  // farther: the ring; at or nearer: the triangle
  static constexpr float kRingRadius = 0.225f;   // where the ring's cursor sits
  static constexpr engine::Vector2 kHueCorner{0.0f, 0.125f};
  static constexpr engine::Vector2 kWhiteCorner{-0.145f, -0.145f};
  static constexpr engine::Vector2 kBlackCorner{0.145f, -0.145f};
  static constexpr float kMinHueWeight = 0.15f;     // a triangle point needs this much of the hue
  static constexpr float kMinOtherWeight = -0.15f;  // and at least this of white and of black

  static void reflect(engine::TypeBuilder<ColorSelector>& t);
  /// Registers as myslf, finds the camera, starts at red and the centre point.
  void awake() override;
  /// While the primary pointer button is held: a ring or triangle choice.
  void update() override;
  void on_destroy() override;
  ~ColorSelector() override;

  /// finalColor of the last created picker; white when there is none.
  static engine::Color GetColor();
  /// The standard conversion; alpha 1.
  static engine::Color HSVToRGB(float H, float S, float V);

  /// What a pointer at P (local plane) chooses: farther than 0.22 from the
  /// centre the ring, else the triangle.
  void choose(engine::Vector2 P);
  /// The two choices.
  void ring_choice(engine::Vector2 P);
  void triangle_choice(engine::Vector2 P);
  /// The weights (u hue, v white, w black) of P in the triangle.
  struct Weights {
    float u, v, w;
  };
  static Weights weights(engine::Vector2 P);
};

}  // namespace talonfell
