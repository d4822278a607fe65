// The side scenes' controllers: the museum's skin and bones and its spoken
// description, Escape in the museum and the safari, the store's detail view
// and its previews, the more-games page's buttons (the badge, the game
// pages through the device, the developer's app-store page logged).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/frontend/side_scenes.h"
#include "game/publisher/level_routers.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::GameObject;
using testing::FrontWorld;

// The references are set before w.create(), because the museum does its setup at creation and
// needs them by then. Loading is left on, so a test can see creation switch it off.
struct MuseumRig {
  explicit MuseumRig(FrontWorld& w) {
    GameObject& root = w.make("Museum");
    skin = &w.make("Skin", &root);
    bones = &w.make("Bones", &root);
    // Exactly one of the two models is on at the start. The toggle test counts on that: one toggle
    // swaps skin for bones and a second swaps them back.
    bones->set_active(false);
    loading = &w.make("Loading", &root);
    audio = &root.add_component<engine::AudioSource>();
    // With automatic play off, play_count holds only the plays the museum asked for.
    audio->play_on_awake = false;
    museum = &root.add_component<Museum>();
    museum->SkinModel = skin;
    museum->BonesModel = bones;
    museum->Loading = loading;
    museum->FossilDescriptionAudio.name = "DinoMenu_Rex_Facts";
    w.create();
  }
  Museum* museum;
  GameObject *skin, *bones, *loading;
  engine::AudioSource* audio;
};

TEST(Museum, ToggleSkinBonesTwiceReturnsToTheStartingModel) {
  FrontWorld w(FrontWorld::Content::shipped);
  MuseumRig m(w);
  EXPECT_FALSE(m.loading->active_self()) << "the overlay goes off at creation";
  m.museum->ToggleSkinBones();
  EXPECT_FALSE(m.skin->active_self());
  EXPECT_TRUE(m.bones->active_self());
  m.museum->ToggleSkinBones();
  EXPECT_TRUE(m.skin->active_self());
  EXPECT_FALSE(m.bones->active_self());
}

TEST(Museum, TheDescriptionRestartsOnTheOwnSource) {
  FrontWorld w(FrontWorld::Content::shipped);
  MuseumRig m(w);
  m.museum->PlayFossilDescriptionAudio();
  w.frame();
  m.museum->PlayFossilDescriptionAudio();
  // The second press comes one frame after the first, and the count of 2 shows that it starts the
  // clip again instead of being ignored.
  EXPECT_EQ(m.audio->play_count("DinoMenu_Rex_Facts"), 2u);
  // The rig never assigns source, so the museum has to find the AudioSource on its own object.
  EXPECT_EQ(m.museum->source.get(), m.audio);
  EXPECT_TRUE(m.audio->is_playing());
}

// Escape in the museum and in the safari: the overlay on, then the main menu.
TEST(SideScenes, EscapeInTheMuseumAndTheSafariLeadsToTheMainMenu) {
  for (bool museum : {true, false}) {
    SCOPED_TRACE(museum ? "Museum" : "SafariScene");
    FrontWorld w;
    // Starting in a scene other than MainMenu makes the later change of the active scene visible.
    ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
    GameObject& root = w.make("Scene");
    GameObject& loading = w.make("Loading", &root);
    if (museum) root.add_component<Museum>().Loading = &loading;
    else root.add_component<SafariSceneController>().Loading = &loading;
    w.create();
    EXPECT_FALSE(loading.active_self());
    // One frame without a key first: the controller must stay in the scene until Escape arrives.
    w.frame();
    EXPECT_EQ(w.active_scene(), "DinoMenu");
    w.input->tap(w.next(), engine::Key::Escape);
    w.frame();
    EXPECT_EQ(w.active_scene(), "MainMenu");
  }
}

