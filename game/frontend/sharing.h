#pragma once
// Sharing from a scene: the best score posted to the leaderboard
// (ShareScore, on the engine's social service) and a screenshot saved in the
// user's screenshots folder (ScreenshotController, on the engine's screen
// capture). Which scenes carry them is scene data.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace talonfell {

class ShareScore : public engine::Component {
 public:
  // --- fields, in declared order ----------------------------------------------
  std::string LeaderBoard;     // the board; empty: the setting "social.board" (the service's default)
  bool authenticated = false;  // the local user is signed in
  std::int32_t Score = 0;      // the score posted: "HighScore" as stored at creation

  static void reflect(engine::TypeBuilder<ShareScore>& t);
  /// Score from "HighScore" (0 when absent); an empty LeaderBoard takes the setting.
  void awake() override;

  /// The leaderboard button: PostScore.
  void PostAllScores();
  /// Logs "Post Score"; reports when signed in, else signs in first and
  /// reports when the sign-in completes, whatever its result. Completions
  /// that arrive after this component is gone reach nothing.
  void PostScore();
  /// Reports the score to the board; when the report completes, successful
  /// or not, the board is shown.
  void ReportScoreGoogle(std::int32_t score, const std::string& board);
};

class ScreenshotController : public engine::Component {
 public:
  std::int32_t counter = 1;  // the number put into the next file name

  /// The name of a shot: "Talonfell", the short date, the number, ".png".
  static std::string shot_name(const std::string& short_date, std::int32_t number);

  static void reflect(engine::TypeBuilder<ScreenshotController>& t);

  /// Captures the screen into "Talonfell<date><counter>.png" and counts on.
  /// The screen capture reduces the name to letters, digits, '.', '_' and
  /// '-' (a date's slashes become '-') and places it in the screenshots
  /// folder. A number whose file exists already (an earlier visit the same
  /// day) is skipped: the counter moves on to the first free one, so no
  /// picture is overwritten. A refused capture logs its reason and keeps the
  /// counter.
  void TakeScreenshot();

  /// Numbers tried past the counter before the capture picks a free name itself.
  static constexpr int kMaxSkips = 10000;
};

}  // namespace talonfell
