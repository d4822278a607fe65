/*
 * Turns mesh names, rigs and terrain heights into vertex and index lists, without any graphics
 * calls. Shapes go through Builder, which appends flat-shaded triangles to a MeshData and stamps
 * them with the colour and bone weights set at that moment, so those are set before a shape is
 * added. Terrain takes a separate path: grid_of makes a bounded, finite copy of the collider's
 * heights, and both the mesh and the height query read it through cell_height, so they agree on
 * the ground. Bounds are computed after the last vertex, because adding shapes does not update
 * them.
 */
#include "engine/render/meshes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/environment.h"

namespace engine::render_detail {

namespace {

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(mathf::clamp01(v) * 255.0f)); }

// Mixes the bits with wrapping unsigned arithmetic. It keeps no state, so the same input gives the
// same jitter or speckle on every run.
std::uint32_t hash32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

/// -1..1 from two grid coordinates.
float speckle_at(int x, int z) {
  // The coordinates become unsigned before the multiplication, where overflow wraps by definition;
  // as signed ints it would be undefined.
  std::uint32_t h = hash32(static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(z) * 19349663U);
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

/// Adds faces with flat normals that point away from a primitive's centre,
/// so no winding needs minding (the renderer draws both sides).
struct Builder {
  MeshData& mesh;
  Color color{1, 1, 1, 1};
  std::uint8_t bone0 = 0, bone1 = 0, weight1 = 0;  // skinning of the next faces

  void tri(Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
    // The cross product's sign depends on the corner order, so the next line flips a normal that
    // points towards `inside`. Only the normal changes; the indices keep the order given.
    Vector3 n = cross(b - a, c - a).normalized();
    if (dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
    // Each triangle gets three vertices of its own, since a shared vertex could hold only one flat
    // normal. A cube therefore has 12 triangles and 36 vertices.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vector3 p : {a, b, c}) {
      Vertex v;
      v.position = p;
      v.normal = n;
      put_color(v, color);
      v.bones[0] = bone0;
      v.bones[1] = bone1;
      // The two weights are derived from one number so that they always sum to 255, as Vertex
      // requires.
      v.weights[0] = static_cast<std::uint8_t>(255 - weight1);
      v.weights[1] = weight1;
      mesh.vertices.push_back(v);
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
  }
  // Cuts along the diagonal from a to c, so the corners must run round the outline. Each half
  // works out its own normal, which lets a bent quad, as jitter produces, show two facets.
  void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 inside) {
    tri(a, b, c, inside);
    tri(a, c, d, inside);
  }
  void box(Vector3 center, Vector3 half) {
    Vector3 p[8];
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
      p[i] = center + Vector3{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
    // Corners go round each face, hence 0, 1, 3, 2; in plain order 0, 1, 2, 3 the two triangles of
    // quad would overlap and leave part of the face open.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& f : faces) quad(p[f[0]], p[f[1]], p[f[2]], p[f[3]], center);
  }
  /// A low-poly ellipsoid; `jitter` (0..1) moves each point in or out by a stable amount.
  void ellipsoid(Vector3 center, Vector3 radii, int segments = 8, int rings = 5, float jitter = 0.0f,
                 std::uint32_t seed = 0) {
    // Rings run from the bottom pole (0) to the top pole (`rings`). Taking seg modulo segments
    // makes the last column reuse the first column's points, jitter included, so the seam closes.
    // The poles get no jitter, because each segment would otherwise move the shared tip
    // differently.
    auto point = [&](int ring, int seg) {
      const float lat = mathf::pi * static_cast<float>(ring) / static_cast<float>(rings) - mathf::pi * 0.5f;
      const float lon = 2.0f * mathf::pi * static_cast<float>(seg % segments) / static_cast<float>(segments);
      float k = 1.0f;
      if (jitter > 0 && ring > 0 && ring < rings)
        k += jitter * (static_cast<float>(hash32(seed * 977U + static_cast<std::uint32_t>(ring * 131 + seg % segments)) &
                                          0xFF) / 127.5f - 1.0f);
      return center + Vector3{std::cos(lat) * std::cos(lon) * radii.x * k, std::sin(lat) * radii.y * k,
                              std::cos(lat) * std::sin(lon) * radii.z * k};
    };
    for (int r = 0; r < rings; ++r)
      for (int s = 0; s < segments; ++s) {
        Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
        // At a pole two corners of the quad fall together: a and b at the bottom, c and d at the
        // top. One triangle is enough there, and the second would have no area.
        if (r == 0) tri(a, c, d, center);
        else if (r == rings - 1) tri(a, b, c, center);
        else quad(a, b, c, d, center);
      }
  }
  /// A prism from `a` (radius ra) to `b` (radius rb) with `sides` faces and caps.
  void frustum(Vector3 a, Vector3 b, float ra, float rb, int sides = 6) {
    // The bone weight in weight1 applies to the `b` end only; the `a` end belongs wholly to bone0.
    // Unskinned shapes leave weight1 at 0, so both ends do.
    Vector3 axis = b - a;
    // Ends that coincide give no direction to build the rings around, so nothing is added.
    if (axis.sqr_magnitude() < 1e-12f) return;
    Vector3 dir = axis.normalized();
    // Crossing with up gives almost nothing when the axis is itself nearly vertical, as in the
    // tree's trunk, so such an axis is crossed with right instead.
    Vector3 side = std::fabs(dir.y) < 0.9f ? cross(dir, Vector3::up()).normalized() : cross(dir, Vector3::right()).normalized();
    Vector3 other = cross(dir, side);
    const Vector3 middle = (a + b) * 0.5f;
    auto ring = [&](Vector3 at, float r, int i) {
      const float t = 2.0f * mathf::pi * static_cast<float>(i % sides) / static_cast<float>(sides);
      return at + side * (std::cos(t) * r) + other * (std::sin(t) * r);
    };
    const std::uint8_t w = weight1;
    for (int i = 0; i < sides; ++i) {
      weight1 = 0;
      Vector3 a0 = ring(a, ra, i), a1 = ring(a, ra, i + 1);
      weight1 = w;
      Vector3 b0 = ring(b, rb, i), b1 = ring(b, rb, i + 1);
      // The far ring blends into the child bone; near ring stays with the parent.
      const auto first = mesh.vertices.size();
      // quad stamps one weight on all its corners, so the loop below sets them again one by one. A
      // ring point lies nearer to its own ring's centre than to the other, which tells the two
      // ends apart.
      quad(a0, a1, b1, b0, middle);
      for (std::size_t k = first; k < mesh.vertices.size(); ++k) {
        const Vector3 p = mesh.vertices[k].position;
        const bool far_end = (p - b).sqr_magnitude() < (p - a).sqr_magnitude();
        mesh.vertices[k].weights[1] = far_end ? w : 0;
        mesh.vertices[k].weights[0] = static_cast<std::uint8_t>(255 - mesh.vertices[k].weights[1]);
      }
      // An end of radius 0 is a point and needs no cap. The near cap follows the parent bone
      // alone, like the ring it closes.
      if (ra > 0) {
        weight1 = 0;
        tri(a, a0, a1, middle);
      }
      if (rb > 0) {
        weight1 = w;
        tri(b, b1, b0, middle);
      }
    }
    // The caps changed weight1; putting it back lets the caller add further shapes with the
    // setting it chose.
    weight1 = w;
  }
};

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values other than EOF, which a plain char may hold for
  // non-ASCII text, so the cast comes first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void put_color(Vertex& v, Color c) {
  v.color[0] = to_byte(c.r);
  v.color[1] = to_byte(c.g);
  v.color[2] = to_byte(c.b);
  v.color[3] = to_byte(c.a);
}

// Takes the middle of the bounding box, then the distance to the farthest vertex. The unit cube
// gets centre 0 and radius 0.866. The sphere holds every vertex but need not be the smallest that
// does.
void MeshData::compute_bounds() {
  if (vertices.empty()) {
    center = {};
    radius = 0;
    return;
  }
  Vector3 lo = vertices[0].position, hi = lo;
  for (const Vertex& v : vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
  }
  center = (lo + hi) * 0.5f;
  radius = 0;
  for (const Vertex& v : vertices) radius = std::max(radius, distance(v.position, center));
}

// A name added here also needs a branch in builtin_mesh; otherwise is_builtin_mesh accepts it and
// the mesh comes out empty.
const std::vector<std::string_view>& builtin_mesh_names() {
  static const std::vector<std::string_view> names{"Rock", "Tree", "MeatRibs", "Cube", "Sphere", "Body", "Head", "Tail"};
  return names;
}

// Matches case exactly, unlike the built-in names. "Deer_Body" gives the part "Body" and the
// species "Deer"; "_Body" is refused, as its species would be empty. `species` is written only on
// a match and points into `name`, so it lasts no longer than that text.
std::string_view species_part(std::string_view name, std::string_view* species) {
  for (std::string_view part : {"Body", "Head", "Tail"}) {
    if (name.size() > part.size() + 1 && name.substr(name.size() - part.size()) == part &&
        name[name.size() - part.size() - 1] == '_') {
      if (species) *species = name.substr(0, name.size() - part.size() - 1);
      return part;
    }
  }
  return {};
}

bool is_builtin_mesh(std::string_view name) {
  // The species itself is not checked. builtin_mesh does not know prefixed names and returns an
  // empty mesh for them, so pass it the part that species_part returns.
  if (!species_part(name).empty()) return true;
  const std::string l = lower(name);
  for (std::string_view n : builtin_mesh_names())
    if (lower(n) == l) return true;
  return false;
}

MeshData builtin_mesh(std::string_view name) {
  MeshData m;
  Builder b{m};
  const std::string l = lower(name);
  if (l == "cube") {
    b.box({}, {0.5f, 0.5f, 0.5f});
  } else if (l == "sphere") {
    b.ellipsoid({}, {0.5f, 0.5f, 0.5f}, 10, 6);
  } else if (l == "rock") {
    // Half sunk, so it sits on uneven ground.
    b.color = {0.52f, 0.50f, 0.47f, 1};
    // The untouched poles put the rock between y = -0.55 and 1.65; jitter of 0.22 scales the
    // points between them by 0.78 to 1.22.
    b.ellipsoid({0, 0.55f, 0}, {1.7f, 1.1f, 1.3f}, 7, 4, 0.22f, 7);
  } else if (l == "tree") {
    b.color = {0.42f, 0.29f, 0.18f, 1};
    // The trunk starts below the ground and ends inside the lower cone, which begins at y = 2.0,
    // so no gap shows at either end.
    b.frustum({0, -0.3f, 0}, {0, 2.6f, 0}, 0.42f, 0.3f, 6);
    b.color = {0.18f, 0.42f, 0.20f, 1};
    b.frustum({0, 2.0f, 0}, {0, 6.2f, 0}, 2.4f, 0.0f, 7);
    b.color = {0.22f, 0.50f, 0.24f, 1};
    b.frustum({0, 4.2f, 0}, {0, 8.0f, 0}, 1.7f, 0.0f, 7);
  } else if (l == "body") {
    // Body, head and tail use the same measurements as standin_body, so the parts fit together
    // when drawn at one origin. Change them in both places.
    b.ellipsoid({0, 0.78f, 0}, {0.42f, 0.36f, 0.85f}, 8, 5);
    for (float x : {-0.24f, 0.24f})
      for (float z : {-0.42f, 0.42f}) b.box({x, 0.26f, z}, {0.09f, 0.27f, 0.1f});
  } else if (l == "head") {
    b.frustum({0, 0.9f, 0.6f}, {0, 1.15f, 1.05f}, 0.2f, 0.16f, 6);
    b.ellipsoid({0, 1.2f, 1.25f}, {0.2f, 0.19f, 0.32f}, 7, 4);
  } else if (l == "tail") {
    b.frustum({0, 0.82f, -0.7f}, {0, 0.55f, -1.9f}, 0.26f, 0.03f, 6);
  } else if (l == "meatribs") {
    b.color = {0.72f, 0.16f, 0.14f, 1};
    b.ellipsoid({0, 0.3f, 0}, {0.5f, 0.3f, 0.7f}, 8, 4);
    b.color = {0.93f, 0.90f, 0.82f, 1};
    for (int i = 0; i < 3; ++i) b.box({0, 0.55f, -0.4f + 0.4f * static_cast<float>(i)}, {0.62f, 0.06f, 0.06f});
  }
  m.compute_bounds();
  // Texture coordinates: the x-y plane projected onto the texture (seen from
  // -z, u grows along +x, v along +y).
  TextureArea area = kBodyTextureArea;
  // Other meshes stretch the texture over their own x-y extent: the cube runs from -0.5 to 0.5, so
  // x = 0.5 gives u = 1. The minimum size of 1e-6 keeps the division below from dividing by zero.
  if (l != "body" && !m.vertices.empty()) {
    Vector3 lo = m.vertices[0].position, hi = lo;
    for (const Vertex& v : m.vertices) {
      lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), 0};
      hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), 0};
    }
    area = {lo.x, lo.y, std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
  }
  for (Vertex& v : m.vertices)
    v.uv = {(v.position.x - area.x) / area.width, (v.position.y - area.y) / area.height};
  return m;
}

