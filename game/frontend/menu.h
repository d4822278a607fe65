#pragma once
// The main menu hub ("MainMenu"): its buttons load the species selection and
// the side scenes, open the maker's social pages, and Escape (the back key)
// quits. At its creation the screen stops sleeping for the rest of the run.
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace talonfell {

class AdControllerScene;

class Menu : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::Ref<engine::GameObject> Loading;         // scene: the overlay shown before every load the menu starts
  engine::Ref<AdControllerScene> AdController;     // scene: the router; read by nothing

  /// The settings holding the two social pages' addresses (http or https).
  static constexpr std::string_view kTwitterSetting = "frontend.twitter_page";
  static constexpr std::string_view kFacebookSetting = "frontend.facebook_page";
  /// Declares both for --check-content (register_game calls it).
  static void declare_settings();

  static void reflect(engine::TypeBuilder<Menu>& t);

  /// The screen never sleeps from now on.
  void awake() override;
  /// Escape going down quits the program.
  void update() override;

  /// Switches the overlay on.
  void ChangeLoading();
  // Each: the overlay on, then a load of its scene. A scene missing from this
  // build is refused (logged) and the overlay goes off again, so the menu
  // stays usable.
  void LoadDinoMenu();   // "DinoMenu"
  void LoadMuseum();     // "Museum"
  void LoadSafari();     // "SafariScene"
  void LoadDinoPaint();  // "DinoPaint"
  void LoadMainMenu();   // "MainMenu"
  void LoadStore();      // "Store"
  void MoreGames();      // "MoreGames"
  /// Open the maker's Twitter, respectively Facebook, page in the browser:
  /// the address of the setting, only as http(s) through the device.
  void TwitterFollow();
  void TwitterFacebook();

 private:
  void load(std::string_view scene);
  void open_page(std::string_view setting);
};

}  // namespace talonfell
