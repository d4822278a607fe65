#pragma once
// A throw-away content folder for kit tests that load templates, and a world
// that runs frames of a fixed length.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/content.h"

namespace engine::kits_test {

inline constexpr float kFrame = 0.1f;  // seconds per test frame

class TempContent {
 public:
  TempContent() : previous_(content::dir()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("tf_kits_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "scenes");
    content::set_dir(dir_);
  }
  ~TempContent() {
    content::set_dir(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  /// Writes content/<relative> with the given JSON text.
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir_ / relative) << text;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

inline void run_frames(World& world, int n, float seconds = kFrame) {
  for (int i = 0; i < n; ++i) world.run_frame(seconds);
}

}  // namespace engine::kits_test
