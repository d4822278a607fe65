// The shipped species templates: the 22 player rigs in roster order, the
// computer-controlled animals and the meat, loaded from content/.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/kits/bar_spawner.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/meat_handler.h"
#include "game/play/scene_controller.h"
#include "game/play/score_controller.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell::testing {
namespace {

// The play tests' world: the shipped content, preferences in a temporary folder.
class SpeciesContentTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::content::set_dir(saved_); }
  engine::GameObject& make(const std::string& name) {
    engine::GameObject* o = world_.scenes().instantiate({name});
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  std::filesystem::path saved_ = engine::content::dir();  // taken before play_ switches to the shipped content
  PlayWorld play_;
  engine::World& world_ = play_.world;
};

TEST_F(SpeciesContentTest, ThePlayerRigsInRosterOrder) {
  for (int slot = 0; slot < kRosterSize; ++slot) {
    const SpeciesRow& row = *roster_slot(slot);
    const SpeciesTraits& traits = *all_species_traits()[static_cast<std::size_t>(species_of(row))];
    SCOPED_TRACE(row.controller);
    engine::GameObject& rig = make(std::string(row.player_template));
    auto* shell = rig.get_component<SpeciesController>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->type_name(), row.controller);
    EXPECT_FALSE(shell->IsAI);
    EXPECT_EQ(rig.tag(), "Player");
    auto* damage = rig.get_component<DamageController>();
    ASSERT_NE(damage, nullptr);
    EXPECT_NE(rig.get_component<ScoreController>(), nullptr);
    EXPECT_NE(rig.get_component<engine::Animator>(), nullptr);
    auto* eat = rig.get_component<EatController>();
    ASSERT_NE(eat, nullptr);

    int rear = 0, front = 0;
    for (engine::Transform* c : rig.transform().children()) {
      rear += c->game_object().compare_tag("CameraTarget");
      front += c->game_object().compare_tag("FrontCameraTarget");
    }
    EXPECT_EQ(rear, 1);
    EXPECT_EQ(front, 1);
    ASSERT_NE(shell->FoodChunk.get(), nullptr);
    EXPECT_TRUE(shell->FoodChunk->transform().is_child_of(rig.transform()));
    EXPECT_FALSE(shell->FoodChunk->active_self());

    EXPECT_EQ(shell->MyEatController.get(), traits.has_eat_controller() ? eat : nullptr);
    // A rig whose player never looks its links up (Quet) links its own damage
    // controller; Arge looks its links up when first enabled (here: at once);
    // the others wait for their first frame.
    if (traits.rig_links_damage_controller()) {
      EXPECT_EQ(shell->PlayerDamageController.get(), damage);
    } else if (traits.body_rules.lookup != CreationLookup::first_enable) {
      EXPECT_EQ(shell->PlayerDamageController.get(), nullptr);
    }
  }
}

TEST_F(SpeciesContentTest, TheComputerControlledAnimals) {
  struct Animal {
    std::string name;
    std::string_view cls;
    bool plant_eater;
  };
  std::vector<Animal> animals;
  for (const SpeciesRow& row : kRoster)
    animals.push_back({std::string(row.ai_template), row.controller, row.diet == DinoDiet::Herbavore});
  for (const Animal& a : animals) {
    SCOPED_TRACE(a.name);
    engine::GameObject& o = make(a.name);
    auto* shell = o.get_component<SpeciesController>();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->type_name(), a.cls);
    EXPECT_TRUE(shell->IsAI);
    EXPECT_EQ(shell->MeatRibs.name, "MeatRibs");
    EXPECT_NE(shell->FoodChunk.get(), nullptr);
    EXPECT_NE(o.get_component<engine::BarSpawner>(), nullptr);
    EXPECT_EQ(o.compare_tag("Herbavore"), a.plant_eater);
  }
}

TEST_F(SpeciesContentTest, TheMeat) {
  engine::GameObject& meat = make("MeatRibs");
  EXPECT_EQ(meat.tag(), "Meat");
  EXPECT_NE(meat.get_component<MeatHandler>(), nullptr);
  EXPECT_FALSE(MeatHandler::is_shown(meat));
}

// A computer-controlled animal from its template gets its own bar from the
// spawner and, when that bar is empty, drops the shipped meat.
TEST_F(SpeciesContentTest, AnAnimalFromItsTemplateDiesIntoMeat) {
  engine::GameObject& container = world_.create_object("Meat Container");
  container.set_tag("MeatContainer");
  engine::GameObject& o = make("KentAI");
  world_.run_frame(0.02f);  // the spawner makes the bar
  auto* shell = o.get_component<SpeciesController>();
  shell->FindPlayerComponents();
  ASSERT_NE(shell->AIHealthBar.get(), nullptr);
  shell->AIHealthBar->set_value(0.0f);
  EXPECT_TRUE(shell->GetKey(DinoKey::Alpha7));
  auto meats = world_.find_all_with_tag("Meat");
  ASSERT_EQ(meats.size(), 1u);
  EXPECT_EQ(meats[0]->transform().parent(), &container.transform());
  EXPECT_NE(meats[0]->get_component<MeatHandler>(), nullptr);
}

}  // namespace
}  // namespace talonfell::testing
