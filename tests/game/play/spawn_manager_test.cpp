// The population spawner: which steps run for the player's size and the map,
// top-up and clean-up, the one-removal rule and the placement.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/random.h"
#include "game/play/scene_controller.h"
#include "game/play/spawn_manager.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::PlayWorld;
using Size = SceneController::DinoSize;
using SM = SpawnManager;

// Tests the population spawner through a table of member pointers, so one loop can set up or check
// a species' list, template, spawn point and target. The Spawner fixture wires everything in its
// constructor; run() then creates the world with the spawner disabled, sets the player's size,
// index and the map rule, and enables it before running frames. Tests change targets, templates or
// the random source between the constructor and run(). The number of frames matters, since lists
// grow by one animal per step and frame and clean-up is limited too.
struct Species {
  const char* name;
  SM::List SM::*list;
  engine::TemplateRef SM::*prefab;
  engine::Ref<engine::Transform> SM::*spawn;
  std::int32_t SM::*target;
};

// Every species the spawner has fields for, Arge included.
const Species kSpecies[] = {
    {"Anky", &SM::Anky, &SM::AnkyPrefab, &SM::AnkySpawn, &SM::AnkySpawnSize},
    {"Brach", &SM::Brach, &SM::BrachPrefab, &SM::BrachSpawn, &SM::BrachSpawnSize},
    {"Comp", &SM::Comp, &SM::CompPrefab, &SM::CompSpawn, &SM::CompSpawnSize},
    {"Dilo", &SM::Dilo, &SM::DiloPrefab, &SM::DiloSpawn, &SM::DiloSpawnSize},
    {"Dime", &SM::Dime, &SM::DimePrefab, &SM::DimeSpawn, &SM::DimeSpawnSize},
    {"Ovi", &SM::Ovi, &SM::OviPrefab, &SM::OviSpawn, &SM::OviSpawnSize},
    {"Para", &SM::Para, &SM::ParaPrefab, &SM::ParaSpawn, &SM::ParaSpawnSize},
    {"Rapt", &SM::Rapt, &SM::RaptPrefab, &SM::RaptSpawn, &SM::RaptSpawnSize},
    {"Rex", &SM::Rex, &SM::RexPrefab, &SM::RexSpawn, &SM::RexSpawnSize},
    {"Spino", &SM::Spino, &SM::SpinoPrefab, &SM::SpinoSpawn, &SM::SpinoSpawnSize},
    {"Steg", &SM::Steg, &SM::StegPrefab, &SM::StegSpawn, &SM::StegSpawnSize},
    {"Tric", &SM::Tric, &SM::TricPrefab, &SM::TricSpawn, &SM::TricSpawnSize},
    {"Styra", &SM::Styra, &SM::StyraPrefab, &SM::StyraSpawn, &SM::StyraSpawnSize},
    {"Arge", &SM::Arge, &SM::ArgePrefab, &SM::ArgeSpawn, &SM::ArgeSpawnSize},
    {"Igua", &SM::Igua, &SM::IguaPrefab, &SM::IguaSpawn, &SM::IguaSpawnSize},
    {"Troo", &SM::Troo, &SM::TrooPrefab, &SM::TrooSpawn, &SM::TrooSpawnSize},
};

/// A spawner with every species' template (a small stand-in template), spawn
/// point and the given target count.
struct Spawner {
  // The target applies to every species in the table. Tests about one or two species pass 0 and
  // raise just those targets, which keeps the other steps from creating animals.
  explicit Spawner(int target = 1) {
    engine::GameObject& so = w.make("SceneController");
    scene = &so.add_component<SceneController>();
    container = &w.make("DinoAIContainer");
    engine::GameObject& o = w.make("SpawnManager");
    sm = &o.add_component<SpawnManager>();
    sm->MySceneController = scene;
    sm->DinoAIContainer = container;
    float z = 0;
    for (const Species& s : kSpecies) {
      engine::GameObject& point = w.make(std::string(s.name) + "Spawn");
      // Spawn points lie 500 apart on z, at 500, 1000 and so on, far more than the offset of at
      // most 30 that the tests expect around each point.
      point.transform().set_position({100.0f, 2.0f, z += 500.0f});
      sm->*s.spawn = &point.transform();
      sm->*s.prefab = {"PlayAIBar"};
      sm->*s.target = target;
    }
    // Set outside the loop because Bary has no row in the table.
    sm->BaryPrefab = {"PlayAIBar"};
  }
  /// Creates everything with the player's size and index, then runs frames.
  void run(Size size, int index, bool large_world, int frames = 1) {
    sm->set_enabled(false);  // the pass waits until the player is set
    w.create();
    scene->CurrentDinoSize = size;
    scene->CurrentDinoIndex = index;
    // Must follow create(), which derives the flag from the scene's name and would overwrite an
    // earlier setting.
    force_large_world(large_world);
    sm->set_enabled(true);
    w.frames(frames);
  }
  // Both names passed here give a position range of 30, so switching between them changes the
  // large-world flag alone.
  void force_large_world(bool on) {
    // The flag comes from the scene's name at creation; the test plays a map.
    sm->apply_map_rule(on ? "SnowScene" : "DinoIsland");
  }
  // Looks at list size only, so an entry whose animal has been destroyed still counts as filled.
  std::set<std::string> filled() const {
    std::set<std::string> out;
    for (const Species& s : kSpecies)
      if (!(sm->*s.list).empty()) out.insert(s.name);
    return out;
  }

