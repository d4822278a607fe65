// The level routers: the routing table over the stored map and the
// return-from-play mark, the single persistent router and its overlay, the
// timed router's 30 seconds, and Escape.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/publisher/level_routers.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::Key;
using testing::FrontWorld;
using testing::kFrame;

/// A persistent router with its overlay, on a new root object.
struct Router {
  Router(FrontWorld& w, const std::string& name = "AdController") {
    engine::GameObject& o = w.make(name, nullptr, "AdController");
    overlay = &w.make("Loading", &o);
    component = &o.add_component<AdControllerScene>();
    component->LoadingImage = overlay;
    object = &o;
  }
  engine::GameObject* object;
  engine::GameObject* overlay;
  AdControllerScene* component;
};

// --- the routing table ----------------------------------------------------------------

enum class Which { first, later, timed };

struct Stored {
  std::optional<int> current_scene;  // nullopt: no "CurrentScene" stored
  const char* scene;                 // what the stored map routes to
};

const Stored kStored[] = {
    {std::nullopt, "MainMenu"}, {0, "DinoIsland"}, {1, "MainScene"}, {2, "DesertScene"}, {3, "SnowScene"},
    {4, "LargeWorldMain"},      {99, "MainMenu"},  {-1, "MainMenu"}, {7, "MainMenu"},
};

std::ostream& operator<<(std::ostream& os, Which w) {
  return os << (w == Which::first ? "the first router" : w == Which::later ? "a later router" : "the timed router");
}
std::string describe(const Stored& s) {
  return s.current_scene ? "CurrentScene " + std::to_string(*s.current_scene) : std::string("no CurrentScene");
}

// The persistent router routes by the stored map at the moment of the
// request; the mark "BackToMenu" only matters to what a router keeps from its
// creation, and only the first router reads (and deletes) it. The timed
// router routes by what it kept at its creation.
TEST(RoutingTable, StoredMapAndReturnMarkByRouter) {
  for (Which which : {Which::first, Which::later, Which::timed})
    for (const Stored& stored : kStored)
      for (bool back : {false, true}) {
        SCOPED_TRACE(::testing::Message() << which << ", " << describe(stored)
                                          << (back ? ", back from play" : ", no mark"));
        engine::ScopedLogCapture log;
        FrontWorld w;
        std::optional<Router> earlier;
        if (which == Which::later) {
          earlier.emplace(w, "First");  // created at the start of the run, before anything was stored
          w.create();
        }
        if (stored.current_scene) w.prefs().set_int("CurrentScene", *stored.current_scene);
        if (back) w.prefs().set_int("BackToMenu", 99);

        if (which == Which::timed) {
          auto& timed = w.make("Timed").add_component<AdController>();
          w.create();
          EXPECT_EQ(timed.CurrentScene, back ? -1 : stored.current_scene.value_or(-1));
          EXPECT_FALSE(w.prefs().has_key("BackToMenu"));
          timed.LoadNextLevel();
          w.frame();
          EXPECT_EQ(w.active_scene(), back ? "MainMenu" : stored.scene);
          EXPECT_EQ(log.count("Load Next Level"), 1);
          continue;
        }

        Router router(w);
        w.create();
        AdControllerScene* live = which == Which::first ? router.component : earlier->component;
        if (which == Which::first) {
          EXPECT_EQ(live->CurrentScene, back ? -1 : stored.current_scene.value_or(-1));
          EXPECT_FALSE(w.prefs().has_key("BackToMenu")) << "the first router deletes the mark";
        } else {
          EXPECT_FALSE(router.object->active_self()) << "a later copy leaves at once";
          EXPECT_EQ(w.prefs().has_key("BackToMenu"), back) << "a later copy touches no preference";
          EXPECT_EQ(live->CurrentScene, -1);
        }
        EXPECT_EQ(live->LevelRequested, "Menu3d");
        live->LoadNextLevel();
        EXPECT_EQ(live->LevelRequested, stored.scene);
        EXPECT_EQ(log.count("Current Level Ad: " + std::to_string(stored.current_scene.value_or(0))), 1);
        w.frames(5);
        EXPECT_EQ(w.active_scene(), stored.scene);
      }
}

TEST(PersistentRouter, APlayOfMap3LogsTheRequestThenTheMap) {
  engine::ScopedLogCapture log;
  FrontWorld w;
  Router router(w);
  w.create();
  w.prefs().set_int("CurrentScene", 3);
  router.component->ShowAd();
  std::vector<std::string> lines;
  for (const std::string& l : log.lines())
    if (l == "Load Next Level" || l.starts_with("Current Level Ad: ")) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"Load Next Level", "Current Level Ad: 3"}));
  EXPECT_EQ(router.component->CurrentScene, 3);
}

