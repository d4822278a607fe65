// Attack, eating and death: what reaches the player's damage controller,
// the meat a computer-controlled animal drops and its despawn.
#include <cmath>

#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

using engine::Vector3;

class AttackTest : public ShellTest {
 protected:
  /// A plant-eater with its own spawned bar, `distance` units from the player.
  engine::GameObject& add_herbivore(float distance) {
    engine::GameObject& o = world().create_object("Herbivore");
    o.set_tag("Herbavore");
    o.transform().set_position({0, 0, distance});
    // bar_of below dereferences the spawner's bar without a check, so herbivores are added before
    // begin() and their bars read after it.
    o.add_component<engine::BarSpawner>().set_bar_template({"TestBar"});
    return o;
  }
  static float bar_of(engine::GameObject& herbivore) {
    return herbivore.get_component<engine::BarSpawner>()->bar()->value();
  }
  /// One frame's worth of `rate` (normalized per second) in whole units of the health bar.
  static float units(float rate, float frame_seconds) { return rate * frame_seconds * kHealthRange; }
};

// Two presses before the body lowers Attack: two takes of health, one blow.
TEST_F(AttackTest, TwiceBeforeTheBodyLowersAttack) {
  DamageController& damage = add_player();
  engine::GameObject& herbivore = add_herbivore(100.0f);
  SpeciesController& a = add_animal(Species::Kent, false);
  a.PlayerDamageController = engine::Ref<DamageController>(damage);
  begin();
  const int start = health_bar().stored_value();

  a.DoAttack();
  EXPECT_TRUE(a.Attack);
  EXPECT_EQ(damage.AIHealthBars.size(), 1u) << "the first call dealt a blow (out of reach)";
  // Emptied so that a second blow would show up as a new entry; with the herbivore then moved to
  // 10 units, within reach, such a blow would also lower its bar.
  damage.AIHealthBars.clear();
  herbivore.transform().set_position({0, 0, 10});
  a.DoAttack();
  EXPECT_TRUE(damage.AIHealthBars.empty()) << "no second blow while Attack is set";
  EXPECT_FLOAT_EQ(bar_of(herbivore), 1.0f);
  EXPECT_EQ(health_bar().stored_value(), start - 2 * static_cast<int>(std::lround(units(0.08f, 0.02f))));

  a.Attack = false;  // the body has read it
  a.DoAttack();
  EXPECT_FLOAT_EQ(bar_of(herbivore), 0.8f);
}

TEST_F(AttackTest, AmountAndReachPerClass) {
  DamageController& damage = add_player();
  // With 0.1 a take is 0.1 × 0.02 = 0.002 of the range; Comp is expected to take 0.06 × 0.02 =
  // 0.0012 instead.
  damage.TakeDamageAmount = 0.1f;
  // 34.9 units is within the reach of all species, 49.9 only within that of Rex, Spino and Brach,
  // so one attack tests both distances.
  engine::GameObject& near = add_herbivore(34.9f);
  engine::GameObject& far = add_herbivore(49.9f);
  begin();
  for (Species s : kAllSpecies) {
    world().time().time += 2.0;  // past the blows' interval
    // Health and bars are refilled for each species, since the previous one's attack left them
    // lowered and the expectations count from full.
    health_bar().set_value(1.0f);
    near.get_component<engine::BarSpawner>()->bar()->set_value(1.0f);
    far.get_component<engine::BarSpawner>()->bar()->set_value(1.0f);
    SpeciesController& a = add_animal(s, false);
    a.PlayerDamageController = engine::Ref<DamageController>(damage);
    a.DoAttack();
    const bool long_reach = s == Species::Rex || s == Species::Spino || s == Species::Brach;
    const float rate = s == Species::Comp ? 0.06f : 0.1f;
    EXPECT_EQ(health_bar().stored_value(), kHealthRange - static_cast<int>(std::lround(units(rate, 0.02f)))) << std::string(short_name(s));
    EXPECT_FLOAT_EQ(bar_of(near), 0.8f) << std::string(short_name(s));
    EXPECT_FLOAT_EQ(bar_of(far), long_reach ? 0.8f : 1.0f) << std::string(short_name(s));
  }
}

TEST_F(AttackTest, WhenAnAttackDoesNothing) {
  DamageController& damage = add_player();
  begin();
  for (Species s : kAllSpecies) {
    SpeciesController& dead = add_animal(s, false);
    dead.PlayerDamageController = engine::Ref<DamageController>(damage);
    // The flag is set directly instead of through DoDie, so the attack meets a dead animal without
    // the other effects of dying.
    dead.Die = true;
    dead.DoAttack();
    EXPECT_EQ(dead.Attack, s != Species::Brach) << "only a dead Brach stops attacking: " << std::string(short_name(s));

    SpeciesController& unlinked = add_animal(s, false);
    unlinked.DoAttack();
    EXPECT_FALSE(unlinked.Attack) << std::string(short_name(s));
  }
  damage.GameOver = true;
  // Read after the loop, in which the dead animals' attacks may already have taken health.
  const int before = health_bar().stored_value();
  SpeciesController& a = add_animal(Species::Rex, true);
  a.PlayerDamageController = engine::Ref<DamageController>(damage);
  a.DoAttack();
  EXPECT_FALSE(a.Attack);
  EXPECT_EQ(health_bar().stored_value(), before);
}

