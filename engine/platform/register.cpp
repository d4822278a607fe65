#include "engine/platform/register.h"

#include "engine/core/content.h"
#include "engine/platform/resources.h"

namespace engine {

// Named resources are content assets: fields of kind "resource" are checked
// against the files when content loads.
void register_platform(Registry&) { content::register_file_asset_kind(ResourceAsset::kind, "resources"); }

}  // namespace engine
