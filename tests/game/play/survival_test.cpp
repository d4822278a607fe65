// The survival bars (drain and refills), the eat and drink buttons, water
// contacts and the meat's delayed reveal.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/dump.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/play/eat_controller.h"
#include "game/play/energy_controller.h"
#include "game/play/meat_handler.h"
#include "game/play/scene_controller.h"
#include "game/species/shell/species_controller.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::kFrame;
using testing::PlayWorld;

// --- the drain ------------------------------------------------------------------------------

struct Needs {
  // need_min sets the lower end of the three needs only; health ranges from 0 to 100 in every
  // test. The bars and the scene reference are assigned before create(), so the controllers have
  // them when they begin, and the seconds counted by the tests run from there.
  Needs(int thirst, int hunger, int sleep, int health, int need_min = 0) {
    thirst_bar = &w.bar("Thirst", need_min, 100, thirst);
    hunger_bar = &w.bar("Hunger", need_min, 100, hunger);
    sleep_bar = &w.bar("Sleep", need_min, 100, sleep);
    health_bar = &w.bar("Health", 0, 100, health);
    engine::GameObject& o = w.make("SceneController");
    scene = &o.add_component<SceneController>();
    energy = &o.add_component<EnergyController>();
    energy->ThirstBar = thirst_bar;
    energy->HungerBar = hunger_bar;
    energy->SleepBar = sleep_bar;
    energy->HealtBar = health_bar;
    energy->MySceneController = scene;
    w.create();
  }
  /// Runs whole seconds of 1/64 s frames.
  void seconds(int n) { w.frames(64 * n); }

  // Owns the objects behind the pointers below, which are good only as long as this struct lives.
  PlayWorld w;
  engine::ProgressBar *thirst_bar, *hunger_bar, *sleep_bar, *health_bar;
  SceneController* scene;
  EnergyController* energy;
};

