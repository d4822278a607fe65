// The game's content checks: a species rig against what its body says it
// needs, and a map's animals and spawn points against the ground.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/content/content_checks.h"
#include "game/play/spawn_manager.h"
#include "game/species/creature_scripts/creature_script.h"
#include "game/species/shell/species_controller.h"
#include "tests/engine/temp_content.h"

namespace talonfell {
namespace {

/// A body that needs an animator with two states, a parameter, one bone, an
/// audio source and its clip field "Bigstep" (Rex's first) set.
class NeedyBody final : public SpeciesBody {
 public:
  // Without clip_set the field keeps its empty default name while describe still asks for
  // "Bigstep", which is the unset clip the check has to find.
  explicit NeedyBody(bool clip_set) {
    if (clip_set) clip_.name = "Bigstep";
  }
  // The names here must agree with kController and kRig below, or the case with everything in
  // place would report faults. States in normal_states must also carry the tag "Normal", which is
  // why only "Rex|Idle" has it there.
  void describe(const SpeciesController&, BodyContract& c) const override {
    c.needs_animator = true;
    c.needs_audio_source = true;
    c.states = {"Rex|Idle", "Rex|Walk"};
    c.normal_states = {"Rex|Idle"};
    c.parameters = {{"State", BodyContract::ParameterType::Int}};
    c.bones = {"Rex/root/spine0"};
    c.clips = {"Bigstep"};
  }
  // The index is the position in c.clips, so 0 stands for "Bigstep"; adding a clip to the contract
  // needs a field here at the same position.
  engine::AudioClip* clip_field(std::size_t index) override { return index == 0 ? &clip_ : nullptr; }

 private:
  engine::AudioClip clip_;
};

constexpr const char* kController = R"({"parameters": [{"name": "State", "type": "int"}],
  "layers": [{"name": "Base", "entry": "Rex|Idle", "states": [
    {"name": "Rex|Idle", "tag": "Normal", "length": 1, "loop": true}, {"name": "Rex|Walk", "length": 1}]}]})";
// The nesting spells out the bone path the contract asks for, "Rex/root/spine0", with the
// outermost bone's name included.
constexpr const char* kRig = R"({"bones": [{"name": "Rex", "children": [{"name": "root", "children": [
    {"name": "spine0"}]}]}]})";

// The defaults describe a sound rig, and a case changes what it needs to. The cases are filled by
// position, so the order of these fields matters: clip_set follows fault, and the unset clip case
// has to give every field before it.
struct RigCase {
  const char* what;
  const char* controller;  // animators/Rex.json; nullptr: the good one
  bool with_rig = true;
  bool with_audio = true;
  const char* fault = nullptr;  // a part of the one fault; nullptr: none
  bool clip_set = true;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
  // raw bytes.
  friend void PrintTo(const RigCase& c, std::ostream* os) { *os << c.what; }
};

class SpeciesRigCheck : public ::testing::TestWithParam<RigCase> {};

TEST_P(SpeciesRigCheck, NamesTheFileTheObjectAndTheMissingName) {
  const RigCase& c = GetParam();
  engine::test::TempContent content;
  // The contract stays the same in all cases; the file written here is what varies, and nullptr
  // falls back to the good controller.
  content.write("animators/Rex.json", c.controller ? c.controller : kController);
  content.write("rigs/Rex.json", kRig);
  engine::World world;
  engine::GameObject& rex = world.create_object("RexPlayer");
  // The object is off before its components go on, so the check has to find the animator and the
  // audio source on an inactive object.
  rex.set_active(false);
  // The component is added by its registered name, and the cast takes on trust that
  // "RexController" is a SpeciesController; static_cast does not test it at run time.
  auto* shell = static_cast<SpeciesController*>(rex.add_component("RexController"));
  // The shell takes over the body, whose contract the check compares with the components. It has
  // to be in place before check_species_rig runs.
  shell->set_body(std::make_unique<NeedyBody>(c.clip_set));
  auto& animator = rex.add_component<engine::Animator>();
  animator.controller.name = "Rex";
  // The rig file is written in every case; the missing bone case leaves the animator without its
  // name, so the file is there but not used.
  if (c.with_rig) animator.rig.name = "Rex";
  if (c.with_audio) rex.add_component<engine::AudioSource>();

  std::vector<engine::ContentError> out;
  check_species_rig(*shell, "templates/RexPlayer.json", out);
  if (!c.fault) {
    // The streamed message is evaluated only when the expectation fails, which is when out has a
    // first element.
    EXPECT_TRUE(out.empty()) << out.front().to_string();
    return;
  }
  // Exactly one fault is allowed, so a single missing name must not set off others. Here a failure
  // can also mean an empty list, so the message tests for that before it calls back().
  ASSERT_EQ(out.size(), 1u) << (out.empty() ? "no fault" : out.back().to_string());
  EXPECT_EQ(out[0].file, "templates/RexPlayer.json");
  EXPECT_EQ(out[0].object_path, "RexPlayer");
  EXPECT_NE(out[0].to_string().find(c.fault), std::string::npos) << out[0].to_string();
}

