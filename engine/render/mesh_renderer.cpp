#include "engine/render/mesh_renderer.h"

#include "engine/render/meshes.h"

namespace engine {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("texture", &MeshRenderer::texture);
  t.field("color", &MeshRenderer::color);
  t.dump([](const MeshRenderer& r, json& out) { out["shown"] = r.shown(); });
}
TALONFELL_COMPONENT(MeshRenderer);

namespace {
// Content naming a mesh the renderer does not have is reported by the loader and --check-content.
const bool kMeshKind = [] {
  content::register_asset_kind(MeshKind::kind, [](std::string_view name) { return render_detail::is_builtin_mesh(name); });
  return true;
}();
}  // namespace

}  // namespace engine
