// The safari exhibits' narration (the 140-unit and 150-second rules, the
// zoom camera while it plays and after), the zoom camera itself, and the
// model viewer's orbit: the distance bounds in their order (the defaults swap 9
// and 6 every frame, scene values settle) and a still model at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/kits/joystick.h"
#include "engine/ui/camera.h"
#include "game/frontend/safari.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing::FrontWorld;

constexpr float kStep = 0.25f;  // seconds per frame in the long walks
constexpr const char* kClip = "Safari_Tric_Narration";

struct Exhibit {
  explicit Exhibit(FrontWorld& w, Vector3 player_at, bool tagged_player = false) {
    player = &w.make("Walker", nullptr, tagged_player ? "Player" : "");
    player->transform().set_position(player_at);
    animal = &w.make("Tric");
    animal->transform().set_position({10, 0, 10});
    GameObject& cam = w.make("ZoomCamera");
    cam.transform().set_position({0, 20, -20});
    camera = &cam.add_component<engine::Camera>();
    zoom = &cam.add_component<ZoomCamera>();
    zoom->ZoomCam = camera;
    other = &w.make("Elsewhere");
    zoom->Target = &other->transform();
    zoom->Field = 30;
    GameObject& e = w.make("Exhibit");
    audio = &e.add_component<engine::AudioSource>();
    audio->play_on_awake = false;
    audio->clip.name = kClip;
    sign = &e.add_component<SafairContainer>();
    if (!tagged_player) sign->Player = player;
    sign->ZoomCam = zoom;
    sign->MainDino = animal;
    sign->FieldOfView = 12;
    w.create();
  }
  std::uint64_t starts() const { return audio->play_count(kClip); }
  GameObject *player, *animal, *other;
  engine::Camera* camera;
  ZoomCamera* zoom;
  engine::AudioSource* audio;
  SafairContainer* sign;
};

struct DistanceCase {
  float distance;
  bool starts;
};
void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.distance << " units"; }

class NarrationDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(NarrationDistance, StartsOnlyNearerThan140) {
  FrontWorld w(FrontWorld::Content::shipped);
  Exhibit e(w, {GetParam().distance, 0, 0});
  w.frames(2);
  EXPECT_EQ(e.starts(), GetParam().starts ? 1u : 0u);
  EXPECT_EQ(e.zoom->Target.get(), GetParam().starts ? &e.animal->transform() : &e.other->transform());
}

INSTANTIATE_TEST_SUITE_P(Edge, NarrationDistance,
                         ::testing::Values(DistanceCase{10.0f, true}, DistanceCase{139.9f, true},
                                           DistanceCase{140.0f, false}, DistanceCase{400.0f, false}),
                         [](const auto& i) { return "at_" + std::to_string(static_cast<int>(i.param.distance * 10)); });

// Ten minutes beside the exhibit: a start on arrival, then one each time the
// narration has ended and more than 150 seconds have passed since the last start.
TEST(Narration, TenMinutesBesideAnExhibitStartItEvery150Seconds) {
  FrontWorld w(FrontWorld::Content::shipped);
  Exhibit e(w, {5, 0, 0});
  std::vector<double> starts;
  std::uint64_t seen = 0;
  for (int i = 0; i < static_cast<int>(600 / kStep); ++i) {
    w.frame(kStep);
    if (e.starts() != seen) {
      seen = e.starts();
      starts.push_back(w.world.time().time);
    }
  }
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_LT(starts[0], 1.0);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    EXPECT_GT(starts[i] - starts[i - 1], 150.0);
    EXPECT_LE(starts[i] - starts[i - 1], 150.0 + 2 * kStep);
  }
}

// Walking away does not stop the narration; while it plays the zoom camera
// shows the exhibit's animal at the exhibit's field, and keeps them after.
TEST(Narration, PlaysToItsEndAndTheZoomCameraKeepsTheLastExhibit) {
  FrontWorld w(FrontWorld::Content::shipped);
  Exhibit e(w, {5, 0, 0});
  w.frame();
  ASSERT_EQ(e.starts(), 1u);
  e.player->transform().set_position({1000, 0, 0});
  w.frame();
  EXPECT_TRUE(e.audio->is_playing());
  EXPECT_EQ(e.zoom->Target.get(), &e.animal->transform());
  EXPECT_EQ(e.zoom->Field, 12.0f);
  EXPECT_EQ(e.camera->field_of_view, 12.0f);
  const Vector3 to_animal = (e.animal->transform().position() - e.camera->transform().position()).normalized();
  EXPECT_NEAR(engine::dot(e.camera->transform().forward(), to_animal), 1.0f, 1e-4f) << "the camera looks at it";
  w.frames(static_cast<int>(60 / kStep), kStep);
  EXPECT_FALSE(e.audio->is_playing());
  EXPECT_EQ(e.zoom->Target.get(), &e.animal->transform());
  EXPECT_EQ(e.starts(), 1u);
}

