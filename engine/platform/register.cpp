#include "engine/platform/register.h"

#include <filesystem>

#include "engine/core/content.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"

namespace engine {

void register_platform(Registry&) {
  // Named resources are content assets: fields of kind "resource" are checked
  // against the files when content loads (names may hold folders, so the
  // resource rules apply, not the plain file-name rule), and --check-content
  // loads every resource.
  content::register_asset_kind(ResourceAsset::kind, [](std::string_view name) {
    try {
      std::error_code ec;
      return std::filesystem::is_regular_file(Resources::file_of(name), ec);
    } catch (const ResourceError&) {
      return false;
    }
  });
  content::register_file_check("resources", [](std::vector<ContentError>& out) { Resources::instance().check(out); });
  settings::declare_engine_keys();
}

}  // namespace engine