TEST_F(AttackTest, EatingReachesThePlayerOnlyFromThePlayersAnimal) {
  DamageController& damage = add_player({}, 1.0f, "Normal");
  begin();
  // Score is static and keeps its value across tests, so the checks compare against this starting
  // value.
  const int score = ScoreController::Score;
  SpeciesController& ai = add_animal(Species::Rex, true);
  ai.PlayerDamageController = engine::Ref<DamageController>(damage);
  ai.DoEat();
  EXPECT_TRUE(ai.Eat);
  EXPECT_EQ(ScoreController::Score, score);
  EXPECT_FALSE(damage.eat_requested());

  SpeciesController& player_animal = add_animal(Species::Rex, false);
  player_animal.PlayerDamageController = ai.PlayerDamageController;
  player_animal.DoEat();
  EXPECT_TRUE(player_animal.Eat);
  EXPECT_EQ(ScoreController::Score, score + 5) << "an eat request from a \"Normal\" state scores 5";

  SpeciesController& unlinked = add_animal(Species::Rex, false);
  unlinked.DoEat();
  EXPECT_TRUE(unlinked.Eat);
}

// --- death ----------------------------------------------------------------------------------

class DeathTest : public ShellTest {
 protected:
  std::vector<engine::GameObject*> meats() { return world().find_all_with_tag("Meat"); }
  // Advances in steps of 0.25 s. The small tolerance keeps a rounding shortfall in the summed time
  // from adding one frame too many, which matters to a check placed one frame before the despawn.
  void run_until(double scene_time) {
    while (world().time().time < scene_time - 1e-6) world().run_frame(0.25f);
  }
};

// Twice in one frame: one meat, 30 units up, with the animal's rotation and
// its world pose kept under a moved and scaled container; one destruction 60 s later.
TEST_F(DeathTest, AComputerControlledAnimalDropsMeatOnceAndGoesAfterSixtySeconds) {
  engine::GameObject& container = add_meat_container({1, 2, 3}, {2, 2, 2});
  // Offset, scale and turn together make local and world pose differ, so a meat that kept its
  // local values when put under the container would miss the checks below.
  container.transform().set_euler_angles({0, 45, 0});
  for (Species s : {Species::Kent, Species::Brach}) {
    SpeciesController& a = add_animal(s, true, {5, 0, 7});
    a.transform().set_euler_angles({0, 30, 0});
    a.MeatRibs = {"TestMeat"};
    a.MeatContainer = engine::Ref<engine::GameObject>(container);
    a.DoDie();
    a.DoDie();
    EXPECT_TRUE(a.Die);
  }
  // The scale checks take the first entry as Kent's and the second as Brach's, which relies on the
  // tag search returning objects in creation order.
  auto dropped = meats();
  ASSERT_EQ(dropped.size(), 2u);
  for (engine::GameObject* meat : dropped) {
    EXPECT_EQ(meat->transform().parent(), &container.transform());
    EXPECT_TRUE(engine::approximately(meat->transform().position(), Vector3(5, 30, 7), 1e-4f));
    EXPECT_TRUE(engine::approximately(meat->transform().rotation(), engine::Quaternion::euler(0, 30, 0), 1e-5f));
  }
  // Kent's meat keeps the template's world scale (2); Brach's local scale is 1.
  EXPECT_TRUE(engine::approximately(dropped[0]->transform().lossy_scale(), Vector3(2, 2, 2), 1e-4f));
  EXPECT_TRUE(engine::approximately(dropped[1]->transform().local_scale(), Vector3(1, 1, 1), 1e-6f));

  // A Ref can be asked whether its object still exists; a plain pointer would dangle after the
  // despawn.
  engine::Ref<engine::GameObject> kent(world().find("Kent"));
  const double died = world().time().time;
  // One frame either side of 60 s: 59.75 is 239 steps after the death, 60.25 is 241.
  run_until(died + 59.75);
  EXPECT_TRUE(kent.alive());
  run_until(died + 60.25);
  EXPECT_FALSE(kent.alive());
  EXPECT_EQ(meats().size(), 2u) << "the meat stays";
}

TEST_F(DeathTest, WithoutAContainerTheMeatStaysAtTheSceneRoot) {
  SpeciesController& a = add_animal(Species::Kent, true, {5, 0, 7});
  a.MeatRibs = {"TestMeat"};
  a.DoDie();
  ASSERT_EQ(meats().size(), 1u);
  EXPECT_EQ(meats()[0]->transform().parent(), nullptr);
  EXPECT_TRUE(engine::approximately(meats()[0]->transform().position(), Vector3(5, 30, 7), 1e-4f));
}

TEST_F(DeathTest, WithoutMeatTheAnimalStillGoes) {
  engine::Ref<engine::GameObject> o(add_animal(Species::Kent, true).game_object());
  o->get_component<SpeciesController>()->DoDie();
  EXPECT_TRUE(meats().empty());
  // This is scene time, not time since death; with the clock starting at zero it leaves a second
  // beyond the 60.
  run_until(61.0);
  EXPECT_FALSE(o.alive());
}

TEST_F(DeathTest, ThePlayersAnimalOnlyDies) {
  add_meat_container();
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    // A meat template is given so that the missing meat comes from the animal being the player's,
    // not from having nothing to drop.
    a.MeatRibs = {"TestMeat"};
    // Both flags are raised on each species so that the two exceptions show: Ptera loses only Fly,
    // Raptor only Attack.
    a.Fly = a.Attack = true;
    a.DoDie();
    EXPECT_TRUE(a.Die);
    EXPECT_EQ(a.Fly, s != Species::Ptera) << "Ptera lands: " << std::string(short_name(s));
    EXPECT_EQ(a.Attack, s != Species::Raptor) << "Raptor stops its attack: " << std::string(short_name(s));
  }
  EXPECT_TRUE(meats().empty());
  run_until(61.0);
  EXPECT_NE(world().find("Anky"), nullptr);
}

}  // namespace
}  // namespace talonfell::testing
