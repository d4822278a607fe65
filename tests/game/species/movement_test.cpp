// Movement input of the species shell: the stick mapping, the touch joystick
// and its three modes, the one-shot requests and the angle fold.
#include <cmath>
#include <set>

#include "engine/input/input.h"
#include "engine/kits/joystick.h"
#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

using engine::TouchPhase;

// Padding both sides with a space makes this a whole-word search: " Bary " is not found in " Bary2
// ". The lists must therefore separate their names with single spaces.
bool in(std::string_view list, Species s) {
  std::string names = " " + std::string(list) + " ";
  return names.find(" " + std::string(short_name(s)) + " ") != std::string::npos;
}

// The classes whose dead zone leaves Run as it was.
constexpr std::string_view kDeadZoneKeepsRun = "Anky Brach Comp Dilo Dime Ovi Para Quet Raptor Rex Spino Steg Tric";

// kept_by_class is settled per class at check time: Run stays on in the classes of
// kDeadZoneKeepsRun and goes off in the others.
enum class RunAfter { on, off, kept_by_class };

struct StickCase {
  const char* what;
  // With a prior, one earlier call puts the animal in a known state, since several rules are about
  // what is kept from the call before. Without it the animal starts fresh.
  bool has_prior;
  float prior_x, prior_y;
  float x, y;
  bool forward, backwards, left, right;
  RunAfter run;
  // The expected CurrentKey. A turn takes precedence over the forward or backward key: (-0.6, 0.9)
  // sets Forward and Left but reports A, not W.
  DinoKey key;
};

// The next float above the limit, the closest value that must already behave differently. It pins
// the comparison as strict, which a value such as 0.11 would not.
const float kAbove01 = std::nextafter(0.1f, 1.0f);
const float kAbove08 = std::nextafter(0.8f, 1.0f);

// Each axis has its own rule. In (0.6, 0.05) after (0, -1), y is too small to change direction, so
// Backwards is kept, while x is large enough to turn right. The dead zone applies only when both
// axes are within 0.1 of zero, limits included.
const StickCase kStickCases[] = {
    {"full forward runs", false, 0, 0, 0.0f, 1.0f, true, false, false, false, RunAfter::on, DinoKey::W},
    {"half forward walks", false, 0, 0, 0.0f, 0.5f, true, false, false, false, RunAfter::off, DinoKey::W},
    {"0.8 does not run (strict)", false, 0, 0, 0.0f, 0.8f, true, false, false, false, RunAfter::off, DinoKey::W},
    {"just above 0.8 runs", false, 0, 0, 0.0f, kAbove08, true, false, false, false, RunAfter::on, DinoKey::W},
    {"just above 0.1 walks", false, 0, 0, 0.0f, kAbove01, true, false, false, false, RunAfter::off, DinoKey::W},
    {"backwards keeps Run", true, 0, 1, 0.0f, -1.0f, false, true, false, false, RunAfter::on, DinoKey::S},
    {"(0.1, -0.1) is the dead zone", true, 0, 1, 0.1f, -0.1f, false, false, false, false, RunAfter::kept_by_class,
     DinoKey::None},
    {"(-0.1, 0.1) is the dead zone", true, 0, 1, -0.1f, 0.1f, false, false, false, false, RunAfter::kept_by_class,
     DinoKey::None},
    {"(0, 0) after running", true, 0, 1, 0.0f, 0.0f, false, false, false, false, RunAfter::kept_by_class,
     DinoKey::None},
    {"x just above 0.1 leaves the dead zone", true, 0, 1, kAbove01, 0.0f, true, false, false, false, RunAfter::on,
     DinoKey::W},
    {"(0.3, 0) keeps forward and run", true, 0, 1, 0.3f, 0.0f, true, false, false, false, RunAfter::on, DinoKey::W},
    {"(0.6, 0.05) after backwards turns right", true, 0, -1, 0.6f, 0.05f, false, true, false, true, RunAfter::off,
     DinoKey::D},
    {"(-0.6, 0.9) runs turning left", false, 0, 0, -0.6f, 0.9f, true, false, true, false, RunAfter::on, DinoKey::A},
    {"0.5 sideways does not turn", false, 0, 0, 0.5f, 0.5f, true, false, false, false, RunAfter::off, DinoKey::W},
};

