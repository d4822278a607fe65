// The stand-alone creature scripts end to end on the shipped content: in the
// creature-pack map every script's rig walks while W is held, turns while A
// is held with it, and stops when the keys are let go; its size and mass
// follow its scale.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "run_talonfell.h"

namespace {

using nlohmann::json;

// One row per rig: the name is both the object under "/Scripts/" and the component type whose
// "scale" the dump is asked for, so a single string has to match both.
struct Member {
  const char* name;
  float scale, mass;
};
// Mass is listed separately because scale alone does not give it: at 0.25 the rigs weigh 5, 3 or
// 2.
constexpr Member kMembers[] = {{"arge_cs", 0.25f, 5}, {"carn_cs", 1, 20}, {"igua_cs", 0.25f, 5}, {"kent_cs", 0.25f, 5},
                               {"pachy_cs", 0.25f, 3}, {"styra_cs", 0.25f, 5}, {"troo_cs", 0.25f, 2}};

// W is held alone for frames 10 to 120 and together with A until 180; the 140 frames after that
// let a rig settle before the last 20 are measured.
constexpr int kWalk = 10, kTurn = 120, kStop = 180, kEnd = 340;

TEST(CreatureScripts, EachScriptMovesItsRigFromHeldKeys) {
  e2e::ScratchDir dir("creature_scripts");
  dir.write("input.json", json::array({{{"frame", kWalk}, {"press", "W"}},
                                       {{"frame", kTurn}, {"press", "A"}},
                                       {{"frame", kStop}, {"release", "A"}},
                                       {{"frame", kStop}, {"release", "W"}}})
                              .dump());
  std::vector<std::string> args = {"--headless", "--scene", "CreaturePack", "--frames", std::to_string(kEnd), "--seed",
                                   "3", "--data-dir", dir.path().string(), "--input", (dir / "input.json").string(),
                                   "--trace", (dir / "trace.jsonl").string()};
  for (const Member& m : kMembers) {
    args.push_back("--trace-object");
    args.push_back(std::string("/Scripts/") + m.name);
  }
  auto r = e2e::run_talonfell(args, dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;

  struct Sample {
    float x, z, heading;
  };
  // Keyed by object path, since each trace line carries all the traced rigs; a vector's index is
  // the frame number less one.
  std::map<std::string, std::vector<Sample>> by;
  std::ifstream trace(dir / "trace.jsonl");
  for (std::string line; std::getline(trace, line);) {
    const json t = json::parse(line);
    for (const json& o : t["objects"]) by[o["path"]].push_back({o["position"][0], o["position"][2], o["heading"]});
  }
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    const std::vector<Sample>& s = by[std::string("/Scripts/") + m.name];
    // A path absent from the trace gets an empty vector from the lookup above, so this must stop
    // the test before the fixed indices below are used.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kEnd));
    auto moved = [&](int from, int to) {
      return std::hypot(s[static_cast<std::size_t>(to)].x - s[static_cast<std::size_t>(from)].x,
                        s[static_cast<std::size_t>(to)].z - s[static_cast<std::size_t>(from)].z);
    };
    EXPECT_LT(moved(0, kWalk - 1), 1e-3f) << "it stands until a key is held";
    // Signed z rather than distance, so walking backward or sideways fails.
    EXPECT_GT(s[kTurn - 1].z - s[kWalk].z, 1.0f) << "W walks it forward";
    // Turning left: the heading goes below 360 (or down from a small one).
    const float turned = std::fmod(s[kTurn - 1].heading - s[kStop - 1].heading + 360.0f, 360.0f);
    EXPECT_GT(turned, 5.0f) << "A turns it while it walks";
    // Also checks the direction: a left turn from 10 to 350 gives 20, while a right turn from 350
    // to 10 gives 340.
    EXPECT_LT(turned, 180.0f);
    EXPECT_LT(moved(kEnd - 20, kEnd - 1), 0.1f) << "it stops once the keys are let go";

    const json* o = e2e::find_object(r.dump, std::string("/Scripts/") + m.name);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ((*e2e::find_fields(*o, "Rigidbody"))["mass"].get<float>(), m.mass);
    EXPECT_FLOAT_EQ((*e2e::find_fields(*o, m.name))["scale"].get<float>(), m.scale);
  }
}

}  // namespace
