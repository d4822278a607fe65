// The main menu: the screen kept awake, each button's scene (the side scenes
// this build lacks are refused and the menu stays usable), Escape quitting
// ahead of the router's load, and the social pages opened only as http(s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"
#include "game/frontend/menu.h"
#include "game/publisher/level_routers.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using testing::FrontWorld;

struct MainMenu {
  explicit MainMenu(FrontWorld& w) {
    engine::GameObject& root = w.make("MainMenu");
    loading = &w.make("Loading", &root);
    loading->set_active(false);
    menu = &root.add_component<Menu>();
    menu->Loading = loading;
  }
  /// Calls a method by the name the scene's buttons bind.
  void call(const std::string& method) const { menu->type_info()->method(method)->call(*menu, {}); }

  Menu* menu;
  engine::GameObject* loading;
};

TEST(MainMenu, TheScreenNeverSleepsFromItsCreation) {
  FrontWorld w;
  ASSERT_EQ(engine::Screen::of(w.world).sleep_timeout, engine::Screen::system_setting);
  MainMenu m(w);
  w.create();
  EXPECT_EQ(engine::Screen::of(w.world).sleep_timeout, engine::Screen::never_sleep);
}

struct Button {
  const char* method;
  const char* scene;
  bool in_build;  // the stand-in content holds the scene
};

// Each button: the overlay, then its scene. The side scenes are not in the
// build yet: the request is refused with a log line, the overlay goes off
// again, and the menu goes on.
TEST(MainMenu, EachButtonLoadsItsSceneOrIsRefused) {
  const Button buttons[] = {
      {"LoadDinoMenu", "DinoMenu", true},  {"LoadMainMenu", "MainMenu", true},
      {"LoadMuseum", "Museum", false},     {"LoadSafari", "SafariScene", false},
      {"LoadDinoPaint", "DinoPaint", false}, {"LoadStore", "Store", false},
      {"MoreGames", "MoreGames", false},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.method);
    engine::ScopedLogCapture log;
    FrontWorld w;
    ASSERT_TRUE(w.world.scenes().load_scene_now("MainMenu"));
    const int menu_handle = w.world.scenes().active_scene().handle;
    MainMenu m(w);
    w.create();
    m.call(b.method);
    EXPECT_EQ(m.loading->active_self(), b.in_build);
    w.frame();
    if (b.in_build) {
      EXPECT_EQ(w.active_scene(), b.scene);
      EXPECT_NE(w.world.scenes().active_scene().handle, menu_handle);
    } else {
      EXPECT_EQ(w.world.scenes().active_scene().handle, menu_handle);
      EXPECT_EQ(log.count_containing(std::string("Menu: \"") + b.scene + "\" is not in this build"), 1);
    }
  }
}

TEST(MainMenu, ASideSceneLoadsOnceTheBuildHasIt) {
  FrontWorld w;
  w.write("scenes/Museum.json", R"({"objects": [{"name": "InMuseum"}]})");
  MainMenu m(w);
  w.create();
  m.call("LoadMuseum");
  w.frame();
  EXPECT_EQ(w.active_scene(), "Museum");
}

// Escape in the main menu quits; the router answers the same Escape with a
// load of the main menu, and quitting wins: no scene is built in the last frame.
TEST(MainMenu, EscapeQuitsAheadOfTheRoutersLoad) {
  for (bool with_router : {false, true}) {
    SCOPED_TRACE(with_router ? "with the router" : "alone");
    FrontWorld w;
    ASSERT_TRUE(w.world.scenes().load_scene_now("MainMenu"));
    const int handle = w.world.scenes().active_scene().handle;
    MainMenu m(w);
    if (with_router) w.make("AdController", nullptr, "AdController").add_component<AdControllerScene>();
    w.create();
    w.frame();
    EXPECT_FALSE(w.world.quit_requested());
    w.input->tap(w.next(), engine::Key::Escape);
    w.frame();
    EXPECT_TRUE(w.world.quit_requested());
    EXPECT_EQ(w.world.scenes().active_scene().handle, handle);
  }
}

TEST(MainMenu, SocialPagesOpenOnlyAsWebAddresses) {
  struct Case {
    const char* name;
    const char* settings;  // the "frontend" section
    std::vector<std::string> opened;
    const char* logged;
  };
  const Case cases[] = {
      {"both set", R"({"twitter_page": "https://example.com/follow", "facebook_page": "http://example.org/page"})",
       {"https://example.com/follow", "http://example.org/page"}, nullptr},
      {"another scheme is refused", R"({"twitter_page": "javascript:open", "facebook_page": "file:///etc/passwd"})",
       {}, "open url refused"},
      {"unset", R"({})", {}, "no address in the setting frontend.twitter_page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    FrontWorld w;
    w.write("settings.json", std::string(R"({"frontend": )") + c.settings + "}");
    std::vector<std::string> opened;
    auto& device = w.world.service<engine::Device>();
    device.set_headless(false);
    device.set_spawner([&](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    MainMenu m(w);
    w.create();
    m.call("TwitterFollow");
    m.call("TwitterFacebook");
    EXPECT_EQ(opened, c.opened);
    if (c.logged) {
      EXPECT_GE(log.count_containing(c.logged), 1);
    }
  }
}

TEST(MainMenu, TheContentCheckNamesAnAddressTheMenuWouldRefuse) {
  FrontWorld w;
  w.write("settings.json", R"({"frontend": {"twitter_page": "ftp://example.com", "facebook_page": "https://example.com"}})");
  std::vector<engine::ContentError> faults;
  engine::settings::check(faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].to_string(), "settings.json: frontend: twitter_page: expected an http or https address");
}

}  // namespace
}  // namespace talonfell
