#pragma once
// A fresh folder per test, used as the user's data folder and, when a test
// writes settings, as the content folder. Both are restored afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/data_dir.h"
#include "engine/core/content.h"

namespace engine::testing {

class PlatformTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            (std::string("tf_platform_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(data_dir_ = root_ / "data");
    std::filesystem::create_directories(content_dir_ = root_ / "content");
    saved_content_ = content::dir();
    content::set_dir(content_dir_);
    set_data_dir(data_dir_);
  }
  void TearDown() override {
    content::set_dir(saved_content_);
    set_data_dir({});
    std::filesystem::remove_all(root_);
  }

  /// Writes a file under the content folder.
  void write_content(const std::filesystem::path& relative, const std::string& text) {
    write(content_dir_ / relative, text);
  }
  static void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::filesystem::path root_, data_dir_, content_dir_;

 private:
  std::filesystem::path saved_content_;
};

}  // namespace engine::testing
