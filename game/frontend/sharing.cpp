/*
 * Posts the stored best score to a leaderboard and saves numbered screenshots, as two components
 * that share no state. Posting is a chain of completions: sign in if that has not happened yet,
 * report the score, then show the board. The score is read once at creation, so a best score
 * stored later is not picked up by the same component. A screenshot looks for an unused file name
 * first, and its counter moves only once the capture has succeeded.
 */
#include "game/frontend/sharing.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/social.h"
#include "game/play/scene_flow.h"

namespace talonfell {

// --- ShareScore -----------------------------------------------------------------------------

void ShareScore::reflect(engine::TypeBuilder<ShareScore>& t) {
  t.field("LeaderBoard", &ShareScore::LeaderBoard);
  t.field("authenticated", &ShareScore::authenticated);
  t.field("Score", &ShareScore::Score);
  t.method("PostAllScores", &ShareScore::PostAllScores);
  t.method("PostScore", &ShareScore::PostScore);
}

void ShareScore::awake() {
  engine::Prefs& prefs = world().prefs();
  Score = prefs.has_key(pref_keys::kHighScore) ? prefs.get_int(pref_keys::kHighScore) : 0;
  if (LeaderBoard.empty()) LeaderBoard = world().service<engine::Social>().default_board();
}

void ShareScore::PostAllScores() { PostScore(); }

void ShareScore::PostScore() {
  engine::log::info("Post Score");
  if (authenticated) {
    ReportScoreGoogle(Score, LeaderBoard);
    return;
  }
  // The social service calls back only while this component lives.
  world().service<engine::Social>().sign_in(*this, [this](bool ok) {
    // A failed sign-in leaves this false, so the next press goes through the sign-in again; after
    // a success, later presses report directly.
    authenticated = ok;
    ReportScoreGoogle(Score, LeaderBoard);
  });
}

void ShareScore::ReportScoreGoogle(std::int32_t score, const std::string& board) {
  engine::Social& social = world().service<engine::Social>();
  // The lambda copies board because the parameter is only a reference, which need not outlive this
  // call when the completion comes later.
  social.report_score(*this, score, board, [&social, board](bool) { social.show_board(board); });
}

// --- ScreenshotController ---------------------------------------------------------------------

void ScreenshotController::reflect(engine::TypeBuilder<ScreenshotController>& t) {
  t.field("counter", &ScreenshotController::counter);
  t.method("TakeScreenshot", &ScreenshotController::TakeScreenshot);
}

std::string ScreenshotController::shot_name(const std::string& short_date, std::int32_t number) {
  return "Talonfell" + short_date + std::to_string(number) + ".png";
}

void ScreenshotController::TakeScreenshot() {
  try {
    engine::World& w = world();
    const std::string date = w.service<engine::Device>().short_date();
    engine::ScreenCapture& capture = w.service<engine::ScreenCapture>();
    std::int32_t number = counter;
    // With counter at 1 and the names for 1 and 2 taken, number stops at 3 and the counter becomes
    // 4 after the capture. If the limit is reached, the last number is handed on untested.
    for (int skips = 0; skips < kMaxSkips && !capture.name_free(shot_name(date, number)); ++skips) ++number;
    const engine::CaptureResult r = capture.capture(shot_name(date, number));
    if (!r.ok) {
      engine::log::error("ScreenshotController: ", r.error);
      return;
    }
    // Reached only after a successful capture; an exception, like a refusal, is logged and leaves
    // the counter where it was.
    counter = number + 1;
  } catch (const std::exception& e) {
    engine::log::error("ScreenshotController: ", e.what());
  }
}

}  // namespace talonfell
