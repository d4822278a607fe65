// Raycasts: layer masks and triggers, shapes as built from their fields, mesh
// texture coordinates, height fields, and pointer picking.
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace physics_test {
namespace {

// As a ray length this means no limit. It is a valid argument, unlike the NaN and negative lengths
// that UnusableRaysHitNothing passes.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Along +z from the origin: a trigger on layer 8 at z 2..4, a wall on layer 3
// at z 5..6, and the ground slab on layer 8 at z 8..9.
class LayeredRay : public PhysicsTest {
 protected:
  // No frame and no sync_transforms follows, so the tests on this fixture also rely on queries
  // seeing colliders that were only just added.
  void SetUp() override {
    box("Water", {0, 0, 3}, {4, 4, 2}, true, kGroundLayer);
    box("Wall", {0, 0, 5.5f}, {4, 4, 1}, false, 3);
    box("Ground", {0, 0, 8.5f}, {4, 4, 1}, false, kGroundLayer);
  }
};

struct MaskCase {
  const char* name;
  int mask;
  QueryTriggers triggers;
  const char* expected;  // nullptr: no hit
  // Compared with both the hit distance and the hit point's z, which agree because the ray starts
  // at the origin and runs along +z. Not read when expected is null.
  float distance;
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class LayeredRayMask : public LayeredRay, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayeredRayMask, HitsTheNearestAllowedCollider) {
  const MaskCase& tc = GetParam();
  RaycastHit hit;
  const bool any = physics().raycast({0, 0, 0}, {0, 0, 1}, kInfinity, hit, tc.mask, tc.triggers);
  ASSERT_EQ(any, tc.expected != nullptr);
  // The assert above has tied any to expected, so past this line expected is not null and hit has
  // been filled in.
  if (!any) return;
  EXPECT_EQ(hit.game_object->name(), tc.expected);
  EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
  EXPECT_NEAR(hit.point.z, tc.distance, 1e-3f);
  // The ray travels along +z and meets the near face of each box, whose normal points back at it.
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.collider, hit.game_object->get_component<BoxCollider>());
}

// Water and Ground share a layer, so for that mask the trigger mode alone decides between z 2 and
// z 8. With all layers and triggers ignored, the ray passes Water and stops at the wall: centre
// 5.5 less half its depth, 0.5, gives 5.
INSTANTIATE_TEST_SUITE_P(
    Masks, LayeredRayMask,
    ::testing::Values(MaskCase{"GroundOnlySkipsTriggerAndWall", 1 << kGroundLayer, QueryTriggers::ignore, "Ground", 8},
                      MaskCase{"GroundWithTriggers", 1 << kGroundLayer, QueryTriggers::collide, "Water", 2},
                      MaskCase{"AllLayersStopsAtTheWall", kAllLayers, QueryTriggers::ignore, "Wall", 5},
                      MaskCase{"UnusedLayer", 1 << 20, QueryTriggers::collide, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayeredRay, RayStopsAtItsLength) {
  RaycastHit hit;
  // The ground's near face is at z 8, so 7.9 falls just short and 8.1 reaches it. Water lies on
  // the same layer at z 2, so the miss also shows that triggers are skipped when no trigger mode
  // is passed.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, 7.9f, hit, 1 << kGroundLayer));
  EXPECT_TRUE(physics().raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 8.1f, hit, 1 << kGroundLayer));
}

TEST_F(LayeredRay, RaycastAllListsEachColliderNearestFirst) {
  // The direction has length 2 on purpose. Distances must still be in world units, so Ground is
  // expected at 8; measured in multiples of the direction it would be 4.
  auto hits = physics().raycast_all({0, 0, 0}, {0, 0, 2}, kInfinity, kAllLayers, QueryTriggers::collide);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].game_object->name(), "Water");
  EXPECT_EQ(hits[1].game_object->name(), "Wall");
  EXPECT_EQ(hits[2].game_object->name(), "Ground");
  EXPECT_NEAR(hits[2].distance, 8.0f, 1e-3f);
}

