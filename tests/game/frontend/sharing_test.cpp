// Sharing: the leaderboard post (the stored best score, a failing sign-in
// that still reports and shows the board, later presses after a sign-in,
// completions after the scene is gone) and the screenshot names (the date's
// slash, two shots in the same second, a second visit the same day, a
// refused capture keeping the counter).
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/screen_capture.h"
#include "engine/platform/social.h"
#include "game/frontend/sharing.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using testing::FrontWorld;

std::filesystem::path scratch(const char* what) {
  static std::atomic<int> n{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("tf-share-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);  // an earlier process of the same id may have left it
  std::filesystem::create_directories(dir);
  return dir;
}

// A world with the local board in a file of its own.
struct Board {
  explicit Board(FrontWorld& w) : dir(scratch("board")) {
    auto backend = std::make_unique<engine::LocalBoard>(dir / "leaderboard.json");
    local = backend.get();
    w.world.service<engine::Social>().set_backend(std::move(backend));
  }
  ~Board() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  engine::LocalBoard* local;
};

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ShareScore& share(FrontWorld& w) {
  ShareScore& s = w.make("Share").add_component<ShareScore>();
  w.create();
  return s;
}

TEST(ShareScore, PostsTheBestScoreStoredAtItsCreation) {
  FrontWorld w;
  Board b(w);
  w.prefs().set_int("HighScore", 120);
  ShareScore& s = share(w);
  EXPECT_EQ(s.Score, 120);
  EXPECT_EQ(s.LeaderBoard, w.world.service<engine::Social>().default_board()) << "unset: the setting";
  w.prefs().set_int("HighScore", 300);  // a better score later in the scene is not posted
  engine::ScopedLogCapture log;
  s.PostAllScores();
  w.frames(3);
  EXPECT_EQ(log.count("Post Score"), 1);
  EXPECT_TRUE(s.authenticated);
  ASSERT_TRUE(b.local->entry(s.LeaderBoard));
  EXPECT_EQ(b.local->entry(s.LeaderBoard)->best, 120);
  EXPECT_EQ(log.count_containing("show board"), 1);
}

TEST(ShareScore, WithoutAStoredScorePostsZero) {
  FrontWorld w;
  Board b(w);
  EXPECT_EQ(share(w).Score, 0);
}

// A failing sign-in: the report is still tried and the board still shown;
// the next press signs in again.
TEST(ShareScore, AFailingSignInStillReportsAndShowsTheBoard) {
  FrontWorld w;
  Board b(w);
  b.local->sign_in_succeeds = false;
  w.prefs().set_int("HighScore", 40);
  ShareScore& s = share(w);
  engine::ScopedLogCapture log;
  s.PostScore();
  w.frames(3);
  EXPECT_FALSE(s.authenticated);
  EXPECT_EQ(log.count_containing("not reported: not signed in"), 1) << "the report was tried";
  EXPECT_EQ(log.count_containing("show board"), 1);
  EXPECT_FALSE(b.local->entry(s.LeaderBoard));
  b.local->sign_in_succeeds = true;
  s.PostScore();
  w.frames(3);
  EXPECT_TRUE(s.authenticated) << "the second press signed in again";
  EXPECT_EQ(b.local->entry(s.LeaderBoard)->best, 40);
  EXPECT_EQ(log.count_containing("show board"), 2);
}

// After a successful sign-in a press reports at once, without signing in.
TEST(ShareScore, AfterASignInLaterPressesReportAtOnce) {
  FrontWorld w;
  Board b(w);
  ShareScore& s = share(w);
  s.PostScore();
  w.frames(3);
  ASSERT_TRUE(s.authenticated);
  b.local->sign_in_succeeds = false;  // would fail, were it asked
  s.PostScore();
  EXPECT_EQ(w.world.service<engine::Social>().pending(), 1u) << "one request: the report";
  w.frames(2);
  EXPECT_EQ(b.local->entry(s.LeaderBoard)->reports, 2);
}

// Leaving the scene while a request is pending: its completion reaches
// nothing, neither while the sign-in waits nor while the report does.
TEST(ShareScore, CompletionsAfterItsSceneIsGoneReachNothing) {
  for (bool signed_in_first : {false, true}) {
    SCOPED_TRACE(signed_in_first ? "report pending" : "sign-in pending");
    FrontWorld w;
    Board b(w);
    ShareScore& s = share(w);
    const std::string board = s.LeaderBoard;
    engine::ScopedLogCapture log;
    s.PostScore();
    if (signed_in_first) w.frame();  // the sign-in completes; the report waits
    w.world.destroy_immediate(s.game_object());
    w.frames(3);
    EXPECT_EQ(log.count_containing("show board"), 0);
    EXPECT_EQ(b.local->entry(board).has_value(), signed_in_first) << "a report made before leaving still lands";
  }
}

// --- screenshots ----------------------------------------------------------------------------

struct Shots {
  explicit Shots(FrontWorld& w) : dir(scratch("shots")), w(w) {
    w.world.service<engine::ScreenCapture>().set_folder(dir);
    engine::Device& device = w.world.service<engine::Device>();
    device.set_culture("en-US");  // "12/29/2026": slashes
    device.set_date(engine::Device::parse_date("2026-12-29"));
  }
  ~Shots() { std::filesystem::remove_all(dir); }
  ScreenshotController& controller() {
    ScreenshotController& c = w.make("Shot").add_component<ScreenshotController>();
    w.create();
    return c;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  std::filesystem::path dir;
  FrontWorld& w;
};

TEST(Screenshot, TheDatesSlashesBecomeDashesAndTwoShotsInOneSecondGetTwoNames) {
  FrontWorld w;
  Shots s(w);
  EXPECT_EQ(ScreenshotController::shot_name("12/29/2026", 4), "Talonfell12/29/20264.png");
  ScreenshotController& c = s.controller();
  c.TakeScreenshot();
  c.TakeScreenshot();  // the same frame, the same second
  EXPECT_EQ(c.counter, 3);
  w.frame();
  EXPECT_TRUE(s.exists("Talonfell12-29-20261.png"));
  EXPECT_TRUE(s.exists("Talonfell12-29-20262.png"));
  std::size_t files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(s.dir)) ++files;
  EXPECT_EQ(files, 2u) << "no folders from the date's slashes";
}

// The counter starts at 1 on every visit: the second visit the same day moves
// on past the first visit's pictures instead of overwriting them.
TEST(Screenshot, ASecondVisitTheSameDayMovesOnToFreeNames) {
  FrontWorld w;
  Shots s(w);
  ScreenshotController& first = s.controller();
  first.TakeScreenshot();
  first.TakeScreenshot();
  w.frame();
  const std::string kept = read_file(s.dir / "Talonfell12-29-20261.png");
  w.world.destroy(first.game_object());
  w.frame();
  ScreenshotController& second = s.controller();
  EXPECT_EQ(second.counter, 1);
  second.TakeScreenshot();
  EXPECT_EQ(second.counter, 4);
  w.frame();
  EXPECT_TRUE(s.exists("Talonfell12-29-20263.png"));
  EXPECT_FALSE(s.exists("Talonfell12-29-20261-2.png")) << "the number moved on, not a suffix";
  EXPECT_EQ(read_file(s.dir / "Talonfell12-29-20261.png"), kept);
}

TEST(Screenshot, ARefusedCaptureIsLoggedAndKeepsTheCounter) {
  FrontWorld w;
  Shots s(w);
  const std::filesystem::path file = s.dir / "not-a-folder";
  { std::ofstream(file) << "x"; }
  w.world.service<engine::ScreenCapture>().set_folder(file);
  ScreenshotController& c = s.controller();
  engine::ScopedLogCapture log;
  c.TakeScreenshot();
  EXPECT_EQ(c.counter, 1);
  EXPECT_EQ(log.count_containing("ScreenshotController: the screenshots folder"), 1);
  w.world.service<engine::ScreenCapture>().set_folder(s.dir);
  c.TakeScreenshot();
  EXPECT_EQ(c.counter, 2);
}

}  // namespace
}  // namespace talonfell