// A need that reads above zero loses 2 and costs no health; a need that reads zero stays put and
// charges health instead. The charges add up: with all three empty, 2 + 1 + 2 takes health from 80
// to 75.
TEST(Drain, OnceASecondInWholeUnits) {
  struct Case {
    const char* name;
    int thirst, hunger, sleep, health;
    int thirst_after, hunger_after, sleep_after, health_after;  // stored units after one second
  };
  // The subtraction is not clamped: a need at 1 is stored as -1, and health at 3 with all needs
  // empty as -2. The need at 1 charges nothing in that step, since it was not yet empty when it
  // was read.
  const Case cases[] = {
      {"every need drains 2", 50, 50, 50, 80, 48, 48, 48, 80},
      {"empty thirst charges health 2", 0, 50, 50, 80, 0, 48, 48, 78},
      {"empty hunger charges health 1", 50, 0, 50, 80, 48, 0, 48, 79},
      {"empty sleep charges health 2", 50, 50, 0, 80, 48, 48, 0, 78},
      {"all empty: health loses 5", 0, 0, 0, 80, 0, 0, 0, 75},
      {"a need at 1 unit goes to -1", 1, 1, 1, 80, -1, -1, -1, 80},
      {"health can be driven below its range", 0, 0, 0, 3, 0, 0, 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Needs n(c.thirst, c.hunger, c.sleep, c.health);
    // 63 frames of 1/64 s make 0.984375 s, one frame short of the first step. The 64th lands on
    // exactly 1 s, as 1/64 adds up without rounding in binary.
    n.w.frames(63);
    EXPECT_EQ(n.thirst_bar->stored_value(), c.thirst);  // not before a full second
    n.w.frame();
    EXPECT_EQ(n.thirst_bar->stored_value(), c.thirst_after);
    EXPECT_EQ(n.hunger_bar->stored_value(), c.hunger_after);
    EXPECT_EQ(n.sleep_bar->stored_value(), c.sleep_after);
    EXPECT_EQ(n.health_bar->stored_value(), c.health_after);
  }
}

// stored_value() gives the raw number, while current_value() and value() hold it to the range. The
// drain works from the held reading, so -1 counts as empty: the second step leaves it alone and
// takes health from 80 to 78.
TEST(Drain, ANeedBelowItsRangeReadsAsTheMinimumAndThenChargesHealth) {
  Needs n(1, 50, 50, 80);
  n.seconds(1);
  EXPECT_EQ(n.thirst_bar->stored_value(), -1);
  EXPECT_EQ(n.thirst_bar->current_value(), 0);
  EXPECT_FLOAT_EQ(n.thirst_bar->value(), 0.0f);
  n.seconds(1);
  EXPECT_EQ(n.thirst_bar->stored_value(), -1);  // read as 0: empty, so health pays
  EXPECT_EQ(n.health_bar->stored_value(), 78);
}

TEST(Drain, EmptinessComparesWithZeroNotWithTheMinimum) {
  // A need whose range starts at 10 never counts as empty: it is drained
  // below its minimum and keeps reading 10.
  Needs n(11, 50, 50, 80, /*need_min=*/10);
  // Each step subtracts from the reading, not from the stored number: 11 becomes 9, which reads as
  // 10 and becomes 8, which reads as 10 and becomes 8 again. Subtracting from the stored number
  // would end at 5.
  n.seconds(3);
  EXPECT_EQ(n.thirst_bar->stored_value(), 8);
  EXPECT_EQ(n.thirst_bar->current_value(), 10);
  EXPECT_EQ(n.health_bar->stored_value(), 80);
}

// Thirst is drained before hunger is touched, so it shows whether later steps still run after one
// has failed: 50, 48, 46 over two seconds.
TEST(Drain, KeepsGoingAfterABrokenStep) {
  engine::ScopedLogCapture log;
  Needs n(50, 50, 50, 80);
  n.energy->HungerBar.reset();  // thirst drains, then the step fails
  n.seconds(2);
  EXPECT_EQ(n.thirst_bar->stored_value(), 46);
  // The second step meets the same missing bar, but adds no second line to the log.
  EXPECT_EQ(log.count_containing("MissingReferenceError in EnergyController.routine"), 1);  // reported once
}

// --- refills --------------------------------------------------------------------------------

TEST(Refills, RateTimesFrameTimeSurvivesOnlyAboveHalfAUnit) {
  // The refill is a pointer to member, so one loop can drive all three methods.
  struct Case {
    const char* name;
    void (EnergyController::*refill)();
    int range;
    float frame;  // seconds
    int gained;   // units after one call, from 0
  };
  // The gains fit a share of the range per second times the frame time, rounded to whole units:
  // 0.03 for sleep, 2.5 for food, 5 for water. Sleep over a range of 100 gives 100 * 0.03 / 60 =
  // 0.05, which rounds to 0 on every call and never builds up; over 2000 it gives 1.
  const Case cases[] = {
      {"sleep, range 100 at 60 fps: 0.05 of a unit is lost", &EnergyController::IncreaseSleepBar, 100, 1.0f / 60, 0},
      {"sleep, range 2000 at 60 fps: exactly one unit", &EnergyController::IncreaseSleepBar, 2000, 1.0f / 60, 1},
      {"food, range 720 at 60 fps: 30 units", &EnergyController::IncreaseFoodBar, 720, 1.0f / 60, 30},
      {"water, range 480 at 60 fps: 40 units", &EnergyController::IncreaseWaterBar, 480, 1.0f / 60, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Needs n(0, 0, 0, 80);
    for (auto* b : {n.thirst_bar, n.hunger_bar, n.sleep_bar}) b->set_range(0, c.range);
    // Sets the frame time that the direct call below reads. It is far shorter than a second, so no
    // drain step mixes in.
    n.w.frame(c.frame);
    (n.energy->*c.refill)();
    // All bars start at 0 and one call is made, so the sum is the gain of whichever bar that call
    // fills.
    const int total = n.thirst_bar->stored_value() + n.hunger_bar->stored_value() + n.sleep_bar->stored_value();
    EXPECT_EQ(total, c.gained);
  }
}

// With a range of 2000 each 1/60 s frame is worth one unit, so ten frames give 10. Both runs
// together last a third of a second, which ends before the first drain step could take 2 off.
TEST(Refills, SleepRisesEveryFrameWhileSleeping) {
  Needs n(50, 50, 0, 80);
  n.sleep_bar->set_range(0, 2000);
  n.scene->Sleeping = true;
  n.w.frames(10, 1.0f / 60);
  EXPECT_EQ(n.sleep_bar->stored_value(), 10);
  n.scene->Sleeping = false;
  n.w.frames(10, 1.0f / 60);
  EXPECT_EQ(n.sleep_bar->stored_value(), 10);
}

// --- the eat and drink buttons ---------------------------------------------------------------

engine::Component& add_renderer(engine::GameObject& o) { return o.add_component<engine::MeshRenderer>(); }

// EatController is handed no button here, so it depends on the names and tags given to these
// objects.
struct Buttons {
  Buttons() {
    eat_button = &w.make("Eat", nullptr, "EatButton");
    eat_button->add_component<engine::Button>();
    drink_button = &w.make("Drink", nullptr, "DrinkButton");
    drink_button->add_component<engine::Button>();
    player = &w.make("Player", nullptr, "Player");
    eat = &player->add_component<EatController>();
  }
  // The enabled state of the renderer is what makes meat count as edible; hidden meat is ignored
  // however near it is.
  engine::GameObject& meat(engine::Vector3 at, bool shown) {
    engine::GameObject& o = w.make("Meat", nullptr, "Meat");
    o.transform().set_position(at);
    add_renderer(o).set_enabled(shown);
    return o;
  }
  // Only notes the units wanted: the animal's bar is spawned later, so create() fills it in. 0
  // units means a carcass, 1 a living animal.
  engine::GameObject& fallen(engine::Vector3 at, int units = 0) {
    engine::GameObject& o = w.herbivore(at);
    fallen_.push_back({&o, units});
    return o;
  }
  // Returns the collider so that tests can pass it straight to the on_trigger_ methods, with no
  // physics overlap needed.
  engine::Collider& trigger(const char* name, const char* tag) {
    engine::GameObject& o = w.make(name, nullptr, tag);
    auto& box = o.add_component<engine::BoxCollider>();
    box.is_trigger = true;
    return box;
  }
  // The order matters: the bars are fetched after the first frame, then set, and the second frame
  // lets the button test see the new values. Without that frame eat_shown() would still reflect
  // the values from before.
  void create() {
    w.create();
    w.frame();
    for (auto& [o, units] : fallen_) testing::PlayWorld::spawned_bar(*o).set_current_value(units);
    w.frame();
  }
  bool eat_shown() const { return eat_button->active_self(); }
  bool drink_shown() const { return drink_button->active_self(); }

  PlayWorld w;
  engine::GameObject *eat_button, *drink_button, *player;
  EatController* eat;
  std::vector<std::pair<engine::GameObject*, int>> fallen_;
};

// The player stays at the origin, so the coordinates are the distances. The limit itself is out of
// reach: 34.9 shows the button, 35 does not, for meat and carcass alike.
TEST(EatButton, ShownExactlyWhenSomethingEdibleIsStrictlyWithinReach) {
  struct Case {
    const char* name;
    void (*place)(Buttons&);
    bool shown;
  };
  const Case cases[] = {
      {"nothing near", [](Buttons&) {}, false},
      {"shown meat at 34.9", [](Buttons& b) { b.meat({34.9f, 0, 0}, true); }, true},
      {"shown meat at 35", [](Buttons& b) { b.meat({35.0f, 0, 0}, true); }, false},
      {"hidden meat close by", [](Buttons& b) { b.meat({1, 0, 0}, false); }, false},
      {"fallen plant-eater at 34.9", [](Buttons& b) { b.fallen({0, 0, 34.9f}); }, true},
      {"fallen plant-eater at 35", [](Buttons& b) { b.fallen({0, 0, 35.0f}); }, false},
      {"living plant-eater close by", [](Buttons& b) { b.fallen({0, 0, 5}, 1); }, false},
      {"far meat, then a near carcass", [](Buttons& b) {
         // Meat at 100 is out of reach, so the button appears only if the search goes on to the
         // carcass at 5.
         b.meat({100, 0, 0}, true);
         b.fallen({5, 0, 0});
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buttons b;
    c.place(b);
    b.create();
    EXPECT_EQ(b.eat_shown(), c.shown);
  }
}

TEST(EatButton, LeftAloneWhilePteraFliesOrThePlayerDrinks) {
  {
    Buttons b;
    engine::GameObject& rig = b.w.make("Ptera");
    auto* ptera = static_cast<SpeciesController*>(rig.add_component("PteraController"));
    // Disabled, so that Fly keeps the value the test writes; EatController still reads it.
    ptera->set_enabled(false);
    b.eat->ptera = ptera;
    b.create();
    ASSERT_FALSE(b.eat_shown());
    ptera->Fly = true;
    b.meat({1, 0, 0}, true);
    // Creates the meat added after the first create(). The button was hidden before take-off, so
    // staying hidden with meat at 1 shows that the per-frame test is skipped.
    b.w.create();
    b.w.frame();
    EXPECT_FALSE(b.eat_shown());  // in flight: the state it had
    ptera->Fly = false;
    b.w.frame();
    EXPECT_TRUE(b.eat_shown());
  }
  {
    Buttons b;
    b.meat({1, 0, 0}, true);
    b.create();
    ASSERT_TRUE(b.eat_shown());
    b.eat->drinking = true;
    // Hidden by hand while meat is near: if the per-frame test still ran while drinking, it would
    // show the button again.
    b.eat_button->set_active(false);
    b.w.frame();
    EXPECT_FALSE(b.eat_shown());
  }
}

TEST(WaterContact, SwapsTheButtonsAndRestoresEatingByWhatIsNear) {
  for (bool meat_near : {false, true}) {
    SCOPED_TRACE(meat_near ? "meat near" : "nothing near");
    engine::ScopedLogCapture log;
    Buttons b;
    if (meat_near) b.meat({3, 0, 0}, true);
    engine::Collider& water = b.trigger("Water", "Water");
    b.create();
    b.eat->on_trigger_enter(water);
    EXPECT_TRUE(b.eat->drinking);
    EXPECT_FALSE(b.eat_shown());
    EXPECT_TRUE(b.drink_shown());
    b.eat->on_trigger_stay(water);
    b.w.frame();
    EXPECT_FALSE(b.eat_shown());  // drinking: the per-frame test leaves the button
    // No frame runs between the exit and the checks, so the exit itself must look for food again
    // rather than leave that to the next frame.
    b.eat->on_trigger_exit(water);
    EXPECT_FALSE(b.eat->drinking);
    EXPECT_FALSE(b.drink_shown());
    EXPECT_EQ(b.eat_shown(), meat_near);
    EXPECT_EQ(log.count("Collided: Water"), 1);
    EXPECT_EQ(log.count("Stay: Water"), 1);
  }
}

TEST(WaterContact, OtherTriggersAreLoggedAndChangeNoButton) {
  engine::ScopedLogCapture log;
  Buttons b;
  // Meat nearby keeps the eat button shown, so a swap wrongly caused by the rock would be visible.
  b.meat({3, 0, 0}, true);
  engine::Collider& rock = b.trigger("Rock", "Untagged");
  b.create();
  b.eat->on_trigger_enter(rock);
  b.eat->on_trigger_stay(rock);
  b.eat->on_trigger_exit(rock);
  EXPECT_FALSE(b.eat->drinking);
  EXPECT_TRUE(b.eat_shown());
  EXPECT_EQ(log.count("Collided: Rock"), 1);
  EXPECT_EQ(log.count("Stay: Rock"), 1);
}

// The callbacks are called on DrinkController alone, so the drinking flag of the EatController on
// the same player stays false. Leaving the rock must not undo the swap made by the water.
TEST(DrinkController, HidesASetDrinkButtonAtCreationAndSwapsOnWater) {
  Buttons b;
  auto& drink = b.player->add_component<DrinkController>();
  drink.EatButton = b.eat_button->get_component<engine::Button>();
  drink.DrinkButton = b.drink_button->get_component<engine::Button>();
  engine::Collider& water = b.trigger("Water", "Water");
  engine::Collider& rock = b.trigger("Rock", "Untagged");
  b.create();
  EXPECT_FALSE(b.drink_shown());
  drink.on_trigger_enter(water);
  EXPECT_TRUE(b.drink_shown());
  EXPECT_FALSE(b.eat_shown());
  drink.on_trigger_exit(rock);
  EXPECT_TRUE(b.drink_shown());
  drink.on_trigger_exit(water);
  EXPECT_FALSE(b.drink_shown());
  // Read before another frame runs: with nothing edible near, EatController's per-frame test would
  // hide the button again.
  EXPECT_TRUE(b.eat_shown());  // the drink controller shows it whatever is near
}

// --- the meat -------------------------------------------------------------------------------------

TEST(Meat, ShowsItselfSixtySecondsAfterItIsCreated) {
  Buttons b;
  engine::GameObject& meat = b.meat({3, 0, 0}, false);
  meat.add_component<MeatHandler>();
  // Calls the world's create() directly, because Buttons::create() would also run two frames and
  // add their time to the 60 s delay.
  b.w.create();
  b.w.frames(59, 1.0f);
  EXPECT_FALSE(MeatHandler::is_shown(meat));
  EXPECT_FALSE(b.eat_shown());
  b.w.frame(1.0f);  // 60 s: the reveal runs after this frame's eat-button step
  EXPECT_TRUE(MeatHandler::is_shown(meat));
  // One more frame lets the eat-button step find the meat that is now shown.
  b.w.frame(kFrame);
  EXPECT_TRUE(b.eat_shown());
}

// The shipped meat: its renderer is off at first and MeatHandler switches it
// on after 60 s; the dump says so.
TEST(Meat, TheShippedMeatShowsItsRendererAfterSixtySeconds) {
  PlayWorld w;
  engine::GameObject* meat = w.world.scenes().instantiate({"MeatRibs"});
  ASSERT_NE(meat, nullptr);
  auto* renderer = meat->get_component<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // Reads the state from the dump rather than the component, so both can be checked to agree. A
  // dump without a MeshRenderer entry counts as not shown.
  auto shown = [&] {
    const engine::json dump = engine::dump_object(*meat);
    for (const engine::json& c : dump["components"])
      if (c["type"] == "MeshRenderer") return c["runtime"]["shown"].get<bool>();
    return false;
  };
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(shown());
  w.frames(59, 1.0f);
  EXPECT_FALSE(MeatHandler::is_shown(*meat));
  w.frame(1.0f);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_TRUE(MeatHandler::is_shown(*meat));
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace talonfell
