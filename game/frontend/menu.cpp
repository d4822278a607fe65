/*
 * Connects the main menu's buttons to scene loads and web pages. The scene buttons all go through
 * load, which raises the overlay, asks for the scene and lowers the overlay again on a refusal.
 * The page buttons go through open_page, which looks up the address in the settings and hands it
 * to the device.
 */
#include "game/frontend/menu.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/screen.h"
#include "game/play/scene_flow.h"
#include "game/publisher/level_routers.h"

namespace talonfell {

// The addresses are checked as the device will open them, so --check-content
// names a page the menu would refuse.
void Menu::declare_settings() {
  for (std::string_view key : {Menu::kTwitterSetting, Menu::kFacebookSetting})
    engine::settings::declare(std::string(key), "an http or https address",
                              [](const nlohmann::json& v) {
                                // The type test must come first: get<std::string> throws on a JSON
                                // value that is not a string, and && skips it in that case.
                                return v.is_string() && engine::Device::url_allowed(v.get<std::string>());
                              });
}

void Menu::reflect(engine::TypeBuilder<Menu>& t) {
  t.field("Loading", &Menu::Loading);
  t.field("AdController", &Menu::AdController);
  t.method("ChangeLoading", &Menu::ChangeLoading);
  t.method("LoadDinoMenu", &Menu::LoadDinoMenu);
  t.method("LoadMuseum", &Menu::LoadMuseum);
  t.method("LoadSafari", &Menu::LoadSafari);
  t.method("LoadDinoPaint", &Menu::LoadDinoPaint);
  t.method("LoadMainMenu", &Menu::LoadMainMenu);
  t.method("LoadStore", &Menu::LoadStore);
  t.method("MoreGames", &Menu::MoreGames);
  t.method("TwitterFollow", &Menu::TwitterFollow);
  t.method("TwitterFacebook", &Menu::TwitterFacebook);
}

void Menu::awake() { engine::Screen::of(world()).sleep_timeout = engine::Screen::never_sleep; }

void Menu::update() {
  if (world().service<engine::Input>().get_key_down(engine::Key::Escape)) world().service<engine::Device>().quit();
}

void Menu::ChangeLoading() {
  if (Loading) Loading->set_active(true);  // cosmetic: a missing overlay does not stop the load
}

void Menu::load(std::string_view scene) {
  ChangeLoading();
  // On success the overlay stays on until the scene is replaced. Only a refused load reaches the
  // warning and the lines that clear the overlay.
  if (world().scenes().load_scene(scene)) return;
  engine::log::warning("Menu: \"", scene, "\" is not in this build; staying in the main menu");
  if (Loading) Loading->set_active(false);
}

void Menu::LoadDinoMenu() { load(scene_names::kDinoMenu); }
void Menu::LoadMuseum() { load(scene_names::kMuseum); }
void Menu::LoadSafari() { load(scene_names::kSafari); }
void Menu::LoadDinoPaint() { load(scene_names::kDinoPaint); }
void Menu::LoadMainMenu() { load(scene_names::kMainMenu); }
void Menu::LoadStore() { load(scene_names::kStore); }
void Menu::MoreGames() { load(scene_names::kMoreGames); }

void Menu::open_page(std::string_view setting) {
  const std::string url = engine::settings::get_string(setting, "");
  // A setting that is absent yields the empty default and ends here, so the device is never asked
  // to open an empty address.
  if (url.empty()) {
    engine::log::warning("Menu: no address in the setting ", setting, "; nothing opened");
    return;
  }
  world().service<engine::Device>().open_url(url);  // refuses anything but http(s), logged
}

// The page buttons leave the overlay alone: no scene is loaded, and nothing on this path would
// switch it off again.
void Menu::TwitterFollow() { open_page(kTwitterSetting); }
void Menu::TwitterFacebook() { open_page(kFacebookSetting); }

}  // namespace talonfell
