// The player links and the decisions of a computer-controlled animal, with
// the shared generator scripted so every draw is known.
#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

using Type = SceneController::DinoType;
using Diet = SceneController::DinoDiet;
using engine::Vector3;

// --- FindPlayerComponents ---------------------------------------------------------------

TEST_F(ShellTest, FindPlayerComponentsFillsTheLinks) {
  // Every object a link can point to is built first and its reference kept, so the checks below
  // compare identities and not merely that a link is set.
  DamageController& damage = add_player();
  SceneController& scene = add_scene_controller(Type::Rex, Diet::Carnivore);
  engine::GameObject& container = add_meat_container();
  engine::GameObject& o = world().create_object("Kent");
  o.add_component<engine::BarSpawner>().set_bar_template({"TestBar"});
  auto& ai = *dynamic_cast<SpeciesController*>(o.add_component("KentController"));
  ai.set_body(std::make_unique<QuietBody>());
  ai.IsAI = true;
  SpeciesController& player_animal = add_animal(Species::Kent, false);
  // The player's own animal gets a bar spawner too, so its empty AIHealthBar below comes from IsAI
  // being off and not from a lack of a bar to find.
  player_animal.game_object().add_component<engine::BarSpawner>().set_bar_template({"TestBar"});
  begin();  // the spawners make their bars

  ai.FindPlayerComponents();
  player_animal.FindPlayerComponents();
  EXPECT_EQ(ai.Player.get(), &player());
  EXPECT_EQ(ai.HealthBar.get(), &health_bar());
  EXPECT_EQ(ai.PlayerDamageController.get(), &damage);
  EXPECT_EQ(ai.MySceneController.get(), &scene);
  EXPECT_EQ(ai.MeatContainer.get(), &container);
  EXPECT_EQ(ai.AIHealthBar.get(), o.get_component<engine::BarSpawner>()->bar().get());
  // Without this check the comparison above would also pass if the spawner had made no bar and
  // both sides were null.
  EXPECT_NE(ai.AIHealthBar.get(), nullptr);
  EXPECT_FALSE(ai.Safari);
  EXPECT_EQ(player_animal.AIHealthBar.get(), nullptr) << "only a computer-controlled animal takes its own bar";

  // The scene controller and the container are looked up on every call;
  // the other links only while they are empty.
  engine::GameObject& other = world().create_object("Other");
  // A live but wrong object stands in for the player: a lookup that overwrote filled links would
  // replace it with the real one.
  ai.Player = engine::Ref<engine::GameObject>(other);
  // The first container is destroyed before the second is made, so the next lookup has a single
  // candidate and the link must move to it.
  world().destroy_immediate(container);
  engine::GameObject& container2 = add_meat_container();
  ai.FindPlayerComponents();
  EXPECT_EQ(ai.Player.get(), &other);
  EXPECT_EQ(ai.MeatContainer.get(), &container2);
  world().destroy_immediate(other);
  ai.FindPlayerComponents();
  EXPECT_EQ(ai.Player.get(), &player()) << "a destroyed link counts as empty";
}

// A scene controller and a container are present here as well, so their null links show that the
// safari branch passes them over, while the player is still linked.
TEST_F(ShellTest, FindPlayerComponentsInTheSafariScene) {
  enter_scene("SafariScene");
  add_player();
  add_scene_controller(Type::Rex, Diet::Carnivore);
  add_meat_container();
  SpeciesController& a = add_animal(Species::Kent, true);
  a.FindPlayerComponents();
  EXPECT_TRUE(a.Safari);
  EXPECT_EQ(a.Player.get(), &player());
  EXPECT_EQ(a.MySceneController.get(), nullptr);
  EXPECT_EQ(a.MeatContainer.get(), nullptr);
}

// --- AIMove ---------------------------------------------------------------------------------

