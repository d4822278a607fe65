// Scene and template names never reach outside their content folder, however
// a load or an instantiation is asked for.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

TEST(SceneNames, OnlyNamesThatStayInTheirFolderAreValid) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"DinoIsland", true},     {"Main Menu", true},    {"level_2-b", true},     {"", false},
      {"../scenes/One", false}, {"..", false},          {"sub/One", false},      {"/etc/passwd", false},
      {"C:\\One", false},       {"-One", false},        {" One", false},         {"One\n", false},
      {"Grüße", true},          {"One.json", true},
  };
  for (auto& c : cases) EXPECT_EQ(SceneManager::valid_name(c.name), c.valid) << c.name;
  EXPECT_TRUE(SceneManager::valid_name(std::string(256, 'a')));
  EXPECT_FALSE(SceneManager::valid_name(std::string(257, 'a')));
}

// A scene file one folder up (as "../Outside" would find it) is never loaded
// or instantiated; names with spaces inside the folder still are.
TEST(SceneNames, LoadsAndInstancesOfEscapingNamesAreRefused) {
  test::TempContent content;
  content.write("Outside.json", R"({"objects": [{"name": "Escaped"}]})");
  content.write("scenes/Two Words.json", R"({"objects": [{"name": "Inside"}]})");
  content.write("templates/Thing.json", R"({"name": "Thing"})");
  World world;
  SceneManager& sm = world.scenes();
  for (const char* name : {"../Outside", "../scenes/../Outside", "../templates/Thing"}) {
    SCOPED_TRACE(name);
    ScopedLogCapture log;
    EXPECT_FALSE(sm.scene_exists(name));
    EXPECT_FALSE(sm.load_scene(name));
    std::vector<ContentError> errors;
    EXPECT_FALSE(sm.load_scene_now(name, &errors));
    EXPECT_FALSE(errors.empty());
    auto op = sm.load_scene_async(name);
    EXPECT_TRUE(op->is_done() && op->failed());
    EXPECT_EQ(sm.instantiate(TemplateRef{name}), nullptr);
    EXPECT_EQ(log.count_containing("name \"" + std::string(name) + "\" is not allowed"), 4);
    world.run_frame(0.01f);
    EXPECT_EQ(world.find("Escaped"), nullptr);
  }
  EXPECT_TRUE(sm.load_scene_now("Two Words"));
  EXPECT_NE(world.find("Inside"), nullptr);
  EXPECT_NE(sm.instantiate(TemplateRef{"Thing"}), nullptr);
}

}  // namespace
}  // namespace engine
