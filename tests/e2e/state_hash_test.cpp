// Determinism: each map, run headless from a seed, a date, the memory, a
// stored species and an input timeline for a fixed number of 0.02 s steps,
// ends in the state whose hash tests/e2e/goldens/state_hash.json holds; and
// the hash tells runs apart that differ by a seed or a single step.
#include <gtest/gtest.h>

#include <fstream>

#include "run_talonfell.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kGoldenFile = fs::path(TALONFELL_CONTENT_DIR).parent_path() / "tests/e2e/goldens/state_hash.json";

const json& golden() {
  static const json g = json::parse(e2e::read_file(kGoldenFile));
  return g;
}

const json& map_named(const std::string& scene) {
  for (const json& m : golden()["maps"])
    if (m["scene"] == scene) return m;
  throw std::runtime_error("no map " + scene + " in " + kGoldenFile.string());
}

/// The hash a run of `map` prints after `steps` fixed steps, with its seed
/// replaced by `seed` when given and its timeline by `timeline`. "" when the
/// run failed (its output is in `output`).
std::string run_hash(const json& map, long steps, std::string* output, std::optional<std::uint64_t> seed = {},
                     const json* timeline = nullptr) {
  e2e::ScratchDir dir("state_hash_" + map["scene"].get<std::string>() + "_" + std::to_string(steps));
  dir.write("prefs.json", map["prefs"].dump());
  dir.write("timeline.json", (timeline ? *timeline : map["timeline"]).dump());
  const e2e::RunResult r = e2e::run_talonfell(
      {"--headless", "--scene", map["scene"], "--seed", std::to_string(seed.value_or(map["seed"].get<std::uint64_t>())),
       "--date", map["date"], "--memory-mb", std::to_string(map["memory_mb"].get<int>()), "--frame-time",
       golden()["frame_time"].dump(), "--frames", std::to_string(steps),
       "--data-dir", dir.path().string(), "--input", (dir / "timeline.json").string(), "--state-hash"});
  *output = r.output;
  if (r.exit_code != 0) return "";
  // The one line "state hash: <16 lowercase hex digits>".
  const std::string prefix = "state hash: ";
  std::string found;
  std::istringstream lines(r.output);
  for (std::string l; std::getline(lines, l);)
    if (l.size() == prefix.size() + 16 && l.rfind(prefix, 0) == 0 &&
        l.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos) {
      if (!found.empty()) return "";
      found = l.substr(prefix.size());
    }
  return found;
}

struct GoldenRun {
  std::string scene;
  std::string run;  // "short" or "full", a key of the file's "runs"
};
void PrintTo(const GoldenRun& g, std::ostream* os) { *os << g.scene << " " << g.run; }

class Golden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, TheStateHashIsTheCommittedOne) {
  const json& map = map_named(GetParam().scene);
  const long steps = golden()["runs"][GetParam().run].get<long>();
  std::string output;
  const std::string hash = run_hash(map, steps, &output);
  ASSERT_FALSE(hash.empty()) << output;
  EXPECT_EQ(hash, map["hashes"][GetParam().run].get<std::string>())
      << GetParam().scene << " ends in another state after " << steps
      << " steps. If the change in behaviour is meant, run scripts/update_state_hashes and say why in the commit; "
         "if not, a run is no longer determined by its seed, date and input.";
}

std::vector<GoldenRun> golden_runs() {
  std::vector<GoldenRun> out;
  for (const json& m : golden()["maps"])
    for (const auto& [run, steps] : golden()["runs"].items()) out.push_back({m["scene"], run});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Maps, Golden, ::testing::ValuesIn(golden_runs()),
                         [](const auto& info) { return info.param.scene + "_" + info.param.run; });

// The hash sees a difference the size of one step or one seed, and of input.
TEST(StateHash, AnotherSeedAStepMoreOrOtherInputGiveAnotherHash) {
  const json& map = map_named("DinoIsland");
  const long steps = 600;
  std::string output;
  const std::string base = run_hash(map, steps, &output);
  ASSERT_FALSE(base.empty()) << output;
  EXPECT_EQ(run_hash(map, steps, &output), base) << "the same run twice";
  EXPECT_NE(run_hash(map, steps + 1, &output), base) << "one step more";
  EXPECT_NE(run_hash(map, steps, &output, map["seed"].get<std::uint64_t>() + 1), base) << "another seed";
  const json no_input = json::array();
  EXPECT_NE(run_hash(map, steps, &output, {}, &no_input), base) << "no input";
}

}  // namespace
