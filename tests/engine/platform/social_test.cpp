// The social service: completions on a later frame, never to a destroyed
// component, and the local board kept in the data folder.
#include "engine/platform/social.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "platform_fixture.h"

namespace engine {
namespace {

// Drives the social service through a world's frames and checks what the asking component is told.
// Each request names a Poster as its owner, frame() moves time on, and the completions show up as
// strings in the poster's events. Scores end in a LocalBoard, which some tests reach through the
// service's backend and others build directly over the same file in the data folder.
class Poster : public Component {
 public:
  std::vector<std::string> events;
  // The callback keeps a bare pointer to this poster and its own copy of the label, so it must not
  // run once the poster is destroyed.
  Social::Done record(std::string what) {
    return [this, what](bool ok) { events.push_back(what + (ok ? " ok" : " failed")); };
  }
};

class SocialTest : public testing::PlatformTest {
 protected:
  Social& social() { return world.service<Social>(); }
  // Made on the first call and reused, so a test's requests share one owner. The pointer is not
  // cleared when the object is destroyed; don't call this again after that.
  Poster& poster() {
    if (!poster_) poster_ = &world.create_object("ShareScore").add_component<Poster>();
    return *poster_;
  }
  void frame() { world.run_frame(1.0f / 60.0f); }
  std::filesystem::path board_file() const { return data_dir_ / "leaderboard.json"; }
  World world;

 private:
  Poster* poster_ = nullptr;
};

TEST_F(SocialTest, CompletionsArriveOnALaterFrame) {
  Poster& p = poster();
  social().sign_in(p, p.record("sign in"));
  EXPECT_TRUE(p.events.empty());
  EXPECT_FALSE(social().authenticated());
  frame();
  EXPECT_EQ(p.events, std::vector<std::string>{"sign in ok"});
  EXPECT_TRUE(social().authenticated());
  // A request made inside a completion waits for the frame after.
  social().report_score(p, 120, [&](bool ok) {
    p.events.push_back(ok ? "report ok" : "report failed");
    social().report_score(p, 90, p.record("second report"));
  });
  frame();
  EXPECT_EQ(p.events.back(), "report ok");
  EXPECT_EQ(social().pending(), 1u);
  frame();
  EXPECT_EQ(p.events.back(), "second report ok");
  // The lower second score changes the last value and the count but not the best: 120 then 90
  // gives best 120, last 90, 2 reports.
  EXPECT_EQ(static_cast<LocalBoard&>(social().backend()).entry("main"), (LocalBoard::Entry{120, 90, 2}));
}

TEST_F(SocialTest, ADestroyedComponentGetsNoCompletion) {
  Poster& p = poster();
  bool called = false;
  social().sign_in(p, [&](bool) { called = true; });
  frame();
  // The sign-in must finish first: reports fail without it, and it shows that a living owner does
  // get its call.
  ASSERT_TRUE(called);
  called = false;
  // Cut to 32 bits this would become 705032704, so the check on the best score also catches
  // narrowing on the way to the board.
  social().report_score(p, 5000000000LL, [&](bool) { called = true; });  // wider than 32 bits
  world.destroy_immediate(p.game_object());
  ScopedLogCapture log;
  frame();
  EXPECT_FALSE(called);
  EXPECT_EQ(log.count_containing("social completion dropped"), 1);
  // The score itself was still reported.
  EXPECT_EQ(static_cast<LocalBoard&>(social().backend()).entry("main")->best, 5000000000LL);
}

TEST_F(SocialTest, ReportsFailWithoutASignInAndTheBoardComesFromTheSettings) {
  write_content("settings.json", R"({"social": {"board": "CgkIhighscore", "sign_in": false}})");
  Poster& p = poster();
  EXPECT_EQ(social().default_board(), "CgkIhighscore");
  social().sign_in(p, p.record("sign in"));
  social().report_score(p, 10, p.record("report"));
  ScopedLogCapture log;
  frame();
  // Comparing whole vectors also fixes the order: both completions come in one frame, in the order
  // of the requests.
  EXPECT_EQ(p.events, (std::vector<std::string>{"sign in failed", "report failed"}));
  EXPECT_EQ(log.count_containing("not signed in"), 1);
  EXPECT_FALSE(std::filesystem::exists(board_file()));
}

TEST_F(SocialTest, TheBoardFileRoundTrips) {
  {
    LocalBoard board(board_file());
    EXPECT_FALSE(board.entry("main"));
    ASSERT_TRUE(board.report_score("main", 40));
    ASSERT_TRUE(board.report_score("main", 75));
    ASSERT_TRUE(board.report_score("main", 60));
    // A best that started from 0 would hide this score; the first report must set it even when
    // negative.
    ASSERT_TRUE(board.report_score("other", -3));
  }
  for (auto& e : std::filesystem::directory_iterator(data_dir_))
    EXPECT_EQ(e.path().filename(), "leaderboard.json") << "the temporary was renamed";
  // The first board is gone by now, so what this one knows comes from the file.
  LocalBoard again(board_file());
  EXPECT_EQ(again.entry("main"), (LocalBoard::Entry{75, 60, 3}));
  EXPECT_EQ(again.entry("other"), (LocalBoard::Entry{-3, -3, 1}));
  EXPECT_EQ(again.describe_board("main"), "leaderboard \"main\": best 75, last 60 (3 reports)");
  EXPECT_EQ(again.describe_board("none"), "leaderboard \"none\": no scores yet");
}

// Each damaged board goes aside under its own name; none replaces another.
TEST_F(SocialTest, ADamagedBoardFileIsSetAsideAndStartsEmpty) {
  // Three kinds of damage: JSON cut short, valid JSON of the wrong type, and the right layout with
  // text for a number.
  const char* texts[] = {"{\"boards\": ", "[]", R"({"boards": {"main": {"best": "lots"}}})"};
  const char* asides[] = {".damaged", ".damaged.1", ".damaged.2"};
  for (int i = 0; i < 3; ++i) {
    write(board_file(), texts[i]);
    LocalBoard board(board_file());
    // Opened after the board is built, so the one message counted must come from its first use,
    // not its constructor.
    ScopedLogCapture log;
    EXPECT_TRUE(board.report_score("main", 8)) << texts[i];
    EXPECT_EQ(log.count_containing("is damaged"), 1) << texts[i];
    for (int earlier = 0; earlier <= i; ++earlier)
      EXPECT_EQ(read(board_file().string() + asides[earlier]), texts[earlier]);
    EXPECT_EQ(board.entry("main"), (LocalBoard::Entry{8, 8, 1})) << texts[i];
    std::filesystem::remove(board_file());
  }
}

TEST_F(SocialTest, ShowingTheBoardHeadlessLogsIt) {
  // This board is a temporary, gone before the service shows the score from the file.
  LocalBoard(board_file()).report_score("main", 33);
  ASSERT_TRUE(world.service<Device>().headless());
  ScopedLogCapture log;
  social().show_board();
  EXPECT_EQ(log.count("show board (headless): leaderboard \"main\": best 33, last 33 (1 reports)"), 1);
}

}  // namespace
}  // namespace engine
