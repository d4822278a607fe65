/*
 * Runs the scenes beside the game: a model viewer with a spoken text, a walk, an item catalogue
 * and a page of outside links. Each component works on objects wired in by the scene and leaves by
 * asking the scene manager for the main menu, in most paths after turning a loading overlay on.
 * The catalogue switches between a list and a detail view by toggling objects, and the two
 * directions have to mirror each other. The links page takes its addresses from settings, which
 * are declared with validators and tested again when a button is pressed.
 */
#include "game/frontend/side_scenes.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_manager.h"
#include "game/play/play_links.h"
#include "game/play/scene_flow.h"
#include "game/publisher/level_routers.h"

namespace talonfell {

namespace {

bool escape_down(engine::World& w) { return w.service<engine::Input>().get_key_down(engine::Key::Escape); }

void set_active(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->set_active(on);  // cosmetic: a missing overlay or screen costs only itself
}

// Copies one entry of a per-item list into a label. The range is tested before the label, so a
// list that is too short is warned about even when no label is set. With 3 entries, indexes 0 to 2
// are shown, while 3 or -1 only warns.
void show(const engine::Ref<engine::Text>& text, const std::vector<std::string>& list, std::int32_t index,
          std::string_view list_name) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    engine::log::warning("Store: item ", index, " has no entry in ", list_name, " (", list.size(),
                         " entries); its text stays");
    return;
  }
  if (text) text->set_text(list[static_cast<std::size_t>(index)]);
}

}  // namespace

// --- Museum -------------------------------------------------------------------------------

void Museum::reflect(engine::TypeBuilder<Museum>& t) {
  t.field("SkinModel", &Museum::SkinModel);
  t.field("BonesModel", &Museum::BonesModel);
  t.field("FossilDescriptionAudio", &Museum::FossilDescriptionAudio);
  t.field("source", &Museum::source);
  t.field("Loading", &Museum::Loading);
  t.method("ToggleSkinBones", &Museum::ToggleSkinBones);
  t.method("PlayFossilDescriptionAudio", &Museum::PlayFossilDescriptionAudio);
  t.method("LoadMainScene", &Museum::LoadMainScene);
}

void Museum::awake() { set_active(Loading, false); }

void Museum::update() {
  if (escape_down(world())) LoadMainScene();
}

void Museum::ToggleSkinBones() {
  // Read once before either model changes, since the bones take the skin's old state and the skin
  // its opposite; reading it again after the first switch would give both the same state. A skin
  // that is on itself but sits under an inactive parent counts as hidden.
  const bool skin_shown = SkinModel && SkinModel->active_in_hierarchy();
  set_active(SkinModel, !skin_shown);
  set_active(BonesModel, skin_shown);
}

void Museum::PlayFossilDescriptionAudio() {
  // The object that carries this component needs an AudioSource of its own, because the result is
  // used directly. A press during playback ends that playback before the clip is assigned and
  // started again.
  source = game_object().get_component<engine::AudioSource>();
  source->stop();
  source->clip = FossilDescriptionAudio;
  source->play();
}

void Museum::LoadMainScene() {
  // Turned on ahead of the load request, so the overlay is already active whenever the scene
  // change takes place.
  set_active(Loading, true);
  world().scenes().load_scene(scene_names::kMainMenu);
}

// --- SafariSceneController ------------------------------------------------------------------

void SafariSceneController::reflect(engine::TypeBuilder<SafariSceneController>& t) {
  t.field("Loading", &SafariSceneController::Loading);
  t.method("LoadMainMenu", &SafariSceneController::LoadMainMenu);
}

void SafariSceneController::awake() { set_active(Loading, false); }

void SafariSceneController::update() {
  if (escape_down(world())) LoadMainMenu();
}

void SafariSceneController::LoadMainMenu() {
  set_active(Loading, true);
  world().scenes().load_scene(scene_names::kMainMenu);
}

// --- Store ----------------------------------------------------------------------------------

void Store::reflect(engine::TypeBuilder<Store>& t) {
  t.field("ItemListScreen", &Store::ItemListScreen);
  t.field("ItemDescriptionScreen", &Store::ItemDescriptionScreen);
  t.field("CloseButton", &Store::CloseButton);
  t.field("BackButton", &Store::BackButton);
  t.field("Drivers", &Store::Drivers);
  t.field("ItemTitles", &Store::ItemTitles);
  t.field("ItemDescriptions", &Store::ItemDescriptions);
  t.field("ItemNotes", &Store::ItemNotes);
  t.field("ItemTitle", &Store::ItemTitle);
  t.field("ItemDescription", &Store::ItemDescription);
  t.field("ItemNote", &Store::ItemNote);
  t.field("SelectedItem", &Store::SelectedItem);
  t.field("Loading", &Store::Loading);
  t.method("HideDrivers", &Store::HideDrivers);
  t.method("PreviewItem", &Store::PreviewItem);
  t.method("BackToStoreHome", &Store::BackToStoreHome);
  t.method("BackToMenu", &Store::BackToMenu);
  t.method("LoadMainMenu", &Store::LoadMainMenu);
  // Every item the list offers has its three texts.
  t.check([](const Store& s, std::vector<engine::FieldFault>& out) {
    // The number of titles is the measure for both other lists. With 5 titles and 4 descriptions
    // the fault reads "holds 4 texts for 5 titles". The two tests are independent, so one store
    // can report both lists.
    if (s.ItemDescriptions.size() != s.ItemTitles.size())
      out.push_back({"ItemDescriptions", "holds " + std::to_string(s.ItemDescriptions.size()) + " texts for " +
                                             std::to_string(s.ItemTitles.size()) + " titles"});
    if (s.ItemNotes.size() != s.ItemTitles.size())
      out.push_back({"ItemNotes", "holds " + std::to_string(s.ItemNotes.size()) + " texts for " +
                                      std::to_string(s.ItemTitles.size()) + " titles"});
  });
}