class DecisionsTest : public ShellTest {
 protected:
  /// A player at the origin of the given type and diet, and a computer-
  /// controlled animal `distance` units in front of it.
  SpeciesController& engaged(Species s, float distance, Type type = Type::Rex, Diet diet = Diet::Carnivore,
                             float own_bar = 1.0f) {
    // The player, scene controller and container are made on the first call only, with damage_
    // serving as the flag. Later calls in the same test reuse them and add one more animal, so the
    // player's health and the animals of earlier cases carry over.
    if (!damage_) {
      damage_ = &add_player();
      scene_ = &add_scene_controller(type, diet);
      add_meat_container();
      begin();
    }
    // The type and diet are written on every call because a loop may ask for a different player
    // each time, while the scene controller is made just once.
    scene_->CurrentDinoType = type;
    scene_->CurrentDinoDiet = diet;
    SpeciesController& a = add_animal(s, true, Vector3(0, 0, distance), own_bar);
    // The animal starts side-on, at a yaw of 90, so a later yaw of 180 proves that the decision
    // turned it toward the player at the origin.
    a.transform().set_euler_angles({0, 90, 0});
    return a;
  }
  /// Wander straight ahead: moveY 0.4, no eating, no turning.
  static constexpr std::initializer_list<float> kWander = {0.4f, 0.9f, 0.9f, 0.9f};

  // Both pointers stay null until engaged() has run; a test that builds its own scene must not use
  // them.
  DamageController* damage_ = nullptr;
  SceneController* scene_ = nullptr;
};

// Attack below the attack distance, growl below the growl distance, wander
// from there on.
TEST_F(DecisionsTest, DistancesDecideAttackGrowlOrWander) {
  enum class Does { attack, growl, wander };
  // The pairs straddle each limit, and the limit itself belongs to the farther band. Kent attacks
  // at 24.9, growls from 25.0 to 49.9 and wanders at 50.0; Rex does the same with limits of 50 and
  // 100.
  struct Case {
    Species s;
    float distance;
    Does does;
  } cases[] = {
      {Species::Kent, 24.9f, Does::attack},  {Species::Kent, 25.0f, Does::growl},
      {Species::Kent, 49.9f, Does::growl},   {Species::Kent, 50.0f, Does::wander},
      {Species::Rex, 49.9f, Does::attack},   {Species::Rex, 50.0f, Does::growl},
      {Species::Rex, 99.9f, Does::growl},    {Species::Rex, 100.0f, Does::wander},
      {Species::Brach, 49.9f, Does::attack}, {Species::Spino, 99.9f, Does::growl},
      {Species::Comp, 24.9f, Does::attack},  {Species::Troo, 49.9f, Does::growl},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(short_name(c.s)) + " at " + std::to_string(c.distance));
    // A carnivorous player of type Kent counts as hostile to every species in the table, which
    // leaves the distance as the one thing that decides.
    SpeciesController& a = engaged(c.s, c.distance, Type::Kent, Diet::Carnivore);
    // Both flags start on so that a stop can be seen: growling clears Forward, an attack leaves it
    // as it was, and wandering sets it from moveY.
    a.Forward = a.Run = true;
    // Read anew for each case, because the bites of earlier cases have already lowered the health
    // of the shared player.
    const float before = health();
    engine::ScriptedRandom& r = script_random(kWander);
    a.AIMove();
    EXPECT_EQ(a.Attack, c.does == Does::attack);
    EXPECT_EQ(a.Growl, c.does == Does::growl);
    EXPECT_EQ(health() < before, c.does == Does::attack);
    EXPECT_EQ(a.Forward, c.does != Does::growl);
    if (c.does == Does::wander) {
      // Wandering with this script takes moveY, the eat draw and two turn draws. An engaged animal
      // returns before the turn draws.
      EXPECT_EQ(r.draws(), 4);
      EXPECT_EQ(a.CurrentKey, DinoKey::W);
    } else {
      EXPECT_EQ(r.draws(), c.s == Species::Brach ? 2 : 1) << "Brach rolls the eat draw first";
      // Facing: level, heading straight at the player (behind it: 180 degrees).
      EXPECT_NEAR(a.transform().euler_angles().y, 180.0f, 1e-3f);
      EXPECT_NEAR(a.transform().euler_angles().x, 0.0f, 1e-3f);
    }
  }
}

