// The shipped menus and maps, driven by clicks on object paths as a player
// would: a game started from the main menu, the preferences after each step,
// the way back and the second visit; Escape in each scene; and the router in
// every scene a game can start from.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/dump.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/frontend/dino_menu.h"
#include "game/frontend/fact_cards.h"
#include "game/play/maps.h"
#include "game/play/score_controller.h"
#include "game/publisher/host_calls.h"
#include "game/publisher/level_routers.h"
#include "game/species/roster.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::Key;
using testing::FrontWorld;

class Journey {
 public:
  Journey() : w(FrontWorld::Content::shipped) {
    ScoreController::Score = 0;
    ScoreController::HighScore = 0;
  }

  /// Clicks the element at `path` and lets the click and a load it asks for land.
  void click(const std::string& path) {
    ASSERT_NE(w.world.find(path.substr(1)), nullptr) << "nothing to click at " << path;
    w.input->click(w.next(), path);
    w.frames(3);
  }
  void tap(Key key) {
    w.input->tap(w.next(), key);
    w.frames(2);
  }
  /// Runs until `scene` is active (at most 5 seconds), then its first frame.
  bool reach(const std::string& scene) {
    if (!w.run_until([&] { return w.active_scene() == scene; }, 320)) return false;
    w.frame();
    return true;
  }
  /// The stored preferences the journey is about, as "Key=value" lines.
  std::map<std::string, int> stored() {
    std::map<std::string, int> out;
    for (const char* key : {"Dino", "CurrentScene", "BackToMenu"})
      if (w.prefs().has_key(key)) out[key] = w.prefs().get_int(key);
    return out;
  }
  std::string text(const std::string& path) {
    engine::GameObject* o = w.world.find(path.substr(1));
    return o && o->get_component<engine::Text>() ? o->get_component<engine::Text>()->text() : "<no text>";
  }
  std::size_t routers() { return w.world.find_objects_of_type<AdControllerScene>(true).size(); }
  std::string player() {
    engine::GameObject* p = w.world.find_with_tag("Player");
    return p ? p->transform().path() : "<none>";
  }

  FrontWorld w;
};

using Stored = std::map<std::string, int>;

TEST(Journey, FromTheMainMenuIntoAMapAndBack) {
  Journey j;
  ASSERT_TRUE(j.w.world.scenes().load_scene_now("MainMenu"));
  EXPECT_EQ(j.stored(), Stored{});
  EXPECT_EQ(j.routers(), 1u);

  j.click("/MainMenu/Canvas/Play");
  ASSERT_EQ(j.w.active_scene(), "DinoMenu");
  EXPECT_EQ(j.text("/DinoMenu/Canvas/Description"), kFactCards[0]) << "a first launch opens on Anky";
  EXPECT_EQ(j.text("/DinoMenu/Canvas/HighScore"), "高分: 0");
  for (int i = 0; i < 7; ++i) j.click("/DinoMenu/Canvas/Selection/Next");
  EXPECT_TRUE(j.w.world.find("DinoMenu/Dinosaurs/Rex")->active_self());
  j.click("/DinoMenu/Canvas/Selection/Play");
  EXPECT_EQ(j.stored(), (Stored{{"Dino", 7}})) << "the choice is stored at once";
  EXPECT_EQ(j.w.active_scene(), "DinoMenu");
  ASSERT_TRUE(j.reach("SceneMenu"));

  EXPECT_EQ(j.text("/SceneMenu/Canvas/HighScore"), "高分: 0");
  EXPECT_EQ(j.text("/SceneMenu/Canvas/MapName"), "恐龙岛");
  for (int i = 0; i < 3; ++i) j.click("/SceneMenu/Canvas/Next");
  EXPECT_EQ(j.text("/SceneMenu/Canvas/MapName"), "雪原");
  j.click("/SceneMenu/Canvas/Play");
  EXPECT_EQ(j.stored(), (Stored{{"Dino", 7}, {"CurrentScene", 3}}));
  ASSERT_TRUE(j.reach("SnowScene"));
  EXPECT_EQ(j.player(), "Play/Dinosaurs/Rex");
  EXPECT_FALSE(j.w.world.find_with_tag("AdController")->transform().find("Loading")->game_object().active_self())
      << "the router's overlay went off with the new scene";
  EXPECT_EQ(j.routers(), 1u) << "the map's copy of the router left at once";

  j.tap(Key::RightShift);  // eating scores
  j.tap(Key::Escape);
  ASSERT_EQ(j.w.active_scene(), "MainMenu");
  EXPECT_EQ(j.stored(), (Stored{{"Dino", 7}, {"CurrentScene", 3}, {"BackToMenu", 99}}))
      << "the mark stays until the next start of the program";
  EXPECT_EQ(j.routers(), 1u);

  // The second visit opens on the species and the map played last, with the best score.
  j.click("/MainMenu/Canvas/Play");
  ASSERT_EQ(j.w.active_scene(), "DinoMenu");
  EXPECT_EQ(j.text("/DinoMenu/Canvas/Description"), kFactCards[7]);
  j.click("/DinoMenu/Canvas/Selection/Play");
  ASSERT_TRUE(j.reach("SceneMenu"));
  EXPECT_EQ(j.text("/SceneMenu/Canvas/HighScore"), "高分: " + std::to_string(ScoreController::kEatScore));
  EXPECT_EQ(j.text("/SceneMenu/Canvas/MapName"), "雪原");
  EXPECT_EQ(j.stored(), (Stored{{"Dino", 7}, {"CurrentScene", 3}, {"BackToMenu", 99}}));
}

