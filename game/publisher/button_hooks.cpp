/*
 * Hooks a scene's buttons and toggles to ad placements, chosen by looking up each control's object
 * name in lists read from a JSON resource. ADList::from_json() builds the lists, start() puts them
 * in the shared ADList_, and isNewScene() decides when CreateListener() may walk the world. The
 * pass stores a Placement by value in each listener, so a later click goes straight to
 * call_placement() without consulting the lists. _thisScene links check and pass: the pass records
 * the scene there, and the check skips a scene whose handle is already recorded.
 */
#include "game/publisher/button_hooks.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/platform/resources.h"
#include "engine/ui/widgets.h"
#include "game/publisher/host_calls.h"

namespace talonfell {

std::shared_ptr<const ADList> ShowADManager::ADList_;
engine::Ref<ShowADManager> ShowADManager::_instance;

namespace {

// Entry i answers for BtnList::list(i), so both orders must change together: "BackButtons" is list
// 6 and entry 6 is ShowADOnBack. Too few entries would still compile, with the rest filled by
// Placement::none.
constexpr Placement kButtonPlacements[BtnList::kLists] = {
    Placement::none,          Placement::none,         Placement::ShowADOnPlay, Placement::ShowADOnStart,
    Placement::ShowADOnPause, Placement::ShowADOnSetting, Placement::ShowADOnBack, Placement::none};

// Compares whole names byte by byte, so "Play" matches neither "play" nor "PlayButton".
bool holds(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

/// One name list of the resource: an array of at most kMaxNamesPerList
/// strings of at most kMaxNameBytes each.
std::vector<std::string> read_names(const nlohmann::json& j, const std::string& where) {
  // The type is tested before size(), which also answers for objects and other JSON values.
  if (!j.is_array()) throw std::runtime_error(where + ": expected a list of object names");
  if (j.size() > ADList::kMaxNamesPerList)
    throw std::runtime_error(where + ": " + std::to_string(j.size()) + " names, over " +
                             std::to_string(ADList::kMaxNamesPerList));
  std::vector<std::string> out;
  out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    if (!j[i].is_string()) throw std::runtime_error(at + ": expected an object name (a string)");
    // Borrows the string, so its length is checked before anything is copied. The limit counts
    // bytes: 100 Chinese characters of three bytes each make 300 and are refused.
    const std::string& s = j[i].get_ref<const std::string&>();
    if (s.size() > ADList::kMaxNameBytes)
      throw std::runtime_error(at + ": a name of " + std::to_string(s.size()) + " bytes, over " +
                               std::to_string(ADList::kMaxNameBytes));
    out.push_back(s);
  }
  return out;
}

/// A group of named lists ("ButtonLists", "ToggleLists"): an object whose
/// keys are the list names; a list left out is empty.
template <class Lists>
Lists read_lists(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) throw std::runtime_error(where + ": expected an object of name lists");
  Lists lists;
  for (const auto& [key, value] : j.items()) {
    // The position in kNames is used as the index for list(), so both must keep one order:
    // "GamePauseButtons" is found at 4 and fills list(4).
    const auto* it = std::find(Lists::kNames.begin(), Lists::kNames.end(), key);
    if (it == Lists::kNames.end())
      throw std::runtime_error(where + "." + engine::text::clip(key) + ": not one of the lists");
    lists.list(static_cast<std::size_t>(it - Lists::kNames.begin())) = read_names(value, where + "." + key);
  }
  return lists;
}

bool read_flag(const nlohmann::json& j, const char* key) {
  // Numbers and strings are refused, not converted. Without this test get<bool>() would throw
  // nlohmann's type_error, which is not a std::runtime_error as from_json() promises.
  if (!j.is_boolean()) throw std::runtime_error(std::string(key) + ": expected true or false");
  return j.get<bool>();
}

}  // namespace

// The views point at string literals and never expire. With no default label, a compiler can warn
// about an enumerator left out; the last return covers a value outside the enum.
std::string_view placement_name(Placement p) {
  switch (p) {
    case Placement::none: return "none";
    case Placement::ShowADOnPlay: return "ShowADOnPlay";
    case Placement::ShowADOnStart: return "ShowADOnStart";
    case Placement::ShowADOnPause: return "ShowADOnPause";
    case Placement::ShowADOnSetting: return "ShowADOnSetting";
    case Placement::ShowADOnBack: return "ShowADOnBack";
    case Placement::ShowADOnAnyWhere: return "ShowADOnAnyWhere";
  }
  return "none";
}

void call_placement(Placement p) {
  switch (p) {
    case Placement::none: return;
    case Placement::ShowADOnPlay: return QXADManager::ShowADOnPlay();
    case Placement::ShowADOnStart: return QXADManager::ShowADOnStart();
    case Placement::ShowADOnPause: return QXADManager::ShowADOnPause();
    case Placement::ShowADOnSetting: return QXADManager::ShowADOnSetting();
    case Placement::ShowADOnBack: return QXADManager::ShowADOnBack();
    case Placement::ShowADOnAnyWhere: return QXADManager::ShowADOnAnyWhere();
  }
}