// Joins the parts into one mesh that stays white for tinting. It sets no texture coordinates,
// unlike builtin_mesh.
MeshData standin_body() {
  MeshData m;
  Builder b{m};
  b.ellipsoid({0, 0.78f, 0}, {0.42f, 0.36f, 0.85f}, 8, 5);          // torso
  b.frustum({0, 0.9f, 0.6f}, {0, 1.15f, 1.05f}, 0.2f, 0.16f, 6);     // neck
  b.ellipsoid({0, 1.2f, 1.25f}, {0.2f, 0.19f, 0.32f}, 7, 4);         // head
  b.frustum({0, 0.82f, -0.7f}, {0, 0.55f, -1.9f}, 0.26f, 0.03f, 6);  // tail
  for (float x : {-0.24f, 0.24f})
    for (float z : {-0.42f, 0.42f}) b.box({x, 0.26f, z}, {0.09f, 0.27f, 0.1f});  // legs
  m.compute_bounds();
  return m;
}

// Entry i is the pose of rig bone i, the numbering rig_body relies on. Each local pose is
// multiplied onto its parent's finished one: with no rotation or scale, a child 0.5 above a parent
// at y = 1 ends at 1.5. Parts a bone lacks count as no offset, no rotation and scale 1.
std::vector<Matrix4x4> rig_bind_poses(const Rig& rig) {
  std::vector<Matrix4x4> out;
  out.reserve(rig.bones().size());
  for (const RigBone& bone : rig.bones()) {
    const Matrix4x4 local = Matrix4x4::trs(bone.has_position ? bone.position : Vector3{},
                                           bone.has_rotation ? bone.rotation : Quaternion::identity(),
                                           bone.has_scale ? bone.scale : Vector3::one());
    // Parents come before their children in the rig's list.
    out.push_back(bone.parent >= 0 ? out[static_cast<std::size_t>(bone.parent)] * local : local);
  }
  return out;
}