// The rig starts in the store's home state, with the list and Close on and the detail view and
// Back off. It has three items but only two drivers, so an item's number cannot simply serve as a
// driver's index.
struct StoreRig {
  explicit StoreRig(FrontWorld& w) {
    GameObject& root = w.make("Store");
    list = &w.make("List", &root);
    detail = &w.make("Detail", &root);
    detail->set_active(false);
    close = &w.make("Close", &root);
    back = &w.make("Back", &root);
    back->set_active(false);
    // The drivers are made active, so finding them off after w.create() proves that the store hid
    // them.
    for (const char* d : {"Jeep", "Boat"}) drivers.push_back(&w.make(d, &root));
    store = &root.add_component<Store>();
    store->ItemListScreen = list;
    store->ItemDescriptionScreen = detail;
    store->CloseButton = close;
    store->BackButton = back;
    for (GameObject* d : drivers) store->Drivers.emplace_back(d);
    // The three lists are parallel: one item number picks the same position in each. The distinct
    // letters show which list a label was filled from.
    store->ItemTitles = {"T0", "T1", "T2"};
    store->ItemDescriptions = {"D0", "D1", "D2"};
    store->ItemNotes = {"N0", "N1", "N2"};
    store->ItemTitle = &w.make("Title", detail).add_component<engine::Text>();
    store->ItemDescription = &w.make("Description", detail).add_component<engine::Text>();
    store->ItemNote = &w.make("Note", detail).add_component<engine::Text>();
    w.create();
  }
  // Joining the labels lets one comparison cover all three; item 2 must read "T2/D2/N2", and a
  // label fed from the wrong list or position would change the string.
  std::string texts() const {
    return store->ItemTitle->text() + "/" + store->ItemDescription->text() + "/" + store->ItemNote->text();
  }
  bool any_driver() const {
    for (GameObject* d : drivers)
      if (d->active_self()) return true;
    return false;
  }
  Store* store;
  GameObject *list, *detail, *close, *back;
  std::vector<GameObject*> drivers;
};

TEST(Store, PreviewShowsTheItemAndOnlyItem0ShowsTheFirstDriver) {
  FrontWorld w;
  StoreRig s(w);
  EXPECT_FALSE(s.any_driver()) << "hidden at creation";
  s.store->PreviewItem(2);
  EXPECT_EQ(s.texts(), "T2/D2/N2");
  EXPECT_EQ(s.store->SelectedItem, 2);
  EXPECT_FALSE(s.any_driver());
  EXPECT_TRUE(s.detail->active_self());
  EXPECT_FALSE(s.list->active_self());
  EXPECT_TRUE(s.back->active_self());
  EXPECT_FALSE(s.close->active_self());
  // Going home between the previews resets the view, so the checks after item 0 don't pass on what
  // item 2 left behind. Item 0 comes last because it turns a driver on, which gives the final
  // return home something to hide.
  s.store->BackToStoreHome();
  s.store->PreviewItem(0);
  EXPECT_EQ(s.texts(), "T0/D0/N0");
  EXPECT_TRUE(s.drivers[0]->active_self());
  EXPECT_FALSE(s.drivers[1]->active_self());
  s.store->BackToStoreHome();
  EXPECT_FALSE(s.any_driver());
  EXPECT_TRUE(s.list->active_self());
  EXPECT_FALSE(s.detail->active_self());
  EXPECT_TRUE(s.close->active_self());
  EXPECT_FALSE(s.back->active_self());
}

// An item the lists do not hold (a button's argument from the scene data)
// opens the detail view with the texts as they were, warned.
TEST(Store, AnItemOutsideTheListsKeepsTheTexts) {
  FrontWorld w;
  StoreRig s(w);
  // A valid preview first gives the labels known texts; finding T1/D1/N1 after item 7 shows that
  // nothing was overwritten or cleared.
  s.store->PreviewItem(1);
  engine::ScopedLogCapture log;
  s.store->PreviewItem(7);
  EXPECT_EQ(s.texts(), "T1/D1/N1");
  // Three warnings match the three text lists, none of which reaches item 7.
  EXPECT_EQ(log.count_containing("Store: item 7 has no entry"), 3);
  EXPECT_TRUE(s.detail->active_self());
}

