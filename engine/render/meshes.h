#pragma once
// The renderer's geometry, built on the CPU: the built-in low-poly meshes
// MeshRenderer names, the stand-in body of an animal without a rig, a body
// built from a rig and skinned to its bones, and a terrain's heightfield.
// Faces carry their own vertices (flat normals), the low-poly look.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/matrix.h"
#include "engine/core/registry.h"

namespace engine {
class Rig;
class TerrainCollider;
class TerrainRenderer;
}  // namespace engine

namespace engine::render_detail {

struct Vertex {
  Vector3 position;  // mesh space, units
  Vector3 normal;    // unit
  std::uint8_t color[4] = {255, 255, 255, 255};
  std::uint8_t bones[4] = {0, 0, 0, 0};    // skinned meshes: indices into the body's bones
  std::uint8_t weights[4] = {255, 0, 0, 0};  // 0..255, summing to 255
  Vector2 uv;        // texture coordinates (v = 0 at the picture's bottom)
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  Vector3 center;       // of the bounding sphere, mesh space
  float radius = 0.0f;  // units
  bool empty() const { return indices.empty(); }
  /// Fills center and radius from the vertices.
  void compute_bounds();
};

/// Colour as the vertex stores it.
void put_color(Vertex& v, Color c);

/// Where a body's texture lies: the built-in "Body" takes its texture
/// coordinates by projecting its x-y plane onto this rectangle (mesh units,
/// u = 0..1 from its left, v = 0..1 from its bottom), the rectangle a
/// paintable surface laid over a body covers (1.5 x 1 units, centred on the
/// body's origin), so a point painted on that surface shows where it lies on
/// the body. The other built-in meshes project their own x-y bounds.
struct TextureArea {
  float x, y, width, height;  // mesh units: the lower-left corner and the size
};
inline constexpr TextureArea kBodyTextureArea{-0.75f, -0.5f, 1.5f, 1.0f};

/// The built-in mesh of that name ("Rock", "Tree", "MeatRibs", "Cube",
/// "Sphere", and the parts of an animal "Body", "Head", "Tail"; case
/// ignored), or an empty mesh.
MeshData builtin_mesh(std::string_view name);
/// A built-in name, or a species' part: "<Species>_Body", "_Head", "_Tail"
/// (the species previews), drawn as that part in the species' colour.
bool is_builtin_mesh(std::string_view name);
/// For "<Species>_Body" and the like: the part ("Body", "Head", "Tail") and
/// the species; empty for any other name.
std::string_view species_part(std::string_view name, std::string_view* species = nullptr);
/// The built-in names, for messages.
const std::vector<std::string_view>& builtin_mesh_names();

/// An animal without a rig: a four-legged body 1 unit tall at the shoulder,
/// its feet at the origin, facing +z, white (the species tints it).
MeshData standin_body();

/// A body built from a rig's bones in their bind pose: a tapered prism
/// along each bone from its parent's joint, skinned to the parent bone and
/// blending into the bone itself at its end; a small knob at each bone with
/// no children. Vertices are in the animator object's space.
struct RigBody {
  MeshData mesh;
  /// Per skinned bone (the vertices' bone indices): its index in the rig and
  /// the inverse of its bind pose in the animator object's space.
  std::vector<int> rig_bones;
  std::vector<Matrix4x4> inverse_bind;
};
/// At most this many bones are skinned; deeper rigs drop the rest (logged by the caller).
inline constexpr int kMaxSkinBones = 96;
RigBody rig_body(const Rig& rig);
/// The bind pose of every rig bone in the animator object's space.
std::vector<Matrix4x4> rig_bind_poses(const Rig& rig);

/// A terrain's ground in the collider's object space (the heights above its
/// origin, the grid from the origin along +x and +z), on the triangles the
/// physics collides with, each cell cut into `subdivisions` squared smaller
/// quads of the same planes so the colours can vary across it.
MeshData terrain_mesh(const TerrainCollider& terrain, const TerrainRenderer& look, int subdivisions);

/// The ground's height at (x, z) in the collider's object space, on the
/// physics triangles; the lowest sample outside the grid.
float terrain_height(const TerrainCollider& terrain, float x, float z);

/// A stable colour for a name: species without a colour of their own get
/// one from a palette of earthy tones picked by the name's hash.
Color color_for_name(std::string_view name);

}  // namespace engine::render_detail
