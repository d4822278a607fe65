#pragma once
// MeshRenderer: what an object draws. The mesh is named in content and
// found in the renderer's catalogue of built-in low-poly meshes (meshes.h:
// "Rock", "Tree", "MeatRibs", "Cube", "Sphere"); the colour tints it. The
// switch shows or hides the object, so content and game code show and hide
// things without knowing the renderer.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

/// Asset kind of meshes: a name in the renderer's catalogue.
struct MeshKind {
  static constexpr const char* kind = "mesh";
};
using Mesh = Asset<MeshKind>;

/// Asset kind of textures (a skin, a picture). No catalogue checks the names
/// yet. The renderer draws a run-time texture of that name (Textures), or the
/// picture of the RenderTexture on the object of that path; any other name
/// draws the mesh untextured (logged once).
struct TextureKind {
  static constexpr const char* kind = "texture";
};
using Texture = Asset<TextureKind>;

class MeshRenderer : public Component {
 public:
  Mesh mesh;        // content: "mesh": a name, or null (nothing drawn)
  Texture texture;  // content: "texture": the material's main texture, a name, or null
  Color color;      // tint, 0..1 per channel, multiplied with the mesh's own colours

  static void reflect(TypeBuilder<MeshRenderer>& t);

  /// Whether the object is drawn: the renderer is enabled and its object active in the hierarchy.
  bool shown() const { return enabled() && game_object().active_in_hierarchy(); }
};

}  // namespace engine
