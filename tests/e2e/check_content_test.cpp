// --check-content on a content folder of broken files of every kind, and a
// run of content that once crashed, overflowed or spawned without end.
#include <gtest/gtest.h>

#include <filesystem>

#include "run_talonfell.h"

namespace {

/// A content folder of its own under a scratch folder.
class BrokenContent {
 public:
  explicit BrokenContent(const std::string& name) : tmp_(name) {}
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir() / relative).parent_path());
    std::ofstream(dir() / relative) << text;
  }
  std::filesystem::path dir() const { return tmp_ / "content"; }

 private:
  e2e::ScratchDir tmp_;
};

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CheckContent, ReadsEveryFileKindPrintsEveryFaultAndFails) {
  BrokenContent c("check_kinds");
  c.write("scenes/Bad.json", R"({"objects": [{"name": 5}, {"name": "Deep", "position": [1e308, 0, 0]}]})");
  c.write("templates/Self.json", R"({"name": "Self", "components": [
      {"type": "ProgressBar"}, {"type": "BarSpawner", "bar_template": "Self"}]})");
  c.write("animators/A.json", R"({"layers": [{"states": [{"name": "S", "length": 1e308}]}]})");
  c.write("rigs/R.json", R"({"bones": [)");
  c.write("resources/audio_clips.json", R"({"clips": [{"name": "Roar", "length": 1e39}]})");
  c.write("resources/lists.json", R"({"type": "NoSuchType", "data": {}})");
  c.write("settings.json", R"({"time": {"fixed_delta_time": 1e308}})");
  auto r = e2e::run_talonfell({"--check-content", "--content-dir", c.dir().string()});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  for (const char* fault : {
           "scenes/Bad.json: GameObject: name: expected a string",
           "scenes/Bad.json: Deep: position: expected [x, y, z]: item 0 is beyond the range of a float",
           "templates/Self.json: Self: BarSpawner.bar_template: template cycle: Self -> Self",
           "animators/A.json: layers[0].states[0]: length: the number is beyond the range of a float",
           "rigs/R.json: malformed JSON",
           "resources/audio_clips.json: clips[0]: length: expected a finite number of seconds",
           "resources/lists.json: type: no resource type named \"NoSuchType\"",
           "settings.json: time: fixed_delta_time: expected a positive number of seconds",
       })
    EXPECT_EQ(count(r.output, fault), 1) << fault << "\n" << r.output;
  EXPECT_NE(r.output.find("content faults: 8 fault(s) in 1 scene(s) and 1 template(s)"), std::string::npos)
      << r.output;
}

TEST(CheckContent, HostileNestingIsAFaultNotACrash) {
  BrokenContent c("check_deep");
  std::string deep = R"({"objects": [)";
  for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
  c.write("scenes/Deep.json", deep);  // never closed: the depth is found first
  c.write("templates/Root.json", std::string(20000, '{'));
  auto r = e2e::run_talonfell({"--check-content", "--content-dir", c.dir().string()});
  EXPECT_EQ(r.exit_code, 1) << r.output.substr(0, 2000);
  EXPECT_EQ(count(r.output, "JSON nested deeper than 64 levels"), 2) << r.output.substr(0, 2000);
  EXPECT_LT(r.output.size(), 2000u);
}

// The cycle check's fault, at run time: the spawning stops at the depth limit
// with one error, and the run ends normally.
TEST(CheckContent, ASelfSpawningTemplateStopsAtRunTime) {
  BrokenContent c("run_self_spawn");
  c.write("templates/Self.json", R"({"name": "Self", "components": [
      {"type": "ProgressBar"}, {"type": "BarSpawner", "bar_template": "Self"}]})");
  c.write("scenes/Spawny.json", R"({"objects": [{"template": "Self"}]})");
  auto r = e2e::run_talonfell({"--headless", "--scene", "Spawny", "--frames", "30", "--content-dir", c.dir().string()});
  EXPECT_EQ(r.exit_code, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(count(r.output, "instances spawned 9 deep (Self -> Self"), 1) << r.output.substr(0, 2000);
  EXPECT_LT(r.output.size(), 20000u);
}


// The game's own contract: a copy of the shipped content in which Rex's
// animator lost a state its body drives fails, naming the file, the object
// and the state.
TEST(CheckContent, TheGamesContractCatchesARenamedState) {
  e2e::ScratchDir tmp("check_contract");
  const std::filesystem::path copy = tmp / "content";
  std::filesystem::copy(TALONFELL_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
  std::string rex = e2e::read_file(copy / "animators" / "Rex.json");
  const std::string state = "Rex|Stand1Attack";
  for (auto at = rex.find(state); at != std::string::npos; at = rex.find(state, at))
    rex.replace(at, state.size(), "Rex|Stand1Bite");
  std::ofstream(copy / "animators" / "Rex.json") << rex;
  auto r = e2e::run_talonfell({"--check-content", "--content-dir", copy.string()});
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_EQ(count(r.output, "templates/RexPlayer.json: RexPlayer: Animator.controller: animators/Rex.json has no "
                            "state \"Rex|Stand1Attack\""),
            1)
      << r.output.substr(0, 2000);
}

}  // namespace