TEST_F(DecisionsTest, WhoIsHostile) {
  // At 10 units each species here is within its attack distance, so a missing attack means the
  // player was spared. Unhurt, Kent spares the herbivore and Carn, Troo and Rex spare their own
  // type; a bar below full lifts that, as with Kent at 0.99 and Rex at 0.5.
  struct Case {
    Species s;
    Type type;
    Diet diet;
    float own_bar;
    bool attacks;
  } cases[] = {
      {Species::Kent, Type::Anky, Diet::Herbavore, 1.0f, false},
      {Species::Kent, Type::Anky, Diet::Herbavore, 0.99f, true},  // hurt: hostile to any player
      {Species::Kent, Type::Rex, Diet::Carnivore, 1.0f, true},
      {Species::Carn, Type::Carn, Diet::Carnivore, 1.0f, false},
      {Species::Carn, Type::Troo, Diet::Carnivore, 1.0f, true},
      {Species::Troo, Type::Troo, Diet::Carnivore, 1.0f, false},
      {Species::Troo, Type::Anky, Diet::Herbavore, 1.0f, true},
      {Species::Rex, Type::Rex, Diet::Carnivore, 1.0f, false},
      {Species::Rex, Type::Rex, Diet::Carnivore, 0.5f, true},
      {Species::Bary, Type::Anky, Diet::Herbavore, 1.0f, true},  // Bary and Bary2 spare no type
      {Species::Bary2, Type::Carn, Diet::Carnivore, 1.0f, true},
  };
  for (const Case& c : cases) {
    SpeciesController& a = engaged(c.s, 10.0f, c.type, c.diet, c.own_bar);
    script_random(kWander);
    a.AIMove();
    EXPECT_EQ(a.Attack, c.attacks) << std::string(short_name(c.s)) << " toward type " << static_cast<int>(c.type);
  }
}

// With the player's health at 0 a gated animal neither bites nor growls but
// sets rotatePositive and wanders; an ungated one still bites.
TEST_F(DecisionsTest, ThePlayerHealthGate) {
  for (Species s : {Species::Kent, Species::Rex, Species::Raptor, Species::Ovi, Species::Brach, Species::Dilo}) {
    SpeciesController& a = engaged(s, 10.0f, Type::Kent, Diet::Carnivore);
    health_bar().set_value(0.0f);
    // The damage controller is shared by all passes, so GameOver is cleared to give each species
    // the same starting state whatever the previous bite did.
    damage_->GameOver = false;
    engine::ScriptedRandom& r = script_random(kWander);
    a.AIMove();
    const bool gated = s == Species::Kent || s == Species::Dilo;
    EXPECT_EQ(a.Attack, !gated) << std::string(short_name(s));
    EXPECT_EQ(a.rotatePositive, gated) << std::string(short_name(s));
    // The draw count shows the path taken: a gated animal falls through to wandering and uses all
    // four numbers, while an ungated one bites after moveY, or after moveY and the eat draw for
    // Brach.
    EXPECT_EQ(r.draws(), gated ? 4 : (s == Species::Brach ? 2 : 1)) << std::string(short_name(s));
    health_bar().set_value(1.0f);
  }
}