TEST_F(ShellTest, PlayerMovementMapsTheStickInEveryClass) {
  for (Species s : kAllSpecies) {
    for (const StickCase& c : kStickCases) {
      SpeciesController& a = add_animal(s, false);
      if (c.has_prior) a.PlayerMovement(c.prior_x, c.prior_y);
      a.PlayerMovement(c.x, c.y);
      SCOPED_TRACE(std::string(short_name(s)) + ": " + c.what);
      EXPECT_EQ(a.Forward, c.forward);
      EXPECT_EQ(a.Backwards, c.backwards);
      EXPECT_EQ(a.Left, c.left);
      EXPECT_EQ(a.Right, c.right);
      EXPECT_EQ(a.CurrentKey, c.key);
      // Example for (0, 0) after running: Rex is in the list, so Run must still be true; Kent is
      // not, so it must be false.
      bool run = c.run == RunAfter::on || (c.run == RunAfter::kept_by_class && in(kDeadZoneKeepsRun, s));
      EXPECT_EQ(a.Run, run);
    }
  }
}

TEST_F(ShellTest, OnlyADeadRexIgnoresTheStick) {
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    // Die is set directly, so this tests the movement guard alone, without a death key or health
    // bar.
    a.Die = true;
    a.PlayerMovement(0.0f, 1.0f);
    EXPECT_EQ(a.Forward, s != Species::Rex) << std::string(short_name(s));
  }
}

TEST_F(ShellTest, Bary2LogsEveryMovementCall) {
  engine::ScopedLogCapture log;
  add_animal(Species::Bary2, false).PlayerMovement(0.0f, 0.0f);
  // Bary is the control: it gets the same call, and the count of one shows that it adds no line.
  add_animal(Species::Bary, false).PlayerMovement(0.0f, 0.0f);
  EXPECT_EQ(log.count("PlayerMovement"), 1);
}

TEST_F(ShellTest, OneShotRequests) {
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    // Asked twice to show that a repeated request leaves Growl and Jump set; DoFly below behaves
    // differently.
    a.DoGrowl();
    a.DoGrowl();
    a.DoSleep();
    a.DoJump();
    a.DoJump();
    EXPECT_TRUE(a.Growl);
    EXPECT_TRUE(a.Sleep);
    EXPECT_EQ(a.Jump, in("Bary Bary2 Carn Comp Dilo Ovi Raptor Troo", s)) << std::string(short_name(s));
    a.DoFly();
    EXPECT_EQ(a.Fly, in("Ptera Quet", s)) << std::string(short_name(s));
    // DoFly is a toggle in Ptera and Quet, so the second call takes the flag back. In the other
    // classes Fly is false after both calls.
    a.DoFly();
    EXPECT_FALSE(a.Fly) << std::string(short_name(s));
  }
}

TEST(WrapAngle, FoldsWithTheSignOfTheAngle) {
  struct Case {
    float in, out;
  } cases[] = {{190, -170}, {540, 180}, {360, 0}, {-190, -190}, {180, 180}, {181, -179}, {-181, -181}, {725, 5}};
  // Only positive angles above 180 are folded to the negative side: 190 gives -170, 725 loses two
  // full turns and gives 5, and 540 stops at 180. Negative ones such as -190 come back unchanged.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SpeciesController::WrapAngle(c.in), c.out) << c.in;
}

// --- the touch joystick ------------------------------------------------------------------

class JoystickTest : public ShellTest {
 protected:
  /// A joystick named "Joystick" held fully up by a scripted touch from frame 1.
  engine::Joystick& add_held_joystick() {
    // The touch starts in the middle of the 300 by 300 area and moves 100 up, the full radius, so
    // the stick reads (0, 1) and an animal both walks and runs. The script spans two frames, which
    // is why the tests call frame() twice before expecting input.
    auto input = std::make_unique<engine::ScriptedInput>();
    input->touch(1, 0, TouchPhase::Began, {150, 150});
    input->touch(2, 0, TouchPhase::Moved, {150, 250});
    // The input service takes ownership of the script, so it must be filled in before this move.
    world().service<engine::Input>().set_source(std::move(input));
    engine::GameObject& o = world().create_object("Joystick");
    auto& stick = o.add_component<engine::Joystick>();
    stick.set_area({0, 0}, {300, 300});
    stick.set_radius(100);
    return stick;
  }
  void frame() { world().run_frame(0.02f); }
};