TEST(Store, ListsOfUnequalLengthAreRefusedWhenTheSceneLoads) {
  FrontWorld w;
  // Titles and notes hold two entries and descriptions one, so the single error must name the
  // descriptions.
  w.write("scenes/Bad.json", R"({"objects": [{"name": "Store", "components": [{"type": "Store",
      "ItemTitles": ["a", "b"], "ItemDescriptions": ["a"], "ItemNotes": ["a", "b"]}]}]})");
  std::vector<engine::ContentError> errors;
  EXPECT_FALSE(w.world.scenes().load_scene_now("Bad", &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "Store.ItemDescriptions");
}

// Page opens are recorded here instead of starting a browser. The spawner captures this rig's
// address, so the rig must stay where it was built and outlive any page open.
struct MoreGamesRig {
  explicit MoreGamesRig(FrontWorld& w, bool with_router) {
    w.world.service<engine::Device>().set_headless(false);
    w.world.service<engine::Device>().set_spawner([this](const std::vector<std::string>& argv) {
      // The last argument is the page's address, which a test compares with the setting; returning
      // true reports a successful start.
      opened.push_back(argv.back());
      return true;
    });
    if (with_router) {
      // The helper's AdController is never assigned by the rig, so this object must exist before
      // w.create() for the helper to find it.
      GameObject& r = w.make("AdController", nullptr, "AdController");
      GameObject& overlay = w.make("Loading", &r);
      router = &r.add_component<AdControllerScene>();
      router->LoadingImage = &overlay;
    }
    GameObject& root = w.make("MoreGames");
    helper = &root.add_component<MoreGamesHelper>();
    helper->GooglePlayIcon.name = "rounded";
    for (int i = 0; i < 3; ++i) {
      buttons.push_back(&w.make("Game" + std::to_string(i), &root).add_component<engine::Image>());
      helper->GameButtons.emplace_back(buttons.back());
    }
    w.create();
  }
  MoreGamesHelper* helper;
  // Stays null when the rig is built without a router, so tests check with_router before using it.
  AdControllerScene* router = nullptr;
  std::vector<engine::Image*> buttons;
  std::vector<std::string> opened;
};

TEST(MoreGames, EveryButtonShowsTheBadgeAndTheRouterIsFound) {
  FrontWorld w(FrontWorld::Content::shipped);
  MoreGamesRig m(w, true);
  for (engine::Image* b : m.buttons) EXPECT_EQ(b->sprite.name, "rounded");
  EXPECT_EQ(m.helper->AdController.get(), m.router);
}

// The three game pages are http(s) addresses from the settings, opened in
// the browser; the developer's app-store page cannot open on a desktop and is
// logged instead.
TEST(MoreGames, TheGamePagesOpenAndTheAppStorePageIsLogged) {
  FrontWorld w(FrontWorld::Content::shipped);
  MoreGamesRig m(w, true);
  m.helper->ClickGame1();
  m.helper->ClickGame2();
  m.helper->ClickGame3();
  ASSERT_EQ(m.opened.size(), 3u);
  // Buttons count from 1 and settings from 0, so ClickGame1 must open kGameSettings[0]. A missing
  // setting reads as "?", which would not match a real address.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(m.opened[i], engine::settings::get_string(MoreGamesHelper::kGameSettings[i], "?"));
  engine::ScopedLogCapture log;
  m.helper->EvenMoreGames();
  // Still three: the app-store page never reached the spawner.
  EXPECT_EQ(m.opened.size(), 3u);
  EXPECT_EQ(log.count_containing("MoreGamesHelper: the developer page \"market://"), 1);
}

TEST(MoreGames, BackToMenuShowsTheRoutersOverlayThenLoadsTheMenu) {
  for (bool with_router : {true, false}) {
    SCOPED_TRACE(with_router ? "with the router" : "without one");
    FrontWorld w;
    ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
    MoreGamesRig m(w, with_router);
    m.helper->BackToMenu();
    // The overlay is checked before the next frame because BackToMenu turns it on during the call,
    // while the scene change is checked after the frame. Without a router there is no overlay to
    // check, yet the menu must still load.
    if (with_router) {
      EXPECT_TRUE(m.router->LoadingImage->active_self());
    }
    w.frame();
    EXPECT_EQ(w.active_scene(), "MainMenu");
  }
}

}  // namespace
}  // namespace talonfell
