// Bullet shapes from collider descriptions. Bad sizes and broken mesh or
// height data are repaired (and reported) rather than refused, so one bad
// value in content costs one collider's accuracy, never the run.
#include <algorithm>
#include <cmath>

#include "engine/core/text.h"
#include "engine/physics/detail/bullet_world.h"

namespace engine::physics_detail {

namespace {

constexpr float kMinExtent = 1e-4f;  // units; smaller sizes are raised to this

Vector3 abs3(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float max3(Vector3 v) { return std::max(v.x, std::max(v.y, v.z)); }

/// A length from content: finite and at least kMinExtent.
float repaired(float v, const char* what, std::string& problem) {
  // Zero, negative, tiny, infinite and NaN values all end at kMinExtent: -2 becomes 0.0001. Only
  // the first problem is recorded, so later ones do not overwrite it.
  if (std::isfinite(v) && v >= kMinExtent) return v;
  if (problem.empty()) problem = std::string(what) + " " + text::num(v) + " is not a usable size";
  return kMinExtent;
}

Vector3 repaired(Vector3 v, const char* what, std::string& problem) {
  // Braced initialisers are evaluated left to right, so with several bad components the message
  // names the x value first.
  return {repaired(v.x, what, problem), repaired(v.y, what, problem), repaired(v.z, what, problem)};
}

Vector3 finite_or_zero(Vector3 v, const char* what, std::string& problem) {
  // One bad component zeroes the whole vector, not just that component.
  if (finite(v)) return v;
  if (problem.empty()) problem = std::string(what) + " is not finite";
  return {};
}

/// Sizes over the bounds: refused, never allocated.
std::string mesh_size_problem(const MeshCollider& m) {
  // Vertices are checked before indices; mesh_faults relies on this order to name the field at
  // fault.
  if (m.vertices.size() > kMaxMeshVertices)
    return text::num(static_cast<unsigned long>(m.vertices.size())) + " vertices are over the limit of " +
           text::num(static_cast<unsigned long>(kMaxMeshVertices));
  if (m.indices.size() > kMaxMeshIndices)
    return text::num(static_cast<unsigned long>(m.indices.size())) + " indices are over the limit of " +
           text::num(static_cast<unsigned long>(kMaxMeshIndices));
  return {};
}

// Sets field only when it returns a message. Passing guarantees at least 2 samples a side, which
// keeps the divisions by samples - 1 in build_terrain valid.
std::string terrain_size_problem(const TerrainCollider& t, const char*& field) {
  for (auto [name, n] : {std::pair{"samples_x", t.samples_x}, std::pair{"samples_z", t.samples_z}})
    if (n < 2 || n > kMaxTerrainSamples) {
      field = name;
      return "a terrain needs 2 to " + text::num(kMaxTerrainSamples) + " samples a side, not " + text::num(n);
    }
  return {};
}

// Bakes the scale into copied vertices and keeps the usable triangles. When the mesh is too big or
// nothing usable remains, the result has no shape, which callers must expect.
BuiltShape build_mesh(const MeshCollider& m, Vector3 scale, std::string& problem) {
  BuiltShape out;
  if (std::string too_big = mesh_size_problem(m); !too_big.empty()) {
    problem = too_big + "; no shape is built";
    return out;
  }
  auto data = std::make_unique<MeshData>();
  const auto n = static_cast<int>(m.vertices.size());
  data->vertices.reserve(m.vertices.size() * 3);
  for (Vector3 v : m.vertices) {
    // A bad vertex is zeroed rather than removed, since removal would shift the numbers the
    // indices refer to.
    Vector3 s = engine::scale(finite_or_zero(v, "a vertex", problem), scale);
    data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
  }
  std::size_t dropped = 0;
  // The bound leaves out an incomplete last triangle: 7 indices give the triangles at 0 and 3, and
  // the seventh is ignored.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      ++dropped;
      continue;
    }
    data->indices.insert(data->indices.end(), {a, b, c});
    // If the middle one of three triangles is dropped, this holds 0, 2, which lets a ray hit
    // report the triangle number of the source mesh.
    data->source_triangles.push_back(static_cast<int>(i / 3));
  }
  if (dropped && problem.empty()) problem = text::num(static_cast<unsigned long>(dropped)) + " triangles name missing vertices";
  if (m.indices.size() % 3 != 0 && problem.empty()) problem = "the index count is not a multiple of 3";
  if (!m.uvs.empty()) {
    // Copied only on an exact match, because mesh_uv looks uvs up by vertex index without a bounds
    // check of its own.
    if (m.uvs.size() == m.vertices.size()) data->uvs = m.uvs;
    else if (problem.empty()) problem = "uvs do not match the vertices one to one; texture coordinates read (0, 0)";
  }
  if (data->indices.empty()) {
    // A mesh with no vertices at all is treated as not filled in yet and goes unreported.
    if (problem.empty() && !m.vertices.empty()) problem = "the mesh has no usable triangle";
    return out;
  }
  const int triangles = static_cast<int>(data->indices.size() / 3);
  // Bullet keeps pointers into these vectors instead of copying them, so both must be complete by
  // now and must live as long as the shape. Moving the owning pointer into out.mesh leaves their
  // addresses unchanged.
  data->array = std::make_unique<btTriangleIndexVertexArray>(triangles, data->indices.data(), 3 * sizeof(int), n,
                                                              data->vertices.data(), 3 * sizeof(btScalar));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  out.mesh = std::move(data);
  return out;
}

BuiltShape build_terrain(const TerrainCollider& t, Vector3 scale, std::string& problem) {
  BuiltShape out;
  if (t.heights.empty()) return out;  // no data yet (set_heights follows)
  const char* field = nullptr;
  if (std::string bad = terrain_size_problem(t, field); !bad.empty()) {
    problem = bad + "; no ground is built";
    return out;
  }
  // Widened before multiplying, so the product is not computed in int.
  const auto count = static_cast<std::size_t>(t.samples_x) * static_cast<std::size_t>(t.samples_z);
  auto data = std::make_unique<TerrainData>();
  data->samples_x = t.samples_x;
  data->samples_z = t.samples_z;
  // Starting from zeros covers short input: a 3 x 3 terrain given 7 heights reads 0 for the last
  // two, and surplus heights are ignored.
  data->heights.assign(count, 0.0f);
  if (t.heights.size() != count)
    problem = "expected " + text::num(static_cast<unsigned long>(count)) + " heights, got " +
              text::num(static_cast<unsigned long>(t.heights.size())) + " (missing ones read 0)";
  for (std::size_t i = 0; i < std::min(count, t.heights.size()); ++i) {
    if (std::isfinite(t.heights[i])) data->heights[i] = t.heights[i];
    else if (problem.empty()) problem = "a height is not finite (read 0)";
  }
  // Taken after the repairs, so the range holds every height the shape will read and a NaN cannot
  // upset the comparison.
  auto [lo, hi] = std::minmax_element(data->heights.begin(), data->heights.end());
  const float min_h = *lo, max_h = *hi;
  Vector2 extent{repaired(t.size.x, "size x", problem), repaired(t.size.y, "size z", problem)};
  Vector3 s = abs3(scale);
  // The shape reads the heights through this pointer, so the data moves into out.terrain to stay
  // alive with it. The 1 makes y the up axis.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(t.samples_x, t.samples_z, data->heights.data(), min_h,
                                                           max_h, 1, false);
  // Bullet spaces samples one unit apart, so the scaling is the cell size: 101 samples over 50
  // units have 100 cells of 0.5 each.
  shape->setLocalScaling({extent.x / static_cast<float>(t.samples_x - 1) * s.x, s.y,
                          extent.y / static_cast<float>(t.samples_z - 1) * s.z});
  shape->buildAccelerator();
  // Bullet centres a height field on its bounds; ours starts at the object.
  out.offset.setOrigin(to_bt(engine::scale({extent.x * 0.5f, (min_h + max_h) * 0.5f, extent.y * 0.5f}, scale)));
  out.shape = std::move(shape);
  out.terrain = std::move(data);
  return out;
}

}  // namespace

