// Resources: the input's first line is a resource name, the rest a resource
// file. An accepted name must lead inside content/resources; the file is
// written as resources/Fuzz.json (and under the name, when accepted), loaded
// as whatever type it names and as each registered type, and checked as
// `--check-content` checks resources. Every fault is a ResourceError.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/resources.h"
#include "engine/core/content.h"
#include "fuzz/fuzz_support.h"

namespace {

// Two shapes like the game's resources: a list of names, and a table of
// numbers; from_json throws on anything else, as a resource type may.
struct NameLists {
  std::vector<std::vector<std::string>> lists;
  static NameLists from_json(const nlohmann::json& j) {
    NameLists out;
    for (const auto& list : j.at("lists")) out.lists.push_back(list.get<std::vector<std::string>>());
    return out;
  }
};
struct Table {
  std::map<std::string, int> rows;
  static Table from_json(const nlohmann::json& j) { return {j.get<std::map<std::string, int>>()}; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("resource");
  engine::Resources::instance().add<NameLists>("NameLists");
  engine::Resources::instance().add<Table>("Table");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::as_text(data, size);
  const std::size_t newline = input.find('\n');
  const std::string name(input.substr(0, std::min(newline, input.size())));
  const std::string_view text = newline == std::string_view::npos ? input : input.substr(newline + 1);
  const std::filesystem::path folder = fuzz::content_dir() / "resources";
  fuzz::clear_folder(fuzz::content_dir());
  fuzz::write_file(folder / "Fuzz.json", text);

  std::vector<std::string> names = {"Fuzz"};
  try {
    const std::filesystem::path file = engine::Resources::file_of(name);
    const std::string normal = file.lexically_normal().string();
    if (normal.rfind((folder / "").string(), 0) != 0) fuzz::fail("an accepted resource name leads outside", name);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!ec && (std::ofstream(file, std::ios::binary) << text)) names.push_back(name);
  } catch (const engine::ResourceError& e) {
    fuzz::check_message(e.what(), "resource error");
  }

  const auto& resources = engine::Resources::instance();
  for (const std::string& n : names) {
    try {
      (void)resources.load_any(n);
    } catch (const engine::ResourceError& e) {
      fuzz::check_message(e.what(), "resource error");
    }
    std::string error;
    (void)resources.try_load<NameLists>(n, &error);
    (void)resources.try_load<Table>(n, &error);
  }
  std::vector<engine::ContentError> faults;
  resources.check(faults);
  fuzz::check_errors(faults);
  for (const auto& line : resources.check_all()) fuzz::check_message(line, "check line");
  return 0;
}