// The altered controllers each differ from the good one in one point that the contract names: a
// state's name, a tag, or a parameter's case or type. "state" does not stand in for "State".
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeciesRigCheck,
    ::testing::Values(
        RigCase{"everything there", nullptr},
        RigCase{"a renamed state", R"({"parameters": [{"name": "State", "type": "int"}], "layers": [{"entry": "Rex|Idle",
            "states": [{"name": "Rex|Idle", "tag": "Normal", "length": 1}, {"name": "Rex|Walking", "length": 1}]}]})",
                true, true, "has no state \"Rex|Walk\""},
        RigCase{"an idle without its tag", R"({"parameters": [{"name": "State", "type": "int"}], "layers": [{"entry": "Rex|Idle",
            "states": [{"name": "Rex|Idle", "length": 1}, {"name": "Rex|Walk", "length": 1}]}]})",
                true, true, "\"Rex|Idle\" must carry the tag \"Normal\""},
        RigCase{"a parameter of another case", R"({"parameters": [{"name": "state", "type": "int"}], "layers": [{"entry": "Rex|Idle",
            "states": [{"name": "Rex|Idle", "tag": "Normal", "length": 1}, {"name": "Rex|Walk", "length": 1}]}]})",
                true, true, "has no parameter \"State\""},
        RigCase{"a parameter of another type", R"({"parameters": [{"name": "State", "type": "bool"}], "layers": [{"entry": "Rex|Idle",
            "states": [{"name": "Rex|Idle", "tag": "Normal", "length": 1}, {"name": "Rex|Walk", "length": 1}]}]})",
                true, true, "\"State\" must be a"},
        RigCase{"a missing bone", nullptr, false, true, "no bone \"Rex/root/spine0\""},
        RigCase{"no audio source", nullptr, true, false, "AudioSource"},
        RigCase{"an unset clip", nullptr, true, true, "RexController.Bigstep: the body plays this clip, and it is not set",
                false}),
    [](const auto& info) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in these names, so "a renamed
      // state" becomes a_renamed_state. The cast is needed because isalnum is undefined for
      // negative char values.
      for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// --- maps -------------------------------------------------------------------------------

struct PlacementCase {
  const char* what;
  float animal_y, spawn_y;
  // The exact number of faults is compared, so a fault at the animal and one at the spawn point
  // must be reported separately.
  int faults;
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.what; }
};

class MapPlacementCheck : public ::testing::TestWithParam<PlacementCase> {};

// A slope from 0 (x = -50) to 10 (x = 50); the spawn point's diagonal reaches
// 30 units either way (the spawner's range outside the large world).
TEST_P(MapPlacementCheck, AnimalsAndSpawnPointsStandAboveTheGround) {
  const PlacementCase& c = GetParam();
  engine::World world;
  engine::GameObject& ground = world.create_object("Ground");
  ground.set_active(false);
  ground.set_tag("Ground");
  // The terrain extends from its object's position, so the corner at -50 with a size of 100 makes
  // it run from -50 to 50.
  ground.transform().set_position({-50, 0, -50});
  auto& terrain = ground.add_component<engine::TerrainCollider>();
  terrain.samples_x = terrain.samples_z = 2;
  // The heights go along x first: 0 then 10 for the near row and the same for the far one, so the
  // ground rises with x only. At x = 0 it is 5 high.
  terrain.heights = {0, 10, 0, 10};
  terrain.size = {100, 100};
  engine::GameObject& animal = world.create_object("Kent");
  animal.set_active(false);
  animal.add_component("KentController");
  // An animal at height 5 is level with the slope at x = 0 and still counts as a fault, so
  // standing exactly on it is not enough; 10.5 clears the whole terrain.
  animal.transform().set_position({0, c.animal_y, 0});
  engine::GameObject& spawner = world.create_object("Spawner");
  spawner.set_active(false);
  auto& sm = spawner.add_component<SpawnManager>();
  engine::GameObject& point = world.create_object("AnkySpawn");
  // The slope is only 1 high at x = -40 and 4 high at x = -10, where the diagonal ends, yet a
  // height of 9 is a fault. Two samples a side make the terrain one single cell, and its top of 10
  // is what counts.
  point.transform().set_position({-40, c.spawn_y, 0});
  sm.AnkySpawn = engine::Ref<engine::Transform>(point.transform());

  std::vector<engine::ContentError> out;
  // The point is not among the listed objects; it is the AnkySpawn field of the listed spawner
  // that makes it a spawn point.
  check_map_placement({engine::CheckedFile::Kind::scene, "scenes/Test.json", "Test", {&ground, &animal, &spawner}, world},
                      out);
  EXPECT_EQ(static_cast<int>(out.size()), c.faults) << (out.empty() ? "" : out.front().to_string());
  for (const auto& e : out) EXPECT_EQ(e.field, "position");
}

