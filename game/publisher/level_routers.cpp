#include "game/publisher/level_routers.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/play/maps.h"
#include "game/play/play_order.h"
#include "game/play/scene_flow.h"

namespace talonfell {

namespace {

bool escape_down(engine::World& w) { return w.service<engine::Input>().get_key_down(engine::Key::Escape); }

/// "CurrentScene" if stored, else `current`; a stored "BackToMenu" (a return
/// from play) is deleted and gives -1. What both routers do at creation.
std::int32_t routed_map_at_creation(engine::Prefs& prefs, std::int32_t current) {
  if (prefs.has_key(pref_keys::kCurrentScene)) current = prefs.get_int(pref_keys::kCurrentScene);
  if (prefs.has_key(pref_keys::kBackToMenu)) {
    prefs.delete_key(pref_keys::kBackToMenu);
    current = -1;
  }
  return current;
}

// The overlays are cosmetic: a missing one never stops a load.
void show(const engine::Ref<engine::GameObject>& overlay, bool on) {
  if (overlay) overlay->set_active(on);
}

}  // namespace

std::string_view MapTable::scene_of(std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < kMapNames.size() ? kMapNames[static_cast<std::size_t>(index)]
                                                                          : scene_names::kMainMenu;
}

// --- the persistent router -------------------------------------------------------------

void AdControllerScene::reflect(engine::TypeBuilder<AdControllerScene>& t) {
  // Ahead of the play scene's controller, so a second router is gone before
  // anything looks the tag up.
  t.order(play_order::kSceneController - 10);
  t.field("LoadingImage", &AdControllerScene::LoadingImage);
  t.field("LevelRequested", &AdControllerScene::LevelRequested);
  t.field("CurrentScene", &AdControllerScene::CurrentScene);
  t.method("ShowAd", &AdControllerScene::ShowAd);
  t.method("LoadNextLevel", &AdControllerScene::LoadNextLevel);
  t.method("SetLoading", &AdControllerScene::SetLoading);
  t.method("LoadIntestitial", &AdControllerScene::LoadIntestitial);
  t.method("LoadMainMenu", &AdControllerScene::LoadMainMenu);
  t.method("OnActiveSceneChanged", &AdControllerScene::OnActiveSceneChanged);
}

void AdControllerScene::awake() {
  engine::World& w = world();
  for (AdControllerScene* other : w.find_objects_of_type<AdControllerScene>(true))
    if (other != this && !other->game_object().destroying()) {
      // A scene loaded again brings its copy: it leaves before touching a
      // preference, and is hidden now so that nothing finds it this frame.
      game_object().set_active(false);
      w.destroy(game_object());
      return;
    }
  w.dont_destroy_on_load(game_object());
  show(LoadingImage, false);
  engine::Ref<AdControllerScene> self(this);
  subscription_ = w.scenes().on_active_scene_changed([self](const engine::SceneInfo&, const engine::SceneInfo&) {
    if (self) self->OnActiveSceneChanged();
  });
  CurrentScene = routed_map_at_creation(w.prefs(), CurrentScene);
  if (w.service<engine::Device>().reachability() != engine::NetworkReachability::not_reachable)
    InitiateInterstitial();
}

void AdControllerScene::on_destroy() {
  if (subscription_ != 0) world().scenes().unsubscribe(subscription_);
  subscription_ = 0;
}

void AdControllerScene::update() {
  if (escape_down(world())) LoadMainMenu();
}

void AdControllerScene::ShowAd() { LoadNextLevel(); }

void AdControllerScene::LoadNextLevel() {
  SetLoading();
  engine::log::info("Load Next Level");
  engine::Prefs& prefs = world().prefs();
  if (prefs.has_key(pref_keys::kCurrentScene)) CurrentScene = prefs.get_int(pref_keys::kCurrentScene);
  engine::log::info("Current Level Ad: ", prefs.get_int(pref_keys::kCurrentScene, 0));
  LevelRequested = std::string(MapTable::scene_of(CurrentScene));
  level_load_ = world().scenes().load_scene_async(LevelRequested);
  if (level_load_->failed()) {
    // Nothing will change the active scene: the overlay must not stay over it.
    engine::log::warning("AdControllerScene: the scene \"", LevelRequested, "\" cannot be loaded");
    show(LoadingImage, false);
    level_load_.reset();
  }
}

void AdControllerScene::SetLoading() { show(LoadingImage, true); }

void AdControllerScene::LoadIntestitial() { (void)world().service<engine::Device>().reachability(); }

void AdControllerScene::InitiateInterstitial() { (void)world().service<engine::Device>().reachability(); }

void AdControllerScene::LoadMainMenu() {
  // The request supersedes a map load still in flight (the scene manager's last-request rule).
  world().scenes().load_scene(scene_names::kMainMenu);
  level_load_.reset();
}

void AdControllerScene::OnActiveSceneChanged() {
  show(LoadingImage, false);
  // Either the requested map has arrived or a later load replaced it.
  level_load_.reset();
}

// --- the non-persistent router -----------------------------------------------------------

void AdController::reflect(engine::TypeBuilder<AdController>& t) {
  t.field("AdmobID", &AdController::AdmobID);
  t.field("ShownAd", &AdController::ShownAd);
  t.field("CurrentScene", &AdController::CurrentScene);
  t.method("LoadNextLevel", &AdController::LoadNextLevel);
  t.method("LoadMainMenu", &AdController::LoadMainMenu);
  t.method("RequestInterstitial", &AdController::RequestInterstitial);
}

void AdController::awake() {
  CurrentScene = routed_map_at_creation(world().prefs(), CurrentScene);
  // The routine belongs to the component: leaving the scene (or switching the
  // router off) before the wait is over drops it, and nothing loads.
  if (is_active_and_enabled()) start_routine(FailSafe());
  else engine::log::warning("AdController on inactive \"", transform().path(), "\": it never loads a level");
}

engine::Routine AdController::FailSafe() {
  co_await engine::wait_seconds(kFailSafeSeconds);
  LoadNextLevel();
}

void AdController::update() {
  if (escape_down(world())) LoadMainMenu();
}

void AdController::LoadNextLevel() {
  engine::log::info("Load Next Level");
  world().scenes().load_scene(MapTable::scene_of(CurrentScene));
}

void AdController::LoadMainMenu() { world().scenes().load_scene(scene_names::kMainMenu); }

void AdController::RequestInterstitial() {}

}  // namespace talonfell