// First assigns each rig bone a skin index, then adds a prism for each parent-child pair, then a
// knob on each leaf. A rig without bones gives an empty mesh.
RigBody rig_body(const Rig& rig) {
  RigBody body;
  const auto& bones = rig.bones();
  const std::vector<Matrix4x4> bind = rig_bind_poses(rig);
  // The skinned bones: the first kMaxSkinBones; a deeper bone moves with its
  // nearest skinned ancestor.
  std::vector<int> skin(bones.size(), 0);
  for (std::size_t i = 0; i < bones.size(); ++i) {
    // With a limit of 96, rig bones 0 to 95 keep their own index, which fits the vertex's byte.
    // Bone 96 with parent 95 takes skin index 95, and a child of bone 96 inherits the same; this
    // works because parents are listed first.
    if (static_cast<int>(body.rig_bones.size()) < kMaxSkinBones) {
      skin[i] = static_cast<int>(body.rig_bones.size());
      body.rig_bones.push_back(static_cast<int>(i));
      // Takes a vertex from object space into the bone's own space at rest, so that multiplying by
      // the bone's current pose carries it along.
      body.inverse_bind.push_back(bind[i].inverse());
    } else {
      skin[i] = bones[i].parent >= 0 ? skin[static_cast<std::size_t>(bones[i].parent)] : 0;
    }
  }
  std::vector<int> children(bones.size(), 0);
  std::vector<float> thickness(bones.size(), 0.0f);
  for (const RigBone& bone : bones)
    if (bone.parent >= 0) ++children[static_cast<std::size_t>(bone.parent)];
  Builder b{body.mesh};
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const int p = bones[i].parent;
    // A root has no parent joint to start a prism from.
    if (p < 0) continue;
    const Vector3 from = bind[static_cast<std::size_t>(p)].translation(), to = bind[i].translation();
    const float length = distance(from, to);
    if (length < 1e-4f) continue;
    // Thickness follows length within limits: a bone 0.5 long starts at radius 0.14 and tapers to
    // 0.098. The end radius is kept to size the knob later.
    const float r = mathf::clamp(length * 0.28f, 0.02f, 1.5f);
    thickness[i] = r * 0.7f;
    b.bone0 = static_cast<std::uint8_t>(skin[static_cast<std::size_t>(p)]);
    b.bone1 = static_cast<std::uint8_t>(skin[i]);
    // Half the pull at the far ring goes to each bone, 127 to the parent and 128 to the child, so
    // the joint bends gradually.
    b.weight1 = 128;
    b.frustum(from, to, r, r * 0.7f, 6);
  }
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (children[i] > 0) continue;
    // The knob is a little wider than the prism's end, 0.118 for 0.098. A thickness of 0 means no
    // prism was added, as for a lone root, which still gets a visible knob of 0.1.
    const float r = thickness[i] > 0 ? thickness[i] * 1.2f : 0.1f;
    b.bone0 = b.bone1 = static_cast<std::uint8_t>(skin[i]);
    b.weight1 = 0;
    b.ellipsoid(bind[i].translation(), {r, r, r}, 6, 4);
  }
  body.mesh.compute_bounds();
  return body;
}