TEST_F(LayeredRay, UnusableRaysHitNothing) {
  const float nan = std::nanf("");
  RaycastHit hit;
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, kInfinity, hit));
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, nan}, kInfinity, hit));
  EXPECT_FALSE(physics().raycast({nan, 0, 0}, {0, 0, 1}, kInfinity, hit));
  // NaN compares false with everything, so a check such as length < 0 does not catch it. That
  // makes it a case apart from the negative length below.
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, nan, hit));
  EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, -1.0f, hit));
}

TEST_F(LayeredRay, PointerPickingFindsTheObjectUnderTheRay) {
  // pick_collider is a callable the world holds; the assert keeps the test from calling it while
  // it is empty.
  ASSERT_TRUE(world.pick_collider);
  GameObject* picked = world.pick_collider(Ray{{0, 0, -10}, {0, 0, 1}});
  ASSERT_NE(picked, nullptr);
  // Water is a trigger, so picking takes triggers as well as solid colliders. The second ray
  // starts above everything and points up, and the result for a miss is null.
  EXPECT_EQ(picked->name(), "Water");
  EXPECT_EQ(world.pick_collider(Ray{{0, 50, 0}, {0, 1, 0}}), nullptr);
}

// --- shapes, as their fields and the object's pose build them --------------------------------

struct ShapeCase {
  const char* name;
  // Called with a fresh object at the origin. It may change the pose as well as add the collider,
  // since both go into the final shape.
  void (*build)(GameObject&);
  Vector3 origin, direction;
  float distance;  // to the surface, by hand
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

void offset_box(GameObject& o) {
  auto& b = o.add_component<BoxCollider>();
  b.center = {0, 1, 0};
  b.size = {2, 2, 2};
}
void scaled_sphere(GameObject& o) {
  o.transform().set_local_scale({2, 2, 2});
  o.add_component<SphereCollider>().radius = 0.5f;
}
void upright_capsule(GameObject& o) {
  auto& c = o.add_component<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 4.0f;
}
void lying_capsule(GameObject& o) {
  auto& c = o.add_component<CapsuleCollider>();
  c.radius = 0.5f;
  c.height = 4.0f;
  // 0 lays the capsule along x. Left alone, as in upright_capsule, the axis runs along y.
  c.direction = 0;
}
void turned_box(GameObject& o) {
  o.transform().set_rotation(Quaternion::euler(0, 0, 90));
  o.add_component<BoxCollider>().size = {4, 1, 1};
}

class ShapeRay : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeRay, SurfaceLiesWhereTheFieldsSay) {
  const ShapeCase& tc = GetParam();
  tc.build(object("Shape", {0, 0, 0}));
  // Brings the new collider and pose into the queries without running a frame, so no simulation
  // step comes between building and casting.
  physics().sync_transforms();
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(tc.origin, tc.direction, kInfinity, hit));
  EXPECT_NEAR(hit.distance, tc.distance, 1e-3f);
}

// Each distance is 10 less how far the surface reaches towards the ray. The offset box ends at 1 +
// 1 = 2, giving 8. The sphere's radius is 0.5 x 2 = 1, giving 9. The capsule's height 4 includes
// its caps, so it ends at 2; caps added on top would give 7.5. From above, the lying capsule shows
// its radius: 9.5. The turned box stands its 4-unit side upright, giving 8.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRay,
                         ::testing::Values(ShapeCase{"BoxWithCenter", offset_box, {0, 10, 0}, {0, -1, 0}, 8},
                                           ShapeCase{"SphereScaledTwice", scaled_sphere, {0, 10, 0}, {0, -1, 0}, 9},
                                           ShapeCase{"CapsuleHeightIncludesCaps", upright_capsule, {0, 10, 0}, {0, -1, 0}, 8},
                                           ShapeCase{"CapsuleAlongX", lying_capsule, {10, 0, 0}, {-1, 0, 0}, 8},
                                           ShapeCase{"CapsuleAlongXFromAbove", lying_capsule, {0, 10, 0}, {0, -1, 0}, 9.5f},
                                           ShapeCase{"RotatedBox", turned_box, {0, 10, 0}, {0, -1, 0}, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ChangedFieldsAndScaleRebuildTheShape) {
  GameObject& o = object("Crate", {0, 0, 0});
  auto& b = box(o, {1, 1, 1});
  RaycastHit hit;
  physics().sync_transforms();
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, kInfinity, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // No call announces the new size; the next frame has to notice it. The top moves from 0.5 to 2,
  // so the distance drops from 9.5 to 8. The y scale of 0.5 further down then halves the height to
  // 2, which puts the top at 1 and the distance at 9.
  b.size = {1, 4, 1};
  frames(1);
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, kInfinity, hit));
  EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
  o.transform().set_local_scale({1, 0.5f, 1});
  frames(1);
  ASSERT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, kInfinity, hit));
  EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}

