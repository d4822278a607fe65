#pragma once
// The safari walk's exhibits and the two viewer cameras.
//
//   SafairContainer    one exhibit: when the walking animal comes within 140
//                      units it narrates (at most one start per 150 seconds
//                      of game time) and, while it narrates, points the
//                      scene's zoom camera at its animal.
//   ZoomCamera         each frame its camera looks at Target with Field as
//                      its field of view.
//   ModelViewControls  turns a model by the on-screen stick "Joystick" and
//                      keeps a camera orbiting behind it, smoothed per frame.
#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/ui/camera.h"

namespace talonfell {

class ZoomCamera : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::Camera> ZoomCam;       // scene
  engine::Ref<engine::Transform> Target;     // what the camera looks at
  float Field = 60.0f;                       // its field of view, degrees

  static void reflect(engine::TypeBuilder<ZoomCamera>& t);
  void update() override;
};

class SafairContainer : public engine::Component {
 public:
  /// Narration starts only nearer than this, units.
  static constexpr float kNarrationDistance = 140.0f;
  /// Seconds of game time that must have passed since the last start.
  static constexpr float kNarrationPause = 150.0f;

  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> Player;      // scene: the walking animal; unset: the active "Player"
  engine::Ref<engine::AudioSource> MyAudio;    // the own object's source, taken at creation
  float LastPlayTime = 0.0f;                   // game time of the last start, seconds
  engine::Ref<ZoomCamera> ZoomCam;             // scene: the scene's zoom camera
  engine::Ref<engine::GameObject> MainDino;    // scene: the animal the zoom camera shows
  float FieldOfView = 9.0f;                    // the zoom camera's field for this exhibit, degrees

  static void reflect(engine::TypeBuilder<SafairContainer>& t);
  /// MyAudio from the own object; LastPlayTime 150 seconds back.
  void awake() override;
  /// The distance and pause rules, then the zoom camera while narrating.
  void update() override;
};

class ModelViewControls : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  int yMinLimit = 0;                                           // lower pitch limit, degrees
  int yMaxLimit = 80;                                          // upper pitch limit, degrees
  engine::Quaternion currentRotation = engine::Quaternion::identity();  // read by nothing
  engine::Quaternion desiredRotation = engine::Quaternion::identity();  // the rotation the stick asks
  engine::Quaternion rotation = engine::Quaternion::identity();         // the smoothed one placing the camera
  float yDeg = 15.0f;            // pitch, degrees
  float xDeg = 0.0f;             // yaw, degrees
  float currentDistance = 0.0f;  // smoothed camera distance, units
  float desiredDistance = 3.0f;  // asked camera distance, units
  float maxDistance = 6.0f;      // upper distance bound, units
  // Lower distance bound, units. Its default lies above maxDistance: the
  // distance bounds are applied in order (raise to the minimum, else lower
  // to the maximum), so with the defaults the distance swaps between 9 and 6
  // every frame. Scenes set a minimum below the maximum.
  float minDistance = 9.0f;
  engine::Vector3 position;                   // the camera's goal position
  engine::Ref<engine::GameObject> targetObject;  // scene: the model turned
  engine::Ref<engine::GameObject> camObject;     // scene: the camera moved
  float sensitivity = 0.75f;                  // degrees per unit of stick deflection per frame

  /// Smoothing factor of the rotation, the distance and the camera, per frame.
  static constexpr float kSmoothing = 0.05f;

  static void reflect(engine::TypeBuilder<ModelViewControls>& t);
  /// currentDistance = desiredDistance within the bounds.
  void awake() override;
  void update() override;

  /// `d` raised to minDistance when below it, else lowered to maxDistance when above it.
  float bounded(float d) const;
};

}  // namespace talonfell