TEST_F(DecisionsTest, ADyingAnimalStillBitesInTheSameFrame) {
  // An own bar of 0 makes the first decision set Die, yet that same call carries on to the bite.
  // Only a call that finds Die already set ends early.
  SpeciesController& a = engaged(Species::Kent, 10.0f, Type::Rex, Diet::Carnivore, 0.0f);
  a.MeatRibs = {"TestMeat"};
  const float before = health();
  script_random(kWander);
  a.AIMove();
  EXPECT_TRUE(a.Die);
  EXPECT_TRUE(a.Attack);
  EXPECT_LT(health(), before);
  engine::ScriptedRandom& r = script_random(kWander);
  // The bite of the first call left Attack on, so it is cleared by hand; otherwise the last check
  // could not tell an old attack from a new one.
  a.Attack = false;
  a.AIMove();
  EXPECT_EQ(r.draws(), 0) << "a dead animal draws nothing";
  EXPECT_FALSE(a.Attack);
}

TEST_F(DecisionsTest, ADeadRexKeepsItsMovementAndADeadDiloStops) {
  // At 60 units Rex is between its limits of 50 and 100, so it growls. A living Rex loses Forward
  // when it growls, but in the frame of its death the flag survives.
  SpeciesController& rex = engaged(Species::Rex, 60.0f, Type::Kent, Diet::Herbavore, 0.0f);
  rex.Forward = true;
  script_random(kWander);
  rex.AIMove();  // dies, then growls without stopping
  EXPECT_TRUE(rex.Die);
  EXPECT_TRUE(rex.Growl);
  EXPECT_TRUE(rex.Forward);

  SpeciesController& dilo = engaged(Species::Dilo, 60.0f);
  // Die is set directly to test an animal that was dead before the call: Dilo clears its movement
  // flags and returns without a draw.
  dilo.Die = true;
  dilo.Forward = dilo.Left = true;
  engine::ScriptedRandom& r = script_random(kWander);
  dilo.AIMove();
  EXPECT_FALSE(dilo.Forward);
  EXPECT_FALSE(dilo.Left);
  EXPECT_EQ(r.draws(), 0);
}

// Tric, Steg and Brach roll the eat draw before they engage.
TEST_F(DecisionsTest, EatFirstOrdering) {
  for (Species s : {Species::Tric, Species::Steg, Species::Brach, Species::Kent, Species::Anky}) {
    SpeciesController& a = engaged(s, 10.0f);
    // The second number, 0.2, is low enough to start eating. Species that roll it first eat and
    // never reach the attack; Kent and Anky attack after moveY and leave it unused.
    engine::ScriptedRandom& r = script_random({0.4f, 0.2f});
    a.AIMove();
    const bool eat_first = s != Species::Kent && s != Species::Anky;
    EXPECT_EQ(a.Eat, eat_first) << std::string(short_name(s));
    EXPECT_EQ(a.Attack, !eat_first) << std::string(short_name(s));
    EXPECT_EQ(r.draws(), eat_first ? 2 : 1) << std::string(short_name(s));
  }
}

TEST_F(DecisionsTest, StoppingClearsRunByClass) {
  for (Species s : {Species::Kent, Species::Anky, Species::Bary2}) {
    SpeciesController& a = engaged(s, 30.0f);
    a.Run = a.Forward = true;
    a.CurrentKey = DinoKey::W;
    // The capture opens after the animal is created and lasts for one pass, so it counts just the
    // messages of this decision. Of the three species, Bary2 alone logs when it stops.
    engine::ScopedLogCapture log;
    script_random(kWander);
    a.AIMove();  // growls
    // Stopping clears Forward and CurrentKey for all three species, but Anky keeps Run.
    EXPECT_EQ(a.Run, s == Species::Anky) << std::string(short_name(s));
    EXPECT_FALSE(a.Forward);
    EXPECT_EQ(a.CurrentKey, DinoKey::None);
    EXPECT_EQ(log.count("PlayerMovement"), s == Species::Bary2 ? 1 : 0);
  }
}