// A new program whose last run came back from play: the first router deletes
// the mark at its creation, and Play on map 2 loads the desert.
TEST(Journey, TheNextStartDeletesTheMarkAndPlaysOn) {
  Journey j;
  j.w.prefs().set_int("Dino", 13);
  j.w.prefs().set_int("CurrentScene", 0);
  j.w.prefs().set_int("BackToMenu", 99);
  ASSERT_TRUE(j.w.world.scenes().load_scene_now("MainMenu"));
  EXPECT_EQ(j.stored(), (Stored{{"Dino", 13}, {"CurrentScene", 0}}));
  j.click("/MainMenu/Canvas/Play");
  j.click("/DinoMenu/Canvas/Selection/Play");
  ASSERT_TRUE(j.reach("SceneMenu"));
  j.click("/SceneMenu/Canvas/Next");
  j.click("/SceneMenu/Canvas/Next");
  j.click("/SceneMenu/Canvas/Play");
  ASSERT_TRUE(j.reach("DesertScene"));
  EXPECT_EQ(j.player(), "Play/Dinosaurs/Kent");
}

// Each side scene opens from its main-menu button and Escape leads back to
// the main menu, whose buttons work again.
TEST(Journey, EachSideSceneOpensFromTheMenuAndEscapeReturns) {
  struct Side {
    const char* button;
    const char* scene;
    const char* overlay;  // the scene's loading overlay
  };
  const Side sides[] = {
      {"Museum", "Museum", "Museum/Loading"},       {"Safari", "SafariScene", "Safari/Loading"},
      {"DinoPaint", "DinoPaint", "DinoPaint/Loading"}, {"Store", "Store", "Store/Loading"},
      {"MoreGames", "MoreGames", nullptr},  // the page has none: the router's overlay serves
  };
  Journey j;
  ASSERT_TRUE(j.w.world.scenes().load_scene_now("MainMenu"));
  for (const Side& side : sides) {
    SCOPED_TRACE(side.scene);
    j.click(std::string("/MainMenu/Canvas/") + side.button);
    ASSERT_TRUE(j.reach(side.scene));
    if (side.overlay) {
      engine::GameObject* loading = engine::find_object_at(j.w.world, std::string("/") + side.overlay);
      ASSERT_NE(loading, nullptr);
      EXPECT_FALSE(loading->active_self()) << "the overlay goes off once the scene stands";
    }
    EXPECT_EQ(j.routers(), 1u) << "the scene's copy of the router left";
    EXPECT_EQ(j.w.world.find_objects_of_type<QXADManager>(true).size(), 1u) << "and the bridge's copy";
    j.tap(Key::Escape);
    ASSERT_TRUE(j.reach("MainMenu"));
    EXPECT_FALSE(j.w.world.quit_requested());
  }
  j.click("/MainMenu/Canvas/Play");
  EXPECT_EQ(j.w.active_scene(), "DinoMenu");
}

