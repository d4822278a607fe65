/*
 * Tests the component that creates a progress bar from a template for the object it sits on. The
 * fixture writes small templates to a temporary content folder, and the tests instantiate them,
 * run frames and look at the bars and the log. The bar appears in the first frame, not at
 * instantiation, so a test must run a frame before it asks for one. The tests also cover a bar
 * parented elsewhere, faulty templates and a template that spawns itself.
 */
#include "engine/kits/bar_spawner.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/kits/kits_fixture.h"

namespace engine {
namespace {

using kits_test::kFrame;
using kits_test::run_frames;

class BarSpawnerTest : public testing::Test {
 protected:
  BarSpawnerTest() {
    content.write("templates/HealthBar.json", R"({"name": "AIBar", "components": [
        {"type": "ProgressBar", "min": 0, "max": 10, "current": 8, "animate_display": false, "display_speed": 2}]})");
    content.write("templates/Animal.json", R"({"name": "Animal", "components": [
        {"type": "BarSpawner", "bar_template": "HealthBar", "offset": [0, 3, 0]}]})");
    content.write("templates/AnimalOnCanvas.json", R"({"name": "Animal", "components": [
        {"type": "BarSpawner", "bar_template": "HealthBar", "parent": "/Canvas"}]})");
    content.write("templates/Plain.json", R"({"name": "Plain"})");
    content.write("templates/AnimalWithoutBar.json", R"({"name": "Animal", "components": [
        {"type": "BarSpawner", "bar_template": "Plain"}]})");
    content.write("templates/InvertedBar.json", R"({"name": "Bar", "components": [
        {"type": "ProgressBar", "min": 10, "max": 0}]})");
  }
  // Turns a null result into an exception, so a template that fails to load ends the test with its
  // name instead of a null dereference.
  GameObject& spawn(const char* name, Vector3 at = {}) {
    GameObject* o = world.scenes().instantiate(TemplateRef{name}, at, {}, nullptr);
    if (!o) throw std::runtime_error(std::string("template ") + name + " did not load");
    return *o;
  }

  // Declared before the world, so it is constructed first and destroyed last: the content object
  // outlives the world's teardown.
  kits_test::TempContent content;
  World world;
};

TEST_F(BarSpawnerTest, CreatesOneBarOnTheFirstFrameAndAnswersWithIt) {
  GameObject& animal = spawn("Animal", {5, 0, 0});
  BarSpawner* spawner = animal.get_component<BarSpawner>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_FALSE(spawner->has_bar()) << "nothing is made before the animal's first frame";

  world.run_frame(kFrame);
  ASSERT_TRUE(spawner->has_bar());
  Ref<ProgressBar> bar = spawner->bar();
  EXPECT_EQ(spawner->instance()->name(), "AIBar");
  EXPECT_TRUE(bar->transform().is_child_of(animal.transform()));
  // The animal stands at height 0 and the template's offset is [0, 3, 0], so the bar sits at
  // height 3.
  EXPECT_NEAR(bar->transform().position().y, 3.0f, 1e-5f);  // the offset
  // The template has current 8 in the range 0 to 10, which gives 0.8. Its display animation is
  // off.
  EXPECT_FLOAT_EQ(bar->value(), 0.8f);                      // fields from the template

  run_frames(world, 3);
  // Asking again after the bar exists must return the same bar, not make another.
  EXPECT_EQ(spawner->spawn(), bar);
  EXPECT_EQ(world.find_objects_of_type<ProgressBar>().size(), 1u) << "created once";

  world.destroy(animal);
  world.run_frame(kFrame);
  EXPECT_FALSE(bar.alive()) << "the bar goes with the animal";
}

