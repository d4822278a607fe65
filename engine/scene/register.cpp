/*
 * Adds MeshRenderer to the given registry under the name "MeshRenderer".
 */
#include "engine/scene/register.h"

#include "engine/scene/mesh_renderer.h"

namespace engine {

void register_scene(Registry& registry) { registry.add<MeshRenderer>("MeshRenderer"); }

}  // namespace engine
