// The command line refuses what it cannot honour: each refusal is one line
// on stderr and a non-zero exit, before anything is loaded or written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_talonfell.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program with chosen arguments and judges it by exit code, output and what is left
// on disk. Each Refusal is one row of a table that feeds a single parameterised test, so a new
// refusal needs only a new row. The later tests cover accepted figures, commands that only read,
// and a run that repairs damaged preferences. Each test points --data-dir into a scratch folder of
// its own.
struct Refusal {
  // Serves as the test's name suffix and as part of its scratch folder's name, so it must be
  // unique and hold only characters GoogleTest accepts in a name.
  const char* name;
  std::vector<std::string> args;  // "{tmp}" stands for the test's scratch folder
  // In the rows below, 2 goes with bad arguments and unwritable paths, 1 with a content folder
  // that is missing or unusable.
  int code;
  // Matched as a substring, so a row pins only the telling part of the message.
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Refusal's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Each run also names a data folder of its own, which must stay unwritten.
const Refusal kRefusals[] = {
    {"SecondsInfinite", {"--scene", "Sample", "--seconds", "inf"}, 2, "--seconds needs a number of seconds"},
    {"SecondsNotANumber", {"--scene", "Sample", "--seconds", "nan"}, 2, "--seconds needs a number of seconds"},
    {"SecondsNegative", {"--scene", "Sample", "--seconds", "-1"}, 2, "--seconds needs a number of seconds"},
    {"SecondsTooMany", {"--scene", "Sample", "--seconds", "1e9"}, 2, "--seconds needs a number of seconds"},
    {"FrameTimeInfinite", {"--scene", "Sample", "--frame-time", "inf"}, 2, "--frame-time needs a number"},
    {"FrameTimeAbsurd", {"--scene", "Sample", "--frame-time", "11"}, 2, "--frame-time needs a number"},
    {"FrameTimeTiny", {"--scene", "Sample", "--frame-time", "1e-9"}, 2, "--frame-time needs a number"},
    {"FramesTooMany", {"--scene", "Sample", "--frames", "100000000"}, 2, "--frames needs a whole number"},
    {"SecondsMakeTooManyFrames", {"--scene", "Sample", "--seconds", "90000", "--frame-time", "0.001"}, 2,
     "makes more than"},
    {"SceneEmpty", {"--scene", ""}, 2, "--scene needs a value, not an empty one"},
    {"SceneUpAFolder", {"--scene", "../scenes/DinoIsland"}, 2, "--scene needs a scene name"},
    {"SceneInAFolder", {"--scene", "scenes/Sample"}, 2, "--scene needs a scene name"},
    {"SceneAbsolute", {"--scene", "/etc/passwd"}, 2, "--scene needs a scene name"},
    {"SceneLikeAnOption", {"--scene", "--frames"}, 2, "--scene needs a scene name"},
    {"DateNotADay", {"--scene", "Sample", "--date", "2023-02-29"}, 2, "--date needs a calendar date"},
    {"DateWords", {"--scene", "Sample", "--date", "today"}, 2, "--date needs a calendar date"},
    {"MemoryZero", {"--scene", "Sample", "--memory-mb", "0"}, 2, "--memory-mb needs a whole number"},
    {"LogFileUnwritable", {"--scene", "Sample", "--log-file", "{tmp}/no/such/folder/log.txt"}, 2,
     "cannot write the log file"},
    {"DataFolderUnwritable", {"--scene", "Sample", "--frames", "1", "--data-dir", "{tmp}/a-file/data"}, 2,
     "the data folder cannot be written"},
    {"ContentMissing", {"--check-content", "--content-dir", "{tmp}/no-content"}, 1, "does not exist"},
    {"ContentIsAFile", {"--check-content", "--content-dir", "{tmp}/a-file"}, 1, "is not a folder"},
    {"ContentWithoutScenes", {"--check-content", "--content-dir", "{tmp}"}, 1, "has no scenes folder"},
    {"ListWithoutContent", {"--list-scenes", "--content-dir", "{tmp}/no-content"}, 1, "does not exist"},
    {"RunWithoutContent", {"--scene", "Sample", "--content-dir", "{tmp}/no-content"}, 1, "does not exist"},
};

class CommandLine : public ::testing::TestWithParam<Refusal> {};

// A row may combine figures: 90000 seconds at 0.001 per frame asks for 90 million frames, and must
// fail with "makes more than".
TEST_P(CommandLine, RefusesWithOneLineAndANonZeroExit) {
  const Refusal& c = GetParam();
  e2e::ScratchDir tmp(std::string("refuse_") + c.name);
  // A plain file where a folder is expected: rows use it as the content folder, or as the parent
  // of a data folder that therefore cannot be made.
  tmp.write("a-file", "not a folder");
  const fs::path data = tmp / "data";
  // The default data folder goes first because DataFolderUnwritable names --data-dir again, and
  // its expected message depends on the later value being used.
  std::vector<std::string> args = {"--headless", "--data-dir", data.string()};
  for (std::string a : c.args) {
    // Works on a copy, so the shared table stays unchanged, and replaces only the first "{tmp}" (5
    // characters) in an argument.
    if (auto at = a.find("{tmp}"); at != std::string::npos) a.replace(at, 5, tmp.path().string());
    args.push_back(a);
  }
  const e2e::RunResult r = e2e::run_talonfell(args);
  EXPECT_EQ(r.exit_code, c.code) << r.output;
  // rfind from position 0 can match only at the very start, so this is a prefix test.
  EXPECT_EQ(r.output.rfind("talonfell: ", 0), 0u) << r.output;
  EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  // Counts newlines, so a message without its final line break fails as well as one of two lines.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line:\n" << r.output;
  EXPECT_FALSE(fs::exists(data)) << "nothing was written";
}

// The generator turns the row's name into the suffix, as in
// Refusals/CommandLine.RefusesWithOneLineAndANonZeroExit/SceneEmpty, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Refusals, CommandLine, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Figures just inside the bounds still run.
TEST(CommandLineAccepts, NamesAndFiguresJustInsideTheBounds) {
  e2e::ScratchDir tmp("accept");
  // These values pair with refused rows above: frame time 10 against 11, 29 February in leap year
  // 2024 against 2023, and 1 MB against 0.
  auto r = e2e::run_talonfell({"--headless", "--scene", "Sample", "--frames", "3", "--frame-time", "10", "--date",
                               "2024-02-29", "--memory-mb", "1", "--data-dir", (tmp / "data").string()});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(fs::is_directory(tmp / "data")) << "the data folder is made at start";
}

// Commands that only read leave the data folder exactly as they found it: a
// damaged preferences file stays where it is, a temporary stays too (4194305
// is above the largest process id, so no writer owns it).
TEST(CommandLineReadsOnly, ReadingCommandsChangeNothingInTheDataFolder) {
  e2e::ScratchDir tmp("read_only");
  const std::string damaged = R"({"HighScore": 120, "Dino": "seven"})";
  tmp.write("prefs.json", damaged);
  tmp.write("prefs.json.tmp.4194305.0", "a temporary");
  // Sorted because directory_iterator gives no fixed order. It compares names only, so the
  // contents of prefs.json are checked separately.
  auto listing = [&] {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(tmp.path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // Taken once, before the loop: the commands share one folder, so a change made by an earlier
  // command would also show in the later checks.
  const auto before = listing();
  for (const char* command : {"--prefs-dump", "--list-scenes", "--check-content"}) {
    SCOPED_TRACE(command);
    auto r = e2e::run_talonfell({command, "--data-dir", tmp.path().string()});
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(e2e::read_file(tmp / "prefs.json"), damaged);
    if (std::string(command) == "--prefs-dump") {
      // The dump still prints the readable key, HighScore, but exits with 1 because "seven" is not
      // an integer.
      EXPECT_EQ(r.exit_code, 1) << "a damaged file is reported";
      EXPECT_NE(r.output.find("HighScore = 120\n"), std::string::npos) << r.output;
      EXPECT_NE(r.output.find("is damaged (key \"Dino\" is not a 32-bit integer)"), std::string::npos) << r.output;
    } else {
      // The other two commands succeed in spite of the damaged preferences.
      EXPECT_EQ(r.exit_code, 0) << r.output;
    }
  }
}

// The run that does write sets the damaged file aside, keeps its good key
// and clears the temporary a killed writer left.
TEST(CommandLineReadsOnly, ARunRepairsWhatTheReadingCommandsLeft) {
  e2e::ScratchDir tmp("repair");
  tmp.write("prefs.json", R"({"HighScore": 120, "Dino": "seven"})");
  tmp.write("prefs.json.tmp.4194305.0", "a temporary");
  auto r = e2e::run_talonfell({"--headless", "--scene", "Sample", "--frames", "1", "--data-dir", tmp.path().string()});
  // Stops the test here on failure, since the files checked below depend on a completed run.
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(fs::exists(tmp / "prefs.json.tmp.4194305.0"));
  // The set-aside copy must equal the original text exactly, bad key included.
  EXPECT_EQ(e2e::read_file(tmp / "prefs.json.damaged"), R"({"HighScore": 120, "Dino": "seven"})");
  auto dump = e2e::run_talonfell({"--prefs-dump", "--data-dir", tmp.path().string()});
  EXPECT_EQ(dump.exit_code, 0) << dump.output;
  // Compares the whole output, so the bad Dino key must be gone, not replaced by a default, and no
  // damage notice may remain.
  EXPECT_EQ(dump.output, "HighScore = 120\n");
}

}  // namespace