TEST_F(PhysicsTest, UnusableSizesAreRepairedAndReported) {
  ScopedLogCapture capture;
  GameObject& o = object("Pebble", {0, 0, 0});
  o.add_component<SphereCollider>().radius = -3.0f;
  frames(1);
  // The message must name the component, the object and the rejected value, and appear exactly
  // once.
  EXPECT_EQ(capture.count_containing("SphereCollider on \"Pebble\": radius -3"), 1);
  RaycastHit hit;
  EXPECT_TRUE(physics().raycast({0, 10, 0}, {0, -1, 0}, kInfinity, hit));  // a tiny sphere is left
}

// --- mesh texture coordinates ------------------------------------------------------------------

// A 2 × 2 quad in the xz plane at y 0: uv (0, 0) at the origin, (1, 1) at (2, 0, 2).
MeshCollider& quad(GameObject& o) {
  auto& m = o.add_component<MeshCollider>();
  // The uv of a point is its local x and z divided by 2. The diagonal from vertex 0 to vertex 2
  // splits the quad: triangle 0 covers x > z and triangle 1 covers z > x.
  m.set_mesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 0, 2, 3});
  return m;
}

struct UvCase {
  const char* name;
  Vector3 position, scale;
  Vector3 ray_from;
  Vector2 uv;
  int triangle;
  friend void PrintTo(const UvCase& c, std::ostream* os) { *os << c.name; }
};

class MeshUv : public PhysicsTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(MeshUv, HitInterpolatesTheTriangleUvs) {
  const UvCase& tc = GetParam();
  GameObject& o = object("Canvas", tc.position);
  o.transform().set_local_scale(tc.scale);
  quad(o);
  physics().sync_transforms();
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast(tc.ray_from, {0, -1, 0}, kInfinity, hit));
  EXPECT_NEAR(hit.texture_coord.x, tc.uv.x, 1e-4f);
  EXPECT_NEAR(hit.texture_coord.y, tc.uv.y, 1e-4f);
  EXPECT_EQ(hit.triangle_index, tc.triangle);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
}

// Local (1.5, 0.5) has x > z, so it lies in triangle 0 with uv (0.75, 0.25). For the moved quad,
// undo position and scale first: x (11 - 10) / 2 = 0.5 and z (3 - 0) / 2 = 1.5, which is the same
// local point as in the second case.
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshUv,
    ::testing::Values(UvCase{"FirstTriangle", {0, 0, 0}, {1, 1, 1}, {1.5f, 5, 0.5f}, {0.75f, 0.25f}, 0},
                      UvCase{"SecondTriangle", {0, 0, 0}, {1, 1, 1}, {0.5f, 5, 1.5f}, {0.25f, 0.75f}, 1},
                      UvCase{"MovedAndScaled", {10, 3, 0}, {2, 1, 2}, {11, 8, 3}, {0.25f, 0.75f}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MeshTrianglesNamingMissingVerticesAreDropped) {
  ScopedLogCapture capture;
  GameObject& o = object("Canvas", {0, 0, 0});
  auto& m = o.add_component<MeshCollider>();
  m.set_mesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
             {0, 1, 9, 0, 2, 3});  // the first triangle names vertex 9
  frames(1);
  EXPECT_EQ(capture.count_containing("1 triangles name missing vertices"), 1);
  RaycastHit hit;
  // This point lies over the dropped triangle, so the ray finds a hole there.
  EXPECT_FALSE(physics().raycast({1.5f, 5, 0.5f}, {0, -1, 0}, kInfinity, hit));
  ASSERT_TRUE(physics().raycast({0.5f, 5, 1.5f}, {0, -1, 0}, kInfinity, hit));
  // The index still counts in the list passed to set_mesh. Dropping triangle 0 must not renumber
  // the one that is left.
  EXPECT_EQ(hit.triangle_index, 1);
  EXPECT_NEAR(hit.texture_coord.y, 0.75f, 1e-4f);
}