namespace {

struct Grid {
  int nx, nz;
  float dx, dz;
  std::vector<float> h;
  // Heights are stored row by row with x running fastest: with nx = 5, sample (2, 1) is h[7].
  float at(int x, int z) const { return h[static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x)]; }
};

Grid grid_of(const TerrainCollider& t) {
  Grid g;
  // At least two samples a side guarantee one cell, so the divisions by nx - 1 and nz - 1 below
  // never divide by zero.
  g.nx = std::clamp(t.samples_x, 2, 4096);
  g.nz = std::clamp(t.samples_z, 2, 4096);
  const float sx = std::isfinite(t.size.x) && t.size.x > 0 ? t.size.x : 1.0f;
  // The size is two-dimensional, so its y is the extent along z.
  const float sz = std::isfinite(t.size.y) && t.size.y > 0 ? t.size.y : 1.0f;
  // Samples sit on the edges, so there is one cell fewer than samples: 5 samples across 8 units
  // are 2 apart.
  g.dx = sx / static_cast<float>(g.nx - 1);
  g.dz = sz / static_cast<float>(g.nz - 1);
  // As the physics reads them: missing or non-finite heights are 0.
  g.h.assign(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.nz), 0.0f);
  for (std::size_t i = 0; i < std::min(g.h.size(), t.heights.size()); ++i)
    if (std::isfinite(t.heights[i])) g.h[i] = t.heights[i];
  return g;
}

