// What the log says about a run: one line per scene load, in our own words
// (the preferences' line is checked with the platform tests).
#include <gtest/gtest.h>

#include "engine/core/log.h"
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

}  // namespace
}  // namespace engine
