#pragma once
// A throw-away content folder for one test: made fresh (with scenes/ and
// templates/), set as the content folder, and put back and removed at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/content.h"

namespace engine::test {

class TempContent {
 public:
  TempContent() : previous_(content::dir()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / (std::string("tf_content_") + info->test_suite_name() + "_" +
                                                     info->name() + "_" + std::to_string(::getpid()));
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

  /// Writes content/<relative> (folders made as needed) with the given text.
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace engine::test