TEST_F(JoystickTest, BindModeBindsOnceAndUnbindsWhenTheModeChanges) {
  engine::Joystick& stick = add_held_joystick();
  SpeciesController& a = add_animal(Species::Kent, false);
  // Linked beforehand because Kent does not read the stick in a call that finds this link empty,
  // as the guard rows below show.
  a.PlayerDamageController = engine::Ref<DamageController>(add_player());
  a.axesInputType = SpeciesController::AxesInputType::BindAxes;
  // Three calls must leave one handler; a binding per call would deliver each stick movement
  // several times.
  for (int i = 0; i < 3; ++i) a.ReadJoystick();
  EXPECT_TRUE(a.binded);
  EXPECT_EQ(stick.handler_count(), 1u);
  frame();
  frame();  // the stick is held up: the kit delivers to BindPlayerAxes
  EXPECT_TRUE(a.Forward);
  EXPECT_TRUE(a.Run);

  // Cleared by hand, so a later true value can come only from the new mode's own reading.
  a.Forward = a.Run = false;
  a.axesInputType = SpeciesController::AxesInputType::GetAxis;
  a.ReadJoystick();  // unbinds, reads nothing
  EXPECT_FALSE(a.binded);
  EXPECT_EQ(stick.handler_count(), 0u);
  EXPECT_FALSE(a.Forward);
  a.ReadJoystick();  // reads the stick
  EXPECT_TRUE(a.Forward);
}

TEST_F(JoystickTest, PollModeReadsAndBroadcastModeWaits) {
  add_held_joystick();
  frame();
  frame();
  SpeciesController& polled = add_animal(Species::Anky, false);
  polled.PlayerDamageController = engine::Ref<DamageController>(add_player());
  // No mode is set on this animal, so it polls: the default reads the stick directly inside
  // ReadJoystick.
  polled.ReadJoystick();
  EXPECT_TRUE(polled.Forward);

  SpeciesController& broadcast = add_animal(Species::Anky, false);
  broadcast.PlayerDamageController = polled.PlayerDamageController;
  broadcast.axesInputType = SpeciesController::AxesInputType::Broadcasting;
  // The stick is still held up, but in broadcast mode ReadJoystick leaves it alone and movement
  // arrives only through GetPlayerAxes.
  broadcast.ReadJoystick();
  EXPECT_FALSE(broadcast.Forward);
  broadcast.GetPlayerAxes(0.0f, 0.5f, TouchPhase::Moved);
  EXPECT_TRUE(broadcast.Forward);
}

TEST_F(JoystickTest, AComputerControlledAnimalNeverReadsTheStick) {
  engine::Joystick& stick = add_held_joystick();
  frame();
  frame();
  SpeciesController& a = add_animal(Species::Anky, true);
  a.PlayerDamageController = engine::Ref<DamageController>(add_player());
  a.ReadJoystick();
  // Tried in both modes: the first call would have polled the stick and this one would have bound
  // a handler.
  a.axesInputType = SpeciesController::AxesInputType::BindAxes;
  a.ReadJoystick();
  EXPECT_FALSE(a.Forward);
  EXPECT_FALSE(a.binded);
  EXPECT_EQ(stick.handler_count(), 0u);
}

TEST_F(JoystickTest, GameOverStopsTheStickInEveryClass) {
  add_held_joystick();
  frame();
  frame();
  DamageController& damage = add_player();
  // Each animal gets a filled link, so GameOver is the only thing that keeps the stick from being
  // read.
  damage.GameOver = true;
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    a.PlayerDamageController = engine::Ref<DamageController>(damage);
    a.ReadJoystick();
    EXPECT_FALSE(a.Forward) << std::string(short_name(s));
  }
}

