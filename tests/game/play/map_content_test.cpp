// The five maps as shipped: what the play-scene code expects of their
// content and the content check cannot see (roster order, unique tags, bar
// ranges, the buttons' wiring).
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/play/energy_controller.h"
#include "game/play/maps.h"
#include "game/play/scene_controller.h"
#include "game/play/spawn_manager.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::PlayWorld;

class Maps : public ::testing::TestWithParam<std::string_view> {};

int count_tagged(engine::World& w, std::string_view tag) {
  int n = 0;
  for (engine::GameObject* o : w.all_objects()) n += o->compare_tag(tag);
  return n;
}

TEST_P(Maps, HoldWhatThePlaySceneExpects) {
  PlayWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now(std::string(GetParam())));
  engine::World& world = w.world;

  // The 22 rigs in roster order, each with its species controller.
  auto* sc = world.find_object_of_type<SceneController>(true);
  ASSERT_NE(sc, nullptr);
  EXPECT_TRUE(sc->game_object().compare_tag("SceneController"));
  ASSERT_EQ(sc->AllDinosaurs.size(), static_cast<std::size_t>(kRosterSize));
  for (int i = 0; i < kRosterSize; ++i) {
    const SpeciesRow& row = *roster_slot(i);
    engine::GameObject* rig = sc->AllDinosaurs[static_cast<std::size_t>(i)].get();
    ASSERT_NE(rig, nullptr) << row.word;
    EXPECT_NE(rig->get_component(row.controller), nullptr) << row.word;
    EXPECT_TRUE(rig->compare_tag("Player")) << row.word;
  }
  EXPECT_TRUE(sc->JumpButton && sc->FlyButton && sc->EatButton && sc->SleepButton && sc->AttackButton && sc->Loading);

  // Tags the code looks up: one health bar, one of each anchor per rig.
  EXPECT_EQ(count_tagged(world, "HealthBar"), 1);
  EXPECT_EQ(count_tagged(world, "SceneController"), 1);
  EXPECT_EQ(count_tagged(world, "MeatContainer"), 1);
  EXPECT_EQ(count_tagged(world, "ScoreText"), 1);
  EXPECT_EQ(count_tagged(world, "CameraTarget"), kRosterSize);
  EXPECT_EQ(count_tagged(world, "FrontCameraTarget"), kRosterSize);

  // The ground (layer 8) and the water trigger, named and tagged alike.
  engine::GameObject* ground = world.find_with_tag("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->name(), "Ground");
  EXPECT_EQ(ground->layer(), 8);
  EXPECT_NE(ground->get_component<engine::TerrainCollider>(), nullptr);
  engine::GameObject* water = world.find_with_tag("Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->name(), "Water");
  ASSERT_NE(water->get_component<engine::Collider>(), nullptr);
  EXPECT_TRUE(water->get_component<engine::Collider>()->is_trigger);

  // Bar ranges in which every per-frame change survives at 60 frames a second.
  auto* energy = world.find_object_of_type<EnergyController>();
  ASSERT_NE(energy, nullptr);
  auto range = [](const engine::Ref<engine::ProgressBar>& b) {
    return static_cast<float>(b->max_value() - b->min_value());
  };
  constexpr float kFrame = 1.0f / 60.0f;
  EXPECT_GT(0.08f * kFrame * range(energy->HealtBar), 0.5f);
  EXPECT_GT(EnergyController::kSleepRate * kFrame * range(energy->SleepBar), 0.5f);
  EXPECT_GT(EnergyController::kFoodRate * kFrame * range(energy->HungerBar), 0.5f);
  EXPECT_GT(EnergyController::kWaterRate * kFrame * range(energy->ThirstBar), 0.5f);
  EXPECT_EQ(energy->HealtBar.get(), world.find_with_tag("HealthBar")->get_component<engine::ProgressBar>());
  EXPECT_EQ(energy->MySceneController.get(), sc);

  // The spawner is wired to this scene.
  auto* sm = world.find_object_of_type<SpawnManager>();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->MySceneController.get(), sc);
  EXPECT_TRUE(sm->DinoAIContainer);
  EXPECT_TRUE(sm->AnkySpawn && sm->TricSpawn && sm->StyraSpawn && sm->TrooSpawn);
  EXPECT_FALSE(sm->AnkyPrefab.empty());
  EXPECT_GT(sm->AnkySpawnSize, 0);
}

TEST_P(Maps, TheEatAndDrinkButtonsAlsoRefillHungerAndThirst) {
  PlayWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now(std::string(GetParam())));
  w.frame(1.0f / 60.0f);
  auto* energy = w.world.find_object_of_type<EnergyController>();
  ASSERT_NE(energy, nullptr);
  energy->HungerBar->set_current_value(100);
  energy->ThirstBar->set_current_value(100);
  engine::GameObject* play = w.world.find("Play");
  ASSERT_NE(play, nullptr);
  engine::Transform* eat_t = play->transform().find("HUD/Canvas/Eat");
  engine::Transform* drink_t = play->transform().find("HUD/Canvas/Drink");
  ASSERT_NE(eat_t, nullptr);
  ASSERT_NE(drink_t, nullptr);
  engine::GameObject* eat = &eat_t->game_object();
  engine::GameObject* drink = &drink_t->game_object();
  eat->set_active(true);
  drink->set_active(true);
  eat->get_component<engine::Button>()->click();
  drink->get_component<engine::Button>()->click();
  EXPECT_EQ(energy->HungerBar->stored_value(), 130);  // 2.5/s x 1/60 s x 720
  EXPECT_EQ(energy->ThirstBar->stored_value(), 140);  // 5/s x 1/60 s x 480
}

INSTANTIATE_TEST_SUITE_P(FiveMaps, Maps,
                         ::testing::ValuesIn(kMapNames),
                         [](const ::testing::TestParamInfo<std::string_view>& i) { return std::string(i.param); });

}  // namespace
}  // namespace talonfell