TEST_F(BarSpawnerTest, BarUnderACanvasIsHiddenAndDestroyedWithTheAnimal) {
  GameObject& canvas = world.create_object("Canvas");
  GameObject& animal = spawn("AnimalOnCanvas");
  spawn("AnimalOnCanvas");  // lives on to the world's teardown with its bar
  world.run_frame(kFrame);
  BarSpawner* spawner = animal.get_component<BarSpawner>();
  ASSERT_TRUE(spawner->has_bar());
  // The Ref is taken now because the spawner goes away with the animal, while the test still has
  // to ask whether the bar is alive.
  Ref<GameObject> made = spawner->instance();
  EXPECT_TRUE(made->transform().is_child_of(canvas.transform()));

  // The bar is a child of the canvas here, so it does not inherit the animal's active state or its
  // destruction through the hierarchy. Both have to be passed on to it.
  animal.set_active(false);
  EXPECT_FALSE(made->active_self());
  animal.set_active(true);
  EXPECT_TRUE(made->active_self());

  world.destroy(animal);
  run_frames(world, 2);
  EXPECT_FALSE(made.alive());
  EXPECT_EQ(canvas.transform().child_count(), 1u) << "only the other animal's bar is left";
}

TEST_F(BarSpawnerTest, FaultyTemplatesAreReportedOnceAndNotRetried) {
  // The capture must exist before the spawns and frames, since the checks count messages from
  // both.
  ScopedLogCapture log;
  GameObject& no_bar = spawn("AnimalWithoutBar");
  GameObject& missing = world.create_object("Lost");
  missing.add_component<BarSpawner>().set_bar_template(TemplateRef{"NoSuchTemplate"});
  // Several frames are run so that a spawner that tried again each frame would log more than once.
  run_frames(world, 3);

  BarSpawner* a = no_bar.get_component<BarSpawner>();
  EXPECT_FALSE(a->has_bar());
  EXPECT_TRUE(a->instance().alive()) << "the object was made, it just holds no bar";
  EXPECT_EQ(log.count_containing("has no ProgressBar"), 1);

  EXPECT_FALSE(missing.get_component<BarSpawner>()->has_bar());
  EXPECT_EQ(log.count_containing("\"NoSuchTemplate\" not created"), 1);

  spawn("InvertedBar");
  // No frame runs after the spawn, so the range fault, max 0 with min 10, has to be reported
  // during instantiation.
  EXPECT_EQ(log.count_containing("is below min"), 1);
}

// A bar template that spawns itself, under itself or under a canvas, stops
// at the scene manager's depth limit with one error naming the chain, where
// it once spawned a bar a start without end.
TEST_F(BarSpawnerTest, ABarTemplateThatSpawnsItselfStopsAtTheDepthLimit) {
  content.write("templates/SelfBar.json", R"({"name": "SelfBar", "components": [
      {"type": "ProgressBar"}, {"type": "BarSpawner", "bar_template": "SelfBar"}]})");
  content.write("templates/SelfBarOnCanvas.json", R"({"name": "SelfBar", "components": [
      {"type": "ProgressBar"}, {"type": "BarSpawner", "bar_template": "SelfBarOnCanvas", "parent": "/Canvas"}]})");
  world.create_object("Canvas");
  for (const char* name : {"SelfBar", "SelfBarOnCanvas"}) {
    SCOPED_TRACE(name);
    // A new capture for each template, so the counts below start from zero.
    ScopedLogCapture log;
    // Bars from the first template are still in the world when the second one runs, so the check
    // compares the growth and not the total.
    const auto before = world.find_objects_of_type<ProgressBar>().size();
    spawn(name);
    run_frames(world, 3);
    // The growth includes the bar on the object spawned by the test itself, as the first link of
    // the chain.
    EXPECT_EQ(world.find_objects_of_type<ProgressBar>().size() - before, SceneManager::kMaxInstantiationDepth);
    // The chain repeats one name, as in "SelfBar -> SelfBar". A count of 1 means the refused spawn
    // is not tried again in later frames.
    EXPECT_EQ(log.count_containing("instances spawned 9 deep (" + std::string(name) + " -> " + name), 1);
    EXPECT_EQ(log.count_containing("not created"), 1);
  }
}

}  // namespace
}  // namespace engine
