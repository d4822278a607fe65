// After register_engine and register_game (this executable's main, as the
// runner does), every component type the shipped content names is known,
// every asset kind content names has its catalogue and every kind of file
// --check-content reads has its check. A module whose registration is left
// out of register_engine fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/registry.h"
#include "engine/register.h"
#include "game/register.h"

namespace talonfell {
namespace {

/// Every "type" of a component list anywhere in a scene or template file.
void collect_types(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    if (auto it = j.find("components"); it != j.end() && it->is_array())
      for (auto& c : *it)
        if (c.is_object() && c.contains("type") && c["type"].is_string()) out.insert(c["type"].get<std::string>());
    for (auto& [k, v] : j.items()) collect_types(v, out);
  } else if (j.is_array()) {
    for (auto& v : j) collect_types(v, out);
  }
}

std::set<std::string> shipped_component_types() {
  std::set<std::string> types;
  for (const char* folder : {"scenes", "templates"})
    for (auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(TALONFELL_CONTENT_DIR) / folder))
      if (e.path().extension() == ".json") {
        std::ifstream in(e.path());
        collect_types(nlohmann::json::parse(in), types);
      }
  return types;
}

TEST(Registration, EveryComponentTypeTheShippedContentNamesIsRegistered) {
  std::set<std::string> types = shipped_component_types();
  ASSERT_GT(types.size(), 20u) << "the content walk found almost nothing";
  for (const std::string& t : types) EXPECT_NE(engine::Registry::instance().find(t), nullptr) << t;
}

TEST(Registration, RegisteringEverythingAgainChangesNothing) {
  engine::Registry& r = engine::Registry::instance();
  const auto names = r.names();
  const engine::TypeInfo* controller = r.find("SceneController");
  const engine::TypeInfo* collider = r.find("BoxCollider");
  engine::register_engine(r);
  register_game(r);
  EXPECT_EQ(r.names(), names);
  EXPECT_EQ(r.find("SceneController"), controller);
  EXPECT_EQ(r.find("BoxCollider"), collider);
}

// An asset kind nobody registered is taken on trust, so a missing name would
// pass; a registered kind answers false for one.
class AssetKinds : public ::testing::TestWithParam<const char*> {};

TEST_P(AssetKinds, HasItsCatalogue) {
  auto saved = engine::content::dir();
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  EXPECT_FALSE(engine::content::asset_exists(GetParam(), "NoSuchAsset"));
  engine::content::set_dir(saved);
}

INSTANTIATE_TEST_SUITE_P(Registered, AssetKinds, ::testing::Values("animator", "rig", "audio_clip", "resource", "mesh"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// --check-content reads these files through the checks their modules register.
class FileChecks : public ::testing::TestWithParam<const char*> {};

TEST_P(FileChecks, AreRegistered) { EXPECT_TRUE(engine::content::has_file_check(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Registered, FileChecks,
                         ::testing::Values("animators", "rigs", "resources/audio_clips.json", "resources",
                                           "settings.json"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string name;
                           for (const char* c = i.param; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace talonfell
