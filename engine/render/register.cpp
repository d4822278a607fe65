#include "engine/render/register.h"

#include "engine/core/content.h"
#include "engine/render/environment.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/meshes.h"
#include "engine/render/render_texture.h"

namespace engine {

void register_render(Registry& registry) {
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<TerrainRenderer>("TerrainRenderer");
  registry.add<Atmosphere>("Atmosphere");
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<RenderTexture>("RenderTexture");
  // Content naming a mesh the renderer does not have is reported by the loader and --check-content.
  content::register_asset_kind(MeshKind::kind, [](std::string_view name) { return render_detail::is_builtin_mesh(name); });
}

}  // namespace engine
