// Bary2's body on the creature core and the script `bary`, on a rig with the
// shipped Bary bones and a test animator ("Go" = i + 1 enters the body's
// state i at once): the motion rows and their windows, the key map, turning
// and translation, the cues' sources, the IsActive gate, the frame order
// ("Turn" from the core's late step), and the script's mass and drag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/ui/camera.h"
#include "game/species/creature_core/bary_body.h"
#include "game/species/creature_core/bary_rig.h"
#include "game/species/creature_core/bary_script.h"
#include "game/species/creature_core/manager.h"
#include "game/species/creature_core/shared.h"
#include "game/species/shell/species_controller.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell::testing {
namespace {

using creature_core::clip;
using creature_core::motion_row;
using nlohmann::json;

// --- the rows, as a table of their states and windows --------------------------------------------

TEST(BaryMotionRows, FirstRowThatHoldsWithItsWindows) {
  // Each row gives the current clip, the next clip while a transition runs, the played part of the
  // clip (0 to 1) and the expected row number.
  struct Row {
    const char* cur;
    const char* next;  // "" none
    float t;
    int row;
  };
  // Gives a clip's position in kBaryClipNames, or -1 for "" (no clip). A misspelt name is reported
  // as a failure here, because its -1 would otherwise be tested as if no clip were playing.
  auto index = [](const char* name) -> int {
    if (!*name) return -1;
    for (std::size_t i = 0; i < std::size(creature_core::kBaryClipNames); ++i)
      if (creature_core::kBaryClipNames[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << name;
    return -1;
  };
  // The paired times pin the window edges. Step1+ gives row 3 at 0.49 and row 2 at 0.51, but at
  // exactly 0.5 neither window holds and the result is 20, the same as with no clip at all.
  // ToSleep2 goes from row 5 at 0.5 to row 11 at 0.85. The numbers depend on the order of the
  // rows, so moving a row changes them.
  for (const Row& r : {Row{"Walk", "Idle1A", 0.3f, 1},  // into an idle: stops at once
                       Row{"Run", "Idle2A", 0.3f, 1}, Row{"Die1", "", 0.2f, 1}, Row{"Idle2A", "", 0.9f, 1},
                       Row{"Step1+", "", 0.51f, 2}, Row{"Step1+", "", 0.49f, 3}, Row{"Step1+", "", 0.5f, 20},
                       Row{"ToEatA", "", 0.7f, 2}, Row{"Walk", "", 0.9f, 3}, Row{"WalkGrowl", "Walk", 0.1f, 3},
                       Row{"StepAtk1", "", 0.55f, 2}, Row{"StepAtk1", "", 0.4f, 4}, Row{"StepAtk2", "", 0.6f, 2},
                       Row{"Run", "", 0.99f, 4}, Row{"WalkAtk2", "", 0.1f, 4}, Row{"Step2-", "", 0.79f, 5},
                       Row{"Step2-", "", 0.8f, 20}, Row{"ToSleep2", "", 0.5f, 5}, Row{"ToSleep2", "", 0.85f, 11},
                       Row{"Strafe2+", "", 0.1f, 6}, Row{"Strafe1-", "", 0.1f, 6}, Row{"Strafe1+", "", 0.1f, 7},
                       Row{"EatA", "", 0.1f, 8}, Row{"EatC", "", 0.1f, 9}, Row{"Sleep", "", 0.1f, 10},
                       Row{"ToSleep1", "", 0.1f, 11}, Row{"ToIdle2A", "", 0.1f, 12}, Row{"Idle1B", "", 0.1f, 13},
                       Row{"Idle1C", "", 0.1f, 14}, Row{"Idle2B", "", 0.1f, 15}, Row{"Idle2C", "", 0.1f, 16},
                       Row{"Idle2D", "", 0.1f, 17}, Row{"IdleAtk2", "", 0.1f, 18}, Row{"Die2-", "", 0.1f, 19},
                       Row{"", "", 0.0f, 20}})
    EXPECT_EQ(motion_row(index(r.cur), index(r.next), r.t), r.row) << r.cur << " -> " << r.next << " at " << r.t;
}

// --- a Bary2 on the core --------------------------------------------------------------------------

class Bary2Test : public ::testing::Test {
 protected:
  // Builds the camera with its manager, then the animal with shell, core, animator and sources,
  // and runs one frame of zero length before the manager is given the animal. A failed ASSERT in
  // here makes gtest skip the test body, so the tests use the pointers unchecked.
  void SetUp() override {
    engine::GameObject& cam = play_.make("Main Camera", nullptr, "MainCamera");
    cam.add_component<engine::Camera>();
    mgr_ = &cam.add_component<manager>();
    engine::GameObject& o = play_.make("Bary", nullptr, "Player");
    play_.make("Bary", &o);
    shell_ = dynamic_cast<SpeciesController*>(o.add_component("BaryController2"));
    ASSERT_NE(shell_, nullptr);
    core_ = &o.add_component<shared>();
    // Both flags are set before the first frame. With IsActive false the late step writes no
    // input, limits or bends.
    core_->IsActive = true;
    core_->IsOnGround = true;
    anim_ = &o.add_component<engine::Animator>();
    anim_->set_controller(engine::AnimatorController::from_json(controller(), "bary fixture"));
    anim_->set_rig(engine::Rig::load("Bary2"));
    // The order of adding counts: the cue test expects the attack sound on the first source and
    // the death sound on the second. With play_on_awake off, the play counts come from cues alone.
    for (int i = 0; i < 2; ++i) {
      sources_[i] = &o.add_component<engine::AudioSource>();
      sources_[i]->play_on_awake = false;
    }
    // Registers a half-second clip under each field's own name and points the field at it, so a
    // test can ask a source for its play count by field name.
    for (std::size_t i = 0; i < creature_core::kClipCount; ++i) {
      engine::AudioClips::add({std::string(creature_core::kBaryClipFields[i]), 0.5f});
      shell_->body().clip_field(i)->name = std::string(creature_core::kBaryClipFields[i]);
    }
    play_.create();
    play_.frame(0.0f);
    // From here the manager controls the animal, so the late step turns held keys, or their
    // absence, into animator values.
    mgr_->UseManager = true;
    mgr_->creaturesList = {engine::Ref<engine::GameObject>(&o)};
    state_ = creature_core::bary2_state(shell_->body());
    ASSERT_NE(state_, nullptr);
  }

  // Builds one state per clip, each one second long, so seconds played equal the normalized time.
  // Every state is reachable from any other through "Go".
  static json controller() {
    json params = json::array({{{"name", "Attack"}, {"type", "bool"}}, {{"name", "Move"}, {"type", "int"}},
                               {{"name", "Idle"}, {"type", "int"}}, {{"name", "Turn"}, {"type", "float"}},
                               {{"name", "State"}, {"type", "int"}}, {{"name", "Go"}, {"type", "int"}}});
    json states = json::array(), transitions = json::array();
    for (std::size_t i = 0; i < std::size(creature_core::kBaryClipNames); ++i) {
      const std::string name = "Bary|" + std::string(creature_core::kBaryClipNames[i]);
      states.push_back({{"name", name}, {"length", 1}, {"loop", true}});
      // The value is i + 1 so that 0 matches no state: the first clip is entered by 1, and "Go" at
      // 0 leaves the current state playing.
      transitions.push_back({{"from", "*"}, {"to", name},
                             {"conditions", {{{"parameter", "Go"}, {"mode", "equals"}, {"value", i + 1}}}}});
    }
    return {{"parameters", params}, {"layers", {{{"name", "Base"}, {"states", states}, {"transitions", transitions}}}}};
  }

  /// Enters `name` at once and plays `t` of its second.
  void enter(const char* name, float t = 0.0f) {
    // Through another state first, so the clip starts again.
    go(std::string_view(name) == "Sleep" ? "Idle1A" : "Sleep");
    // The time passed to both go calls is zero, so the clip stands at its start here.
    go(name);
    // Clearing "Go" stops the any-state transition from holding while the clip plays on.
    anim_->set_integer("Go", 0);
    if (t != 0.0f) animate(t);
    // ASSERT returns from this helper alone; the calling test records the failure and carries on.
    ASSERT_TRUE(anim_->current_state_info(0).is_name(std::string("Bary|") + name));
  }
  // Sets "Go" and takes the transition in an animation step of zero length. An unknown name leaves
  // "Go" unchanged, which the state check in enter then reports.
  void go(std::string_view name) {
    for (std::size_t i = 0; i < std::size(creature_core::kBaryClipNames); ++i)
      if (creature_core::kBaryClipNames[i] == name) anim_->set_integer("Go", static_cast<int>(i) + 1);
    animate(0.0f);
  }
  // Runs the animate phase by itself, without updates, physics or late steps, so a test can place
  // a clip and then call the steps it wants in its own order. The delta time set here stays in
  // force for those later calls.
  void animate(float seconds) {
    play_.world.time().delta_time = seconds;
    play_.world.service<engine::AnimationSystem>().run(engine::Phase::animate);
  }
  // Degrees about the vertical axis; a difference of two headings can cross the 360 wrap.
  float heading() { return shell_->transform().euler_angles().y; }

  // Declared before the pointers below, which refer to objects in this world and own nothing.
  PlayWorld play_;
  manager* mgr_ = nullptr;
  SpeciesController* shell_ = nullptr;
  shared* core_ = nullptr;
  engine::Animator* anim_ = nullptr;
  engine::AudioSource* sources_[2] = {};
  // The body's own state, not a copy: tests write velZ and ang here and the next step uses them.
  creature_core::Bary2State* state_ = nullptr;
};

TEST_F(Bary2Test, TheKeyMapWritesAttackIdleMoveAndTurn) {
  // The seven flags go in with the speed held before the update; the other fields are what one
  // update must leave behind.
  struct Row {
    const char* name;
    bool forward, run, left, right, back, attack, growl;
    float velZ_before;
    int move;
    float velZ;
    int idle;
    float turn_target;
  };
  // For "walk left", Forward with Left gives Move 1, speed 0.2 and a turn target of -1, so "Turn"
  // is 0.05 x -1 = -0.05 after one update. A alone at speed 0 gives Move 10 and no turn, but the
  // same key at speed 0.2 keeps that speed and turns by -1.
  for (const Row& r : {Row{"run", true, true, false, false, false, false, false, 0.0f, 2, 0.6f, 0, 0.0f},
                       Row{"walk left", true, false, true, false, false, false, false, 0.0f, 1, 0.2f, 0, -1.0f},
                       Row{"back right", false, false, false, true, true, false, false, 0.0f, -1, -0.2f, 0, 1.0f},
                       Row{"standing A", false, false, true, false, false, false, false, 0.0f, 10, 0.0f, 0, 0.0f},
                       Row{"A keeps the speed", false, false, true, false, false, false, false, 0.2f, 10, 0.2f, 0,
                           -1.0f},
                       Row{"D", false, false, false, true, false, false, false, 0.0f, -10, 0.0f, 0, 0.0f},
                       Row{"bite and growl", false, false, false, false, false, true, true, 0.0f, 0, 0.0f, 1, 0.0f}}) {
    shell_->Forward = r.forward;
    shell_->Run = r.run;
    shell_->Left = r.left;
    shell_->Right = r.right;
    shell_->Backwards = r.back;
    shell_->Attack = r.attack;
    shell_->Growl = r.growl;
    // Speed and turn carry over from one update to the next, so both are set again for each row.
    // With ang left over from the previous row, "Turn" would no longer be 0.05 of the target.
    state_->velZ = r.velZ_before;
    state_->ang = 0.0f;
    shell_->update();
    EXPECT_EQ(anim_->get_integer("Move"), r.move) << r.name;
    EXPECT_FLOAT_EQ(state_->velZ, r.velZ) << r.name;
    EXPECT_EQ(anim_->get_integer("Idle"), r.idle) << r.name;
    EXPECT_EQ(anim_->get_bool("Attack"), r.attack) << r.name;
    EXPECT_FLOAT_EQ(anim_->get_float("Turn"), 0.05f * r.turn_target) << r.name;
    EXPECT_FALSE(shell_->Attack) << r.name << ": the attack key clears its flag";
  }
  // An eat request without the eat controller leaves "Idle" as it was; death clears the nine flags.
  anim_->set_integer("Idle", 4);
  shell_->Eat = true;
  shell_->update();
  EXPECT_EQ(anim_->get_integer("Idle"), 4);
  shell_->Die = true;
  // Forward with Run gave Move 2 in the table above, so a Move of 0 here shows that death
  // overrides the movement keys.
  shell_->Forward = shell_->Run = shell_->Sleep = true;
  shell_->update();
  EXPECT_FALSE(shell_->Forward || shell_->Run || shell_->Sleep);
  EXPECT_EQ(anim_->get_integer("Move"), 0);
}

TEST_F(Bary2Test, TheRowsTurnAndTranslateByTheirRules) {
  engine::ScopedLogCapture log;
  // velZ is the distance covered per physics step, with no time factor: 0.2 moves the animal 0.2
  // along z although the delta time is 0.1.
  state_->velZ = 0.2f;
  anim_->set_float("Turn", 0.5f);
  enter("Walk", 0.1f);
  shell_->fixed_update();
  EXPECT_NEAR(heading(), 0.0f, 1e-3f) << "row 3 turns only while Left or Right is set";
  EXPECT_NEAR(shell_->transform().position().z, 0.2f, 1e-4f);
  EXPECT_EQ(log.count_containing("Forward: 0.2"), 1);
  shell_->Left = true;
  shell_->fixed_update();
  // "Turn" is 0.5, so one step turns 2 x 0.5 = 1 degree. The Run step below adds a second degree
  // with Left cleared again, hence the heading of 2.
  EXPECT_NEAR(heading(), 1.0f, 1e-3f) << "2 x Turn degrees a step";
  shell_->Left = false;
  enter("Run", 0.1f);
  shell_->fixed_update();
  EXPECT_NEAR(heading(), 2.0f, 1e-3f) << "row 4 turns whatever the flags";
  enter("Strafe1+", 0.1f);
  const engine::Vector3 before = shell_->transform().position();
  shell_->fixed_update();
  // The speed was 0.2 before this step, so the strafe row replaces it rather than adding to it.
  EXPECT_FLOAT_EQ(state_->velZ, 0.1f) << "a strafe sets the speed, and it stays";
  const engine::Vector3 moved = shell_->transform().position() - before;
  EXPECT_NEAR(moved.magnitude(), 0.1f, 1e-4f);
  // The heading is no longer 0, so the move is projected onto the animal's right vector. The
  // result of -0.1 equals the whole length of the step, which leaves nothing for forward or back.
  EXPECT_NEAR(moved.x * shell_->transform().right().x + moved.z * shell_->transform().right().z, -0.1f, 1e-4f)
      << "Strafe1+ goes left";
  enter("Idle1A", 0.1f);
  const engine::Vector3 still = shell_->transform().position();
  // velZ is still 0.1 from the strafe when this step begins, yet the idle row must not move the
  // animal at all, hence the exact comparison.
  shell_->fixed_update();
  EXPECT_EQ(shell_->transform().position(), still);
}

TEST_F(Bary2Test, CuesPlayOnTheirSourcesOncePerCycleAndDeathSetsIsDead) {
  // The core counts 15 frames to a cycle here, so 2/15 of the one-second clip is frame 2. The
  // core's update has to run before the physics step, since it sets the currframe that the cues go
  // by.
  enter("Die1", 2.0f / 15.0f);
  core_->update();
  ASSERT_EQ(core_->currframe, 2.0f);
  // No frame has the number -1, so the cue at frame 2 is still due. The second physics step on the
  // same frame must then stay silent.
  core_->lastframe = -1.0f;
  shell_->fixed_update();
  shell_->fixed_update();
  // Either of the two clips may be the one played, so their counts are added and the sum must be
  // 1.
  EXPECT_EQ(sources_[0]->play_count("Bary3") + sources_[0]->play_count("Bary4"), 1u) << "Atk on source 0, once";
  // 12/15 of the clip is frame 12, where the death sound plays and the core becomes dead and
  // constrained.
  enter("Die1", 12.0f / 15.0f);
  core_->update();
  shell_->fixed_update();
  EXPECT_EQ(sources_[1]->play_count("Largestep"), 1u) << "Die on source 1";
  EXPECT_TRUE(core_->IsDead);
  EXPECT_TRUE(core_->IsConstrained);
  // While IsDead is set the death rows stay silent, until a rise clears it.
  core_->lastframe = -1.0f;
  enter("Die1", 2.0f / 15.0f);
  core_->update();
  shell_->fixed_update();
  EXPECT_EQ(sources_[0]->play_count("Bary3") + sources_[0]->play_count("Bary4"), 1u);
  // The rising clip at frame 3 clears IsDead.
  enter("Die1-", 3.0f / 15.0f);
  core_->update();
  shell_->fixed_update();
  EXPECT_FALSE(core_->IsDead);
  EXPECT_EQ(sources_[0]->play_count("Bary1") + sources_[0]->play_count("Bary2"), 1u) << "the rise's growl";
}

TEST_F(Bary2Test, WithoutIsActiveTheLateStepDoesNothing) {
  core_->IsActive = false;
  enter("Idle1A", 0.1f);
  // With no keys an active late step would write 0, so 5 is a value that shows whether it wrote at
  // all.
  anim_->set_integer("Move", 5);
  engine::Transform* head = shell_->transform().find(creature_core::kBaryBones[19].path);
  ASSERT_NE(head, nullptr);
  const engine::Quaternion pose = head->rotation();
  // A look target that would bend the head if the bends ran; the pose is taken before the late
  // step for comparison.
  core_->spineX_T = 20.0f;
  core_->yaw_max = 0.0f;
  shell_->late_update();
  EXPECT_EQ(anim_->get_integer("Move"), 5) << "no input slot";
  EXPECT_EQ(core_->yaw_max, 0.0f) << "no limits handed over";
  EXPECT_TRUE(head->rotation() == pose) << "no bends";
  core_->IsActive = true;
  // The same call with the flag set does its work, so the checks above failed to change because of
  // IsActive and not for want of a manager or rig.
  shell_->late_update();
  EXPECT_EQ(core_->yaw_max, 25.0f);
  EXPECT_EQ(anim_->get_integer("Move"), 0) << "under control, no keys: standing";
}

TEST_F(Bary2Test, ADeadCoreWritesTheDeathEveryLateFrame) {
  // Health is the one thing changed; a single late step has to carry the death into the animator,
  // with "Idle" at -1.
  core_->Health = 0.0f;
  shell_->late_update();
  EXPECT_EQ(anim_->get_integer("Idle"), -1);
  EXPECT_EQ(anim_->get_integer("Move"), 0);
  EXPECT_FALSE(anim_->get_bool("Attack"));
}

// A hit reaction nods the head's first child by the decremented countdown;
// otherwise the look follows the core's targets, which follow "Turn" while turning.
TEST_F(Bary2Test, HitReactionNodsTheHeadsChildAndTheLookFollowsTheTurn) {
  enter("Idle1A", 0.1f);
  engine::Transform* head = shell_->transform().find(creature_core::kBaryBones[19].path);
  ASSERT_NE(head, nullptr);
  engine::Transform* jaw = head->child(0);
  ASSERT_NE(jaw, nullptr) << "the rig has a child under the head";
  // Puts the bones back to the clip's pose, so the angle measured below comes from the late step.
  animate(0.0f);  // the animation's pose
  const engine::Quaternion posed = jaw->rotation();
  core_->lastHit = 3.0f;
  shell_->late_update();
  // The countdown drops from 3 to 2 before it is used, so the nod is 2 degrees; the check asks for
  // more than 1 to leave room for rounding.
  EXPECT_EQ(core_->lastHit, 2.0f);
  EXPECT_GT(engine::angle(jaw->rotation(), posed), 1.0f) << "nodded by 2 degrees";
  core_->lastHit = 0.0f;
  anim_->set_float("Turn", 0.4f);
  auto* rig = creature_core::bary2_rig(shell_->body());
  rig->reset = false;
  core_->TargetLooking(0.0f, 0.0f, 0.0f);
  // The late step above handed over a yaw_max of 25, so the target is 0.4 x 25 = 10 degrees.
  EXPECT_FLOAT_EQ(core_->spineX_T, 0.4f * core_->yaw_max) << "turning: the head looks into the turn";
  EXPECT_EQ(core_->spineY_T, 0.0f);
  anim_->set_float("Turn", 0.0f);
  // Starts from 0 so that a newly chosen target can be told apart. Its exact value is not fixed,
  // so the checks ask for a non-zero value within the yaw limit on either side.
  core_->spineX_T = 0.0f;
  core_->TargetLooking(0.0f, 3.0f, 0.0f);
  EXPECT_NE(core_->spineX_T, 0.0f) << "the yaw target reached: a new one";
  EXPECT_LE(std::fabs(core_->spineX_T), core_->yaw_max);
}

// The physics step reads the "Turn" the core wrote after the last frame's
// animation: under the manager's control, holding D turns the animal right
// however the shell's own "Turn" stands; with the manager off it does not.
TEST_F(Bary2Test, ThePhysicsStepTurnsByTheCoresTurnOfTheLastFrame) {
  // Run falls in row 4, which turns whatever the shell's Left and Right flags say, so the turn
  // depends on "Turn" alone.
  enter("Run", 0.1f);
  const float before = heading();
  play_.input->press(play_.next(), engine::Key::D);
  play_.input->press(play_.next(), engine::Key::W);
  play_.frames(30);  // the shell writes "Turn" 0 each frame (its flags are clear); the core steers right
  // The remainder brings the difference into -180 to 180: from 359 to 5 degrees it gives 6, not
  // -354. This holds while the whole turn stays below 180 degrees.
  EXPECT_GT(std::remainder(heading() - before, 360.0f), 1.0f) << "turned right";
  mgr_->UseManager = false;
  const float now = heading();
  // The late step must come first: it writes the "Turn" of 0 that the physics step then reads. In
  // the other order the animal would turn once more by the old value. D is still held here.
  shell_->late_update();
  shell_->fixed_update();
  EXPECT_NEAR(heading(), now, 1e-3f) << "not under control: the core writes Turn 0";
}

// --- the script ------------------------------------------------------------------------------------

TEST(BaryScript, MassAndDragFollowTheWaterAndItRestsWhenInactive) {
  // The script is tested without a species shell, in its own world, with the shipped controller
  // and a real rigid body for it to write to.
  PlayWorld play;
  engine::GameObject& cam = play.make("Main Camera", nullptr, "MainCamera");
  cam.add_component<engine::Camera>();
  cam.add_component<manager>();
  engine::GameObject& o = play.make("Pack");
  play.make("Bary", &o);
  auto& script = o.add_component<bary>();
  auto& core = o.add_component<shared>();
  auto& a = o.add_component<engine::Animator>();
  a.set_controller(engine::AnimatorController::load("Bary2"));
  auto& rb = o.add_component<engine::Rigidbody>();
  o.add_component<engine::CapsuleCollider>();
  play.create();
  play.frame(0.0f);
  // In water the body gets mass 10 and both drags 1; on land it gets mass 1 and both drags 4. Each
  // physics step sets them again from the core's flag.
  core.IsActive = true;
  core.IsInWater = true;
  script.fixed_update();
  EXPECT_EQ(rb.mass, 10.0f);
  EXPECT_EQ(rb.drag, 1.0f);
  EXPECT_EQ(rb.angular_drag, 1.0f);
  core.IsInWater = false;
  script.fixed_update();
  EXPECT_EQ(rb.mass, 1.0f);
  EXPECT_EQ(rb.drag, 4.0f);
  EXPECT_EQ(rb.angular_drag, 4.0f);
  // Starts the body moving so that the inactive step has a velocity to remove.
  rb.set_velocity({3.0f, 0.0f, 0.0f});
  core.IsActive = false;
  script.fixed_update();
  EXPECT_EQ(rb.velocity(), engine::Vector3{}) << "held still";
  // The first two agree with the speeds the key map gives for Move 2 and Move -1. With the second
  // argument true, a Move of 0 still gives 0.1, the speed a strafe sets.
  EXPECT_EQ(bary::step_speed(2, false), 0.6f);
  EXPECT_EQ(bary::step_speed(-1, false), -0.2f);
  EXPECT_EQ(bary::step_speed(0, true), 0.1f);
}

}  // namespace
}  // namespace talonfell::testing