// Escape in each scene; the router answers it too, and in the main menu the
// quit wins over its load.
TEST(Journey, EscapeInEachScene) {
  struct Case {
    const char* scene;
    const char* after;  // the active scene after Escape
    bool quits;
    bool marks;  // "BackToMenu" stored
  };
  const Case cases[] = {
      {"MainMenu", "MainMenu", true, false},
      {"DinoMenu", "MainMenu", false, false},
      {"SceneMenu", "MainMenu", false, false},
      {"DinoIsland", "MainMenu", false, true},
      {"Museum", "MainMenu", false, false},
      {"SafariScene", "MainMenu", false, true},  // the walk is the play scene's: its Escape marks the return
      {"DinoPaint", "MainMenu", false, false},
      {"Store", "MainMenu", false, false},      // the router's Escape
      {"MoreGames", "MainMenu", false, false},  // the router's Escape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Journey j;
    // A router from an earlier scene, as when the game was started in the main menu.
    j.w.make("AdController", nullptr, "AdController").add_component<AdControllerScene>();
    j.w.create();
    ASSERT_TRUE(j.w.world.scenes().load_scene_now(c.scene));
    const int handle = j.w.world.scenes().active_scene().handle;
    j.w.frame();
    j.w.input->tap(j.w.next(), Key::Escape);
    j.w.frame();
    EXPECT_EQ(j.w.world.quit_requested(), c.quits);
    EXPECT_EQ(j.w.active_scene(), c.after);
    EXPECT_EQ(j.w.world.scenes().active_scene().handle == handle, c.quits) << "a quitting frame loads nothing";
    EXPECT_EQ(j.w.prefs().has_key("BackToMenu"), c.marks);
  }
}

// Every scene a game can be started from or pass through holds the router,
// tagged so the map selection and the play scene find it.
TEST(Journey, EveryMenuAndMapHoldsTheRouter) {
  std::vector<std::string> scenes{"MainMenu", "DinoMenu", "SceneMenu", "Museum", "SafariScene", "DinoPaint",
                                  "Store", "MoreGames"};
  for (auto m : kMapNames) scenes.emplace_back(m);
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    Journey j;
    ASSERT_TRUE(j.w.world.scenes().load_scene_now(scene));
    engine::GameObject* router = j.w.world.find_with_tag("AdController");
    ASSERT_NE(router, nullptr);
    EXPECT_NE(router->get_component<AdControllerScene>(), nullptr);
    EXPECT_EQ(router->transform().parent(), nullptr) << "a root, so it is kept across loads on its own";
  }
}

// Started in the species or the map selection, a game reaches its map too.
TEST(Journey, AGameStartedInEitherSelectionReachesItsMap) {
  for (const char* start : {"DinoMenu", "SceneMenu"}) {
    SCOPED_TRACE(start);
    Journey j;
    ASSERT_TRUE(j.w.world.scenes().load_scene_now(start));
    if (std::string(start) == "DinoMenu") {
      j.click("/DinoMenu/Canvas/Selection/Prev");
      j.click("/DinoMenu/Canvas/Selection/Play");
      ASSERT_TRUE(j.reach("SceneMenu"));
    }
    j.click("/SceneMenu/Canvas/Prev");
    j.click("/SceneMenu/Canvas/Play");
    ASSERT_TRUE(j.reach("LargeWorldMain"));
    EXPECT_EQ(j.player(), std::string("Play/Dinosaurs/") + (std::string(start) == "DinoMenu" ? "Bary" : "Anky"));
  }
}

// The species selection's models are the species' player rigs, one per slot
// in roster order, their play switched off.
TEST(Journey, TheSpeciesSelectionShowsEachSpeciesRig) {
  Journey j;
  ASSERT_TRUE(j.w.world.scenes().load_scene_now("DinoMenu"));
  auto* menu = j.w.world.find_object_of_type<DinoMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Dinosaurs.size(), static_cast<std::size_t>(kRosterSize));
  for (int slot = 0; slot < kRosterSize; ++slot) {
    const SpeciesRow& row = kRoster[static_cast<std::size_t>(slot)];
    SCOPED_TRACE(row.word);
    engine::GameObject& model = *menu->Dinosaurs[static_cast<std::size_t>(slot)];
    EXPECT_EQ(model.name(), row.word);
    EXPECT_EQ(model.active_self(), slot == 0);
    const engine::Component* controller = model.get_component(row.controller);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->enabled());
    EXPECT_NE(model.tag(), "Player");
  }
}

}  // namespace
}  // namespace talonfell
