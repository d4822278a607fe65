// The map selection: what it shows for each stored map (never indexing
// outside its lists), the best-score label, stepping with wrap-around at both
// ends, and Play with and without a router.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/frontend/scene_selection.h"
#include "game/publisher/level_routers.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using testing::FrontWorld;

constexpr int kMaps = 5;

struct MapSelection {
  explicit MapSelection(FrontWorld& w, bool with_router = true) {
    engine::GameObject& root = w.make("SceneMenu");
    loading = &w.make("Loading", &root);
    loading->set_active(false);
    image = &w.make("Map", &root).add_component<engine::Image>();
    name = &w.make("MapName", &root).add_component<engine::Text>();
    best = &w.make("HighScore", &root).add_component<engine::Text>();
    s = &root.add_component<SceneSelection>();
    s->LoadingUI = loading;
    for (int i = 0; i < kMaps; ++i) {
      s->SceneSprite.push_back({"Map" + std::to_string(i)});
      s->SceneDescription.push_back("text " + std::to_string(i));
    }
    s->SceneImage = image;
    s->SceneName = name;
    s->HighScoreText = best;
    if (with_router) {
      engine::GameObject& r = w.make("AdController", nullptr, "AdController");
      router = &r.add_component<AdControllerScene>();
    }
  }
  /// What the screen shows: the map text and the picture's number.
  std::string shown() const { return name->text() + " / " + image->sprite.name; }

  SceneSelection* s;
  engine::GameObject* loading;
  engine::Image* image;
  engine::Text* name;
  engine::Text* best;
  AdControllerScene* router = nullptr;
};

TEST(MapSelection, WhatItShowsForTheStoredMap) {
  struct Case {
    std::optional<int> stored;
    int current;        // CurrentScene after the first frame
    const char* shown;  // its text and picture
  };
  const Case cases[] = {
      {std::nullopt, 0, "text 0 / Map0"},  // first launch
      {2, 2, "text 2 / Map2"},
      {4, 4, "text 4 / Map4"},
      {99, 0, "text 0 / Map0"},            // 99 turns into 0
      {7, 7, "text 0 / Map0"},             // outside the lists: map 0 shown, the index kept
      {-1, -1, "text 0 / Map0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("nothing stored"));
    FrontWorld w;
    if (c.stored) w.prefs().set_int("CurrentScene", *c.stored);
    MapSelection m(w);
    w.create();
    w.frame();
    EXPECT_EQ(m.s->CurrentScene, c.current);
    EXPECT_EQ(m.shown(), c.shown);
  }
}

TEST(MapSelection, TheBestScoreLabel) {
  for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(250)}) {
    FrontWorld w;
    if (stored) w.prefs().set_int("HighScore", *stored);
    w.prefs().set_int("Dino", 13);
    MapSelection m(w);
    w.create();
    EXPECT_EQ(m.best->text(), "高分: " + std::to_string(stored.value_or(0)));
    EXPECT_EQ(m.s->HighScore, stored.value_or(0));
    EXPECT_EQ(m.s->CurrentDino, 13);
  }
}

TEST(MapSelection, NextAndPrevWrapAtBothEnds) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  const Case cases[] = {
      {0, true, 1}, {3, true, 4}, {4, true, 0},     // past the last back to 0
      {4, false, 3}, {1, false, 0}, {0, false, 4},  // below 0 to the last, never one past it
      {7, true, 0}, {7, false, 4}, {-1, false, 4},  // from outside the lists: back inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.next ? "Next" : "Prev") << " from " << c.from);
    FrontWorld w;
    MapSelection m(w);
    w.create();
    m.s->CurrentScene = c.from;
    if (c.next) m.s->NextScene();
    else m.s->PrevScene();
    EXPECT_EQ(m.s->CurrentScene, c.to);
    w.frame();
    EXPECT_EQ(m.shown(), "text " + std::to_string(c.to) + " / Map" + std::to_string(c.to));
  }
}

TEST(MapSelection, PlayStoresTheMapAndTheRouterLoadsIt) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  MapSelection m(w);
  w.create();
  ASSERT_EQ(m.s->AdController.get(), m.router);
  m.s->NextScene();
  m.s->NextScene();
  m.s->LoadMainScene();
  EXPECT_EQ(w.prefs().get_int("CurrentScene", -5), 2);
  EXPECT_TRUE(m.loading->active_self());
  EXPECT_EQ(m.router->LevelRequested, "DesertScene");
  ASSERT_TRUE(w.run_until([&] { return w.active_scene() == "DesertScene"; }, 10));
}

// Without a router the map is stored and nothing loads; the overlay stays
// off, so the selection (and the way back) stays usable.
TEST(MapSelection, PlayWithoutARouterStoresTheMapAndLoadsNothing) {
  engine::ScopedLogCapture log;
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  MapSelection m(w, /*with_router=*/false);
  w.create();
  m.s->CurrentScene = 3;
  m.s->LoadMainScene();
  EXPECT_EQ(w.prefs().get_int("CurrentScene", -5), 3);
  EXPECT_FALSE(m.loading->active_self());
  EXPECT_EQ(log.count_containing("SceneSelection: no level router"), 1);
  w.frames(10);
  EXPECT_EQ(w.active_scene(), "SceneMenu");
  m.s->LoadMenu();
  EXPECT_TRUE(m.loading->active_self());
  w.frame();
  EXPECT_EQ(w.active_scene(), "MainMenu");
}

// Content that gives the selection other than one picture and one text per
// map is refused when it loads.
TEST(MapSelection, ContentWithoutAnEntryPerMapIsRefused) {
  FrontWorld w;
  w.write("scenes/Short.json", R"({"objects": [{"name": "Menu", "components": [
      {"type": "SceneSelection", "SceneSprite": ["A", "B", "C", "D", "E"], "SceneDescription": ["a", "b"]}]}]})");
  engine::ScopedLogCapture log;
  std::vector<engine::ContentError> faults;
  EXPECT_FALSE(w.world.scenes().load_scene_now("Short", &faults));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].field, "SceneSelection.SceneDescription");
  EXPECT_EQ(faults[0].message, "holds 2 texts; the game has 5 maps");
}

}  // namespace
}  // namespace talonfell