// Reports what build_terrain would refuse or fill in, without building anything. A bad sample
// count ends the check, since the expected number of heights depends on it.
std::vector<DataFault> terrain_faults(const TerrainCollider& t) {
  std::vector<DataFault> out;
  const char* field = nullptr;
  if (std::string bad = terrain_size_problem(t, field); !bad.empty()) {
    out.push_back({field, bad});
    return out;
  }
  // No heights at all is code's business (set_heights follows at run time).
  const auto count = static_cast<std::size_t>(t.samples_x) * static_cast<std::size_t>(t.samples_z);
  if (!t.heights.empty() && t.heights.size() != count)
    out.push_back({"heights", "expected " + text::num(t.samples_x) + " x " + text::num(t.samples_z) + " = " +
                                  text::num(static_cast<unsigned long>(count)) + " heights, got " +
                                  text::num(static_cast<unsigned long>(t.heights.size()))});
  return out;
}

// Checks the source data and changes nothing. Unlike build_mesh, which keeps one message, it can
// return a fault for each of several fields.
std::vector<DataFault> mesh_faults(const MeshCollider& m) {
  std::vector<DataFault> out;
  if (std::string too_big = mesh_size_problem(m); !too_big.empty()) {
    out.push_back({m.vertices.size() > kMaxMeshVertices ? "vertices" : "indices", too_big});
    return out;
  }
  if (m.indices.size() % 3 != 0)
    out.push_back({"indices", text::num(static_cast<unsigned long>(m.indices.size())) +
                                  " indices are not a whole number of triangles"});
  for (std::size_t i = 0; i < m.indices.size(); ++i)
    if (m.indices[i] < 0 || static_cast<std::size_t>(m.indices[i]) >= m.vertices.size()) {
      out.push_back({"indices", "item " + text::num(static_cast<unsigned long>(i)) + " names vertex " +
                                    text::num(m.indices[i]) + " of " +
                                    text::num(static_cast<unsigned long>(m.vertices.size()))});
      break;  // one is enough to find the rest
    }
  if (!m.uvs.empty() && m.uvs.size() != m.vertices.size())
    out.push_back({"uvs", text::num(static_cast<unsigned long>(m.uvs.size())) + " uvs for " +
                              text::num(static_cast<unsigned long>(m.vertices.size())) + " vertices"});
  return out;
}

