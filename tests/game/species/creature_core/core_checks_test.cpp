// The creature core's content check on rigs built by hand around the shipped
// Bary animator and rig: the faults it names, and none on a whole rig.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/ui/camera.h"
#include "game/species/creature_core/bary_script.h"
#include "game/species/creature_core/core_checks.h"
#include "game/species/creature_core/manager.h"
#include "game/species/creature_core/shared.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell::testing {
namespace {

// Describes one hand-built scene, and its defaults are the whole rig that passes. Each faulty case
// changes a single member, so the fault it expects can be traced to that change.
struct Parts {
  bool root_child = true;
  int sources = 2;
  bool camera_manager = true;
  const char* controller = "Bary2";
};

// Builds a fresh world, hands the camera and the rig to check_creature_cores as the scene's roots,
// and returns the errors as text. The strings are copies, so they outlive the world, which ends
// with this call. No frame is run.
std::vector<std::string> faults_of(const Parts& p) {
  PlayWorld play;
  engine::World& w = play.world;
  std::vector<engine::GameObject*> roots;
  engine::GameObject& camera = w.build_object("Main Camera", nullptr);
  camera.set_tag("MainCamera");
  camera.add_component<engine::Camera>();
  if (p.camera_manager) camera.add_component<manager>();
  roots.push_back(&camera);
  engine::GameObject& rig = w.build_object("Bary A", nullptr);
  if (p.root_child) w.build_object("Bary", &rig.transform());
  auto& script = rig.add_component<bary>();
  for (std::size_t i = 0; i < creature_core::kClipCount; ++i)
    script.rig.clips[i].name = std::string(creature_core::kBaryClipFields[i]);
  rig.add_component<shared>();
  auto& a = rig.add_component<engine::Animator>();
  // Only the controller's name varies. The rig name stays "Bary2", so the "Rex" case differs from
  // the whole rig in its controller alone.
  a.controller.name = p.controller;
  a.rig.name = "Bary2";
  for (int i = 0; i < p.sources; ++i) rig.add_component<engine::AudioSource>();
  roots.push_back(&rig);
  std::vector<engine::ContentError> out;
  check_creature_cores({engine::CheckedFile::Kind::scene, "scenes/Pack.json", "Pack", roots, w}, out);
  std::vector<std::string> texts;
  for (const auto& e : out) texts.push_back(e.to_string());
  return texts;
}

// Looks for a part of the text in each fault, so a case passes even if the same rig raises other
// faults too. An empty list gives false.
bool has(const std::vector<std::string>& faults, const std::string& part) {
  for (const std::string& f : faults)
    if (f.find(part) != std::string::npos) return true;
  return false;
}

// The second faults_of call runs only when the expectation fails, to print the faults.
TEST(CreatureCoreCheck, AWholeRigPasses) { EXPECT_TRUE(faults_of({}).empty()) << ::testing::PrintToString(faults_of({})); }

TEST(CreatureCoreCheck, NamesWhatTheCoreAndTheBodyReadByIndex) {
  struct Row {
    const char* name;
    Parts parts;
    const char* fault;
  };
  for (const Row& r : {Row{"one audio source", {.sources = 1}, "fewer than two"},
                       Row{"no rig root", {.root_child = false}, "first child, the rig root"},
                       Row{"no manager", {.camera_manager = false}, "manager on the main camera"},
                       Row{"another animator", {.controller = "Rex"}, "parameter 0 must be \"Attack\""}}) {
    const auto faults = faults_of(r.parts);
    EXPECT_TRUE(has(faults, r.fault)) << r.name << ": " << ::testing::PrintToString(faults);
  }
  // The same wrong controller must raise a second fault, for a state it lacks, beside the
  // parameter fault in the table above.
  EXPECT_TRUE(has(faults_of({.controller = "Rex"}), "no state \"Bary|Sleep\""));
}

}  // namespace
}  // namespace talonfell::testing
