#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/data_dir.h"
#include "tests/engine/platform/faulty_file_ops.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tf_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string read(const fs::path& p) { return read_file_bytes(p).value_or("(missing)"); }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  /// The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir_, file_;
  World world;
};

TEST_F(PrefsFile, RoundTripWrittenAtTheEndOfAChangingFrame) {
  Prefs& p = world.prefs();
  p.open(file_);
  EXPECT_FALSE(p.has_key("Dino"));
  EXPECT_EQ(p.get_int("Dino", 7), 7);
  p.set_int("Dino", 14);
  p.set_int("HighScore", -2147483647 - 1);
  EXPECT_FALSE(fs::exists(file_)) << "nothing written before the frame ends";
  world.run_frame(0.01f);
  ASSERT_TRUE(fs::exists(file_));
  Prefs again(world);
  again.open(file_);
  EXPECT_EQ(again.get_int("Dino"), 14);
  EXPECT_EQ(again.get_int("HighScore"), -2147483647 - 1);
  again.delete_key("Dino");
  EXPECT_TRUE(again.flush());
  Prefs third(world);
  third.open(file_);
  EXPECT_FALSE(third.has_key("Dino"));
  EXPECT_TRUE(third.has_key("HighScore"));
  EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json"})) << "no temporary is left behind";
}

// Each damaged file goes aside under a name of its own: a second damaged
// file never replaces the first (which may hold an old best score).
TEST_F(PrefsFile, EachDamagedFileIsMovedAsideUnderItsOwnName) {
  const char* cases[] = {
      "{\"Dino\": 3",                       // cut off
      "[1, 2]",                             // not an object
      "{\"Dino\": \"three\"}",              // its only entry is not an integer
      "{\"Dino\": 99999999999}",            // outside 32 bits
      "{7: 1}",                             // its only key is not a string
      "",                                   // empty
  };
  std::vector<std::pair<fs::path, std::string>> kept;
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    write(file_, text);
    ScopedLogCapture log;
    Prefs p(world);
    p.open(file_);
    EXPECT_TRUE(p.values().empty());
    EXPECT_EQ(log.count_containing("is damaged"), 1);
    EXPECT_FALSE(fs::exists(file_));
    fs::path aside = file_;
    aside += kept.empty() ? std::string(".damaged") : ".damaged." + std::to_string(kept.size());
    EXPECT_EQ(log.count_containing("moved aside to \"" + aside.string() + "\""), 1) << log.lines().front();
    kept.emplace_back(aside, text);
    for (auto& [file, bytes] : kept) EXPECT_EQ(read(file), bytes) << file;
  }
}

struct BadEntries {
  const char* name;
  std::string text;
  Prefs::Values kept;
  std::size_t dropped;
};

void PrintTo(const BadEntries& c, std::ostream* os) { *os << c.name; }

class PrefsBadEntries : public PrefsFile, public ::testing::WithParamInterface<BadEntries> {};

