#pragma once
// The Bary rig on the creature core: what BaryController2's body
// (bary_body.cpp) and the creature script `bary` (bary_script.h) share, written
// once: the bones and clip fields, creation, contact, the motion table's rows
// with their flags and sound cues (PlaySound through the core's clip counter),
// and the late step (look, crouch, bends, the core's slots and input).
//
// Each physics step a body calls begin_physics (rest and attack flags, the
// row), moves the animal its own way (the controller's body by translation,
// the script by forces), then cues. The late step runs only while the core's
// IsActive is set.
//
// Guards: a missing core, animator, audio source 0 or 1, bone or the head's
// first child skips the step that needs it, with one warning per world and
// fault (BodyWarnings).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/shell/species_body.h"

namespace talonfell {

class shared;

namespace creature_core {

/// The clip fields, in declared order.
inline constexpr std::string_view kBaryClipFields[] = {
    "Waterflush", "Hit_jaw", "Hit_head", "Hit_tail", "Bigstep", "Largesplash", "Largestep", "Idlecarn",
    "Bite",       "Swallow", "Sniff1",   "Bary1",    "Bary2",   "Bary3",       "Bary4"};
enum class Clip : std::uint8_t {
  Waterflush, Hit_jaw, Hit_head, Hit_tail, Bigstep, Largesplash, Largestep, Idlecarn,
  Bite, Swallow, Sniff1, Bary1, Bary2, Bary3, Bary4,
};
inline constexpr std::size_t kClipCount = std::size(kBaryClipFields);

/// The bones, in the order of lookup: field and path below the object.
struct BoneField {
  std::string_view field, path;
};
inline constexpr BoneField kBaryBones[] = {
    {"Right_Hips", "Bary/root/tail0/tail1/right hips"},
    {"Right_Leg", "Bary/root/tail0/tail1/right hips/right leg"},
    {"Right_Foot0", "Bary/root/tail0/tail1/right hips/right leg/right foot0"},
    {"Right_Foot1", "Bary/root/tail0/tail1/right hips/right leg/right foot0/right foot1"},
    {"Left_Hips", "Bary/root/tail0/tail1/left hips"},
    {"Left_Leg", "Bary/root/tail0/tail1/left hips/left leg"},
    {"Left_Foot0", "Bary/root/tail0/tail1/left hips/left leg/left foot0"},
    {"Left_Foot1", "Bary/root/tail0/tail1/left hips/left leg/left foot0/left foot1"},
    {"Tail2", "Bary/root/tail0/tail1/tail2"},
    {"Tail3", "Bary/root/tail0/tail1/tail2/tail3"},
    {"Tail4", "Bary/root/tail0/tail1/tail2/tail3/tail4"},
    {"Tail5", "Bary/root/tail0/tail1/tail2/tail3/tail4/tail5"},
    {"Tail6", "Bary/root/tail0/tail1/tail2/tail3/tail4/tail5/tail6"},
    {"Spine0", "Bary/root/spine0"},
    {"Spine1", "Bary/root/spine0/spine1"},
    {"Spine2", "Bary/root/spine0/spine1/spine2"},
    {"Neck0", "Bary/root/spine0/spine1/spine2/spine3/neck0"},
    {"Neck1", "Bary/root/spine0/spine1/spine2/spine3/neck0/neck1"},
    {"Neck2", "Bary/root/spine0/spine1/spine2/spine3/neck0/neck1/neck2"},
    {"Head", "Bary/root/spine0/spine1/spine2/spine3/neck0/neck1/neck2/head"},
};
enum class Bone : std::uint8_t {
  Right_Hips, Right_Leg, Right_Foot0, Right_Foot1, Left_Hips, Left_Leg, Left_Foot0, Left_Foot1,
  Tail2, Tail3, Tail4, Tail5, Tail6, Spine0, Spine1, Spine2, Neck0, Neck1, Neck2, Head,
};
inline constexpr std::size_t kBoneCount = std::size(kBaryBones);

/// Every clip the tables test ("Bary|" + the name is the state), and the
/// compile-time hashes of the state names.
inline constexpr std::string_view kBaryClipNames[] = {
    "Idle1A", "Idle2A", "Die1",   "Die2",   "Step1+",    "Step2+",   "ToIdle1C", "ToIdle2B", "ToIdle2D",
    "ToEatA", "ToEatC", "StepAtk1", "StepAtk2", "Walk",  "WalkGrowl", "Run",     "RunGrowl", "WalkAtk1",
    "WalkAtk2", "Step1-", "Step2-", "ToSleep2", "Strafe1-", "Strafe2+", "Strafe1+", "Strafe2-", "EatA",
    "EatB",   "EatC",   "Sleep",  "ToSleep1", "ToIdle2A", "Idle1B",  "Idle1C",   "Idle2B",   "Idle2C",
    "Idle2D", "IdleAtk1", "IdleAtk2", "Die1-", "Die2-"};
inline constexpr auto kBaryClips = bodies_first::clip_names(kBaryClipNames);
inline constexpr auto kBaryStateHashes = bodies_first::state_hashes("Bary", kBaryClips);
/// The idle and locomotion states, tagged "Normal" in content.
inline constexpr std::string_view kBaryNormalClips[] = {"Idle1A", "Idle2A", "Walk",     "Run",      "Step1+",
                                                        "Step2+", "Step1-", "Step2-",   "Strafe1+", "Strafe1-",
                                                        "Strafe2+", "Strafe2-"};

/// A clip of the list by name, at compile time.
consteval int clip(std::string_view name) { return kBaryClips(name); }

/// The first row of the motion table that holds for current clip `cur`,
/// next clip `next` (-1: none or a state the table does not test) and the
/// current state's normalized time `t`: 1..20.
int motion_row(int cur, int next, float t);

/// How a row moves the animal.
enum class Translation : std::uint8_t { none, forward, right, left };
enum class TurnRule : std::uint8_t { none, on_flags, always };  // on_flags: only while Left or Right is set
struct RowMotion {
  TurnRule turn = TurnRule::none;
  Translation translation = Translation::none;
  bool strafe_speed = false;  // velZ := 0.1 first
};
RowMotion row_motion(int row);

class BaryRig {
 public:
  // The body's fields (both bodies).
  std::array<engine::AudioClip, kClipCount> clips{};
  std::array<engine::Ref<engine::Transform>, kBoneCount> bones{};
  float crouch = 0.0f;
  float spineX = 0.0f, spineY = 0.0f, tailX = 0.0f;  // degrees
  bool reset = false;
  static constexpr float MAXYAW = 25.0f, MAXPITCH = 12.0f, MAXCROUCH = 5.0f, MAXANG = 2.0f, ANGT = 0.075f;
  engine::Ref<talonfell::shared> core;  // the design's `shared`
  std::vector<engine::Ref<engine::AudioSource>> source;
  engine::Ref<engine::Animator> anm;
  engine::Ref<engine::Rigidbody> body;

