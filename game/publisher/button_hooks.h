#pragma once
// The publisher bridge's button and toggle hooks. ShowADManager, on the bridge
// object "QX_ADManager" next to QXADManager, adds one listener to every
// button and toggle of the loaded scenes after each scene change (inactive
// ones included); the listener calls the host placement that the control's
// object name selects in the publisher's name lists, the resource
// "btnManager" (content/resources/btnManager.json):
//
//   {"type": "ADList", "data": {"CloseLog": false, "PrintButtonNames": true, "InterfaceLog": false,
//    "ButtonLists": {"NoAdButtons": [...], ..., "OldAdButtons": [...]},
//    "ToggleLists": {"NoAdToggles": [...], "GameplayToggles": [...], "OldAdToggles": [...]}}}
//
// A control named in no list calls "ShowADOnAnyWhere". The hooks add to what
// a control does: its own handlers stay. Controls kept across scene loads are
// walked again at every pass and gain one listener per pass.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace talonfell {

/// What a hooked control calls.
enum class Placement {
  none,
  ShowADOnPlay,
  ShowADOnStart,
  ShowADOnPause,
  ShowADOnSetting,
  ShowADOnBack,
  ShowADOnAnyWhere,
};
std::string_view placement_name(Placement p);
/// Calls the placement's QXADManager operation (none: nothing).
void call_placement(Placement p);

/// The eight button-name lists, in declared order.
struct BtnList {
  std::vector<std::string> NoAdButtons;          // 0: none
  std::vector<std::string> RewardedAdButtons;    // 1: none
  std::vector<std::string> GameplayButtons;      // 2: ShowADOnPlay
  std::vector<std::string> GameStartButtons;     // 3: ShowADOnStart
  std::vector<std::string> GamePauseButtons;     // 4: ShowADOnPause
  std::vector<std::string> GameSettingsButtons;  // 5: ShowADOnSetting
  std::vector<std::string> BackButtons;          // 6: ShowADOnBack
  std::vector<std::string> OldAdButtons;         // 7: none

  static constexpr std::size_t kLists = 8;
  static constexpr std::array<std::string_view, kLists> kNames = {
      "NoAdButtons", "RewardedAdButtons", "GameplayButtons", "GameStartButtons",
      "GamePauseButtons", "GameSettingsButtons", "BackButtons", "OldAdButtons"};
  /// List i (0..7), in declared order.
  const std::vector<std::string>& list(std::size_t i) const;
  std::vector<std::string>& list(std::size_t i);
};

/// The three toggle-name lists, in declared order.
struct TogList {
  std::vector<std::string> NoAdToggles;      // 0: none
  std::vector<std::string> GameplayToggles;  // 1: ShowADOnPlay
  std::vector<std::string> OldAdToggles;     // 2: not consulted

  static constexpr std::size_t kLists = 3;
  static constexpr std::array<std::string_view, kLists> kNames = {"NoAdToggles", "GameplayToggles", "OldAdToggles"};
  const std::vector<std::string>& list(std::size_t i) const;
  std::vector<std::string>& list(std::size_t i);
};

/// The publisher's name lists (the resource "btnManager").
struct ADList {
  bool CloseLog = false;         // carried, read by nothing
  bool PrintButtonNames = true;  // carried, read by nothing
  bool InterfaceLog = false;     // carried, read by nothing
  BtnList ButtonLists;
  TogList ToggleLists;

  static constexpr std::string_view kResourceName = "btnManager";
  /// Bounds on what the resource may hold.
  static constexpr std::size_t kMaxNamesPerList = 1024;
  static constexpr std::size_t kMaxNameBytes = 256;

  /// Reads the resource's data; throws std::runtime_error naming the field
  /// (an unknown key, a wrong type, a list or name over its bound).
  static ADList from_json(const nlohmann::json& j);

  /// A button's placement: the first of lists 0..7 holding the name
  /// (exact, case-sensitive) decides; no list means ShowADOnAnyWhere.
  Placement button_placement(std::string_view name) const;
  /// A toggle's placement: list 0 none, else list 1 ShowADOnPlay, else
  /// ShowADOnAnyWhere (list 2 is not consulted).
  Placement toggle_placement(std::string_view name) const;
  /// ClickEvent's own rules: lists 0 and 1 none, lists 2..6 their
  /// placement, list 7 or no list none (never ShowADOnAnyWhere).
  Placement click_event_placement(std::string_view name) const;
};

class ShowADManager : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  engine::SceneInfo _thisScene;                      // the scene hooked last; none at first
  std::vector<engine::Ref<engine::Button>> _allButton;  // the buttons of the last pass
  std::vector<engine::Ref<engine::Toggle>> _allToggle;  // the toggles of the last pass
  /// The loaded name lists (nullptr: missing or malformed; nothing is hooked).
  static std::shared_ptr<const ADList> ADList_;
  /// The single live instance (empty once its object is destroyed).
  static engine::Ref<ShowADManager> _instance;

  /// Seconds between the re-checks of a scene that has not finished loading.
  static constexpr float kRecheckSeconds = 0.5f;

  static void reflect(engine::TypeBuilder<ShowADManager>& t);
  /// A second bridge destroys its whole object (hidden now, gone at the
  /// frame's end) and does nothing else; the first becomes _instance.
  void awake() override;
  /// Takes the name lists (from QXADManager on the same object, which loaded
  /// them at its creation, else loads "btnManager"), keeps its object across
  /// loads, follows the after-load notice and runs the new-scene check.
  void start() override;
  void on_destroy() override;

  /// The new-scene check: logs "检测场景加载是否完成"; an active scene not
  /// hooked yet is hooked when it has finished loading, else checked again
  /// kRecheckSeconds later (by name).
  void isNewScene();
  /// The hooking pass over every object of the loaded scenes and those kept
  /// across loads, inactive ones included.
  void CreateListener();
  /// Removes the run-time listeners of every control of the last pass.
  void CleanAllBtnListener();
  /// Calls the placement of `name` by ClickEvent's own rules.
  static void ClickEvent(const std::string& name);
  static ShowADManager* ShowADOnAnyWhereInstance();

  /// Whether a scene has finished loading; tests stand in a slow load.
  using LoadedQuery = std::function<bool(const engine::SceneInfo&)>;
  void set_loaded_query(LoadedQuery q) { loaded_query_ = std::move(q); }

 private:
  int subscription_ = 0;  // the scene manager's token for the after-load notice; 0: none
  LoadedQuery loaded_query_;
  // The placement each control of the last pass was hooked with, in the
  // order of _allButton and _allToggle (empty when nothing was hooked).
  std::vector<Placement> button_placements_;
  std::vector<Placement> toggle_placements_;
};

}  // namespace talonfell
