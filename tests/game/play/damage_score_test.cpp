// Health, damage, game over, eating and the score.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/host_bridge.h"
#include "engine/scene/dump.h"
#include "engine/ui/widgets.h"
#include "game/play/damage_controller.h"
#include "game/play/score_controller.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::kFrame;
using testing::PlayWorld;

/// The player rig with its health bar, a game-over screen and a scripted host.
struct Player {
  explicit Player(int health_units = 1000, int high_score = 0) {
    ScoreController::Score = 0;
    if (high_score) w.world.prefs().set_int("HighScore", high_score);
    auto h = std::make_unique<engine::ScriptedHost>();
    host = h.get();
    w.world.service<engine::HostBridge>().set_host(std::move(h));
    health = &w.bar("Health", 0, 1000, health_units, "HealthBar");
    screen = &w.make("GameOver");
    screen->set_active(false);
    rig = &w.make("Rig", nullptr, "Player");
    score = &rig->add_component<ScoreController>();
    damage = &rig->add_component<DamageController>();
    damage->GameOverScreen = screen;
    animator = &rig->add_component<engine::Animator>();
  }
  /// A plant-eater with a bar of the bar kit, `units` of 1000 left.
  engine::GameObject& herbivore(engine::Vector3 at, int units = 1000) {
    engine::GameObject& o = w.herbivore(at);
    herbivores.push_back({&o, units});
    return o;
  }
  void create() {
    w.create();
    animator->set_controller(testing::idle_eat_controller());
    w.frame();  // starts: the bars are spawned, attackTime is taken
    for (auto& [o, units] : herbivores) bar_of(*o).set_current_value(units);
  }
  static engine::ProgressBar& bar_of(engine::GameObject& o) { return PlayWorld::spawned_bar(o); }
  /// Sets the animation state (0 idle "Normal", 1 eating) and lets it apply.
  void state(int s) {
    animator->set_integer("State", s);
    w.frame();
  }

  PlayWorld w;
  engine::ScriptedHost* host = nullptr;
  engine::ProgressBar* health = nullptr;
  engine::GameObject* screen = nullptr;
  engine::GameObject* rig = nullptr;
  ScoreController* score = nullptr;
  DamageController* damage = nullptr;
  engine::Animator* animator = nullptr;
  std::vector<std::pair<engine::GameObject*, int>> herbivores;
};

// --- TakeDamage --------------------------------------------------------------------------

