#pragma once
// MeshRenderer: what an object draws, as data only. This build has no
// renderer; the component carries the mesh's name, the main texture of its
// material, a tint and the switch that shows or hides the object, so content and game code can show and hide
// things now and a renderer can draw them later. It lives in engine/scene
// until a render module exists (engine/render), where it belongs.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

/// Asset kind of meshes. No catalogue checks the names yet: any name is taken.
struct MeshKind {
  static constexpr const char* kind = "mesh";
};
using Mesh = Asset<MeshKind>;

/// Asset kind of textures (a skin, a picture). No catalogue checks the names yet.
struct TextureKind {
  static constexpr const char* kind = "texture";
};
using Texture = Asset<TextureKind>;

class MeshRenderer : public Component {
 public:
  Mesh mesh;        // content: "mesh": a name, or null
  Texture texture;  // content: "texture": the material's main texture, a name, or null
  Color color;      // tint, 0..1 per channel

  static void reflect(TypeBuilder<MeshRenderer>& t);

  /// Whether the object is drawn: the renderer is enabled and its object active in the hierarchy.
  bool shown() const { return enabled() && game_object().active_in_hierarchy(); }
};

}  // namespace engine