// With the damage-controller link still empty, each guard row decides
// whether the links are looked up and whether the stick is read in that call.
TEST_F(JoystickTest, GuardRowsWithoutTheDamageController) {
  add_held_joystick();
  frame();
  frame();
  DamageController& damage = add_player();
  // looks_up tells whether the call filled the empty link, reads whether it also moved the animal.
  // Kent fills the link but does not read the stick in that call, Pachy does both, and Rex reads
  // without filling it.
  struct Row {
    std::string_view classes;
    bool looks_up, reads;
  } rows[] = {
      {"Anky Brach Comp Dilo Ovi Para Quet Raptor Rex Spino Steg Styra Tric", false, true},
      {"Arge Bary Bary2 Carn Igua Kent Troo", true, false},
      {"Pachy Ptera", true, true},
      {"Dime", false, true},
  };
  std::set<std::string> seen;
  for (const Row& r : rows)
    for (Species s : kAllSpecies) {
      if (!in(r.classes, s)) continue;
      seen.insert(std::string(short_name(s)));
      SpeciesController& a = add_animal(s, false);
      a.ReadJoystick();
      EXPECT_EQ(a.PlayerDamageController.get() == &damage, r.looks_up) << std::string(short_name(s));
      EXPECT_EQ(a.Forward, r.reads) << std::string(short_name(s));
    }
  // A misspelt or forgotten class would simply match no row and go untested; the count of distinct
  // names exposes that.
  EXPECT_EQ(seen.size(), 23u);
}

TEST_F(JoystickTest, ReadJoystickLogsInBaryBary2AndCarn) {
  engine::ScopedLogCapture log;
  // The animals are computer-controlled, so the line is logged even when the stick is not read.
  // The check is on the total over all classes, not on which of them logged.
  for (Species s : kAllSpecies) add_animal(s, true).ReadJoystick();
  EXPECT_EQ(log.count("Read Joystick"), 3);
}

// The forwarding rule of each class for a computer-controlled animal.
TEST_F(ShellTest, JoystickHandlersOfAComputerControlledAnimal) {
  constexpr std::string_view kAlwaysForward = "Comp Dilo Dime Para Quet Raptor Rex Spino";
  for (Species s : kAllSpecies) {
    SpeciesController& bound = add_animal(s, true);
    // The handler is called directly, with no joystick in the world, so only the class's own
    // forwarding rule decides. Classes outside the list ignore the call.
    bound.BindPlayerAxes(0.0f, 0.5f, TouchPhase::Moved);
    EXPECT_EQ(bound.Forward, in(kAlwaysForward, s)) << std::string(short_name(s));

    SpeciesController& broadcast = add_animal(s, true);
    broadcast.axesInputType = SpeciesController::AxesInputType::Broadcasting;
    broadcast.GetPlayerAxes(0.0f, 0.5f, TouchPhase::Moved);
    EXPECT_EQ(broadcast.Forward, in(kAlwaysForward, s)) << std::string(short_name(s));

    // For a player animal the mode decides instead: outside broadcast mode GetPlayerAxes is
    // ignored in each class, including those listed above.
    SpeciesController& player = add_animal(s, false);
    player.GetPlayerAxes(0.0f, 0.5f, TouchPhase::Moved);  // not in broadcast mode
    EXPECT_FALSE(player.Forward) << std::string(short_name(s));
  }
}

TEST_F(JoystickTest, ABoundHandlerIsReleasedWithItsAnimal) {
  engine::Joystick& stick = add_held_joystick();
  SpeciesController& a = add_animal(Species::Kent, false);
  a.PlayerDamageController = engine::Ref<DamageController>(add_player());
  a.axesInputType = SpeciesController::AxesInputType::BindAxes;
  a.ReadJoystick();
  ASSERT_EQ(stick.handler_count(), 1u);
  // Destroyed while still bound and with the stick held, so a handler left behind would be called
  // on a dead animal in the frames below.
  world().destroy(a.game_object());
  frame();
  frame();  // the held stick delivers to nobody
  EXPECT_EQ(stick.handler_count(), 0u);
}

}  // namespace
}  // namespace talonfell::testing