/// The height inside cell (cx, cz) at (u, v) 0..1 across it, on the two
/// triangles the physics splits it into: the diagonal joins (1, 0) and (0, 1).
float cell_height(const Grid& g, int cx, int cz, float u, float v) {
  const float h00 = g.at(cx, cz), h10 = g.at(cx + 1, cz), h01 = g.at(cx, cz + 1), h11 = g.at(cx + 1, cz + 1);
  // Each branch is the plane through its triangle's three corners, and both agree on the diagonal.
  // With h00 = h11 = 0 and h10 = h01 = 1 the middle is 1 either way, where bilinear blending would
  // give 0.5 and leave the collision surface.
  if (u + v <= 1.0f) return h00 + u * (h10 - h00) + v * (h01 - h00);
  return h11 + (1.0f - u) * (h01 - h11) + (1.0f - v) * (h10 - h11);
}

float grid_height(const Grid& g, float x, float z) {
  const float fx = x / g.dx, fz = z / g.dz;
  // Written as a negated test so that a NaN coordinate, which fails every comparison, also takes
  // the lowest height and never reaches the int casts.
  if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(g.nx - 1) && fz <= static_cast<float>(g.nz - 1)))
    return *std::min_element(g.h.begin(), g.h.end());
  // A point exactly on the far edge belongs to the last cell with fraction 1: with nx = 5, fx = 4
  // becomes cell 3, u = 1.
  const int cx = std::min(static_cast<int>(fx), g.nx - 2), cz = std::min(static_cast<int>(fz), g.nz - 2);
  return cell_height(g, cx, cz, fx - static_cast<float>(cx), fz - static_cast<float>(cz));
}