TEST(TakeDamage, TakesAmountTimesFrameTimeAndEndsTheRunAtZero) {
  struct Case {
    const char* name;
    int units;        // health before, of 1000
    float amount;     // per second
    int units_after;
    bool over;
  };
  // At 1/64 s a rate of 0.064 is exactly one unit of 1000.
  const Case cases[] = {
      {"a hit inside the range", 500, 0.64f, 490, false},
      {"leaving exactly 0 ends the run", 1, 0.064f, 0, true},
      {"leaving one unit does not", 2, 0.064f, 1, false},
      {"going below 0 ends the run", 1, 6.4f, -99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    Player p(c.units);
    p.create();
    p.w.world.time().delta_time = kFrame;
    p.damage->TakeDamage(c.amount);
    EXPECT_EQ(p.health->stored_value(), c.units_after);
    EXPECT_EQ(p.damage->GameOver, c.over);
    EXPECT_EQ(p.screen->active_self(), c.over);
    EXPECT_EQ(log.count("GameOver"), c.over ? 1 : 0);
    EXPECT_EQ(p.host->count("ShowADOnPlay"), c.over ? 1 : 0);
  }
}

TEST(TakeDamage, AFailingHostAndAMissingScreenStillEndTheRun) {
  engine::ScopedLogCapture log;
  Player p(1);
  p.host->fail_all();
  p.damage->GameOverScreen.reset();
  p.create();
  p.w.world.time().delta_time = kFrame;
  EXPECT_THROW(p.damage->TakeDamage(1.0f), engine::MissingReferenceError);
  EXPECT_TRUE(p.damage->GameOver);  // set before the screen, so the steps do not repeat
  EXPECT_EQ(log.count("GameOver"), 1);
}

// --- water ------------------------------------------------------------------------------------

TEST(Water, InWaterOnlyWhenStrictlyDeeperThanWaterDepth) {
  struct Case {
    float player_y;
    bool in_water;
  };
  const Case cases[] = {{-11.0f, false}, {-12.0f, false}, {-12.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player_y);
    Player p;
    p.w.make("Water", nullptr, "Water");
    p.rig->transform().set_position({0, c.player_y, 0});
    p.damage->TakeWaterDamage = true;
    p.create();
    EXPECT_EQ(p.damage->InWater, c.in_water);
    p.w.frame();
    EXPECT_EQ(p.health->current_value(), c.in_water ? 999 : 1000);  // 0.08 x 1/64 x 1000 = 1.25 -> 1 unit
  }
}

TEST(Water, TheGroundStandsInForMissingWater) {
  Player p;
  engine::GameObject& ground = p.w.make("Ground", nullptr, "Ground");
  ground.transform().set_position({0, 20, 0});
  p.create();
  EXPECT_EQ(p.damage->Water.get(), &ground);
  EXPECT_TRUE(p.damage->InWater);
  EXPECT_FALSE(p.damage->TakeWaterDamage);
  p.w.frame();
  EXPECT_EQ(p.health->current_value(), 1000);  // this map's water does not hurt
}

TEST(Water, NoDamageAfterTheRunEndsNorWhileAnEatRequestWaits) {
  {
    engine::ScopedLogCapture log;
    Player p(1);
    p.w.make("Water", nullptr, "Water").transform().set_position({0, 50, 0});
    p.damage->TakeWaterDamage = true;
    p.create();  // in water from here; the next frames drown the player
    p.w.frames(5);
    EXPECT_TRUE(p.damage->GameOver);
    EXPECT_EQ(p.health->stored_value(), 0);
    EXPECT_EQ(log.count("GameOver"), 1);
    EXPECT_EQ(p.host->count("ShowADOnPlay"), 1);
  }
  {
    Player p;
    p.w.make("Water", nullptr, "Water").transform().set_position({0, 50, 0});
    p.damage->TakeWaterDamage = true;
    p.create();
    p.damage->Eat();  // from the idle state: points, and the request waits
    p.w.frames(3);
    EXPECT_EQ(p.health->current_value(), 1000);
    EXPECT_TRUE(p.damage->eat_requested());
  }
}

TEST(Water, WaterControllerChargesWhileItsFlagIsOn) {
  Player p;
  auto& water = p.rig->add_component<WaterController>();
  water.InWater = true;
  p.create();
  EXPECT_EQ(water.MyDamageController.get(), p.damage);
  EXPECT_NE(p.rig->get_component<engine::Rigidbody>(), nullptr);
  EXPECT_NE(p.rig->get_component<engine::BoxCollider>(), nullptr);
  const int before = p.health->current_value();
  p.w.frames(2);
  EXPECT_EQ(p.health->current_value(), before - 2);
  p.damage->GameOver = true;
  p.w.frames(2);
  EXPECT_EQ(p.health->current_value(), before - 2);
}

// --- GiveDamage ------------------------------------------------------------------------------

TEST(GiveDamage, AtMostOneBlowPerIntervalMeasuredFromTheLastHit) {
  Player p;
  engine::GameObject& h = p.herbivore({10, 0, 0});
  p.create();
  p.state(1);  // attacking, not "Normal"
  const float since_start = static_cast<float>(p.w.world.time().time) - p.damage->attack_time();
  // Frames of 1/64 s up to exactly 1 s after the creation time: no blow yet.
  p.w.frames(static_cast<int>((1.0f - since_start) / kFrame));
  ASSERT_FLOAT_EQ(static_cast<float>(p.w.world.time().time) - p.damage->attack_time(), 1.0f);
  p.damage->GiveDamage();
  EXPECT_EQ(Player::bar_of(h).current_value(), 1000);
  p.w.frame(0.01f);
  p.damage->GiveDamage();  // 1.01 s
  EXPECT_EQ(Player::bar_of(h).current_value(), 800);
  p.damage->GiveDamage();  // the same instant: within the interval of that hit
  EXPECT_EQ(Player::bar_of(h).current_value(), 800);
}


/// A player past the first second, in an attack state, with plant-eaters around.
struct Blow : Player {
  using Player::Player;
  void ready() {
    create();
    state(1);
    w.frames(64);  // past the first second of the scene
  }
};

TEST(GiveDamage, HitsEveryPlantEaterStrictlyWithinReach) {
  struct Case {
    const char* name;
    float x;       // distance from the player, units
    float reach;   // units
    int units_after;
  };
  const Case cases[] = {
      {"inside the default reach", 34.9f, 35.0f, 800},
      {"exactly at the reach is not hit", 35.0f, 35.0f, 1000},
      {"a longer reach", 49.0f, 50.0f, 800},
      {"beyond the reach", 60.0f, 50.0f, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Blow p;
    engine::GameObject& h = p.herbivore({c.x, 0, 0});
    p.ready();
    p.damage->GiveDamage(c.reach);
    EXPECT_EQ(Player::bar_of(h).current_value(), c.units_after);
  }
  {
    SCOPED_TRACE("all in reach lose 0.2 in the same blow");
    Blow p;
    engine::GameObject& a = p.herbivore({10, 0, 0});
    engine::GameObject& b = p.herbivore({0, 0, -20});
    engine::GameObject& far = p.herbivore({0, 0, 40});
    p.ready();
    p.damage->GiveDamage();
    EXPECT_EQ(Player::bar_of(a).current_value(), 800);
    EXPECT_EQ(Player::bar_of(b).current_value(), 800);
    EXPECT_EQ(Player::bar_of(far).current_value(), 1000);
    EXPECT_EQ(p.damage->AIHealthBars.size(), 3u);
  }
}

TEST(GiveDamage, NothingWhileThePlayerStateIsNormal) {
  Blow p;
  engine::GameObject& h = p.herbivore({10, 0, 0});
  p.ready();
  p.state(0);
  p.damage->GiveDamage();
  EXPECT_EQ(Player::bar_of(h).current_value(), 1000);
}

TEST(GiveDamage, ABarBroughtToZeroScoresTenAndACarcassScoresAgain) {
  Blow p;
  engine::GameObject& h = p.herbivore({10, 0, 0}, 150);
  p.ready();
  p.damage->GiveDamage();
  EXPECT_EQ(Player::bar_of(h).stored_value(), 0);  // held at 0, not -50
  EXPECT_EQ(ScoreController::Score, 10);
  p.w.frames(65);  // past the interval
  p.damage->GiveDamage();
  EXPECT_EQ(Player::bar_of(h).stored_value(), 0);
  EXPECT_EQ(ScoreController::Score, 20);
}

// --- eating --------------------------------------------------------------------------------------

TEST(Eating, ScoresFromIdleAndHealsWhileTheEatingAnimationPlays) {
  Player p(500);
  p.create();
  p.damage->Eat();
  EXPECT_EQ(ScoreController::Score, 5);
  EXPECT_TRUE(p.damage->eat_requested());
  p.w.frames(3);  // idle: each frame ends at the first step, the request waits
  EXPECT_TRUE(p.damage->eat_requested());
  EXPECT_EQ(p.health->current_value(), 500);

  p.state(1);  // the eating animation: the frame that sees it heals
  p.w.frames(2);
  EXPECT_FALSE(p.damage->eat_requested());
  EXPECT_TRUE(p.damage->is_eating());
  const int healed = p.health->current_value();
  EXPECT_GT(healed, 500);  // 0.08 x 1/64 x 1000 = 1.25 -> 1 unit a frame

  p.damage->Eat();  // while eating: heals instead of scoring
  EXPECT_EQ(ScoreController::Score, 5);
  EXPECT_EQ(p.health->current_value(), healed + 1);

  p.state(0);
  p.w.frame();
  EXPECT_FALSE(p.damage->is_eating());
  const int rested = p.health->current_value();
  p.w.frames(3);
  EXPECT_EQ(p.health->current_value(), rested);
}

TEST(Eating, NoHealingAtFullHealthOrAtZero) {
  for (int units : {1000, 0}) {
    SCOPED_TRACE(units);
    Player p(units);
    p.create();
    p.state(1);
    p.damage->IncreaseHealth();
    EXPECT_EQ(p.health->current_value(), units);
  }
}

// --- the score -----------------------------------------------------------------------------------

TEST(Score, StoresEveryChangeAndTheHighScoreOnlyWhenStrictlyGreater) {
  struct Case {
    int stored_high;
    int score_before;
    int amount;
    int high_after;
  };
  const Case cases[] = {
      {15, 10, 5, 15},   // equal: not a new best
      {15, 10, 6, 16},
      {0, 0, 5, 5},
      {100, 40, 10, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.score_before << " + " << c.amount << " vs " << c.stored_high);
    Player p(1000, c.stored_high);
    engine::GameObject& text = p.w.make("Score", nullptr, "ScoreText");
    auto& label = text.add_component<engine::Text>();
    p.create();
    ScoreController::Score = c.score_before;
    p.score->UpdateScore(c.amount);
    EXPECT_EQ(ScoreController::HighScore, c.high_after);
    EXPECT_EQ(p.w.world.prefs().get_int("HighScore"), c.high_after);
    EXPECT_EQ(p.w.world.prefs().get_int("Score"), c.score_before + c.amount);
    EXPECT_EQ(label.text(), std::to_string(c.score_before + c.amount));
  }
}

/// The runtime object the dump writes for the rig's component of `type`.
engine::json runtime_of(const engine::GameObject& o, const char* type) {
  const engine::json dump = engine::dump_object(o);
  for (const engine::json& c : dump["components"])
    if (c["type"] == type) return c.value("runtime", engine::json());
  return nullptr;
}

TEST(Dump, ShowsTheSharedScoresAndTheEatingState) {
  Player p(500, 40);
  p.create();
  p.damage->Eat();  // 5 points, and the request waits for the eating animation
  EXPECT_EQ(runtime_of(*p.rig, "ScoreController"), (engine::json{{"Score", 5}, {"HighScore", 40}}));
  EXPECT_EQ(runtime_of(*p.rig, "DamageController"), (engine::json{{"eating", false}, {"eat_requested", true}}));
  p.state(1);
  p.w.frames(2);
  EXPECT_EQ(runtime_of(*p.rig, "DamageController"), (engine::json{{"eating", true}, {"eat_requested", false}}));
  p.score->UpdateScore(50);
  EXPECT_EQ(runtime_of(*p.rig, "ScoreController"), (engine::json{{"Score", 55}, {"HighScore", 55}}));
}

TEST(Score, OutlivesTheSceneAndKeepsCountingWithoutAText) {
  {
    Player p;
    p.create();
    p.score->UpdateScore();
    p.score->UpdateScore(10);
  }
  Player again;  // a new run: the shared score carries on
  ScoreController::Score = 15;
  again.create();
  again.score->UpdateScore();
  EXPECT_EQ(ScoreController::Score, 20);
  EXPECT_EQ(again.w.world.prefs().get_int("Score"), 20);
}

}  // namespace
}  // namespace talonfell