// The map loads over a few frames; the overlay is on from the request until
// the active scene changes, and the router with its overlay outlives the load.
TEST(PersistentRouter, TheOverlayCoversTheLoadAndTheRouterOutlivesIt) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  Router router(w);
  w.create();
  EXPECT_FALSE(router.overlay->active_self());
  w.prefs().set_int("CurrentScene", 2);
  router.component->LoadNextLevel();
  EXPECT_TRUE(router.overlay->active_self());
  w.frame();
  EXPECT_EQ(w.active_scene(), "SceneMenu") << "asynchronous: not in the same frame";
  EXPECT_TRUE(router.overlay->active_self());
  ASSERT_TRUE(w.run_until([&] { return w.active_scene() == "DesertScene"; }, 10));
  EXPECT_FALSE(router.overlay->active_self());
  EXPECT_EQ(w.world.find_with_tag("AdController"), router.object);
  EXPECT_EQ(router.component->level_load(), nullptr);
  // Still following scene changes after the load.
  router.component->SetLoading();
  ASSERT_TRUE(w.world.scenes().load_scene("MainMenu"));
  w.frame();
  EXPECT_FALSE(router.overlay->active_self());
}

// A scene that holds a second copy: the copy disappears at once, before
// anything can find it by its tag, and the first keeps its overlay and its
// subscription.
TEST(PersistentRouter, ASecondCopyDisappearsAtOnce) {
  FrontWorld w;
  Router first(w, "First");
  w.create();
  Router copy(w, "Copy");
  w.create();
  EXPECT_FALSE(copy.object->active_self());
  EXPECT_TRUE(copy.object->destroying());
  EXPECT_EQ(w.world.find_with_tag("AdController"), first.object);
  engine::Ref<engine::GameObject> gone(copy.object);
  w.frame();
  EXPECT_FALSE(gone);
  first.component->SetLoading();
  ASSERT_TRUE(w.world.scenes().load_scene("MainMenu"));
  w.frame();
  EXPECT_FALSE(first.overlay->active_self()) << "the first router still hears scene changes";
  EXPECT_EQ(w.world.find_objects_of_type<AdControllerScene>(true).size(), 1u);
}

// Escape during the asynchronous map load returns to the menu, and the map
// never lands on top of it.
TEST(PersistentRouter, EscapeDuringTheMapLoadCancelsIt) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  Router router(w);
  w.create();
  w.prefs().set_int("CurrentScene", 4);
  router.component->LoadNextLevel();
  w.input->tap(w.next(), Key::Escape);
  w.frame();
  EXPECT_EQ(w.active_scene(), "MainMenu");
  EXPECT_EQ(w.world.scenes().async_in_flight(), 0u);
  w.frames(10);
  EXPECT_EQ(w.active_scene(), "MainMenu");
  EXPECT_FALSE(router.overlay->active_self());
}

TEST(PersistentRouter, EscapeLoadsTheMainMenuInEveryScene) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("DinoIsland"));
  Router router(w);
  w.create();
  router.component->SetLoading();
  w.input->tap(w.next(), Key::Escape);
  w.frame();
  EXPECT_EQ(w.active_scene(), "MainMenu");
  EXPECT_FALSE(router.overlay->active_self());
}

// --- the timed router ------------------------------------------------------------------

TEST(TimedRouter, LoadsThirtySecondsAfterItsCreation) {
  engine::ScopedLogCapture log;
  FrontWorld w;
  w.prefs().set_int("CurrentScene", 3);
  w.make("Timed").add_component<AdController>();
  w.create();
  const int frames_in_30s = static_cast<int>(AdController::kFailSafeSeconds / kFrame);
  w.frames(frames_in_30s - 1);
  EXPECT_EQ(log.count("Load Next Level"), 0);
  EXPECT_NE(w.active_scene(), "SnowScene");
  w.frame();
  EXPECT_EQ(log.count("Load Next Level"), 1);
  EXPECT_EQ(w.active_scene(), "SnowScene");
}

TEST(TimedRouter, ReturnFromPlayLoadsTheMainMenuAndDeletesTheMark) {
  FrontWorld w;
  w.prefs().set_int("CurrentScene", 1);
  w.prefs().set_int("BackToMenu", 99);
  auto& timed = w.make("Timed").add_component<AdController>();
  w.create();
  EXPECT_FALSE(w.prefs().has_key("BackToMenu"));
  EXPECT_EQ(timed.CurrentScene, -1);
  w.frames(static_cast<int>(AdController::kFailSafeSeconds / kFrame));
  EXPECT_EQ(w.active_scene(), "MainMenu");
}

TEST(TimedRouter, LeavingItsSceneFirstLoadsNothing) {
  engine::ScopedLogCapture log;
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  w.prefs().set_int("CurrentScene", 0);
  // Made while the map selection is the active scene, the router belongs to it.
  engine::Ref<engine::GameObject> timed(w.make("Timed"));
  timed->add_component<AdController>();
  w.create();
  w.frames(64);
  ASSERT_TRUE(w.world.scenes().load_scene("MainMenu"));
  w.frame();
  EXPECT_FALSE(timed) << "gone with its scene";
  w.frames(static_cast<int>(AdController::kFailSafeSeconds / kFrame));
  EXPECT_EQ(w.active_scene(), "MainMenu");
  EXPECT_EQ(log.count("Load Next Level"), 0);
}

TEST(TimedRouter, EscapeLoadsTheMainMenu) {
  FrontWorld w;
  ASSERT_TRUE(w.world.scenes().load_scene_now("SceneMenu"));
  w.make("Timed").add_component<AdController>();
  w.create();
  w.input->tap(w.next(), Key::Escape);
  w.frame();
  EXPECT_EQ(w.active_scene(), "MainMenu");
}

}  // namespace
}  // namespace talonfell
