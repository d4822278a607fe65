/*
 * Lets the player page through the maps and start one. The paging buttons change only
 * CurrentScene, and update copies the matching text and picture to the screen every frame, so no
 * button has to redraw. The index is stored only when a map is started, and the load itself is
 * left to the level router found at creation. Paging wraps at the number of pictures, so the texts
 * must match them in length and order.
 */
#include "game/frontend/scene_selection.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/frontend/best_score.h"
#include "game/play/maps.h"
#include "game/play/play_links.h"
#include "game/play/scene_flow.h"
#include "game/publisher/level_routers.h"

namespace talonfell {

namespace {

constexpr std::int32_t kShownAsFirstMap = 99;  // a stored 99 turns into map 0

}  // namespace

void SceneSelection::reflect(engine::TypeBuilder<SceneSelection>& t) {
  t.field("LoadingUI", &SceneSelection::LoadingUI);
  t.field("CurrentScene", &SceneSelection::CurrentScene);
  t.field("SceneSprite", &SceneSelection::SceneSprite);
  t.field("SceneDescription", &SceneSelection::SceneDescription);
  t.field("SceneImage", &SceneSelection::SceneImage);
  t.field("SceneName", &SceneSelection::SceneName);
  t.field("HighScoreText", &SceneSelection::HighScoreText);
  t.field("AdController", &SceneSelection::AdController);
  t.field("HighScore", &SceneSelection::HighScore);
  t.field("CurrentDino", &SceneSelection::CurrentDino);
  t.method("NextScene", &SceneSelection::NextScene);
  t.method("PrevScene", &SceneSelection::PrevScene);
  t.method("LoadMenu", &SceneSelection::LoadMenu);
  t.method("LoadMainScene", &SceneSelection::LoadMainScene);
  // One picture and one text for every map index that can be stored.
  t.check([](const SceneSelection& s, std::vector<engine::FieldFault>& out) {
    // Both lists are measured against the map names, because paging runs over the pictures: one
    // too many would let an index without a map be stored.
    const std::size_t maps = kMapNames.size();
    if (s.SceneSprite.size() != maps)
      out.push_back({"SceneSprite", "holds " + std::to_string(s.SceneSprite.size()) + " pictures; the game has " +
                                        std::to_string(maps) + " maps"});
    if (s.SceneDescription.size() != maps)
      out.push_back({"SceneDescription", "holds " + std::to_string(s.SceneDescription.size()) +
                                             " texts; the game has " + std::to_string(maps) + " maps"});
  });
}

void SceneSelection::awake() {
  engine::World& w = world();
  engine::Prefs& prefs = w.prefs();
  // The stored index is taken as it is. update turns 99 into 0, and shown_entry picks something to
  // display for other values outside the lists.
  CurrentScene = prefs.get_int(pref_keys::kCurrentScene, 0);
  HighScore = prefs.get_int(pref_keys::kHighScore, 0);
  CurrentDino = prefs.get_int(pref_keys::kDino, 0);
  // The router lookup runs even when the label is missing.
  w.guarded(*this, "awake", [&] { HighScoreText->set_text(best_score_label(HighScore)); });
  // LoadMainScene tests this link before using it, so paging works without a router too.
  AdController = play::component_with_tag<AdControllerScene>(w, "AdController");
}

int SceneSelection::shown_entry(std::int32_t current, std::size_t size) {
  // -1 tells update to leave the widget as it is. Otherwise an index outside the list shows entry
  // 0: with four entries, 2 gives 2, while 4 and -1 give 0.
  if (size == 0) return -1;
  return current >= 0 && static_cast<std::size_t>(current) < size ? current : 0;
}

void SceneSelection::update() {
  // This changes the index itself, so a later start stores 0, whereas shown_entry only decides
  // what is displayed.
  if (CurrentScene == kShownAsFirstMap) CurrentScene = 0;
  if (int i = shown_entry(CurrentScene, SceneDescription.size()); i >= 0)
    SceneName->set_text(SceneDescription[static_cast<std::size_t>(i)]);
  if (int i = shown_entry(CurrentScene, SceneSprite.size()); i >= 0)
    SceneImage->sprite = SceneSprite[static_cast<std::size_t>(i)];
}

void SceneSelection::NextScene() {
  const auto count = static_cast<std::int32_t>(SceneSprite.size());
  if (count == 0) return;
  const std::int32_t next = CurrentScene + 1;
  // With five pictures, 4 steps to 5 and wraps to 0. A stored index far outside, such as 40, also
  // lands on 0.
  CurrentScene = next >= 0 && next < count ? next : 0;
}

void SceneSelection::PrevScene() {
  const auto count = static_cast<std::int32_t>(SceneSprite.size());
  if (count == 0) return;
  const std::int32_t prev = CurrentScene - 1;
  // With five pictures, 0 steps to -1 and wraps to 4. An index of 40 steps to 39, is still
  // outside, and lands on 4 as well.
  CurrentScene = prev >= 0 && prev < count ? prev : count - 1;
}

void SceneSelection::LoadMenu() {
  if (LoadingUI) LoadingUI->set_active(true);  // cosmetic: a missing overlay does not stop the load
  // The index is not stored on this path, so a map that was only paged to is forgotten.
  world().scenes().load_scene(scene_names::kMainMenu);
}

void SceneSelection::LoadMainScene() {
  // Storing comes before the router test and ShowAd, so the choice is in the preferences before
  // control leaves this class.
  world().prefs().set_int(pref_keys::kCurrentScene, CurrentScene);
  if (!AdController) {
    engine::log::warning("SceneSelection: no level router (tag \"AdController\"); map ", CurrentScene,
                         " is stored and nothing loads");
    return;
  }
  // Raised only once a router is known to exist; otherwise the overlay would stay up with no load
  // to end it.
  if (LoadingUI) LoadingUI->set_active(true);
  AdController->ShowAd();
}

}  // namespace talonfell
