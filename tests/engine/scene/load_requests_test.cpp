// Which of several load requests the scene manager applies: the last one,
// across synchronous and asynchronous requests, and none in a frame that
// asked the program to quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// Runs overlapping scene load requests through real world frames and checks which scene ends up
// applied. The fixture writes three small scene files and starts in Menu; a test then issues
// requests, steps frames and compares the names recorded by the loaded callback with the state of
// the asynchronous handles. A request made with load_scene waits for a frame, so handle checks
// made before the next frame show what the request call itself did.
class LoadRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Menu", "Map", "Other"})
      content_.write(std::string("scenes/") + name + ".json",
                     std::string(R"({"objects": [{"name": "In)") + name + R"("}]})");
    ASSERT_TRUE(world.scenes().load_scene_now("Menu"));
    // Registered after Menu has loaded, so the list starts empty and holds only what a test's own
    // requests bring in.
    world.scenes().on_scene_loaded([this](const SceneInfo& s) { loads.push_back(s.name); });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.01f);
  }
  test::TempContent content_;
  World world;
  std::vector<std::string> loads;  // scenes applied after set-up, in order
};

// No frame runs between the second request and the handle checks, so the cancelling happens inside
// load_scene. A cancelled load also counts as done and failed: is_done alone does not mean the
// scene arrived.
TEST_F(LoadRequests, ALoadRequestedDuringAnAsynchronousLoadEndsIt) {
  auto map = world.scenes().load_scene_async("Map", 3);
  frames(1);
  ASSERT_FALSE(map->is_done());
  ASSERT_TRUE(world.scenes().load_scene("Other"));
  EXPECT_TRUE(map->cancelled());
  EXPECT_TRUE(map->is_done());
  EXPECT_TRUE(map->failed());
  EXPECT_EQ(world.scenes().async_in_flight(), 0u);
  frames(6);  // long past the frames the map load would have taken
  EXPECT_EQ(loads, std::vector<std::string>{"Other"});
  EXPECT_EQ(world.scenes().active_scene().name, "Other");
}

// Both requests name Map, so the single entry in loads is what shows that the first was dropped.
TEST_F(LoadRequests, ASecondAsynchronousLoadReplacesTheFirst) {
  auto first = world.scenes().load_scene_async("Map", 3);
  frames(1);
  auto second = world.scenes().load_scene_async("Map", 3);
  EXPECT_TRUE(first->cancelled());
  frames(6);
  EXPECT_EQ(loads, std::vector<std::string>{"Map"}) << "the map loads once, not twice";
  EXPECT_TRUE(second->is_done());
  EXPECT_FALSE(second->failed());
}

// The synchronous request is still waiting for its frame when the asynchronous one arrives, so
// Other is never applied.
TEST_F(LoadRequests, AnAsynchronousLoadStartedAfterARequestInTheSameFrameWins) {
  ASSERT_TRUE(world.scenes().load_scene("Other"));
  auto map = world.scenes().load_scene_async("Map", 2);
  frames(4);
  EXPECT_EQ(loads, std::vector<std::string>{"Map"});
}

// An unknown scene name is turned down before anything is cancelled, for both kinds of request.
TEST_F(LoadRequests, ARefusedRequestLeavesTheLoadInFlight) {
  ScopedLogCapture log;
  auto map = world.scenes().load_scene_async("Map", 2);
  EXPECT_FALSE(world.scenes().load_scene("Nowhere"));
  EXPECT_FALSE(world.scenes().load_scene_async("Nowhere")->cancelled());
  EXPECT_FALSE(map->cancelled());
  frames(4);
  EXPECT_EQ(loads, std::vector<std::string>{"Map"});
}

// Finding InMenu afterwards shows that the old scene was not torn down before the request was
// dropped.
TEST_F(LoadRequests, AFrameThatQuitsAppliesNoLoad) {
  ScopedLogCapture log;
  ASSERT_TRUE(world.scenes().load_scene("Map"));
  world.quit();
  frames(1);
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(world.scenes().active_scene().name, "Menu");
  EXPECT_NE(world.find("InMenu"), nullptr);
  EXPECT_EQ(log.count_containing("scene load of Map dropped: the program is quitting"), 1);
}

}  // namespace
}  // namespace engine