// --- height fields -----------------------------------------------------------------------------

// 5 × 5 samples over 40 × 40 units (10 per cell), heights 2 per column along
// x plus 1 per row along z: a plane, so any split of the cells gives
// height(x, z) = base + 0.2 x + 0.1 z.
class Heightfield : public PhysicsTest {
 protected:
  // These members are built in the order they are declared, after the world in the base class, so
  // ground has to stay above terrain. The object's position is the corner of the field: it covers
  // -20 to 20 on x and z, with height 0 at y 5.
  GameObject& ground = object("Ground", {-20, 5, -20}, kGroundLayer);
  TerrainCollider& terrain = ground.add_component<TerrainCollider>();

  void SetUp() override {
    std::vector<float> h;
    // x has to be the inner loop, because the samples are stored row by row along z.
    for (int z = 0; z < 5; ++z)
      for (int x = 0; x < 5; ++x) h.push_back(2.0f * x + 1.0f * z);
    terrain.set_heights(5, 5, h, {40, 40});
    physics().sync_transforms();
  }
  bool ground_ray(float x, float z, RaycastHit& hit) {
    return physics().raycast({x, 100, z}, {0, -1, 0}, kInfinity, hit, 1 << kGroundLayer);
  }
};

TEST_F(Heightfield, DownwardRaysReadTheGroundHeight) {
  const struct {
    float x, z;
  } points[] = {{-20, -20}, {0, 0}, {7.5f, -13}, {19.9f, 19.9f}, {-3.3f, 12.1f}};
  for (auto p : points) {
    SCOPED_TRACE(::testing::Message() << p.x << ", " << p.z);
    RaycastHit hit;
    ASSERT_TRUE(ground_ray(p.x, p.z, hit));
    // Shift to coordinates from the field's corner. At world (0, 0) both are 20, so the expected
    // height is 5 + 4 + 2 = 11 and the texture coordinate is (0.5, 0.5), the fraction of the way
    // across.
    const float lx = p.x + 20, lz = p.z + 20;
    EXPECT_NEAR(hit.point.y, 5 + 0.2f * lx + 0.1f * lz, 1e-3f);
    EXPECT_NEAR(hit.texture_coord.x, lx / 40, 1e-4f);
    EXPECT_NEAR(hit.texture_coord.y, lz / 40, 1e-4f);
    // A surface y = 0.2 x + 0.1 z has the upward normal (-0.2, 1, -0.1) before normalizing. A dot
    // product of 1 with it means the directions agree.
    const Vector3 n = Vector3{-0.2f, 1, -0.1f}.normalized();
    EXPECT_NEAR(dot(hit.normal, n), 1.0f, 1e-4f);
  }
  RaycastHit hit;
  EXPECT_FALSE(ground_ray(25, 0, hit));  // beyond the edge
  EXPECT_FALSE(physics().raycast({0, 100, 0}, {0, -1, 0}, kInfinity, hit, 1 << 3));
}