// A scene that leaves Player unset (the safari's walker is the stored
// species) measures the active "Player".
TEST(Narration, AnUnsetPlayerIsTheActivePlayer) {
  FrontWorld w(FrontWorld::Content::shipped);
  Exhibit e(w, {5, 0, 0}, true);
  w.frame();
  EXPECT_EQ(e.sign->Player.get(), e.player);
  EXPECT_EQ(e.starts(), 1u);
}

// --- the model viewer -----------------------------------------------------------------------

struct Viewer {
  explicit Viewer(FrontWorld& w, bool scene_values) {
    model = &w.make("Model");
    cam = &w.make("Camera");
    v = &w.make("Viewer").add_component<ModelViewControls>();
    v->targetObject = model;
    v->camObject = cam;
    if (scene_values) {
      v->minDistance = 4;
      v->maxDistance = 12;
      v->desiredDistance = 8;
    }
    w.create();
  }
  GameObject *model, *cam;
  ModelViewControls* v;
};

// The bounds are applied in order: raised to the minimum, else
// lowered to the maximum. With the defaults (minimum 9 over maximum 6) the
// asked distance swaps every frame; the scenes set the minimum below.
TEST(ModelViewer, TheDefaultBoundsSwapTheDistanceEveryFrame) {
  FrontWorld w;
  Viewer m(w, false);
  EXPECT_EQ(m.v->currentDistance, 9.0f) << "3 raised to the minimum";
  std::vector<float> asked;
  for (int i = 0; i < 4; ++i) {
    w.frame();
    asked.push_back(m.v->desiredDistance);
  }
  EXPECT_EQ(asked, (std::vector<float>{9, 6, 9, 6}));
}

TEST(ModelViewer, AtRestTheModelStaysAndTheCameraSettlesBehindIt) {
  FrontWorld w;
  Viewer m(w, true);
  EXPECT_EQ(m.v->currentDistance, 8.0f);
  w.frames(400);
  const engine::Quaternion still = engine::Quaternion::euler(15, 0, 0);
  EXPECT_TRUE(engine::approximately(m.model->transform().rotation(), still));
  w.frame();
  EXPECT_TRUE(engine::approximately(m.model->transform().rotation(), still)) << "no stick, no turn";
  EXPECT_EQ(m.v->desiredDistance, 8.0f);
  const Vector3 goal = m.model->transform().position() - still * Vector3::forward() * 8.0f;
  EXPECT_NEAR(engine::distance(m.cam->transform().position(), goal), 0.0f, 1e-3f);
}

// The stick turns the model: up raises the pitch, right turns the yaw the
// other way, 0.75 degrees per unit of deflection per frame.
TEST(ModelViewer, TheStickTurnsTheModel) {
  FrontWorld w;
  GameObject& o = w.make("Joystick");
  auto& stick = o.add_component<engine::Joystick>();
  stick.set_area({0, 0}, {300, 300});
  stick.set_radius(100);
  Viewer m(w, true);
  w.frame();
  const float pitch = m.v->yDeg, yaw = m.v->xDeg;
  // A finger down at the centre, then dragged a full radius up and right.
  w.input->touch(w.next(), 0, engine::TouchPhase::Began, {150, 150});
  w.frame();
  w.input->touch(w.next(), 0, engine::TouchPhase::Moved, {150 + 70.71f, 150 + 70.71f});
  w.frame();
  ASSERT_GT(stick.vertical(), 0.7f);
  EXPECT_NEAR(m.v->yDeg - pitch, stick.vertical() * 0.75f, 1e-4f);
  EXPECT_NEAR(m.v->xDeg - yaw, -stick.horizontal() * 0.75f, 1e-4f);
  EXPECT_TRUE(engine::approximately(m.model->transform().rotation(), engine::Quaternion::euler(m.v->yDeg, m.v->xDeg, 0)));
}

TEST(ModelViewer, ThePitchIsWrappedAndKeptInsideItsLimits) {
  FrontWorld w;
  Viewer m(w, true);
  m.v->yDeg = 100;
  w.frame();
  EXPECT_EQ(m.v->yDeg, 80.0f);
  m.v->yDeg = -365;  // wrapped to -5, then raised to 0
  w.frame();
  EXPECT_EQ(m.v->yDeg, 0.0f);
}

}  // namespace
}  // namespace talonfell
