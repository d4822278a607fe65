/*
 * Checks curves through control points at two levels: the shape of one spline, and walks that pass
 * from one spline to another. Shape tests build splines in code and compare lengths, positions and
 * neighbours with values worked out by hand; a relative position runs from 0 to 1 and is a share
 * of the arc length. Walk tests load three linked tracks from scene content and let the move
 * functions update the spline, relative position and direction in place. The last tests load
 * broken content and check the reported errors.
 */
#include "engine/kits/spline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"
#include "tests/engine/kits/kits_fixture.h"

#include "tests/engine/math_expect.h"

namespace engine {
namespace {

constexpr float kTol = 1e-4f;

using test::expect_vec;

class SplineTest : public testing::Test {
 protected:
  // Each call adds another object to the same world, so one test can hold several splines side by
  // side.
  Spline& make(const char* name, std::vector<Vector3> points, bool closed = false,
               SplineInterpolation interpolation = SplineInterpolation::linear) {
    Spline& s = world.create_object(name).add_component<Spline>();
    s.set_points(std::move(points));
    s.set_closed(closed);
    s.set_interpolation(interpolation);
    return s;
  }
  World world;
};

// --- shape --------------------------------------------------------------------------------------

TEST_F(SplineTest, LengthOfAStraightLineAndASquareLoop) {
  // With only two points both interpolations must give the same straight line, so 0.25 of 10 units
  // is x = 2.5 for either.
  for (auto interpolation : {SplineInterpolation::linear, SplineInterpolation::catmull_rom}) {
    Spline& line = make("Line", {{0, 0, 0}, {10, 0, 0}}, false, interpolation);
    EXPECT_TRUE(line.is_ready());
    EXPECT_NEAR(line.length(), 10.0f, kTol);
    expect_vec(line.position_at(0.25f), {2.5f, 0, 0});
  }
  Spline& square = make("Square", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
  EXPECT_NEAR(square.length(), 16.0f, kTol);
  EXPECT_EQ(square.segment_count(), 4);
  // 0.875 of 16 is 14: three sides take 12, and the remaining 2 units lead from (0, 0, 4) towards
  // the first point.
  expect_vec(square.position_at(0.875f), {0, 0, 2});  // on the closing side
  // The same points left open lack the closing side, which leaves 3 x 4 = 12.
  EXPECT_EQ(make("Open", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}).length(), 12.0f);
}

TEST_F(SplineTest, RelativePositionIsArcLength) {
  // Unequal spans: half the length lies inside the second span.
  Spline& s = make("Uneven", {{0, 0, 0}, {2, 0, 0}, {10, 0, 0}});
  // Half of the 10 units is x = 5, inside the span from 2 to 10; halving by point count would give
  // x = 2 instead.
  expect_vec(s.position_at(0.5f), {5, 0, 0});
  expect_vec(s.position_at(0.1f), {1, 0, 0});
  // Each number serves twice, as a distance and, divided by the length of 10, as a relative
  // position; both round trips must end where they began.
  for (float d : {0.0f, 1.0f, 3.7f, 5.0f, 10.0f}) {
    EXPECT_NEAR(s.relative_to_distance(s.distance_to_relative(d)), d, kTol) << d;
    EXPECT_NEAR(s.distance_to_relative(s.relative_to_distance(d / 10.0f)), d / 10.0f, kTol) << d;
  }
  // Distances outside the spline are clamped to its ends.
  EXPECT_EQ(s.distance_to_relative(-3.0f), 0.0f);
  EXPECT_EQ(s.distance_to_relative(25.0f), 1.0f);
}

TEST_F(SplineTest, CatmullRomPassesThroughItsPointsAndTurnsWithTheTangent) {
  Spline& s = make("Loop", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true, SplineInterpolation::catmull_rom);
  ASSERT_TRUE(s.is_ready());
  for (int i = 0; i < 4; ++i) {
    // A control point's distance over the whole length is its relative position, so the curve must
    // pass through the stored point there.
    SplineControlPoint cp = s.control_point(i);
    expect_vec(s.position_at(cp.distance / s.length()), cp.position, 1e-3f);
  }
  // At the first corner the tangent points from the last point to the second.
  const float h = 0.70710677f;
  // (4, 0, 0) minus (0, 0, 4) is (4, 0, -4), which at unit length is (0.707, 0, -0.707).
  expect_vec(s.tangent_at(0.0f), {h, 0, -h}, 1e-3f);
  expect_vec(s.orientation_at(0.0f) * Vector3::forward(), {h, 0, -h}, 1e-3f);
  expect_vec(s.orientation_at(0.0f) * Vector3::up(), {0, 1, 0}, 1e-3f);
  // The fast variant stays on the sampled polyline, close to the curve.
  for (float r : {0.1f, 0.33f, 0.6f, 0.95f}) EXPECT_LT(distance(s.position_at(r), s.position_at_fast(r)), 0.02f) << r;
  // Valid indices are 0 to 3. Index 4 does not wrap to the first point, although the spline is
  // closed.
  EXPECT_FALSE(s.control_point(4).valid());
}

TEST_F(SplineTest, SegmentsKnowTheirNeighbouringControlPoints) {
  Spline& open = make("Open", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  // 0.25 of 20 units is x = 5, in the first segment; an open spline has nothing before its first
  // point, so previous is invalid.
  SplineSegment first = open.segment_at(0.25f);
  EXPECT_EQ(first.index, 0);
  EXPECT_FALSE(first.previous.valid());
  EXPECT_EQ(first.next.index, 1);
  EXPECT_FLOAT_EQ(first.next.distance, 10.0f);
  // The very end belongs to the last segment, index 1, rather than to a segment past it.
  SplineSegment last = open.segment_at(1.0f);
  EXPECT_EQ(last.index, 1);
  EXPECT_EQ(last.previous.index, 0);
  EXPECT_EQ(last.next.index, 2);
  EXPECT_FLOAT_EQ(last.next.distance, 20.0f);
  expect_vec(last.next.position, {20, 0, 0});

  Spline& loop = make("Loop", {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
  // On a loop the neighbours wrap: 0.1 of 16 is 1.6, in segment 0, whose previous point is number
  // 3 at distance 12.
  SplineSegment s0 = loop.segment_at(0.1f);
  EXPECT_EQ(s0.previous.index, 3);
  EXPECT_FLOAT_EQ(s0.previous.distance, 12.0f);
  // 0.9 of 16 is 14.4, on the closing side, so next is point 0.
  SplineSegment s3 = loop.segment_at(0.9f);
  EXPECT_EQ(s3.index, 3);
  EXPECT_EQ(s3.next.index, 0);
  EXPECT_FLOAT_EQ(s3.length, 4.0f);
}

TEST_F(SplineTest, ChildControlPointsRebuildTheTableWhenTheyMove) {
  GameObject& root = world.create_object("Track");
  // No points are set here: the children of the spline's object serve as control points. No frame
  // runs either, so each change must show in the very next query.
  Spline& s = root.add_component<Spline>();
  s.set_interpolation(SplineInterpolation::linear);
  EXPECT_FALSE(s.is_ready()) << "no control points yet";
  GameObject& a = world.create_object("A");
  a.transform().set_parent(&root.transform());
  EXPECT_FALSE(s.is_ready()) << "one control point is not a spline";
  GameObject& b = world.create_object("B");
  b.transform().set_parent(&root.transform());
  b.transform().set_position({0, 0, 6});
  EXPECT_TRUE(s.is_ready());
  EXPECT_NEAR(s.length(), 6.0f, kTol);

  b.transform().set_position({0, 0, 9});
  EXPECT_NEAR(s.length(), 9.0f, kTol);
  // Moving the parent carries both children along, so the end is now at x = 1 with z still 9.
  root.transform().set_position({1, 0, 0});
  expect_vec(s.position_at(1.0f), {1, 0, 9});
}

// --- moves --------------------------------------------------------------------------------------

// Main runs along x from 0 to 20; Side leaves Main's middle point along z for
// 10 units; Night leaves the same point along -z. Built from content, so the
// connection links resolve through the loader.
class SplineWalkTest : public testing::Test {
 protected:
  SplineWalkTest() {
    content.write("scenes/Tracks.json", R"({"objects": [
      {"name": "Main", "components": [{"type": "Spline", "interpolation": "linear", "tags": ["Main"],
        "points": [[0, 0, 0], [10, 0, 0], [20, 0, 0]],
        "connections": [{"point": 1, "spline": "/Side", "other_point": 0},
                        {"point": 1, "spline": "/Night", "other_point": 0}]}]},
      {"name": "Side", "position": [10, 0, 0], "components": [{"type": "Spline", "interpolation": "linear",
        "tags": ["Main", "Side"], "points": [[0, 0, 0], [0, 0, 10]],
        "connections": [{"point": 1, "spline": "/Main", "other_point": 2}]}]},
      {"name": "Night", "position": [10, 0, 0], "components": [{"type": "Spline", "interpolation": "linear",
        "tags": ["Main", "Side", "Night"], "points": [[0, 0, 0], [0, 0, -10]]}]}]})");
    // A constructor cannot use gtest's fatal assertions, which return from the function, so a
    // failed load throws.
    if (!world.scenes().load_scene_now("Tracks")) throw std::runtime_error("Tracks did not load");
  }
  // The name must belong to an object with a Spline, because neither lookup is checked.
  Spline& track(const char* name) { return *world.find(name)->get_component<Spline>(); }

  struct Result {
    Ref<Spline> spline;
    float relative;
    int direction;
    Vector3 position;
  };
  // Puts the start values into the result first, since the move functions overwrite the spline,
  // relative position and direction they are given. The fast flag picks the other variant, which
  // must agree with the normal one on these straight tracks.
  Result walk(const char* from, float relative, int direction, float distance, SplineClamping clamping,
              int min_matches, std::vector<std::string> tags, bool fast = false) {
    Result r{Ref<Spline>(track(from)), relative, direction, {}};
    r.position = fast ? Spline::move_by_connection_fast(r.spline, r.relative, r.direction, distance, clamping,
                                                        min_matches, tags)
                      : Spline::move_by_connection(r.spline, r.relative, r.direction, distance, clamping,
                                                   min_matches, tags);
    return r;
  }

  // Declared before the world, so the content folder is there first and outlives it.
  kits_test::TempContent content;
  World world;
};

// Main's connections sit at x = 10 and the walk is 15 long, so 5 units remain: they end at x = 15
// on Main, or 5 units along Side or Night. In the third case Night matches three tags against
// Side's two and wins. For the tags Night, Night the match counts once, and 1 is below the minimum
// of 2.
TEST_F(SplineWalkTest, ConnectionsAreFollowedByTagMatches) {
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    int min_matches;
    const char* ends_on;
    Vector3 at;
  } cases[] = {
      {"one match is enough", {"Main"}, 1, "Side", {10, 0, 5}},
      {"too few matches stay", {"Main"}, 2, "Main", {15, 0, 0}},
      {"the most matches win", {"Main", "Side", "Night"}, 1, "Night", {10, 0, -5}},
      {"a tie goes to the first declared", {"Side", "Main"}, 2, "Side", {10, 0, 5}},
      {"duplicate tags count once", {"Night", "Night"}, 2, "Main", {15, 0, 0}},
      {"no tag needed", {"Nothing"}, 0, "Side", {10, 0, 5}},
      {"no shared tag", {"Nothing"}, 1, "Main", {15, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool fast : {false, true}) {
      Result r = walk("Main", 0.0f, 1, 15.0f, SplineClamping::clamp, c.min_matches, c.tags, fast);
      EXPECT_EQ(r.spline->name(), c.ends_on) << c.name;
      expect_vec(r.position, c.at);
      // The relative position must belong to the spline the walker is on now, not to the one it
      // left.
      EXPECT_NEAR(r.spline->relative_to_distance(r.relative), c.ends_on == std::string("Main") ? 15.0f : 5.0f, kTol)
          << c.name;
      // Side and Night are entered at their point 0, so the walker goes on forwards.
      EXPECT_EQ(r.direction, 1) << c.name;
    }
  }
}

TEST_F(SplineWalkTest, EndsClampLoopOrTurnRound) {
  // Side is 10 long and the walk starts at 5. Seven units reach 12: clamp stops at 10, loop goes
  // on at 12 - 10 = 2, ping_pong comes back to 8. Seventeen units are 5 to the end, 10 back to the
  // start and 2 forwards again, after two turns.
  struct Case {
    SplineClamping clamping;
    float distance;
    Vector3 at;
    int direction;
  } cases[] = {
      {SplineClamping::clamp, 7.0f, {10, 0, 10}, 1},
      {SplineClamping::loop, 7.0f, {10, 0, 2}, 1},
      {SplineClamping::ping_pong, 7.0f, {10, 0, 8}, -1},
      {SplineClamping::ping_pong, 17.0f, {10, 0, 2}, 1},  // back to the start and turned again
      {SplineClamping::clamp, 2.0f, {10, 0, 7}, 1},       // not at the end yet
  };
  for (const Case& c : cases) {
    // Side's end is connected to Main, so walk with tags Main does not share.
    Result r = walk("Side", 0.5f, 1, c.distance, c.clamping, 1, {"Elsewhere"});
    EXPECT_EQ(r.spline->name(), "Side");
    expect_vec(r.position, c.at);
    EXPECT_EQ(r.direction, c.direction) << static_cast<int>(c.clamping) << " " << c.distance;
  }
  // Walking backwards to the start of an open spline clamps there too.
  Result back = walk("Main", 0.25f, -1, 9.0f, SplineClamping::clamp, 1, {"Main"});
  expect_vec(back.position, {0, 0, 0});
  EXPECT_EQ(back.relative, 0.0f);
  EXPECT_EQ(back.direction, -1);
}

TEST_F(SplineWalkTest, ArrivingAtTheEndOfAConnectedSplineTurnsTheWalkerRound) {
  // Side's last point leads to Main's last point: the walk goes back along Main.
  Result r = walk("Side", 0.5f, 1, 8.0f, SplineClamping::clamp, 1, {"Main"});
  // 5 units use up Side and 3 remain, taken from Main's last point at x = 20 back to 17, so the
  // direction becomes -1.
  EXPECT_EQ(r.spline->name(), "Main");
  expect_vec(r.position, {17, 0, 0});
  EXPECT_EQ(r.direction, -1);
}

TEST_F(SplineWalkTest, StartPointsNegativeDistancesAndClosedLoops) {
  // Sitting on a connected point does not take its connection again.
  Result on_node = walk("Main", 0.5f, 1, 3.0f, SplineClamping::clamp, 1, {"Main"});
  // 0.5 of 20 is x = 10, exactly the point with the connections; taking one here would leave Main
  // at once instead of reaching 13.
  EXPECT_EQ(on_node.spline->name(), "Main");
  expect_vec(on_node.position, {13, 0, 0});
  // A negative distance walks backwards and keeps the walker's direction.
  Result back = walk("Main", 0.5f, 1, -3.0f, SplineClamping::clamp, 1, {"Main"});
  expect_vec(back.position, {7, 0, 0});
  EXPECT_EQ(back.direction, 1);

  // A closed spline wraps whatever the mode.
  Spline& square = world.create_object("Square").add_component<Spline>();
  square.set_interpolation(SplineInterpolation::linear);
  square.set_points({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
  square.set_closed(true);
  float relative = 0.9f;
  int direction = 1;
  // 0.9 of 16 is 14.4, and 3.2 more make 17.6, which wraps to 1.6. The walk back starts from
  // there: 1.6 - 3.2 wraps to 14.4 again, which is z = 1.6 on the closing side.
  expect_vec(square.move(relative, direction, 3.2f, SplineClamping::clamp), {1.6f, 0, 0});
  EXPECT_NEAR(relative, 0.1f, kTol);
  direction = -1;
  expect_vec(square.move(relative, direction, 3.2f, SplineClamping::clamp), {0, 0, 1.6f});
  EXPECT_NEAR(relative, 0.9f, kTol);
}

TEST_F(SplineWalkTest, DestroyedTargetsAreSkippedAndAnEmptySplineThrows) {
  // Night would win with three matching tags; once it is destroyed its connection no longer
  // counts, and Side's two matches are enough.
  world.destroy_immediate(*world.find("Night"));
  Result r = walk("Main", 0.0f, 1, 15.0f, SplineClamping::clamp, 1, {"Main", "Side", "Night"});
  EXPECT_EQ(r.spline->name(), "Side");

  // Without a start spline there is nothing to walk on, which is an error rather than a stay in
  // place.
  Ref<Spline> none;
  float relative = 0;
  int direction = 1;
  std::vector<std::string> tags;
  EXPECT_THROW(Spline::move_by_connection(none, relative, direction, 1.0f, SplineClamping::clamp, 1, tags),
               MissingReferenceError);
}

TEST(SplineContent, BadConnectionsAreLoadErrors) {
  kits_test::TempContent content;
  content.write("scenes/Broken.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Spline", "connections": [{"point": -1, "spline": "/A"}]}]},
      {"name": "B", "components": [{"type": "Spline", "connections": [{"point": 0, "spline": "/Nowhere"}]}]},
      {"name": "C", "components": [{"type": "Spline", "connections": [{"spline": "/A", "other": 0}]}]}]})");
  World world;
  std::vector<ContentError> errors;
  EXPECT_FALSE(world.scenes().load_scene_now("Broken", &errors));
  ASSERT_EQ(errors.size(), 3u);
  // The order is not that of the objects: the faults in A and C are found while components are
  // read, B's missing target afterwards, when links are resolved.
  EXPECT_NE(errors[0].message.find("0 or more"), std::string::npos) << errors[0].message;
  EXPECT_NE(errors[1].message.find("unknown key \"other\""), std::string::npos) << errors[1].message;
  EXPECT_NE(errors[2].message.find("/Nowhere"), std::string::npos) << errors[2].message;
}

TEST(SplineContent, AnUnknownKeyIsQuotedSafely) {
  kits_test::TempContent content;
  // The raw string leaves the escapes to the JSON parser, so the key really holds an escape
  // character and a line feed.
  content.write("scenes/Keys.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Spline", "connections": [{"spline": "/A", "o\u001bther\n": 0}]}]}]})");
  World world;
  std::vector<ContentError> errors;
  EXPECT_FALSE(world.scenes().load_scene_now("Keys", &errors));
  ASSERT_EQ(errors.size(), 1u);
  // Both characters must appear in escaped form, so this key puts no control character or line
  // break into the error text.
  EXPECT_NE(errors[0].message.find(R"(unknown key "o\u{001B}ther\n")"), std::string::npos) << errors[0].message;
}

}  // namespace
}  // namespace engine
