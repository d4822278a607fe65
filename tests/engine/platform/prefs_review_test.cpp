// Faults found in review of the preferences store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {

// A value outside the 32-bit range makes the file damaged; a huge unsigned
// number is read through int64 and wraps to a small negative one instead.
TEST(ReviewPrefs, HugeUnsignedValueMarksTheFileDamaged) {
  auto dir = std::filesystem::temp_directory_path() / "tf_review_prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto file = dir / "prefs.json";
  std::ofstream(file) << "{\"Coins\": 18446744073709551615}";
  World world;
  ScopedLogCapture log;
  Prefs& prefs = world.prefs();
  prefs.open(file);
  EXPECT_FALSE(prefs.has_key("Coins")) << "read as " << prefs.get_int("Coins");
  EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.damaged"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
