#pragma once
// The creature core: `shared`, one component on the root object of a
// creature rig beside its body (BaryController2's body, or the `bary` script;
// bary_rig.h). It keeps the creature's survival stats and lets them run down
// and recover, counts the frames of the playing clip at 15 per cycle for the
// body's sound cues, turns the physical keyboard and mouse into the animator
// parameters "Move", "Turn", "Pitch", "Attack" and "Idle" for the one
// creature the scene's manager (manager.h) has selected, picks look targets
// for the head and an idle crouch, and removes a dead creature after a
// countdown. Its IK, ground, collision and autonomy slots do no such work:
// the IK and autonomy slots switch their request off and post notice 2.
//
// Timing: creation in start(); the clip counter, the upkeep and the death
// countdown once a frame (update); the body calls GetUserInputs,
// TargetLooking, LargeBipedIK, GetGroundAlt and AICore after animation and
// ManageCollision on contact. Units: stats 0..100, angles degrees, counts in
// frames. The links are the engine's (Ref): a destroyed target reads empty.
//
// Where the scene lacks what the core reads (no manager on the main camera,
// fewer than three animator parameters, no animator, an out-of-range
// `selected`), the step that needs it is skipped with one warning per world
// and fault: without a manager the creature is never under control (its
// parameters are written zero), a dead one is destroyed without list work.
// The core never destroys the object tagged "Player": its countdown ends with
// the rig left in its death state.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/physics/physics.h"

namespace talonfell {

class manager;

class shared final : public engine::Component {
 public:
  enum class skinselect { SkinA = 0, SkinB = 1, SkinC = 2 };
  enum class eyesselect {
    Type0, Type1, Type2, Type3, Type4, Type5, Type6, Type7,
    Type8, Type9, Type10, Type11, Type12, Type13, Type14, Type15,
  };
  enum class PathType { Walk = 0, Run = 1 };
  enum class TargetType { Enemy = 0, Friend = 1 };

  // --- fields, in declared order (scene data may set the serialised ones) ---
  engine::Ref<talonfell::manager> manager;  // on the main camera, found at creation
  std::string blood;                        // template instanced by SpawnBlood
  skinselect BodySkin = skinselect::SkinA;
  eyesselect EyesSkin = eyesselect::Type0;
  float AnimSpeed = 1.0f;  // playback speed TargetLooking sets; > 0 gates the not-under-control zeros
  float Health = 100.0f, Water = 100.0f, Food = 100.0f, Fatigue = 100.0f;  // 0..100
  float DamageMultiplier = 0.0f, ArmorMultiplier = 0.0f;                    // no step reads them
  bool AI = false;        // autonomy requested; SetAI writes it, AICore clears it
  int nextPath = 0;
  engine::Ref<engine::Rigidbody> body;   // found at creation; not used by the core
  engine::Ref<engine::Animator> anm;     // every parameter and state read goes through it
  /// The rig's skinned bodies: the animators of the object and its
  /// descendants (the renderer skins each animator's rig); SetScale reads the first.
  std::vector<engine::Ref<engine::Animator>> rend;
  bool IsActive = false;     // scene data: gates the body's whole late step
  bool IsVisible = false;
  bool IsDead = false;       // the body's death and rise cues
  bool IsOnGround = false;   // scene data
  bool IsOnWater = false;    // scene data: drink instead of eat; the splash cues
  bool IsInWater = false;    // scene data: the step cue
  bool IsConstrained = false;
  bool OnLevitation = false; // scene data
  bool CanAttack = false, CanFly = false, CanSwim = false, CanJump = false;  // from the parameter names
  bool IsCrouching = false, IsJumping = false, IsAttacking = false;
  bool HasSideAttack = false;  // scene data
  float currframe = 0.0f;      // the clip frame, a whole number 0..15
  float lastframe = 0.0f;      // the frame of the body's last cue; -1 after a wrap
  float lastHit = 0.0f;        // hit reaction countdown, late frames
  float delta = 0.0f;          // degrees: the last heading difference
  float spineX_T = 0.0f, spineY_T = 0.0f, crouch_T = 0.0f;  // look yaw and pitch (degrees), crouch targets
  float crouch_max = 0.0f, yaw_max = 0.0f, pitch_max = 0.0f, ang_t = 0.0f;  // the body writes them
  float posY = 0.0f, terrainY = 0.0f, waterY = -65536.0f;
  float behaviorCount = 0.0f;  // frames: of the current behaviour, or of the removal once dead
  float rndAngle = 0.0f;
  float withersSize = 0.0f;    // units: the rig's root bone above the object's origin
  int rndMove = 0;
  int rndIdle = 0;             // the idle the E key picked, 1..4
  int loop = 0;                // upkeep frame counter
  std::string behavior;        // "Player", "Sleep", "Eat", "Drink", "Dead"
  std::string regime;          // tag of the object's first child
  std::string specie;          // name of the object's first child ("Bary")
  engine::Ref<engine::GameObject> objectTGT, lookTGT, objectCOL;
  engine::Vector3 vectorTGT;     // food or water point; zero: none
  engine::Vector3 fixedHeadPos;  // world position of the head, from the body
  engine::Vector3 scale;         // half-size of the first skinned body's bounds