// --- the name lists ---------------------------------------------------------------------

const std::vector<std::string>& BtnList::list(std::size_t i) const { return const_cast<BtnList&>(*this).list(i); }

// The const overload forwards here and gives the result back as const. The table's order must
// match kNames and kButtonPlacements, since all three share the index.
std::vector<std::string>& BtnList::list(std::size_t i) {
  std::vector<std::string>* lists[kLists] = {&NoAdButtons,      &RewardedAdButtons,   &GameplayButtons,
                                             &GameStartButtons, &GamePauseButtons,    &GameSettingsButtons,
                                             &BackButtons,      &OldAdButtons};
  if (i >= kLists) throw std::out_of_range("BtnList has 8 lists");
  return *lists[i];
}

const std::vector<std::string>& TogList::list(std::size_t i) const { return const_cast<TogList&>(*this).list(i); }

std::vector<std::string>& TogList::list(std::size_t i) {
  std::vector<std::string>* lists[kLists] = {&NoAdToggles, &GameplayToggles, &OldAdToggles};
  if (i >= kLists) throw std::out_of_range("TogList has 3 lists");
  return *lists[i];
}

// A field left out keeps its default, so an empty object yields empty lists, and every button then
// gets ShowADOnAnyWhere. The result is built in a local, so a throw hands no half-read lists to
// the caller.
ADList ADList::from_json(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("expected an object with the name lists");
  ADList out;
  for (const auto& [key, value] : j.items()) {
    if (key == "CloseLog") out.CloseLog = read_flag(value, "CloseLog");
    else if (key == "PrintButtonNames") out.PrintButtonNames = read_flag(value, "PrintButtonNames");
    else if (key == "InterfaceLog") out.InterfaceLog = read_flag(value, "InterfaceLog");
    else if (key == "ButtonLists") out.ButtonLists = read_lists<BtnList>(value, "ButtonLists");
    else if (key == "ToggleLists") out.ToggleLists = read_lists<TogList>(value, "ToggleLists");
    else throw std::runtime_error(engine::text::clip(key) + ": not a field of ADList");
  }
  return out;
}

// Scan order settles duplicates: a name in both NoAdButtons (0) and GameplayButtons (2) gets none,
// because list 0 is met first.
Placement ADList::button_placement(std::string_view name) const {
  for (std::size_t i = 0; i < BtnList::kLists; ++i)
    if (holds(ButtonLists.list(i), name)) return kButtonPlacements[i];
  return Placement::ShowADOnAnyWhere;
}

// A name found only in OldAdToggles ends as ShowADOnAnyWhere, just like an unlisted one.
Placement ADList::toggle_placement(std::string_view name) const {
  if (holds(ToggleLists.NoAdToggles, name)) return Placement::none;
  if (holds(ToggleLists.GameplayToggles, name)) return Placement::ShowADOnPlay;
  return Placement::ShowADOnAnyWhere;
}

Placement ADList::click_event_placement(std::string_view name) const {
  for (std::size_t i = 0; i < BtnList::kLists; ++i)
    if (holds(ButtonLists.list(i), name)) return kButtonPlacements[i];  // lists 0, 1 and 7 call nothing
  return Placement::none;
}

// --- ShowADManager ----------------------------------------------------------------------

void ShowADManager::reflect(engine::TypeBuilder<ShowADManager>& t) {
  // isNewScene() schedules itself through invoke() with this same string, so the two spellings
  // must agree.
  t.method("isNewScene", &ShowADManager::isNewScene);
  t.method("CreateListener", &ShowADManager::CreateListener);
  t.method("CleanAllBtnListener", &ShowADManager::CleanAllBtnListener);
  // The dump names the scene hooked last and each control of that pass with
  // the placement it was hooked with ("none" for a do-nothing listener).
  t.dump([](const ShowADManager& m, nlohmann::json& out) {
    out["_thisScene"] = m._thisScene.name;
    // Refs and placements are paired by index. The shorter length bounds the loop because
    // placements stay empty when the lists were missing, and a dead ref is skipped without
    // shifting later pairs.
    auto hooked = [](const auto& refs, const std::vector<Placement>& placements) {
      nlohmann::json list = nlohmann::json::array();
      for (std::size_t i = 0; i < refs.size() && i < placements.size(); ++i)
        if (auto* c = refs[i].get())
          list.push_back(
              {{"path", engine::object_path(c->game_object())}, {"placement", placement_name(placements[i])}});
      return list;
    };
    out["buttons"] = hooked(m._allButton, m.button_placements_);
    out["toggles"] = hooked(m._allToggle, m.toggle_placements_);
  });
}

// An instance whose object is already being destroyed does not count as live, so a newcomer may
// replace it.
void ShowADManager::awake() {
  if (ShowADManager* live = _instance.get(); live && live != this && !live->game_object().destroying()) {
    // A scene loaded later brings its copy of the bridge: the whole object
    // leaves, hidden at once so that nothing reaches it this frame.
    game_object().set_active(false);
    world().destroy(game_object());
    return;
  }
  _instance = this;
}

