/*
 * Lists the mesh, texture and tint as content fields and adds the computed visibility to dumps.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("texture", &MeshRenderer::texture);
  t.field("color", &MeshRenderer::color);
  t.dump([](const MeshRenderer& r, json& out) { out["shown"] = r.shown(); });
}

}  // namespace engine