  // Holds the objects that the pointers below refer to; they are usable only while this world
  // exists.
  PlayWorld w;
  SceneController* scene;
  engine::GameObject* container;
  SpawnManager* sm;
};

TEST(SpawnManager, StepsRunByThePlayersSizeUnlessTheMapIsALargeWorld) {
  using Set = std::set<std::string>;
  // Styra and Arge are left out: Styra appears only for player index 12, and Arge is not created
  // even with a template, a spawn point and a target.
  const Set all{"Anky", "Tric", "Steg", "Brach", "Comp", "Dilo", "Para", "Ovi",
                "Rapt", "Rex", "Spino", "Dime", "Igua", "Troo"};
  struct Case {
    const char* name;
    Size size;
    bool large_world;
    Set filled;
  };
  const Case cases[] = {
      {"Small", Size::Small, false, {"Anky", "Tric", "Steg", "Comp", "Dilo", "Ovi", "Rapt", "Troo"}},
      {"Medium", Size::Medium, false, {"Anky", "Tric", "Steg", "Brach", "Para", "Rapt", "Rex", "Dime"}},
      {"Large", Size::Large, false, {"Anky", "Tric", "Steg", "Brach", "Para", "Rex", "Spino", "Dime", "Igua"}},
      {"Small, large world", Size::Small, true, all},
      {"Medium, large world", Size::Medium, true, all},
      {"Large, large world", Size::Large, true, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spawner s(3);
    // Three frames would fill a target of 3; the two extra ones show that the lists stop there.
    s.run(c.size, 0, c.large_world, 5);
    EXPECT_EQ(s.filled(), c.filled);
    for (const Species& sp : kSpecies) {
      if (c.filled.contains(sp.name)) {
        EXPECT_EQ((s.sm->*sp.list).size(), 3u) << sp.name;
      }
    }
    // Counts the real objects, so an animal created without being listed would show up here. A
    // small player on a normal map fills 8 species, giving 24 children; a large world fills 14,
    // giving 42.
    EXPECT_EQ(s.container->transform().child_count(), 3 * c.filled.size());
    EXPECT_EQ(s.sm->TotalSpawned, static_cast<int>(3 * c.filled.size()));
  }
}

TEST(SpawnManager, PlayingStyraReplacesTheTricPopulation) {
  // 12 is the index that swaps Tric for Styra; 10 and 0 are the counterchecks that keep Tric.
  for (int index : {12, 10, 0}) {
    SCOPED_TRACE(index);
    Spawner s;
    s.run(Size::Medium, index, true);
    EXPECT_EQ(s.sm->Styra.size(), index == 12 ? 1u : 0u);
    EXPECT_EQ(s.sm->Tric.size(), index == 12 ? 0u : 1u);
    EXPECT_TRUE(s.sm->Arge.empty());  // never created
  }
}

TEST(SpawnManager, FillsOneAnimalPerStepAndFrame) {
  Spawner s(4);
  s.run(Size::Small, 0, false, 1);
  EXPECT_EQ(s.sm->Anky.size(), 1u);
  s.w.frames(2);
  EXPECT_EQ(s.sm->Anky.size(), 3u);
  // The fourth animal comes in the first of these frames; the other four add nothing because the
  // target is reached.
  s.w.frames(5);
  EXPECT_EQ(s.sm->Anky.size(), 4u);
}

TEST(SpawnManager, OneRemovalEndsThePass) {
  Spawner s(0);
  // Igua does not run for a small player on a normal map, so this test needs the large world to
  // have both steps in one pass.
  s.sm->IguaSpawnSize = 2;
  s.sm->TrooSpawnSize = 2;
  s.run(Size::Small, 0, true, 3);
  ASSERT_EQ(s.sm->Igua.size(), 2u);
  ASSERT_EQ(s.sm->Troo.size(), 2u);
  // Destroying an animal leaves its entry in the list until the spawner removes it. A step tops up
  // before it cleans up: with two dead entries the list still counts as full, so the first pass
  // adds nothing and drops one (2 to 1), and the next adds one and drops the other (1 to 2 to 1).
  for (auto& a : s.sm->Igua) s.w.world.destroy(*a);
  s.w.world.destroy(*s.sm->Troo[0]);
  s.w.frame();  // destructions applied at this frame's end

  s.w.frame();  // the first dead Igua goes; the pass ends before Troo
  EXPECT_EQ(s.sm->Igua.size(), 1u);
  EXPECT_EQ(s.sm->Troo.size(), 2u);
  s.w.frame();  // a replacement, then the second dead Igua goes; Troo waits again
  EXPECT_EQ(s.sm->Igua.size(), 1u);
  EXPECT_EQ(s.sm->Troo.size(), 2u);
  s.w.frame();  // Igua tops up without a removal; Troo's dead entry goes
  EXPECT_EQ(s.sm->Igua.size(), 2u);
  EXPECT_EQ(s.sm->Troo.size(), 1u);
  s.w.frame();
  EXPECT_EQ(s.sm->Troo.size(), 2u);
  // The sizes alone cannot tell dead entries from live ones, so each remaining entry is checked
  // too.
  for (auto& a : s.sm->Igua) EXPECT_TRUE(a);
}

TEST(SpawnManager, TargetsAreNeverTrimmed) {
  Spawner s(0);
  s.sm->AnkySpawnSize = 3;
  s.run(Size::Small, 0, false, 3);
  s.sm->AnkySpawnSize = 1;  // lowered below the list
  s.w.frames(3);
  EXPECT_EQ(s.sm->Anky.size(), 3u);
  EXPECT_TRUE(s.sm->Steg.empty());  // a target of 0 creates nothing
}

TEST(SpawnManager, AnimalsStandOnTheSpawnPointsDiagonal) {
  Spawner s(0);
  // The script must be installed before run(), as the draws happen during its frames. One value
  // serves one animal, used for both x and z, so three pushes match a target of 3; the other
  // species have a target of 0 and take no draws.
  auto scripted = std::make_unique<engine::ScriptedRandom>();
  scripted->push(-30);
  scripted->push(29);
  scripted->push(7);
  s.w.world.set_random(std::move(scripted));
  s.sm->AnkySpawnSize = 3;
  s.run(Size::Small, 0, false, 3);
  const engine::Vector3 point = s.sm->AnkySpawn->position();
  const float offsets[] = {-30, 29, 7};
  ASSERT_EQ(s.sm->Anky.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The first point is (100, 2, 500), so an offset of -30 puts the first animal at (70, 2, 470).
    // Height is not changed.
    const engine::Vector3 want = point + engine::Vector3{offsets[i], 0, offsets[i]};
    EXPECT_EQ(s.sm->Anky[i]->transform().position(), want);
    EXPECT_EQ(s.sm->Anky[i]->transform().parent(), &s.container->transform());
  }
}

TEST(SpawnManager, SeededOffsetsStayInTheRangeWithTheUpperBoundExcluded) {
  Spawner s(0);
  // One animal per frame means 400 frames for 400 samples.
  s.sm->AnkySpawnSize = 400;
  s.run(Size::Small, 0, false, 400);
  const engine::Vector3 point = s.sm->AnkySpawn->position();
  std::set<int> seen;
  for (auto& a : s.sm->Anky) {
    const engine::Vector3 d = a->transform().position() - point;
    EXPECT_EQ(d.x, d.z);
    EXPECT_EQ(d.y, 0.0f);
    // Offsets are whole numbers although positions are floats, which also makes the cast to int
    // below exact.
    EXPECT_EQ(d.x, std::floor(d.x));
    seen.insert(static_cast<int>(d.x));
  }
  // With a range of 30 the offsets run from -30 to 29. The test checks that no sample leaves these
  // bounds, not that both ends are drawn.
  EXPECT_GE(*seen.begin(), -30);
  EXPECT_LE(*seen.rbegin(), 29);
}

TEST(SpawnManager, TheSceneNameSetsRangeAndLargeWorld) {
  struct Case {
    const char* scene;
    int range;
    bool large;
  };
  // Range and flag are independent: the desert and snow scenes count as large worlds yet keep the
  // range of 30, and only LargeWorldMain widens it to 90. An empty name gets the same rule as an
  // ordinary map.
  const Case cases[] = {{"LargeWorldMain", 90, true}, {"DesertScene", 30, true}, {"SnowScene", 30, true},
                        {"DinoIsland", 30, false},    {"MainScene", 30, false},  {"", 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    const SpawnManager::MapRule r = SpawnManager::map_rule(c.scene);
    EXPECT_EQ(r.position_range, c.range);
    EXPECT_EQ(r.large_world, c.large);
  }
}

TEST(SpawnManager, ASpeciesWithoutATemplateCreatesNothingAndThePassGoesOn) {
  Spawner s(1);
  // An empty template with a target of 1 leaves Anky permanently short; Steg filling up shows that
  // this does not end the pass as a removal would.
  s.sm->AnkyPrefab = {};
  s.run(Size::Small, 0, false, 2);
  EXPECT_TRUE(s.sm->Anky.empty());
  EXPECT_EQ(s.sm->Steg.size(), 1u);
}

}  // namespace
}  // namespace talonfell