void ShowADManager::start() {
  // A copy that lost in awake() stops here and neither replaces ADList_ nor subscribes.
  if (_instance.get() != this) return;
  // Relies on QXADManager::awake() having filled its list. A null found there is taken as it is,
  // without a second load.
  auto* calls = game_object().get_component<QXADManager>();
  ADList_ = calls ? QXADManager::ADList_ : engine::Resources::instance().try_load<ADList>(ADList::kResourceName);
  engine::World& w = world();
  w.dont_destroy_on_load(game_object());
  // The callback holds a Ref, not a bare pointer, so a notice arriving after the manager is gone
  // does nothing.
  engine::Ref<ShowADManager> self(this);
  subscription_ = w.scenes().on_scene_loaded([self](const engine::SceneInfo&) {
    if (ShowADManager* m = self.get()) m->world().guarded(*m, "after-load notice", [m] { m->isNewScene(); });
  });
  isNewScene();
}

// A rejected copy has token 0 and is not _instance, so its destruction leaves the live bridge's
// subscription and pointer alone.
void ShowADManager::on_destroy() {
  if (subscription_) world().scenes().unsubscribe(subscription_);
  subscription_ = 0;
  if (_instance.get() == this) _instance = nullptr;
}

void ShowADManager::isNewScene() {
  engine::log::info("检测场景加载是否完成");
  const engine::SceneInfo active = world().scenes().active_scene();
  // Handles are compared, not names. This also makes overlapping triggers harmless: if a notice
  // and a pending re-check both arrive, the second finds the scene recorded and returns.
  if (active.handle == _thisScene.handle) return;
  const bool loaded = loaded_query_ ? loaded_query_(active) : active.is_loaded;
  if (loaded) return CreateListener();
  invoke("isNewScene", kRecheckSeconds);
}

void ShowADManager::CreateListener() {
  // The four vectors are emptied together because placements match controls by index. Listeners
  // added by earlier passes are not removed here.
  _allButton.clear();
  _allToggle.clear();
  button_placements_.clear();
  toggle_placements_.clear();
  engine::World& w = world();
  // Recorded before the lists are tested, so a scene counts as handled even when there is nothing
  // to classify by.
  _thisScene = w.scenes().active_scene();
  engine::log::info("新场景已加载，场景名字", _thisScene.name);
  for (engine::GameObject* o : w.all_objects()) {
    // Objects leaving (a copy that removed itself, a scene being replaced)
    // and objects of no loaded scene are not hooked.
    if (o->destroying()) continue;
    // With active handle 5, objects with handle 5 or 0 go on and one with handle 3 is skipped.
    if (o->scene_handle() != 0 && o->scene_handle() != _thisScene.handle) continue;
    if (auto* b = o->get_component<engine::Button>()) _allButton.emplace_back(b);
    if (auto* t = o->get_component<engine::Toggle>()) _allToggle.emplace_back(t);
  }
  // The local shared_ptr keeps the lists alive for the whole pass, even if ADList_ is replaced
  // meanwhile.
  const std::shared_ptr<const ADList> lists = ADList_;
  if (!lists) return;  // nothing to classify by: the load already logged why
  // Collected just now, so every ref is live.
  for (const engine::Ref<engine::Button>& ref : _allButton) {
    const Placement p = lists->button_placement(ref->game_object().name());
    // Captures only the placement, so the listener needs neither the manager nor the lists later,
    // and renaming the object does not change what it calls.
    ref->on_click.add_listener([p] { call_placement(p); });
    button_placements_.push_back(p);
  }
  for (const engine::Ref<engine::Toggle>& ref : _allToggle) {
    const Placement p = lists->toggle_placement(ref->game_object().name());
    // The new state is ignored: switching on and switching off both call the placement.
    ref->on_value_changed.add_listener([p](bool) { call_placement(p); });
    toggle_placements_.push_back(p);
  }
}

// _thisScene is kept, so isNewScene() will not hook the same scene again; that takes a direct
// CreateListener() call.
void ShowADManager::CleanAllBtnListener() {
  for (const engine::Ref<engine::Button>& ref : _allButton)
    if (engine::Button* b = ref.get()) b->on_click.remove_all_listeners();
  for (const engine::Ref<engine::Toggle>& ref : _allToggle)
    if (engine::Toggle* t = ref.get()) t->on_value_changed.remove_all_listeners();
}

// Needs the lists but no instance, and does nothing while they are null. An unlisted name calls
// nothing here, though a hooked button of that name calls ShowADOnAnyWhere.
void ShowADManager::ClickEvent(const std::string& name) {
  if (const std::shared_ptr<const ADList> lists = ADList_) call_placement(lists->click_event_placement(name));
}

ShowADManager* ShowADManager::ShowADOnAnyWhereInstance() { return _instance.get(); }

}  // namespace talonfell
