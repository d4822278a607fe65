#include "game/play/score_controller.h"

#include <string>

#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "engine/ui/widgets.h"
#include "game/play/play_links.h"
#include "game/play/scene_flow.h"

namespace talonfell {

void ScoreController::reflect(engine::TypeBuilder<ScoreController>& t) {
  t.field("ScoreText", &ScoreController::ScoreText);
  t.method("UpdateScore", static_cast<void (ScoreController::*)(int)>(&ScoreController::UpdateScore));
  // The shared score and best score are no fields of one controller: the dump writes them beside.
  t.dump([](const ScoreController&, engine::json& out) {
    out["Score"] = Score;
    out["HighScore"] = HighScore;
  });
}

void ScoreController::awake() { HighScore = world().prefs().get_int(pref_keys::kHighScore, 0); }

void ScoreController::update() { score_text(); }

void ScoreController::UpdateScore(int amount) {
  Score += amount;
  engine::Prefs& prefs = world().prefs();
  // The text may be missing: the score and its preferences are kept all the same.
  if (engine::Text* text = score_text()) text->set_text(std::to_string(Score));
  prefs.set_int(pref_keys::kScore, Score);
  if (Score > HighScore) {
    HighScore = Score;
    prefs.set_int(pref_keys::kHighScore, HighScore);
  }
}

engine::Text* ScoreController::score_text() {
  play::fill_from_tag(world(), ScoreText, "ScoreText");
  return ScoreText.get();
}

}  // namespace talonfell