TEST_F(Heightfield, HeightsRunRowByRowAlongZ) {
  std::vector<float> h(25, 0.0f);
  // Raises sample 16, which stands at world x -10, z 10, and reaches 5 + 5 = 10. The second ray
  // goes to the mirrored spot, x 3 and z 1, which must stay at 5; with the axes swapped the two
  // results would trade places.
  h[3 * 5 + 1] = 5.0f;  // x 1, z 3
  terrain.set_heights(5, 5, h, {40, 40});
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(ground_ray(-20 + 10, -20 + 30, hit));
  EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);
  ASSERT_TRUE(ground_ray(-20 + 30, -20 + 10, hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}

TEST_F(Heightfield, ShortHeightListReadsZeroAndWarns) {
  ScopedLogCapture capture;
  terrain.set_heights(5, 5, {9, 9, 9}, {40, 40});
  frames(1);
  EXPECT_EQ(capture.count_containing("expected 25 heights, got 3"), 1);
  RaycastHit hit;
  // World (10, 10) is local (30, 30), exactly sample x 3, z 3. Its index, 18, is far beyond the
  // three given heights, so it reads 0 and the ground is at the object's own y, 5.
  ASSERT_TRUE(ground_ray(10, 10, hit));
  EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}

// A ray on a mask that holds the terrain alone tests the terrain without the
// broadphase; the answers must be those of the walk through it, bit for bit.
// Bumpy ground, rays tilted as a ground-aligned animal casts them; then a
// far-away box joins the layer, which sends every ray through the broadphase.
// A wide slab on another layer fixes the world's bounds (rays are clipped to
// them), so the box changes nothing but the path the rays take.
TEST_F(Heightfield, LoneTerrainAnswersAsTheBroadphaseWalkDoes) {
  // Reaches from -600 to 600 on x and z, which takes in FarRock at 500. Being on layer 3, it is
  // never a candidate for the rays.
  box("Bedrock", {0, -600, 0}, {1200, 10, 1200}, false, 3);
  std::vector<float> h;
  // Heights take uneven steps between 0 and 5.2; x 1, z 2 gives 13 % 5 = 3, times 1.3 = 3.9. The
  // highest ground is therefore at 10.2, below the start of every ray.
  for (int z = 0; z < 5; ++z)
    for (int x = 0; x < 5; ++x) h.push_back(static_cast<float>((x * 7 + z * 3) % 5) * 1.3f);
  terrain.set_heights(5, 5, h, {40, 40});
  // These stay on layer 0, so the ground layer still holds the terrain alone, and being kinematic
  // they do not fall during the frame.
  for (int i = 0; i < 6; ++i) body(box("Animal" + std::to_string(i), {i * 3.0f - 8, 9, 1}, {1, 2, 1}), true);
  frames(1);
  struct Ray3 {
    Vector3 origin, direction;
  };
  std::vector<Ray3> rays;
  for (int i = 0; i < 40; ++i) {
    // 13 and 7 share no factor with 31, so the starts scatter over whole steps from -15.5 to 14.5.
    // That leaves enough margin to the edge at 20 for the tilted rays to come down on the field.
    const float x = -15.5f + static_cast<float>(i * 13 % 31), z = -15.5f + static_cast<float>(i * 7 % 31);
    const Vector3 up = Quaternion::euler(static_cast<float>(i % 7) * 4 - 12, 0, static_cast<float>(i % 5) * 5 - 10) *
                       Vector3::up();
    rays.push_back({Vector3{x, 12, z} + up, -up});
  }
  auto cast_all = [&] {
    std::vector<RaycastHit> hits;
    for (const Ray3& r : rays) {
      RaycastHit hit;
      // A miss stores an empty hit instead of skipping the entry, so index i means the same ray in
      // both lists and a null collider marks a miss.
      hits.push_back(physics().raycast(r.origin, r.direction, kInfinity, hit, 1 << kGroundLayer) ? hit : RaycastHit{});
    }
    return hits;
  };
  const std::vector<RaycastHit> alone = cast_all();
  box("FarRock", {500, 0, 500}, {1, 1, 1}, false, kGroundLayer);
  // A sync rather than a frame: nothing is simulated between the two rounds of casts.
  physics().sync_transforms();
  const std::vector<RaycastHit> walked = cast_all();
  int hits = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "ray " << i);
    hits += alone[i].collider != nullptr;
    EXPECT_EQ(alone[i].collider, walked[i].collider);
    EXPECT_EQ(alone[i].distance, walked[i].distance);
    EXPECT_EQ(alone[i].point.x, walked[i].point.x);
    EXPECT_EQ(alone[i].point.y, walked[i].point.y);
    EXPECT_EQ(alone[i].point.z, walked[i].point.z);
    EXPECT_EQ(alone[i].normal.x, walked[i].normal.x);
    EXPECT_EQ(alone[i].normal.y, walked[i].normal.y);
    EXPECT_EQ(alone[i].normal.z, walked[i].normal.z);
    EXPECT_EQ(alone[i].texture_coord.x, walked[i].texture_coord.x);
    EXPECT_EQ(alone[i].texture_coord.y, walked[i].texture_coord.y);
  }
  // Without this the comparison would also pass if both rounds missed everything.
  EXPECT_EQ(hits, static_cast<int>(rays.size()));
}

