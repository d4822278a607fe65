// A run depends on the calendar date (seasonal decorations) and on the
// memory (the draw distance), both read through the Device service only: the
// --date and --memory-mb flags, or the device settings, fix them, so a run
// repeats on any day and any machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_talonfell.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Seen {
  bool tree = false, eggs = false, pumpkin = false, light = false;
  double cull_distance = 0;  // units
};

Seen run_dino_island(const std::vector<std::string>& extra, const e2e::ScratchDir& dir, bool fixed_device = true) {
  std::vector<std::string> args = {"--headless", "--scene", "DinoIsland", "--frames", "2", "--data-dir",
                                   (dir / "data").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  const e2e::RunResult r = e2e::run_talonfell(args, dir / "dump.json", fixed_device);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  Seen s;
  auto active = [&](const std::string& path) {
    const json* o = e2e::find_object(r.dump, path);
    EXPECT_NE(o, nullptr) << path;
    return o && (*o)["active"].get<bool>();
  };
  s.tree = active("/Play/Decorations/ChristmasTree");
  s.eggs = active("/Play/Decorations/EasterEggs");
  s.pumpkin = active("/Play/Decorations/Pumpkin");
  s.light = active("/Play/Decorations/Lights/Light 0");
  if (const json* scenery = e2e::find_object(r.dump, "/Scenery"))
    if (const json* f = e2e::find_fields(*scenery, "DistanceCull")) s.cull_distance = (*f)["CullDistance"].get<double>();
  return s;
}

TEST(DeviceFigures, TheDateFlagChoosesTheSeasonalDecorations) {
  e2e::ScratchDir dir("date_flag");
  struct Case {
    const char* date;
    bool tree_and_lights, eggs, pumpkin;
  } cases[] = {
      {"2024-12-24", true, false, false},
      {"2025-04-01", false, true, false},
      {"2024-10-31", false, false, true},
      {"2024-07-01", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const Seen s = run_dino_island({"--date", c.date}, dir);
    EXPECT_EQ(s.tree, c.tree_and_lights);
    EXPECT_EQ(s.light, c.tree_and_lights);
    EXPECT_EQ(s.eggs, c.eggs);
    EXPECT_EQ(s.pumpkin, c.pumpkin);
  }
}

TEST(DeviceFigures, TheMemoryFlagChoosesTheDrawDistance) {
  e2e::ScratchDir dir("memory_flag");
  EXPECT_DOUBLE_EQ(run_dino_island({"--memory-mb", "512"}, dir).cull_distance, 200.0 / 1.5);
  EXPECT_DOUBLE_EQ(run_dino_island({"--memory-mb", "513"}, dir).cull_distance, 200.0);
}

// The settings form, in a content folder that is the shipped one but for its
// settings file; the flags win over it.
TEST(DeviceFigures, TheDeviceSettingsFixBothAndTheFlagsWin) {
  e2e::ScratchDir dir("device_settings");
  const fs::path content = dir / "content";
  fs::create_directories(content);
  for (auto& e : fs::directory_iterator(TALONFELL_CONTENT_DIR))
    if (e.path().filename() != "settings.json") fs::create_symlink(e.path(), content / e.path().filename());
  json settings = json::parse(e2e::read_file(fs::path(TALONFELL_CONTENT_DIR) / "settings.json"));
  settings["device"]["date"] = "2024-12-25";
  settings["device"]["memory_mb"] = 256;
  std::ofstream(content / "settings.json") << settings.dump();
  const std::vector<std::string> from_settings = {"--content-dir", content.string()};
  const Seen s = run_dino_island(from_settings, dir, /*fixed_device=*/false);
  EXPECT_TRUE(s.tree);
  EXPECT_DOUBLE_EQ(s.cull_distance, 200.0 / 1.5);
  std::vector<std::string> flags = from_settings;
  flags.insert(flags.end(), {"--date", "2024-10-30", "--memory-mb", "8192"});
  const Seen f = run_dino_island(flags, dir, false);
  EXPECT_FALSE(f.tree);
  EXPECT_TRUE(f.pumpkin);
  EXPECT_DOUBLE_EQ(f.cull_distance, 200.0);
}

}  // namespace
