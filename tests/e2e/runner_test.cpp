// The runner on the sample scene: options, log, dump, seeded repeatability.
#include <fcntl.h>
#include <gtest/gtest.h>

#include "run_talonfell.h"

namespace {

TEST(Runner, HeadlessSampleRunPrintsItsLogAndDumpsTheScene) {
  e2e::ScratchDir tmp("runner");
  auto r = e2e::run_talonfell({"--headless", "--scene", "Sample", "--frames", "130", "--data-dir", tmp.path().string()},
                              tmp / "dump.json");
  // Stops here on failure, because a run that wrote no dump leaves `r.dump` null and the lookups
  // below need its objects.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  // Its once-a-second report, started at frame 1, comes twice in 130 frames.
  int reports = 0;
  // The search text ends before the z value, so a report matches however far the object has moved.
  for (std::size_t at = r.output.find("SampleMover at (0, 0, "); at != std::string::npos;
       at = r.output.find("SampleMover at (0, 0, ", at + 1))
    ++reports;
  EXPECT_EQ(reports, 2) << r.output;
  const auto* mover = e2e::find_object(r.dump, "/Mover");
  ASSERT_NE(mover, nullptr);
  // 130 frames at 60 a second and 1.5 units a second give z = 3.25; the tolerance is far below one
  // frame's step of 0.025.
  EXPECT_NEAR((*mover)["position"][2].get<double>(), 1.5 * 130 / 60.0, 1e-3);
  EXPECT_EQ((*e2e::find_fields(*mover, "SampleMover"))["Speed"], 1.5);
  EXPECT_EQ(r.dump["frame"], 130);
}

// The exact code matters: a run killed by a signal comes back as 128 plus the signal number and a
// failed spawn as -1, so neither passes for a refusal with 2.
TEST(Runner, BadOptionsAndUnknownScenesFailClearly) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"--frames", "-3"}, 2, "--frames needs a whole number"},
      {{"--bogus"}, 2, "unknown option --bogus"},
      {{"--headless", "--scene", "NoSuchScene", "--frames", "1"}, 2, "no scene named \"NoSuchScene\""},
      {{"--input", "/nonexistent/timeline.json", "--scene", "Sample"}, 2, "timeline"},
  };
  for (auto& c : cases) {
    auto r = e2e::run_talonfell(c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST(Runner, ListsScenesAndChecksContent) {
  auto list = e2e::run_talonfell({"--list-scenes"});
  EXPECT_EQ(list.exit_code, 0);
  // The newline pins the end of the name, so a longer name that merely starts with Sample does not
  // match.
  EXPECT_NE(list.output.find("Sample\n"), std::string::npos);
  auto check = e2e::run_talonfell({"--check-content"});
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_NE(check.output.find("content ok"), std::string::npos);
}

TEST(Runner, SameSeedAndInputGiveTheSameRun) {
  e2e::ScratchDir tmp("repeat");
  auto a = e2e::run_talonfell({"--headless", "--scene", "Sample", "--seconds", "1.5", "--seed", "9", "--data-dir",
                               tmp.path().string()},
                              tmp / "a.json");
  auto b = e2e::run_talonfell({"--headless", "--scene", "Sample", "--seconds", "1.5", "--seed", "9", "--data-dir",
                               tmp.path().string()},
                              tmp / "b.json");
  ASSERT_EQ(a.exit_code, 0);
  // The logs must match byte for byte, so a line naming the dump file would break this: the two
  // runs write different ones.
  EXPECT_EQ(a.output, b.output);
  EXPECT_EQ(a.dump, b.dump);
  // 1.5 seconds at 60 frames a second is 90 frames.
  EXPECT_EQ(a.dump["frame"], 90);
}

}  // namespace