// What else lives on the ground layer decides whether the terrain stands
// alone: each of these, above the terrain at (0, 0), takes the ray first, and
// once it is gone (or off the layer) the terrain answers again.
struct NeighbourCase {
  const char* name;
  bool trigger;          // a trigger box: seen only by rays that take triggers
  bool on_body;          // the box is a kinematic body's collider
  QueryTriggers triggers;
  const char* expected;  // what the ray hits while the box is there
  friend void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }
};

class GroundNeighbour : public Heightfield, public ::testing::WithParamInterface<NeighbourCase> {};

TEST_P(GroundNeighbour, TakesTheRayWhileOnTheLayer) {
  const NeighbourCase& tc = GetParam();
  auto cast = [&] {
    RaycastHit hit;
    // A miss gives an empty name, which matches neither Rock nor Ground and so fails the
    // comparison.
    if (!physics().raycast({0, 100, 0}, {0, -1, 0}, kInfinity, hit, 1 << kGroundLayer, tc.triggers)) return std::string();
    return hit.game_object->name();
  };
  GameObject& rock = box("Rock", {0, 30, 0}, {2, 2, 2}, tc.trigger, kGroundLayer);
  if (tc.on_body) body(rock, true);
  physics().sync_transforms();
  EXPECT_EQ(cast(), tc.expected);
  rock.set_layer(3);  // off the ground layer
  physics().sync_transforms();
  EXPECT_EQ(cast(), "Ground");
  rock.set_layer(kGroundLayer);
  physics().sync_transforms();
  EXPECT_EQ(cast(), tc.expected);
  world.destroy(rock);
  // destroy is followed by a whole frame, not just a sync, so that the removal has been carried
  // out before the last cast.
  frames(1);
  EXPECT_EQ(cast(), "Ground");
}

// Rock spans y 29 to 31, well above the ground at 11, so it wins whenever the query takes it. In
// the last case the ray ignores triggers, and the terrain must answer at every stage.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, GroundNeighbour,
    ::testing::Values(NeighbourCase{"StaticBox", false, false, QueryTriggers::ignore, "Rock"},
                      NeighbourCase{"BodyBox", false, true, QueryTriggers::ignore, "Rock"},
                      NeighbourCase{"TriggerTaken", true, false, QueryTriggers::collide, "Rock"},
                      NeighbourCase{"TriggerIgnored", true, false, QueryTriggers::ignore, "Ground"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Heightfield, MaskOverTwoLayersSeesBoth) {
  box("Roof", {0, 40, 0}, {2, 2, 2}, false, 3);
  physics().sync_transforms();
  RaycastHit hit;
  ASSERT_TRUE(physics().raycast({0, 100, 0}, {0, -1, 0}, kInfinity, hit, (1 << kGroundLayer) | (1 << 3)));
  EXPECT_EQ(hit.game_object->name(), "Roof");
  // The same ray still passes through Roof, but the mask leaves out layer 3, so the list holds the
  // terrain and nothing else.
  const auto all = physics().raycast_all({0, 100, 0}, {0, -1, 0}, kInfinity, 1 << kGroundLayer);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].game_object->name(), "Ground");
}

TEST_F(Heightfield, CapsuleFallsOntoTheSlopeAndRests) {
  GameObject& animal = object("Animal", {0, 20, 0});
  auto& capsule = animal.add_component<CapsuleCollider>();
  capsule.center = {0, 1, 0};
  // The expected height below assumes an upright capsule; free to rotate, it could tip over on the
  // slope.
  body(animal).set_freeze_rotation(true);
  // 150 steps of 0.02 are 3 seconds, time to fall from 20 and come to rest.
  frames(150);
  // Ground height at (0, 0) is 11; the lower cap's centre rests 0.5 from the
  // plane (normal (-0.2, 1, -0.1) / 1.0247): y = 11 + 0.5 * 1.0247 - 0.5.
  const Vector3 p = animal.transform().position();
  EXPECT_NEAR(p.y, 11.012f, 0.05f);
  EXPECT_NEAR(p.x, 0.0f, 0.1f);  // friction holds it on the 12.6 degree slope
  EXPECT_LT(animal.get_component<Rigidbody>()->velocity().magnitude(), 0.05f);
}

}  // namespace
}  // namespace physics_test
