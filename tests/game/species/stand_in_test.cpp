// Until a species has its body, the shell stands in for it: the creation
// lookups, the decisions of a thinking computer-controlled animal and the
// consumption of its requests, frame by frame.
#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

using Type = SceneController::DinoType;
using Diet = SceneController::DinoDiet;

class StandInTest : public ShellTest {
 protected:
  void run_seconds(float seconds, float frame = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += frame) world().run_frame(frame);
  }
};

TEST_F(StandInTest, CreationLookupsAndTheStoredSpecies) {
  world().prefs().set_int("Dino", 7);
  DamageController& damage = add_player();
  struct Case {
    Species s;
    bool looks_up;
    int index;
  } cases[] = {{Species::Kent, true, 7}, {Species::Arge, true, 7}, {Species::Igua, false, 0},
               {Species::Troo, false, 0}, {Species::Dime, true, 7}};
  std::vector<SpeciesController*> animals;
  for (const Case& c : cases) animals.push_back(&add_stand_in(c.s, false));
  // Every one looks up at its first frame (Arge too, as its body does).
  EXPECT_EQ(animals[1]->PlayerDamageController.get(), nullptr);
  EXPECT_EQ(animals[0]->PlayerDamageController.get(), nullptr);
  world().run_frame(0.02f);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(animals[i]->PlayerDamageController.get() == &damage, cases[i].looks_up) << std::string(short_name(cases[i].s));
    EXPECT_EQ(animals[i]->CurrentDinoIndex, cases[i].index) << std::string(short_name(cases[i].s));
  }
}

// A hostile animal within reach bites in every frame: its attack request is
// consumed each frame, so the player's health drains at TakeDamageAmount per second.
TEST_F(StandInTest, AThinkingAnimalBitesEveryFrame) {
  add_player();
  add_scene_controller(Type::Kent, Diet::Herbavore);
  SpeciesController& dime = add_stand_in(Species::Dime, true, {0, 0, 10});
  run_seconds(1.0f);
  EXPECT_NEAR(health(), 1.0f - 0.08f, 0.002f);
  EXPECT_FALSE(dime.Attack) << "cleared by the stand-in after its attack query";
}

TEST_F(StandInTest, AnEmptiedAnimalDiesDropsMeatAndGoes) {
  add_player();
  add_scene_controller(Type::Kent, Diet::Herbavore);
  add_meat_container();
  SpeciesController& kent = add_stand_in(Species::Kent, true, {0, 0, 200});
  kent.MeatRibs = {"TestMeat"};
  engine::Ref<engine::GameObject> body(kent.game_object());
  run_seconds(0.5f);
  EXPECT_FALSE(kent.Die);
  kent.AIHealthBar->set_value(0.0f);
  world().run_frame(0.02f);
  EXPECT_TRUE(kent.Die);
  EXPECT_FALSE(kent.Forward || kent.Eat || kent.Growl) << "a dead animal's requests are cleared";
  EXPECT_EQ(world().find_all_with_tag("Meat").size(), 1u);
  run_seconds(59.5f, 0.25f);
  EXPECT_TRUE(body.alive());
  run_seconds(1.0f, 0.25f);
  EXPECT_FALSE(body.alive());
  EXPECT_EQ(world().find_all_with_tag("Meat").size(), 1u);
}

// The player's animal dies by its death key when its health is empty; a dead
// Carn (and Ptera) keeps its forward request, the others drop it.
TEST_F(StandInTest, ThePlayersAnimalDiesByItsDeathKey) {
  add_player({}, 0.0f);
  for (Species s : {Species::Kent, Species::Carn, Species::Ptera, Species::Troo}) {
    SpeciesController& a = add_stand_in(s, false);
    a.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
    a.PlayerMovement(0.0f, 0.5f);
    world().run_frame(0.02f);
    EXPECT_TRUE(a.Die) << std::string(short_name(s));
    EXPECT_EQ(a.Forward, s == Species::Carn || s == Species::Ptera) << std::string(short_name(s));
  }
}

TEST_F(StandInTest, PachyArgePteraAndQuetStandStill) {
  add_player();
  add_scene_controller(Type::Rex, Diet::Carnivore);
  for (Species s : {Species::Pachy, Species::Arge, Species::Ptera, Species::Quet})
    add_stand_in(s, true, {0, 0, 5}, 0.5f);
  engine::ScriptedRandom& r = script_random({});
  run_seconds(0.5f);
  EXPECT_EQ(r.draws(), 0);
  EXPECT_FLOAT_EQ(health(), 1.0f);
}

}  // namespace
}  // namespace talonfell::testing