Color mix(Color a, Color b, float t) {
  t = mathf::clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Copies the whole grid on each call, so the cost grows with the terrain rather than with the
// query.
float terrain_height(const TerrainCollider& terrain, float x, float z) { return grid_height(grid_of(terrain), x, z); }

MeshData terrain_mesh(const TerrainCollider& terrain, const TerrainRenderer& look, int subdivisions) {
  MeshData m;
  const Grid g = grid_of(terrain);
  const int n = std::clamp(subdivisions, 1, 16);
  // Neighbouring cells share their edge vertices: 5 samples cut by 4 give 4 * 4 + 1 = 17 vertices.
  const int vx = (g.nx - 1) * n + 1, vz = (g.nz - 1) * n + 1;
  const float step_x = g.dx / static_cast<float>(n), step_z = g.dz / static_cast<float>(n);
  auto [lo_it, hi_it] = std::minmax_element(g.h.begin(), g.h.end());
  // The minimum span keeps flat ground from dividing by zero; it gets low_color throughout.
  const float lo = *lo_it, span = std::max(*hi_it - *lo_it, 1e-3f);
  auto height_at = [&](int i, int j) {
    // The last vertex would fall in a cell past the end, so it is read from the last cell at
    // fraction 1.
    const int cx = std::min(i / n, g.nx - 2), cz = std::min(j / n, g.nz - 2);
    return cell_height(g, cx, cz, static_cast<float>(i - cx * n) / static_cast<float>(n),
                       static_cast<float>(j - cz * n) / static_cast<float>(n));
  };
  m.vertices.reserve(static_cast<std::size_t>(vx) * static_cast<std::size_t>(vz));
  for (int j = 0; j < vz; ++j)
    for (int i = 0; i < vx; ++i) {
      Vertex v;
      const float h = height_at(i, j);
      v.position = {static_cast<float>(i) * step_x, h, static_cast<float>(j) * step_z};
      // Smooth shading across the facets: the slope from the neighbours.
      const float hl = height_at(std::max(i - 1, 0), j), hr = height_at(std::min(i + 1, vx - 1), j);
      const float hd = height_at(i, std::max(j - 1, 0)), hu = height_at(i, std::min(j + 1, vz - 1));
      // Divides by the distance actually spanned: two steps inside the grid, one at a border where
      // the neighbour is clamped.
      const float ddx = (hr - hl) / (static_cast<float>(std::min(i + 1, vx - 1) - std::max(i - 1, 0)) * step_x);
      const float ddz = (hu - hd) / (static_cast<float>(std::min(j + 1, vz - 1) - std::max(j - 1, 0)) * step_z);
      // For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz), scaled to unit length.
      v.normal = Vector3{-ddx, 1.0f, -ddz}.normalized();
      Color c = mix(look.low_color, look.high_color, (h - lo) / span);
      // Fully steep at 45 degrees (normal y = cos 45) and more.
      c = mix(c, look.steep_color, (1.0f - v.normal.y) / (1.0f - 0.7071f));
      // A speckle of 0.1 scales brightness by 0.9 to 1.1. It depends on the grid position alone,
      // so rebuilding at the same subdivision keeps the pattern.
      const float k = 1.0f + mathf::clamp01(look.speckle) * speckle_at(i, j);
      put_color(v, {c.r * k, c.g * k, c.b * k, 1.0f});
      m.vertices.push_back(v);
    }
  m.indices.reserve(static_cast<std::size_t>(vx - 1) * static_cast<std::size_t>(vz - 1) * 6);
  for (int j = 0; j + 1 < vz; ++j)
    for (int i = 0; i + 1 < vx; ++i) {
      const auto a = static_cast<std::uint32_t>(j * vx + i), b = a + 1, c = a + static_cast<std::uint32_t>(vx),
                 d = c + 1;
      // Split along the diagonal the physics uses: (i + 1, j) to (i, j + 1).
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  m.compute_bounds();
  return m;
}

Color color_for_name(std::string_view name) {
  static const Color palette[] = {
      {0.55f, 0.42f, 0.28f, 1}, {0.38f, 0.52f, 0.30f, 1}, {0.62f, 0.55f, 0.36f, 1}, {0.46f, 0.36f, 0.44f, 1},
      {0.30f, 0.45f, 0.50f, 1}, {0.70f, 0.45f, 0.25f, 1}, {0.42f, 0.42f, 0.40f, 1}, {0.60f, 0.30f, 0.25f, 1},
      {0.35f, 0.38f, 0.22f, 1}, {0.65f, 0.60f, 0.50f, 1}, {0.50f, 0.30f, 0.45f, 1}, {0.28f, 0.35f, 0.55f, 1},
  };
  // The name's hash picks one of 12 entries, so two names may share a colour, and changing the
  // number of entries recolours existing names.
  return palette[animator_hash(name) % (sizeof palette / sizeof palette[0])];
}

}  // namespace engine::render_detail
