// Faults found in review of the content loader and the scene manager, on
// small content folders written by the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/loader.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

class ReviewLinker : public Component {
 public:
  Ref<GameObject> Target;
  std::vector<Ref<GameObject>> Slots;
  static void reflect(TypeBuilder<ReviewLinker>& t) {
    t.field("Target", &ReviewLinker::Target).field("Slots", &ReviewLinker::Slots);
  }
};
class ReviewContent : public ::testing::Test {
 protected:
  void SetUp() override {
    Registry::instance().add<ReviewLinker>("ReviewLinker");
    // A template whose root links its first child; scenes override the link.
    write("templates/Pack.json", R"({"name": "Pack",
      "components": [{"type": "ReviewLinker", "Target": "Child", "Slots": ["Child"]}],
      "children": [{"name": "Child"}, {"name": "Other"}]})");
  }
  void write(const std::string& rel, const std::string& text) { content_.write(rel, text); }
  ReviewLinker* linker() {
    GameObject* pack = world.find("Pack");
    return pack ? pack->get_component<ReviewLinker>() : nullptr;
  }
  test::TempContent content_;
  World world;
};

// A scene's override of a template's link must win. The loader resolves links
// file by file, the scene's first, so the template's default is written last.
TEST_F(ReviewContent, InstanceOverrideOfALinkWinsOverTheTemplateDefault) {
  write("scenes/S.json", R"({"objects": [{"template": "Pack",
    "components": [{"type": "ReviewLinker", "Target": "Pack/Other"}]}]})");
  ScopedLogCapture log;
  ASSERT_TRUE(world.scenes().load_scene_now("S"));
  ASSERT_NE(linker(), nullptr);
  ASSERT_TRUE(linker()->Target.alive());
  EXPECT_EQ(linker()->Target->name(), "Other");
}

// Overriding a list of links with a longer list reallocates the vector; the
// template's deferred writes still point into the freed storage.
TEST_F(ReviewContent, InstanceOverrideOfALinkListThatGrows) {
  write("scenes/S.json", R"({"objects": [{"template": "Pack",
    "components": [{"type": "ReviewLinker",
                    "Slots": ["Pack/Other", "Pack/Other", "Pack/Other", "Pack/Other", "Pack/Other"]}]}]})");
  EXPECT_EXIT(
      {
        ScopedLogCapture log;
        bool ok = world.scenes().load_scene_now("S");
        ReviewLinker* l = linker();
        bool right = ok && l && l->Slots.size() == 5 && l->Slots[0].alive() && l->Slots[0]->name() == "Other";
        std::exit(right ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// An override that is not an object of changes is a fault like any other
// wrong value type; it is skipped without a word today.
TEST_F(ReviewContent, OverridePatchThatIsNotAnObjectIsReported) {
  write("scenes/S.json", R"({"objects": [{"template": "Pack", "overrides": {"Child": 5}}]})");
  ScopedLogCapture log;
  std::vector<ContentError> errors;
  EXPECT_FALSE(world.scenes().load_scene_now("S", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "overrides");
}

// Two asynchronous loads that finish in the same frame: the last request wins,
// and the earlier one must not be applied a frame later on top of it.
TEST_F(ReviewContent, TwoAsyncLoadsFinishingInOneFrameLastWins) {
  write("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
  write("scenes/B.json", R"({"objects": [{"name": "InB"}]})");
  ScopedLogCapture log;
  auto a = world.scenes().load_scene_async("A", 1);
  auto b = world.scenes().load_scene_async("B", 1);
  for (int i = 0; i < 4; ++i) world.run_frame(0.01f);
  EXPECT_EQ(world.scenes().active_scene().name, "B");
  EXPECT_NE(world.find("InB"), nullptr);
  EXPECT_TRUE(a->is_done());
}

}  // namespace
}  // namespace engine