  static constexpr int enemyMaxRange = 50, waterMaxRange = 200, foodMaxRange = 200, friendMaxRange = 200,
                       preyMaxRange = 200;
  /// The frame count at which a dead creature is removed.
  static constexpr float kRemovalCount = -5000.0f;

  static void reflect(engine::TypeBuilder<shared>& t);
  void start() override;
  void update() override;

  // --- called by the manager ---
  void SetScale(float resize);
  void SetMaterials(int bodyindex, int eyesindex);
  void SetAI(bool UseAI);

  // --- called by the body ---
  void GetUserInputs(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep, int rise);
  void TargetLooking(float spineX, float spineY, float crouch);
  bool FindPlayerFood();
  void ManageCollision(const engine::Collision& col, float pitch_max, float crouch_max,
                       std::vector<engine::Ref<engine::AudioSource>>& source, const engine::AudioClip& pain,
                       const engine::AudioClip& Hit_jaw, const engine::AudioClip& Hit_head,
                       const engine::AudioClip& Hit_tail);
  void SpawnBlood(const engine::Collision& col, std::vector<engine::Ref<engine::AudioSource>>& source,
                  const engine::AudioClip& pain, float size);
  void GetGroundAlt(bool quadruped, float crouch);
  /// The IK slots: their bones are ignored (right leg 1..4 then left leg 1..4, or
  /// right arm, left arm, right leg, left leg 1..3 each).
  void LargeBipedIK(engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*,
                    engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*);
  void SmallBipedIK(engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*,
                    engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*);
  void QuadIK();
  void ConvexQuadIK();
  void FlyingIK();
  void AICore(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep);

  /// Whether the creature is the one the manager hands the keyboard and mouse
  /// (UseManager, the entry `selected` of creaturesList, CameraMode not 0).
  bool under_control();

  /// Case 12 of the movement table ("some input, on the ground"): "Move" for
  /// a heading difference `d` (degrees): a walker turns about (10 or -10)
  /// past 135 either way, a runner slows to a walk (1).
  static int ground_move(float d, bool run);

  /// Logs `message` once per world and `what` (the creature core's warnings).
  void warn(const std::string& what, const std::string& message);

 private:
  void clip_counter();
  void upkeep();
  void death_countdown();
  void removal();
  void movement(bool run);
  void actions(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep, int rise);
  void ik_slot();
  talonfell::manager* manager_or_warn();

  std::uint64_t sleep_hash_ = 0;  // animator_hash of specie + "|Sleep", the sleep state
};

}  // namespace talonfell