// Draw by draw: how many numbers each path takes, in the order moveY, r1, r2, r3, r4, r5.
TEST_F(DecisionsTest, TheDrawsOfEatingAndWandering) {
  // The rows pin the limits from both sides. An eat draw of 0.29 eats and 0.3 does not; a turning
  // Kent stops at 0.05 but not at 0.12, which does stop Tric. A turning animal that keeps its turn
  // needs three draws, and one walking straight takes four, or six when r2 is low and a direction
  // is chosen with r4 and r5.
  struct Case {
    const char* what;
    Species s;
    bool rotating, positive;
    std::initializer_list<float> draws;
    int used;
    bool rotate_after, positive_after, eat_after;
    bool forward, left, right;
  } cases[] = {
      {"eats", Species::Kent, false, false, {0.4f, 0.29f}, 2, false, false, true, false, false, false},
      {"straight, turn kept", Species::Kent, false, false, {0.4f, 0.3f, 0.5f, 0.5f}, 4, false, false, false, true,
       false, false},
      {"starts turning right", Species::Kent, false, false, {0.4f, 0.3f, 0.05f, 0.05f, 0.4f, 0.2f}, 6, true, true,
       false, true, false, true},
      {"r3 fails, direction re-chosen", Species::Kent, false, true, {0.4f, 0.3f, 0.05f, 0.5f, 0.4f, 0.7f}, 6, false,
       false, false, true, false, false},
      {"keeps turning left", Species::Kent, true, false, {0.4f, 0.3f, 0.5f}, 3, true, false, false, true, true,
       false},
      {"stops turning", Species::Kent, true, true, {0.4f, 0.3f, 0.05f, 0.05f}, 4, false, true, false, true, false,
       false},
      {"0.12 does not stop Kent's turn", Species::Kent, true, true, {0.4f, 0.3f, 0.12f}, 3, true, true, false, true,
       false, true},
      {"0.12 stops Tric's turn", Species::Tric, true, true, {0.4f, 0.3f, 0.12f, 0.12f}, 4, false, true, false, true,
       false, false},
      {"a low moveY walks nowhere", Species::Kent, false, false, {0.1f, 0.3f, 0.5f, 0.5f}, 4, false, false, false,
       false, false, false},
  };
  for (const Case& c : cases) {
    SpeciesController& a = engaged(c.s, 200.0f);  // out of reach: no engagement
    // The turn state is the one input besides the draws. It selects the branch, and rotatePositive
    // also picks the side: with rotate on, true presses Right and false presses Left.
    a.rotate = c.rotating;
    a.rotatePositive = c.positive;
    engine::ScriptedRandom& r = script_random(c.draws);
    a.AIMove();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(r.draws(), c.used);
    // Together with the count above, this checks that the row's script is exactly as long as the
    // path it describes.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(a.rotate, c.rotate_after);
    EXPECT_EQ(a.rotatePositive, c.positive_after);
    EXPECT_EQ(a.Eat, c.eat_after);
    EXPECT_EQ(a.Forward, c.forward);
    EXPECT_EQ(a.Left, c.left);
    EXPECT_EQ(a.Right, c.right);
    EXPECT_FALSE(a.Run) << "a wandering animal never runs";
  }
}

TEST_F(DecisionsTest, APendingEatRequestStopsTheAnimalBeforeItWanders) {
  SpeciesController& a = engaged(Species::Kent, 200.0f);
  // The eat draw of 0.9 starts no new meal, so the cleared Run can only come from the request set
  // here. Forward is on afterwards because the stop comes before the wandering; in the reverse
  // order it would end up off.
  a.Eat = true;
  a.Run = true;
  script_random({0.4f, 0.9f, 0.9f, 0.9f});
  a.AIMove();
  EXPECT_FALSE(a.Run) << "the stop of a pending eat request cleared Run";
  EXPECT_TRUE(a.Forward) << "and the wandering then walks on";
}