// Builds the shape and its offset from the object, with the scale already applied to both. problem
// receives a message when something was repaired or refused. Only boxes, spheres and capsules set
// volume here.
BuiltShape build_shape(const Collider& c, const Collider::Shape& s, Vector3 scale, std::string& problem) {
  using Kind = Collider::Shape::Kind;
  // Must come first: every size and offset below is multiplied by the scale, so one NaN would
  // spread to all of them.
  if (!finite(scale)) {
    problem = "the object's scale is not finite";
    scale = Vector3::one();
  }
  // The casts are unchecked, so the kind has to agree with the collider's real class.
  if (s.kind == Kind::mesh) return build_mesh(static_cast<const MeshCollider&>(c), scale, problem);
  if (s.kind == Kind::terrain) return build_terrain(static_cast<const TerrainCollider&>(c), scale, problem);

  BuiltShape out;
  const Vector3 as = abs3(scale);
  // The centre takes the signed scale while sizes take its absolute value: a scale of -1 mirrors
  // the position without making a size negative.
  out.offset.setOrigin(to_bt(engine::scale(finite_or_zero(s.center, "center", problem), scale)));
  switch (s.kind) {
    case Kind::box: {
      // Bullet's box takes half extents: size 2 at scale 3 gives 3 on each axis and a volume of 8
      // * 27 = 216.
      Vector3 half = engine::scale(repaired(s.size, "size", problem), as) * 0.5f;
      // The size was repaired before scaling, but a scale of 0 can flatten it again, hence the
      // second minimum.
      half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
      out.shape = std::make_unique<btBoxShape>(to_bt(half));
      out.volume = 8.0f * half.x * half.y * half.z;
      break;
    }
    case Kind::sphere: {
      // A sphere cannot stretch, so the largest axis scale is used: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      float r = std::max(repaired(s.radius, "radius", problem) * max3(as), kMinExtent);
      out.shape = std::make_unique<btSphereShape>(r);
      out.volume = 4.0f / 3.0f * mathf::pi * r * r * r;
      break;
    }
    default: {  // capsule
      int axis = s.direction;
      if (axis < 0 || axis > 2) {
        if (problem.empty()) problem = "direction " + text::num(axis) + " is not 0, 1 or 2 (using 1)";
        axis = 1;
      }
      const float along[3] = {as.x, as.y, as.z};
      // The radius follows the larger scale of the two axes across the capsule; for axis 1 those
      // are z and x.
      const float across = std::max(along[(axis + 1) % 3], along[(axis + 2) % 3]);
      float r = std::max(repaired(s.radius, "radius", problem) * across, kMinExtent);
      // Bullet wants the length between the cap centres, while height includes both caps. Height 2
      // with radius 0.5 gives 1; height 0.5 with the same radius gives 0, which leaves a sphere.
      float cylinder = std::max(0.0f, repaired(s.height, "height", problem) * along[axis] - 2.0f * r);
      if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1) out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      // The two caps together make one whole sphere, added to the cylinder between them.
      out.volume = mathf::pi * r * r * cylinder + 4.0f / 3.0f * mathf::pi * r * r * r;
      break;
    }
  }
  return out;
}

}  // namespace engine::physics_detail