  /// Creation: bones by path, then the object's audio sources, core, rigid body and animator.
  void create(engine::Component& owner);
  /// Contact: one of Bary1..Bary4 at random to the core's collision slot.
  void contact(engine::Component& owner, const engine::Collision& c);

  /// The physics step's start: reset, IsAttacking and IsConstrained
  /// recomputed; the row that holds (0 without an animator or core). `cur`
  /// and `next` are the clips read.
  struct Step {
    int row = 0;
    int cur = -1, next = -1;
    float t = 0.0f;
  };
  Step begin_physics(engine::Component& owner);
  /// The row's cues, the state read again for rows 3 and 4.
  void cues(engine::Component& owner, const Step& step);
  /// One cue: plays when the core's currframe is `frame` and lastframe differs.
  void PlaySound(engine::Component& owner, std::string_view cue, int frame);

  /// After animation (only while the core's IsActive is set).
  void late_step(engine::Component& owner);

  /// What the rig needs of its content.
  static void describe(BodyContract& out);
  /// The body's state for the scene dump.
  void dump(nlohmann::json& out) const;

  /// The current or next state's clip (-1 for none or an untested state).
  static int clip_of(const engine::AnimatorStateInfo& s);
  void warn(engine::Component& owner, const std::string& what, const std::string& message);

 private:
  engine::AudioSource* source_at(engine::Component& owner, std::size_t i);
  engine::Transform* bone(Bone b) const { return bones[static_cast<std::size_t>(b)].get(); }
};

}  // namespace creature_core
}  // namespace talonfell
