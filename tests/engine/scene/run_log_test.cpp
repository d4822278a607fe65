// What the log says about a run: one line per scene load and per
// preferences save, in our own words.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

TEST(RunLog, EachSceneLoadIsOneLineWithItsHandle) {
  test::TempContent content;
  content.write("scenes/Meadow.json", R"({"objects": [{"name": "Grass"}]})");
  content.write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
  World world;
  ScopedLogCapture log;
  ASSERT_TRUE(world.scenes().load_scene_now("Meadow"));
  const int first = world.scenes().active_scene().handle;
  EXPECT_FALSE(world.scenes().load_scene_now("Broken"));  // refused: no line
  world.scenes().load_scene("Meadow");                    // at the end of the frame
  world.run_frame(0.02f);
  const int second = world.scenes().active_scene().handle;
  EXPECT_EQ(log.count_containing("scene loaded: "), 2);
  EXPECT_EQ(log.count_containing("scene loaded: Meadow (handle " + std::to_string(first) + ")"), 1);
  EXPECT_EQ(log.count_containing("scene loaded: Meadow (handle " + std::to_string(second) + ")"), 1);
}

TEST(RunLog, EachPreferencesWriteIsOneLineWithTheFile) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "tf_run_log_prefs" / "prefs.json";
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  World world;
  world.prefs().open(file);
  ScopedLogCapture log;
  world.run_frame(0.02f);  // nothing changed: nothing written
  world.prefs().set_int("Score", 5);
  world.prefs().set_int("HighScore", 5);
  world.run_frame(0.02f);  // one write for both
  world.prefs().flush();   // clean: no write
  world.prefs().set_int("Score", 6);
  world.prefs().flush();
  EXPECT_EQ(log.count_containing("preferences saved: "), 2);
  EXPECT_EQ(log.count("preferences saved: " + file.string()), 2) << ::testing::PrintToString(log.lines());
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace engine
