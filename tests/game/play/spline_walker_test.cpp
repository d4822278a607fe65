// The spline walker: the beginning, steps by distance over a connection,
// tags, the update mode, control points and the ground camera.
#include <gtest/gtest.h>

#include "game/play/spline_walker.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::kFrame;
using testing::PlayWorld;
using engine::Vector3;

/// Two straight splines: "Track" from (0,0,0) to (20,0,0) through (10,0,0),
/// and "Branch" from (20,0,0) to (20,0,20), connected at Track's end.
struct Tracks {
  Tracks() {
    engine::GameObject& a = w.make("Track");
    track = &a.add_component<engine::Spline>();
    track->set_interpolation(engine::SplineInterpolation::linear);
    track->set_points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    engine::GameObject& b = w.make("Branch");
    branch = &b.add_component<engine::Spline>();
    branch->set_interpolation(engine::SplineInterpolation::linear);
    branch->set_points({{20, 0, 0}, {20, 0, 20}});
    branch->set_tags({"Track"});
    track->connect(2, *branch, 0);
    engine::GameObject& o = w.make("Walker");
    walker = &o.add_component<SplineWalkerDistance>();
    walker->Spline = track;
    walker->Speed = 8.0f;  // units per second
  }
  Vector3 at() const { return walker->transform().position(); }

  PlayWorld w;
  engine::Spline* track;
  engine::Spline* branch;
  SplineWalkerDistance* walker;
};

TEST(SplineWalker, TagsAreTheSplineNameAndTheExtraTagsSplitAtEveryBlank) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplineWalkerDistance::walker_tags("Track", ""), (V{"Track", ""}));
  EXPECT_EQ(SplineWalkerDistance::walker_tags("Track", "MainTrack"), (V{"Track", "MainTrack"}));
  EXPECT_EQ(SplineWalkerDistance::walker_tags("A", "b  c"), (V{"A", "b", "", "c"}));
}

TEST(SplineWalker, BeginsAtTheInitialDistanceWithAPositiveSpeed) {
  Tracks t;
  t.walker->InitialDistance = 5.0f;
  t.walker->Speed = -8.0f;
  t.w.create();
  EXPECT_EQ(t.walker->Speed, 8.0f);
  EXPECT_EQ(t.at(), (Vector3{5, 0, 0}));
  EXPECT_FLOAT_EQ(t.walker->Distance(), 5.0f);
  t.w.frames(8);  // a negative speed from the scene walks forward all the same
  EXPECT_NEAR(t.at().x, 6.0f, 1e-4f);
}

TEST(SplineWalker, WalksOverAConnectionWhoseTagsMatch) {
  Tracks t;
  t.w.create();
  t.w.frames(64 * 3);  // 24 units: 20 along Track, 4 along Branch
  EXPECT_EQ(t.walker->Spline.get(), t.branch);
  EXPECT_NEAR(t.at().x, 20.0f, 1e-3f);
  EXPECT_NEAR(t.at().z, 4.0f, 1e-3f);
  EXPECT_NEAR(t.walker->Distance(), 4.0f, 1e-3f);
  EXPECT_NEAR(t.walker->AbsoluteDistance, 24.0f, 1e-3f);  // distance plus the branch's length
  EXPECT_TRUE(t.walker->Forward);
  EXPECT_EQ(t.walker->Dir(), 1);
  EXPECT_TRUE(engine::approximately(t.walker->transform().forward(), Vector3::forward(), 1e-4f));
}