void Store::awake() {
  HideDrivers();
  set_active(Loading, false);
}

void Store::HideDrivers() {
  for (const auto& d : Drivers) set_active(d, false);
}

void Store::PreviewItem(std::int32_t index) {
  // Stored as given, without a range test; each list is tested on its own in show, so one short
  // list does not keep the other texts from changing.
  SelectedItem = index;
  set_active(ItemDescriptionScreen, true);
  set_active(ItemListScreen, false);
  // Nothing in this method turns a preview off. That happens in BackToStoreHome, so the way from
  // item 0 to another item has to lead through the list, or the first preview stays visible beside
  // the new texts.
  if (index == 0 && !Drivers.empty()) set_active(Drivers.front(), true);
  show(ItemTitle, ItemTitles, index, "ItemTitles");
  show(ItemDescription, ItemDescriptions, index, "ItemDescriptions");
  show(ItemNote, ItemNotes, index, "ItemNotes");
  set_active(BackButton, true);
  set_active(CloseButton, false);
}

void Store::BackToStoreHome() {
  set_active(ItemDescriptionScreen, false);
  set_active(ItemListScreen, true);
  // Hides all previews, whichever item was open, so this needs no look at SelectedItem.
  HideDrivers();
  set_active(BackButton, false);
  set_active(CloseButton, true);
}

void Store::BackToMenu() {
  set_active(Loading, true);
  world().scenes().load_scene(scene_names::kMainMenu);
}

void Store::LoadMainMenu() { world().scenes().load_scene(scene_names::kMainMenu); }

// --- MoreGamesHelper --------------------------------------------------------------------------

void MoreGamesHelper::declare_settings() {
  for (std::string_view key : kGameSettings)
    engine::settings::declare(std::string(key), "an http or https address", [](const nlohmann::json& v) {
      // The type test must come first: get<std::string> throws on a JSON value that is not a
      // string, and the short circuit turns such a value into a plain rejection.
      return v.is_string() && engine::Device::url_allowed(v.get<std::string>());
    });
  // Looser than the rule for the game pages, because this address may use an app-store scheme that
  // url_allowed turns down. EvenMoreGames makes that distinction when the button is pressed.
  engine::settings::declare(std::string(kDeveloperSetting), "an address without spaces", [](const nlohmann::json& v) {
    if (!v.is_string() || v.get<std::string>().empty()) return false;
    // The bytes are read as unsigned so that UTF-8 text passes: 0xC3 stays 195, whereas as a
    // signed char it would be negative and fail the test below. A tab (0x09), a space (0x20) and
    // DEL (0x7F) are rejected.
    for (unsigned char c : v.get<std::string>())
      if (c <= 0x20 || c == 0x7F) return false;
    return true;
  });
}

void MoreGamesHelper::reflect(engine::TypeBuilder<MoreGamesHelper>& t) {
  t.field("GooglePlayIcon", &MoreGamesHelper::GooglePlayIcon);
  t.field("iTunesIcon", &MoreGamesHelper::iTunesIcon);
  t.field("AdController", &MoreGamesHelper::AdController);
  t.field("GameButtons", &MoreGamesHelper::GameButtons);
  t.method("BackToMenu", &MoreGamesHelper::BackToMenu);
  t.method("ClickGame1", &MoreGamesHelper::ClickGame1);
  t.method("ClickGame2", &MoreGamesHelper::ClickGame2);
  t.method("ClickGame3", &MoreGamesHelper::ClickGame3);
  t.method("EvenMoreGames", &MoreGamesHelper::EvenMoreGames);
}

void MoreGamesHelper::awake() {
  for (const auto& image : GameButtons)
    if (image) image->sprite = GooglePlayIcon;
  // May find no router, which is why BackToMenu tests the reference before using it.
  AdController = play::component_with_tag<AdControllerScene>(world(), "AdController");
}

void MoreGamesHelper::BackToMenu() {
  if (AdController) AdController->SetLoading();
  world().scenes().load_scene(scene_names::kMainMenu);
}

void MoreGamesHelper::open_game(int index) {
  // The index is not tested, so it has to be 0, 1 or 2; the three click methods pass constants. A
  // further game needs both a new key in kGameSettings and a method of its own.
  const std::string_view key = kGameSettings[index];
  const std::string url = engine::settings::get_string(key, "");
  if (url.empty()) {
    engine::log::warning("MoreGamesHelper: no address in the setting ", key, "; nothing opened");
    return;
  }
  world().service<engine::Device>().open_url(url);  // refuses anything but http(s), logged
}

void MoreGamesHelper::ClickGame1() { open_game(0); }
void MoreGamesHelper::ClickGame2() { open_game(1); }
void MoreGamesHelper::ClickGame3() { open_game(2); }

void MoreGamesHelper::EvenMoreGames() {
  const std::string url = engine::settings::get_string(kDeveloperSetting, "");
  if (url.empty()) {
    engine::log::warning("MoreGamesHelper: no address in the setting ", kDeveloperSetting, "; nothing opened");
    return;
  }
  // Tested here although open_url refuses such addresses too, so that an expected app-store
  // address gets an explanatory info line instead of counting as a refused one.
  if (!engine::Device::url_allowed(url)) {
    engine::log::info("MoreGamesHelper: the developer page \"", url, "\" opens in the app store, which this device "
                      "does not have; not opened");
    return;
  }
  world().service<engine::Device>().open_url(url);
}

}  // namespace talonfell
