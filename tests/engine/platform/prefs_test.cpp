#include "engine/platform/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

class PrefsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tf_prefs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    file_ = dir_ / "prefs.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir_, file_;
  World world;
};

TEST_F(PrefsFile, RoundTripWrittenAtTheEndOfAChangingFrame) {
  Prefs& p = world.prefs();
  p.open(file_);
  EXPECT_FALSE(p.has_key("Dino"));
  EXPECT_EQ(p.get_int("Dino", 7), 7);
  p.set_int("Dino", 14);
  p.set_int("HighScore", -2147483647 - 1);
  EXPECT_FALSE(std::filesystem::exists(file_)) << "nothing written before the frame ends";
  world.run_frame(0.01f);
  ASSERT_TRUE(std::filesystem::exists(file_));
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
}

TEST_F(PrefsFile, DamagedFileIsMovedAsideAndReadsEmpty) {
  struct Case {
    const char* text;
  } cases[] = {{"{\"Dino\": 3"}, {"[1, 2]"}, {"{\"Dino\": \"three\"}"}, {"{\"Dino\": 99999999999}"}};
  for (auto& c : cases) {
    std::ofstream(file_) << c.text;
    ScopedLogCapture log;
    Prefs p(world);
    p.open(file_);
    EXPECT_TRUE(p.values().empty()) << c.text;
    EXPECT_EQ(log.count_containing("is damaged"), 1) << c.text;
    std::filesystem::path aside = file_;
    aside += ".damaged";
    EXPECT_EQ(read(aside), c.text);
    EXPECT_FALSE(std::filesystem::exists(file_));
  }
}

TEST_F(PrefsFile, ACrashBetweenWriteAndRenameLeavesTheOldFile) {
  {
    Prefs p(world);
    p.open(file_);
    p.set_int("Score", 5);
    ASSERT_TRUE(p.flush());
  }
  // What a crash after writing the temporary file and before the rename leaves.
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  std::ofstream(tmp) << "{\"Score\": 6";
  Prefs p(world);
  p.open(file_);
  EXPECT_EQ(p.get_int("Score"), 5);
  p.set_int("Score", 7);
  ASSERT_TRUE(p.flush());
  EXPECT_FALSE(std::filesystem::exists(tmp));
  Prefs q(world);
  q.open(file_);
  EXPECT_EQ(q.get_int("Score"), 7);
}

TEST_F(PrefsFile, UnwritableFolderFailsLoudlyNotSilently) {
  ScopedLogCapture log;
  Prefs p(world);
  p.open(dir_ / "missing-dir-is-created" / "prefs.json");
  p.set_int("A", 1);
  EXPECT_TRUE(p.flush());
  std::ofstream(dir_ / "blocker") << "a file, not a folder";
  Prefs bad(world);
  bad.open(dir_ / "blocker" / "prefs.json");
  bad.set_int("A", 1);
  EXPECT_FALSE(bad.flush());
  EXPECT_TRUE(bad.dirty()) << "the change is kept for the next try";
  EXPECT_EQ(log.count_containing("could not write preferences"), 1);
}

}  // namespace
}  // namespace engine