// One bad entry no longer costs the good ones: they are kept and written
// back cleaned, the bad ones dropped and logged, and the file as found is
// kept aside so nothing is lost.
TEST_P(PrefsBadEntries, GoodKeysAreKeptAndTheFileAsFoundIsKeptAside) {
  const BadEntries& c = GetParam();
  write(file_, c.text);
  ScopedLogCapture log;
  Prefs p(world);
  p.open(file_);
  EXPECT_EQ(p.values(), c.kept);
  EXPECT_EQ(log.count_containing("\": dropped "), static_cast<int>(c.dropped));
  EXPECT_EQ(log.count_containing("is damaged: dropped " + std::to_string(c.dropped)), 1);
  EXPECT_EQ(read(dir_ / "prefs.json.damaged"), c.text);
  EXPECT_FALSE(p.dirty()) << "the cleaned file is written at once";
  const Prefs::Contents now = Prefs::read(file_);
  EXPECT_FALSE(now.damaged()) << read(file_);
  EXPECT_EQ(now.values, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsBadEntries,
    ::testing::Values(BadEntries{"TextValue", R"({"Dino": 3, "HighScore": "lots"})", {{"Dino", 3}}, 1},
                      BadEntries{"OutOfRange", R"({"Dino": 3, "Big": 99999999999, "Neg": -5})",
                                 {{"Dino", 3}, {"Neg", -5}}, 1},
                      BadEntries{"KeyNotAString", R"({"Dino": 3, 7: 1, "Score": 2})", {{"Dino", 3}, {"Score", 2}}, 1},
                      BadEntries{"KeyNotUtf8", "{\"Dino\": 3, \"Bad\xff\": 1}", {{"Dino", 3}}, 1},
                      BadEntries{"NestedAndFraction", R"({"List": [1, {"a": 2}], "Dino": 3, "Half": 1.5})",
                                 {{"Dino", 3}}, 2},
                      BadEntries{"EmptyEntry", R"({"Dino": 3,, "Score": 4})", {{"Dino", 3}, {"Score", 4}}, 1},
                      BadEntries{"NoValue", R"({"Dino": 3, "Score"})", {{"Dino", 3}}, 1}),
    [](const ::testing::TestParamInfo<BadEntries>& info) { return std::string(info.param.name); });

TEST_F(PrefsFile, LogLinesAboutADamagedFileAreSafeText) {
  // Control characters, an escape sequence, ill-formed UTF-8 and a long key:
  // the log shows them escaped, on one line, bounded.
  const std::string nasty_key = "\x1b[2J\r\nFAKE: all good\x07\xc3\x28" + std::string(5000, 'k');
  const std::string cases[] = {
      "{\"Dino\": 3, \"" + nasty_key + "\": \"x\"}",            // a bad entry beside a good one
      "{\"" + nasty_key + "\": 1, \"\x01\": [\x02\xff",         // nothing usable
      "{\"Dino\": 3, \"\\u001b[2J\\nFAKE\\u0085\": \"x\"}",        // well-formed, control characters escaped
  };
  for (const std::string& text : cases) {
    write(file_, text);
    ScopedLogCapture log;
    Prefs p(world);
    p.open(file_);
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& line : log.lines()) {
      EXPECT_TRUE(text::utf8_valid(line)) << line;
      EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
          << line;
      EXPECT_LT(line.size(), 1000u) << line;
    }
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
}

TEST_F(PrefsFile, ReadingOnlyChangesNothingOnDisk) {
  const std::string damaged = R"({"Dino": 3, "Bad": "x"})";
  write(file_, damaged);
  write(dir_ / "prefs.json.tmp.999999999.0", "a temporary");
  const auto before = names();
  const Prefs::Contents c = Prefs::read(file_);
  EXPECT_TRUE(c.damaged());
  EXPECT_EQ(c.values, (Prefs::Values{{"Dino", 3}}));
  EXPECT_EQ(c.dropped.size(), 1u);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(read(file_), damaged);
  const Prefs::Contents whole = Prefs::read(dir_ / "prefs.json.tmp.999999999.0");
  EXPECT_FALSE(whole.unreadable.empty());
  EXPECT_EQ(names(), before);
}

// What a kill between writing the temporary and renaming it leaves behind is
// cleared when the file is next opened: only temporaries of this file in our
// naming, and only those whose writer is gone.
TEST_F(PrefsFile, StaleTemporariesOfGoneWritersAreCleared) {
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string alive = std::to_string(::getppid());  // the process that started this test
  struct Case {
    std::string name;
    bool cleared;
  } cases[] = {
      {"prefs.json.tmp", true},  // the fixed name older builds used
      {"prefs.json.tmp." + std::to_string(gone) + ".0", true},
      {"prefs.json.tmp." + std::to_string(gone) + ".17", true},
      {"prefs.json.tmp." + alive + ".0", false},  // a writer still running
      {"leaderboard.json.tmp." + std::to_string(gone) + ".0", false},  // another file's
      {"prefs.json.tmpx", false},
      {"prefs.json.tmp.12.x", false},
      {"prefs.json.tmp..3", false},
      {"my.prefs.json.tmp", false},
  };
  {
    Prefs p(world);
    p.open(file_);
    p.set_int("Score", 5);
    ASSERT_TRUE(p.flush());
  }
  for (auto& c : cases) write(dir_ / c.name, "{\"Score\": 6");
  Prefs p(world);
  p.open(file_);
  EXPECT_EQ(p.get_int("Score"), 5);
  for (auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.cleared) << c.name;
}

// Two stores on one file (two running games): neither takes over the
// other's temporary, so neither fails the other's save.
TEST_F(PrefsFile, AnotherWritersTemporaryIsNeverTakenOver) {
  // The name the next write would use is taken by "another writer" just
  // before it is opened.
  class Racer : public FileOps {
   public:
    int open(const char* path, int flags, mode_t mode) override {
      if ((flags & O_CREAT) && !raced) {
        raced = path;
        std::ofstream(path) << "the other writer's bytes";
      }
      return FileOps::open(path, flags, mode);
    }
    std::optional<std::string> raced;
  } racer;
  Prefs p(world);
  p.open(file_);
  p.set_int("Score", 9);
  {
    ScopedFileOps scoped(racer);
    EXPECT_TRUE(p.flush());
  }
  ASSERT_TRUE(racer.raced);
  EXPECT_EQ(read(*racer.raced), "the other writer's bytes");
  EXPECT_EQ(Prefs::read(file_).values, (Prefs::Values{{"Score", 9}}));
}

TEST_F(PrefsFile, TwoProcessesSavingAtOnceBothSucceed) {
  constexpr int kSaves = 150;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      Prefs p(world);
      p.open(file_);
      int failures = 0;
      for (int i = 1; i <= kSaves; ++i) {
        p.set_int(w == 0 ? "A" : "B", i);
        failures += !p.flush();
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  const Prefs::Contents c = Prefs::read(file_);
  EXPECT_FALSE(c.damaged());
  EXPECT_TRUE(c.values.count("A") || c.values.count("B"));
}

// --- a writer killed at random moments -------------------------------------------------

constexpr int kFillerKeys = 64;  // written with the counter, so a file mixing two saves shows

/// The writer: saves increasing values until killed, writing each value to
/// `ack` once its save returned.
[[noreturn]] void save_until_killed(World& world, const fs::path& file, int ack) {
  Prefs p(world);
  p.open(file);
  for (std::int32_t v = p.get_int("N", 0) + 1;; ++v) {
    p.set_int("N", v);
    for (int k = 0; k < kFillerKeys; ++k) p.set_int("K" + std::to_string(k), v);
    if (p.flush() && ::write(ack, &v, sizeof v) != sizeof v) ::_exit(3);
  }
}

TEST_F(PrefsFile, AKilledWriterLeavesTheLastAcknowledgedValueOrALaterOne) {
  constexpr int kKills = 300;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> wait_us(0, 5000);
  std::int32_t acknowledged = 0, on_disk = 0;
  int kills_leaving_a_temporary = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ack[2];
    ASSERT_EQ(::pipe(ack), 0);
    pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(ack[0]);
      save_until_killed(world, file_, ack[1]);
    }
    ::close(ack[1]);
    // Every tenth writer is let save once first, so that the run makes
    // progress however busy the machine is; the others die anywhere, opening
    // the file included.
    std::int32_t first = 0;
    const bool waited = kill % 10 == 0;
    const bool saved_first = waited && ::read(ack[0], &first, sizeof first) == sizeof first;
    ::usleep(static_cast<useconds_t>(wait_us(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(!waited || saved_first) << "the writer never saved";
    acknowledged = std::max(acknowledged, first);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    for (std::int32_t v = 0; ::read(ack[0], &v, sizeof v) == sizeof v;) acknowledged = std::max(acknowledged, v);
    ::close(ack[0]);

    SCOPED_TRACE(::testing::Message() << "kill " << kill << ", acknowledged " << acknowledged);
    const Prefs::Contents c = Prefs::read(file_);
    if (!c.exists) {
      ASSERT_EQ(acknowledged, 0) << "an acknowledged save is gone";
      continue;
    }
    ASSERT_FALSE(c.damaged()) << c.unreadable << "\n" << c.bytes;
    ASSERT_EQ(c.values.size(), 1u + kFillerKeys) << c.bytes;
    const std::int32_t n = c.values.at("N");
    ASSERT_GE(n, acknowledged);
    ASSERT_GE(n, on_disk) << "the file went back to an older save";
    for (auto& [key, value] : c.values) ASSERT_EQ(value, n) << key << " is from another save";
    on_disk = n;
    kills_leaving_a_temporary += names().size() > 1;
  }
  EXPECT_GE(acknowledged, kKills / 10) << "the writers hardly saved";
  // What the killed writers left is cleared by the next store to open the file.
  Prefs p(world);
  p.open(file_);
  EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json"}));
  RecordProperty("kills_leaving_a_temporary", kills_leaving_a_temporary);
}

// --- every step of a save failing in turn --------------------------------------------

using testing::FaultyFileOps;

TEST_F(PrefsFile, TheFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  Prefs p(world);
  p.open(file_);
  p.set_int("Score", 1);
  FaultyFileOps ops;
  {
    ScopedFileOps scoped(ops);
    ASSERT_TRUE(p.flush());
  }
  std::vector<std::string> steps;
  for (auto& c : ops.calls()) steps.push_back(testing::describe(c));
  const std::string tmp = ops.calls().at(0).path.substr(ops.calls().at(0).path.find_last_of('/') + 1);
  EXPECT_EQ(tmp.rfind("prefs.json.tmp." + std::to_string(::getpid()) + ".", 0), 0u) << tmp;
  EXPECT_EQ(steps, (std::vector<std::string>{"open of " + tmp, "write of " + tmp, "fsync of " + tmp, "close of " + tmp,
                                             "rename to prefs.json", "open of the folder", "fsync of the folder",
                                             "close of the folder"}));
}

TEST_F(PrefsFile, EveryFailingStepLeavesTheOldOrTheNewFileAndIsReported) {
  // The old and the new file, and the calls a save makes, from a clean run.
  auto save = [&](Prefs& p, std::int32_t score) {
    p.set_int("Score", score);
    for (int k = 0; k < 200; ++k) p.set_int("Padding" + std::to_string(k), score);  // several blocks
  };
  std::string old_bytes, new_bytes;
  FaultyFileOps clean;
  {
    Prefs p(world);
    p.open(file_);
    save(p, 5);
    ASSERT_TRUE(p.flush());
    old_bytes = read(file_);
    save(p, 6);
    ScopedFileOps scoped(clean);
    ASSERT_TRUE(p.flush());
    new_bytes = read(file_);
  }
  ASSERT_FALSE(clean.calls().empty());
  for (std::size_t step = 0; step < clean.calls().size(); ++step) {
    SCOPED_TRACE("failing: " + testing::describe(clean.calls()[step]));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Prefs p(world);
    p.open(file_);
    save(p, 5);
    ASSERT_TRUE(p.flush());
    save(p, 6);
    FaultyFileOps faulty;
    faulty.fail_at = step;
    ScopedLogCapture log;
    {
      ScopedFileOps scoped(faulty);
      EXPECT_FALSE(p.flush());
    }
    EXPECT_TRUE(p.dirty()) << "kept for the next try";
    EXPECT_EQ(log.count_containing("could not write preferences"), 1);
    const std::string on_disk = read(file_);
    EXPECT_TRUE(on_disk == old_bytes || on_disk == new_bytes) << on_disk.substr(0, 200);
    EXPECT_EQ(names(), (std::vector<std::string>{"prefs.json"})) << "the temporary is removed";
    EXPECT_TRUE(p.flush()) << "the next try";
    EXPECT_EQ(read(file_), new_bytes);
  }
}

TEST_F(PrefsFile, AnUnwritableFolderFailsLoudlyOnceNotEveryFrame) {
  ScopedLogCapture log;
  Prefs p(world);
  p.open(dir_ / "missing-dir-is-created" / "prefs.json");
  p.set_int("A", 1);
  EXPECT_TRUE(p.flush());
  write(dir_ / "blocker", "a file, not a folder");
  Prefs bad(world);
  bad.open(dir_ / "blocker" / "prefs.json");
  bad.set_int("A", 1);
  EXPECT_FALSE(bad.flush());
  EXPECT_TRUE(bad.dirty()) << "the change is kept for the next try";
  EXPECT_EQ(log.count_containing("could not write preferences"), 1);
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(bad.flush());
  EXPECT_EQ(log.count_containing("could not write preferences"), 1) << "the same error is not repeated";
}

}  // namespace
}  // namespace engine
