// What the log says about a run: one line per preferences save, in our own
// words (the scene load's line is checked with the scene tests).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {

TEST(RunLog, EachPreferencesWriteIsOneLineWithTheFile) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "tf_run_log_prefs" / "prefs.json";
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  World world;
  world.prefs().open(file);
  ScopedLogCapture log;
  world.run_frame(0.02f);  // nothing changed: nothing written
  world.prefs().set_int("Score", 5);
  world.prefs().set_int("HighScore", 5);
  world.run_frame(0.02f);  // one write for both
  world.prefs().flush();   // clean: no write
  world.prefs().set_int("Score", 6);
  world.prefs().flush();
  EXPECT_EQ(log.count_containing("preferences saved: "), 2);
  EXPECT_EQ(log.count("preferences saved: " + file.string()), 2) << ::testing::PrintToString(log.lines());
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace engine