TEST(SplineWalker, MainTrackNeedsTwoMatchingTagsOnlyWhileTheSpeedIsNegative) {
  struct Case {
    const char* name;
    float speed_after_begin;  // set after the beginning made it positive
    bool forward;             // with a negative speed, walking "backwards" heads for the end
    std::vector<std::string> branch_tags;
    int min_matches;
    bool crosses;
  };
  const Case cases[] = {
      {"positive speed: one shared tag is enough", 8.0f, true, {"Track"}, 1, true},
      {"negative speed: one shared tag is not", -8.0f, false, {"Track"}, 2, false},
      {"negative speed: two shared tags", -8.0f, false, {"Track", "MainTrack"}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tracks t;
    t.walker->AdditionalTags = "MainTrack";
    t.walker->InitialDistance = 19.0f;
    t.branch->set_tags(c.branch_tags);
    t.w.create();
    t.walker->Speed = c.speed_after_begin;
    t.walker->Forward = c.forward;
    t.w.frames(32);  // 4 units: past Track's end
    EXPECT_EQ(t.walker->MinTagMatches, c.min_matches);
    EXPECT_EQ(t.walker->Spline.get(), c.crosses ? t.branch : t.track);
  }
}

TEST(SplineWalker, StepsOnlyInTheChosenPhase) {
  // A frame shorter than the physics step runs no physics step.
  for (int mode : {SplineWalkerDistance::EachFrame, SplineWalkerDistance::AfterAnimation,
                   SplineWalkerDistance::EachPhysicsStep}) {
    SCOPED_TRACE(mode);
    Tracks t;
    t.walker->UpdateIn = mode;
    t.w.create();
    t.w.frame(0.01f);
    const float moved = t.at().x;
    EXPECT_NEAR(moved, mode == SplineWalkerDistance::EachPhysicsStep ? 0.0f : 0.08f, 1e-4f);
    t.w.frame(0.01f);  // the accumulator reaches one step of 0.02 s
    EXPECT_NEAR(t.at().x, 0.16f, 1e-4f);  // per frame 2 x 0.08, or one physics step of 0.02 s
  }
}

TEST(SplineWalker, TracksTheControlPointsAroundIt) {
  Tracks t;
  t.w.create();
  t.w.frame();
  EXPECT_FLOAT_EQ(t.walker->PrevControlPointDistance, 0.0f);  // the first segment has none
  EXPECT_FLOAT_EQ(t.walker->NextControlPointDistance, 10.0f);
  t.w.frames(96);  // 12 units: the second segment
  EXPECT_FLOAT_EQ(t.walker->PrevControlPointDistance, 0.0f);
  EXPECT_FLOAT_EQ(t.walker->NextControlPointDistance, 20.0f);
}

TEST(SplineWalker, TheGroundCameraIsPlacedAtOnceThenFollowsOneDelayedMoveAtATime) {
  Tracks t;
  engine::GameObject& cam = t.w.make("Ground Camera");
  t.walker->CameraGround = &cam.add_component<engine::Camera>();
  t.w.create();
  t.w.frame();
  EXPECT_TRUE(t.walker->ground_camera_init());
  const Vector3 first{10 + 10, 5, 0 + 10};  // next control point (10,0,0) plus (10, 5, 10)
  EXPECT_EQ(cam.transform().position(), first);

  t.w.frames(96);  // the next control point moves on to (20,0,0): a move starts, taken now
  EXPECT_TRUE(t.walker->ground_camera_position_requested());
  const Vector3 second{30, 5, 10};
  t.w.frames(64 * 13);
  EXPECT_EQ(cam.transform().position(), first);  // 14 s have not passed
  t.w.frames(64 * 2);
  EXPECT_EQ(cam.transform().position(), second);  // the target taken when the move began

  cam.set_active(false);
  t.w.frame();
  EXPECT_FALSE(t.walker->ground_camera_init());
}

TEST(SplineWalker, SlowlyRotateTakesAShortTurnAndCanBeCancelled) {
  // 0.04 s at 1/64 s frames: slerps by 0, 0.390625 and 0.78125 of what is left.
  const engine::Quaternion target = engine::Quaternion::euler(0, 90, 0);
  {
    Tracks t;
    t.walker->SetOrientation = false;
    t.w.create();
    t.w.frame();  // so the frame time is 1/64 s from the first call on
    t.walker->SlowlyRotate(target);
    t.w.frames(4);
    EXPECT_NEAR(engine::angle(t.walker->transform().rotation(), target), 90.0f * 0.609375f * 0.21875f, 0.01f);
  }
  {
    Tracks t;
    t.walker->SetOrientation = false;
    t.w.create();
    t.w.frame();  // so the frame time is 1/64 s from the first call on
    t.walker->SlowlyRotate(target);
    t.walker->CancelTurning = true;  // the first resumed step turns once, then stops
    t.w.frames(4);
    EXPECT_NEAR(engine::angle(t.walker->transform().rotation(), target), 90.0f * 0.609375f, 0.01f);
  }
}

}  // namespace
}  // namespace talonfell