INSTANTIATE_TEST_SUITE_P(Cases, MapPlacementCheck,
                         ::testing::Values(PlacementCase{"both above", 10.5f, 10.5f, 0},
                                           PlacementCase{"the animal under the slope", 5.0f, 10.5f, 1},
                                           // the point's own cell tops out at 10; its diagonal too
                                           PlacementCase{"the spawn point under its diagonal's top", 10.5f, 9.0f, 1},
                                           PlacementCase{"both at zero", 0.0f, 0.0f, 2}),
                         [](const auto& info) {
                           std::string n;
                           for (char ch : std::string(info.param.what))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// --- creature scripts ------------------------------------------------------------------------

// A creature script against its species' contract, on the shipped Carn
// animator and rig: what is missing, named on the script's own object.
struct ScriptCheckCase {
  const char* what;
  bool rigidbody = true;
  float scale = 1.0f;
  bool clips_set = true;
  const char* fault = nullptr;  // a part of every fault; nullptr: none
  friend void PrintTo(const ScriptCheckCase& c, std::ostream* os) { *os << c.what; }
};

class CreatureScriptCheck : public ::testing::TestWithParam<ScriptCheckCase> {};

TEST_P(CreatureScriptCheck, HoldsTheScriptToItsSpeciesContract) {
  const ScriptCheckCase& c = GetParam();
  // The content directory is shared by the whole process, so it is saved here and put back after
  // the world is gone; otherwise later tests would read the shipped content.
  const auto saved = engine::content::dir();
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  // The faults are declared outside the block because they are examined after the world has been
  // destroyed.
  std::vector<engine::ContentError> out;
  {
    engine::World world;
    engine::GameObject& o = world.create_object("CarnPack");
    o.set_active(false);
    auto* s = static_cast<StandaloneCreatureScript*>(o.add_component("carn_cs"));
    s->scale = c.scale;
    BodyContract contract;
    // The clip names come from the script's own contract, so the test need not be changed when the
    // species plays other clips.
    s->describe(contract);
    // Clips and fields are matched by index: clip_field must give a field for every position in
    // contract.clips, since the result is dereferenced directly.
    if (c.clips_set)
      for (std::size_t i = 0; i < contract.clips.size(); ++i) s->clip_field(i)->name = contract.clips[i];
    auto& animator = o.add_component<engine::Animator>();
    animator.controller.name = "Carn";
    animator.rig.name = "Carn";
    o.add_component<engine::AudioSource>();
    if (c.rigidbody) o.add_component<engine::Rigidbody>();
    check_creature_script(*s, "templates/CarnPack.json", out);
  }
  engine::content::set_dir(saved);
  // The checks wait until the directory has been restored, so the early return and a failing
  // ASSERT cannot skip that step.
  if (!c.fault) {
    EXPECT_TRUE(out.empty()) << out.front().to_string();
    return;
  }
  ASSERT_FALSE(out.empty());
  // The number of faults is left open, because a contract with several clips can report each unset
  // one; what is fixed is that every fault names this file and object and holds the expected text.
  for (const engine::ContentError& e : out) {
    EXPECT_EQ(e.file, "templates/CarnPack.json");
    EXPECT_EQ(e.object_path, "CarnPack");
    EXPECT_NE(e.to_string().find(c.fault), std::string::npos) << e.to_string();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreatureScriptCheck,
                         ::testing::Values(ScriptCheckCase{"everything there"},
                                           ScriptCheckCase{"no rigid body", false, 1.0f, true, "Rigidbody"},
                                           ScriptCheckCase{"a scale of 0", true, 0.0f, true, "carn_cs.scale"},
                                           ScriptCheckCase{"clips not set", true, 1.0f, false, "it is not set"}),
                         [](const ::testing::TestParamInfo<ScriptCheckCase>& i) {
                           std::string n = i.param.what;
                           // Only spaces are replaced, so a case's name here may hold letters,
                           // digits and spaces: "a scale of 0" becomes a_scale_of_0.
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace talonfell