TEST_F(DecisionsTest, AHostileBrachOutOfReachTurnsRight) {
  for (Species s : {Species::Brach, Species::Kent}) {
    SpeciesController& a = engaged(s, 150.0f);
    // The turn draws of 0.9 are too high to choose a direction, so a change of rotatePositive
    // comes from the hostile Brach's own branch and not from the wandering.
    script_random(kWander);
    a.AIMove();
    EXPECT_EQ(a.rotatePositive, s == Species::Brach) << std::string(short_name(s));
    EXPECT_EQ(a.MySceneController.get(), scene_);
  }
}

TEST_F(DecisionsTest, NoEngagementWithoutThePlayersLinks) {
  SpeciesController& a = engaged(Species::Kent, 10.0f);
  // At 10 units this animal would otherwise attack; the damage controller's missing bar alone
  // holds it back.
  damage_->HealthBar.reset();
  script_random(kWander);
  a.AIMove();
  EXPECT_FALSE(a.Attack) << "the player's damage controller has no health bar";
  // The bar is restored so that the second half has a single cause, the missing player.
  damage_->HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
  world().destroy_immediate(player());
  // A new animal is made after the player is gone, so it cannot hold a link from an earlier
  // lookup. Its Forward flag shows that the decision still runs on to the wandering.
  SpeciesController& b = add_animal(Species::Kent, true, Vector3(0, 0, 10));
  script_random(kWander);
  b.AIMove();
  EXPECT_FALSE(b.Attack) << "no player";
  EXPECT_TRUE(b.Forward);
}

// In the safari walk a species without a lookup at creation may still die in
// its first decision (the lookup sets Safari on the way); after that the
// animal only eats and wanders. Rex, Raptor, Ovi find the player first; the
// every-frame lookup species find every link but the scene's.
TEST_F(DecisionsTest, TheSafariWalk) {
  enter_scene("SafariScene");
  add_player();
  add_scene_controller(Type::Rex, Diet::Carnivore);
  add_meat_container();

  // The animal's bar is empty and Safari is still off, so the death check runs before the lookup
  // inside the same decision turns Safari on and prevents the attack.
  SpeciesController& fresh = add_animal(Species::Igua, true, Vector3(0, 0, 10), 0.0f);
  script_random(kWander);
  fresh.AIMove();
  EXPECT_TRUE(fresh.Die) << "first frame, before the lookup set Safari";
  EXPECT_FALSE(fresh.Attack);

  SpeciesController& looked_up = add_animal(Species::Igua, true, Vector3(0, 0, 10), 0.0f);
  // The early lookup sets Safari before the decision, so the same empty bar no longer kills, and
  // the four draws show a plain wander.
  looked_up.FindPlayerComponents();
  engine::ScriptedRandom& r = script_random(kWander);
  looked_up.AIMove();
  EXPECT_FALSE(looked_up.Die);
  EXPECT_FALSE(looked_up.Attack);
  EXPECT_EQ(r.draws(), 4);

  struct Case {
    Species s;
    bool finds_player, finds_bar;
  } cases[] = {{Species::Rex, true, false}, {Species::Dime, true, true}, {Species::Kent, false, false}};
  for (const Case& c : cases) {
    SpeciesController& a = add_animal(c.s, true, Vector3(0, 0, 10));
    // Safari is set by hand and not through FindPlayerComponents, which would fill the links
    // itself. Whatever is linked afterwards was found by the species' own decision: the player for
    // Rex, player and bar for Dime, neither for Kent.
    a.Safari = true;
    script_random(kWander);
    a.AIMove();
    EXPECT_EQ(a.Player.get() != nullptr, c.finds_player) << std::string(short_name(c.s));
    EXPECT_EQ(a.HealthBar.get() != nullptr, c.finds_bar) << std::string(short_name(c.s));
    EXPECT_EQ(a.MySceneController.get(), nullptr);
    EXPECT_FALSE(a.Attack);
  }
}

}  // namespace
}  // namespace talonfell::testing
