// The scene controller: the roster and its classifications, creation from
// the stored species, and the routing of keys, gamepad and buttons.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/publisher/level_routers.h"
#include "game/play/scene_controller.h"
#include "game/play/score_controller.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
namespace {

using testing::PlayWorld;
using Type = SceneController::DinoType;
using Size = SceneController::DinoSize;
using Diet = SceneController::DinoDiet;
using engine::Key;

// --- the roster -----------------------------------------------------------------------

struct RosterCase {
  // The slot, and also the row's position in kRosterCases: the creation test picks its row by
  // subscript with the active slot, so rows must stay in slot order from 0 without gaps.
  int index;
  const char* species;
  const char* controller;
  // For slot 21 this value, the size and the diet describe what the scene controller's fields hold
  // after creation, not what the roster row says; that row has no classification to compare.
  Type type;
  Size size;
  Diet diet;
  bool jump_on;  // the jump button after creation
  std::optional<bool> fly_on;  // the fly button after creation (nullopt: as the scene left it, hidden)
};

// The roster as the design tabulates it.
const RosterCase kRosterCases[] = {
    {0, "Anky", "AnkyController", Type::Anky, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {1, "Brach", "BrachController", Type::Brach, Size::Large, Diet::Herbavore, false, std::nullopt},
    {2, "Comp", "CompController", Type::Comp, Size::Small, Diet::Carnivore, true, std::nullopt},
    {3, "Dilo", "DiloController", Type::Dilo, Size::Small, Diet::Carnivore, true, std::nullopt},
    {4, "Dime", "DimeController", Type::Dime, Size::Medium, Diet::Carnivore, false, std::nullopt},
    {5, "Para", "ParaController", Type::Para, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {6, "Raptor", "RaptorController", Type::Raptor, Size::Small, Diet::Carnivore, true, std::nullopt},
    {7, "Rex", "RexController", Type::Rex, Size::Large, Diet::Carnivore, false, std::nullopt},
    {8, "Spino", "SpinoController", Type::Spino, Size::Large, Diet::Carnivore, false, std::nullopt},
    {9, "Steg", "StegController", Type::Steg, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {10, "Tric", "TricController", Type::Tric, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {11, "Ovi", "OviController", Type::Ovi, Size::Small, Diet::Carnivore, true, std::nullopt},
    {12, "Styra", "StyraController", Type::Styra, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {13, "Kent", "KentController", Type::Kent, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {14, "Arge", "ArgeController", Type::Arge, Size::Large, Diet::Herbavore, false, std::nullopt},
    {15, "Pachy", "PachyController", Type::Pachy, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {16, "Ptera", "PteraController", Type::Ptera, Size::Medium, Diet::Carnivore, false, true},
    {17, "Igua", "IguaController", Type::Igua, Size::Medium, Diet::Herbavore, false, std::nullopt},
    {18, "Troo", "TrooController", Type::Troo, Size::Small, Diet::Carnivore, true, std::nullopt},
    {19, "Carn", "CarnController", Type::Carn, Size::Large, Diet::Carnivore, false, std::nullopt},
    // Quet is classified like Carn; Quat is never written.
    {20, "Quet", "QuetController", Type::Carn, Size::Large, Diet::Carnivore, false, true},
    // Bary leaves the three fields at their defaults.
    {21, "Bary", "BaryController2", Type::Anky, Size::Small, Diet::Herbavore, false, false},
};

// Checks the static tables only, without a world. Each row is compared with the roster and then
// followed into the species traits, so a row out of step with either table fails under its species
// name.
TEST(SpeciesRoster, RowsFollowTheDesignTable) {
  for (const RosterCase& c : kRosterCases) {
    SCOPED_TRACE(c.species);
    const SpeciesRow* row = roster_slot(c.index);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->word, c.species);
    EXPECT_EQ(row->controller, c.controller);
    EXPECT_EQ(row->slot, c.index);
    // Stops the whole test on a mismatch. The three classification values are compared only when
    // the row has a type, so without this check a row that lost its type would pass unnoticed.
    ASSERT_EQ(row->type.has_value(), c.index != 21) << "Bary writes no classification";
    if (row->type) {
      EXPECT_EQ(*row->type, c.type);
      EXPECT_EQ(row->size, c.size);
      EXPECT_EQ(row->diet, c.diet);
    }
    // The traits are reached through the row's species, not through the slot number. The class
    // name must then match the same controller string as the row, which ties the two tables
    // together.
    const SpeciesTraits& traits = *all_species_traits()[static_cast<std::size_t>(species_of(*row))];
    EXPECT_EQ(traits.class_name(), c.controller);
    // Only Rex (7) and Spino (8) carry this mark; the test that calls Growl and Sleep on those two
    // slots covers the matching behaviour.
    EXPECT_EQ(traits.scene.sets_own_flags, c.index == 7 || c.index == 8);
  }
  // Both ends are checked: the valid slots are 0 to 21, so -1 and 22 are the nearest values that
  // must give null.
  EXPECT_EQ(roster_slot(-1), nullptr);
  EXPECT_EQ(roster_slot(22), nullptr);
  // kRoster holds at least one entry beyond the playable ones. Index 22 exists in the array, yet
  // roster_slot(22) gives null, so code that walks the array itself must not take every entry for
  // a slot.
  EXPECT_EQ(kRoster[kRosterSize].controller, "BaryController") << "the computer-only Bary has no slot";
  EXPECT_FALSE(kRoster[kRosterSize].playable());
}

// --- a play scene in miniature -------------------------------------------------------------

/// The controller, the HUD buttons and the 22 rigs, each rig with its
/// species controller (switched off, so no body consumes the flags the
/// scene controller sets) and the player's damage and score controllers.
struct MiniScene {
  // Builds everything without running creation callbacks, so a test can still add objects,
  // preferences or input before create(). An empty stored_dino leaves the "Dino" key unwritten,
  // which differs from storing 0.
  explicit MiniScene(std::optional<int> stored_dino, bool with_jump_button = true) {
    // The score is static and outlives each scene; without the reset, points from an earlier scene
    // would add to the totals checked here.
    ScoreController::Score = 0;
    if (stored_dino) w.world.prefs().set_int("Dino", *stored_dino);
    engine::GameObject& hud = w.make("HUD");
    // Without the button, jump stays null and the scene controller's JumpButton is assigned that
    // null.
    if (with_jump_button) jump = &w.make("Jump", &hud);
    fly = &w.make("Fly", &hud);
    eat = &w.make("Eat", &hud);
    sleep = &w.make("Sleep", &hud);
    attack = &w.make("Attack", &hud);
    loading = &w.make("Loading", &hud);
    // Starts hidden so that the restart test can see the overlay being switched on.
    loading->set_active(false);
    // The starting value of 900 is the base that attacks() subtracts from; change both together.
    health = &w.bar("HealthBar", 0, 1000, 900, "HealthBar", &hud);

    engine::GameObject& rigs_root = w.make("Dinosaurs");
    // Rigs are built in slot order, and the same order is copied into AllDinosaurs, so rigs[i] and
    // AllDinosaurs[i] are both slot i.
    for (int slot = 0; slot < kRosterSize; ++slot) {
      const SpeciesRow& row = *roster_slot(slot);
      engine::GameObject& rig = w.make(std::string(row.word), &rigs_root, "Player");
      // The component is created from its class name and cast without a check, so each roster
      // controller must name a class derived from SpeciesController.
      auto* species = static_cast<SpeciesController*>(rig.add_component(row.controller));
      species->set_enabled(false);
      rig.add_component<ScoreController>();
      auto& damage = rig.add_component<DamageController>();
      // All 22 damage controllers share one bar, so attacks() reads the right health whichever rig
      // is active.
      damage.HealthBar = health;
      species->PlayerDamageController = &damage;
      rig.add_component<engine::Animator>();
      rigs.push_back(&rig);
    }
    engine::GameObject& o = w.make("SceneController", nullptr, "SceneController");
    sc = &o.add_component<SceneController>();
    for (auto* rig : rigs) sc->AllDinosaurs.emplace_back(rig);
    sc->JumpButton = jump;
    sc->FlyButton = fly;
    sc->EatButton = eat;
    sc->SleepButton = sleep;
    sc->AttackButton = attack;
    sc->Loading = loading;
  }

  // The creation callbacks must run first, because they decide which rig is active. Only that rig
  // then gets the idle and eating animation; its idle state is what lets the eat key test score
  // points.
  void create() {
    w.create();
    for (auto* rig : rigs)
      if (rig->active_self()) rig->get_component<engine::Animator>()->set_controller(testing::idle_eat_controller());
  }
  // Meaningful only after create(), when a slot has been chosen.
  SpeciesController& species() { return *sc->active_species(); }
  /// Health units lost since creation: each TakeDamage of an attack costs one
  /// unit at 1/64 s frames (0.08 x 1/64 x 1000 = 1.25, rounded).
  int attacks() const { return 900 - health->current_value(); }

  // The world holds the objects that the raw pointers below refer to, so those pointers are valid
  // only as long as this scene lives.
  PlayWorld w;
  SceneController* sc = nullptr;
  std::vector<engine::GameObject*> rigs;
  engine::GameObject *jump = nullptr, *fly = nullptr, *eat = nullptr, *sleep = nullptr, *attack = nullptr,
                     *loading = nullptr;
  engine::ProgressBar* health = nullptr;
};

struct CreationCase {
  const char* name;
  std::optional<int> stored;
  int active;  // the slot that ends up active
  // Whether creation logs the one message about an index outside 0..21.
  bool warns;
};

// A stored index outside the roster falls back to slot 0 with a single warning, while a missing
// one gives slot 0 silently. The values 22 and -1 sit just past each end.
TEST(SceneControllerCreation, ActivatesTheStoredSlotAndClassifiesIt) {
  const CreationCase cases[] = {
      {"nothing stored starts as Anky", std::nullopt, 0, false},
      {"Comp", 2, 2, false},
      {"Ptera", 16, 16, false},
      {"Quet", 20, 20, false},
      {"Bary", 21, 21, false},
      {"above the roster", 22, 0, true},
      {"below the roster", -1, 0, true},
      {"far outside", 1000, 0, true},
  };
  for (const CreationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture must exist before create(), since the warning is logged during creation.
    engine::ScopedLogCapture log;
    MiniScene s(c.stored);
    s.create();
    EXPECT_EQ(s.sc->CurrentDinoIndex, c.active);
    for (int i = 0; i < kRosterSize; ++i) EXPECT_EQ(s.rigs[static_cast<std::size_t>(i)]->active_self(), i == c.active);
    // All 22 rigs carry the "Player" tag, so this lookup finds the chosen rig only because the
    // others are inactive.
    EXPECT_EQ(s.w.world.find_with_tag("Player"), s.rigs[static_cast<std::size_t>(c.active)]);
    // Looked up by the slot that ends up active, not by the stored number: a stored 22 is compared
    // with row 0, Anky.
    const RosterCase& want = kRosterCases[c.active];
    EXPECT_EQ(s.sc->CurrentDinoType, want.type);
    EXPECT_EQ(s.sc->CurrentDinoSize, want.size);
    EXPECT_EQ(s.sc->CurrentDinoDiet, want.diet);
    EXPECT_EQ(s.jump->active_self(), want.jump_on);
    // A row without a value is checked as hidden, so Anky (no value) and Bary (false) are held to
    // the same result.
    EXPECT_EQ(s.fly->active_self(), want.fly_on.value_or(false));
    EXPECT_EQ(log.count_containing("outside 0..21"), c.warns ? 1 : 0);
  }
}

// The null button leads to one logged error rather than a failed creation: the rig is still active
// and the Rex type and size are still set.
TEST(SceneControllerCreation, AMissingJumpButtonCostsOnlyTheButtonStep) {
  engine::ScopedLogCapture log;
  MiniScene s(7, /*with_jump_button=*/false);
  s.create();
  EXPECT_TRUE(s.rigs[7]->active_self());
  EXPECT_EQ(s.sc->CurrentDinoType, Type::Rex);
  EXPECT_EQ(s.sc->CurrentDinoSize, Size::Large);
  EXPECT_EQ(log.count_containing("MissingReferenceError"), 1);
}

TEST(SceneControllerCreation, CallsTheLevelRouterWhenThereIsOne) {
  {
    MiniScene s(0);
    // The router is found by its tag; the object's name plays no part in what is checked.
    engine::GameObject& router = s.w.make("Router", nullptr, "AdController");
    auto& hook = router.add_component<AdControllerScene>();
    s.create();
    EXPECT_EQ(s.sc->AdController.get(), &hook);
  }
  {
    // A router object without the component is ignored.
    engine::ScopedLogCapture log;
    MiniScene s(0);
    s.w.make("Router", nullptr, "AdController");
    s.create();
    EXPECT_FALSE(s.sc->AdController);
    EXPECT_EQ(log.count_containing("error"), 0);
  }
}

// --- the per-frame input step -------------------------------------------------------------

TEST(SceneControllerInput, TriggerEdgesAndTheOKey) {
  struct Case {
    const char* name;
    // A plain function pointer, so each script must be a lambda without captures. Frame numbers in
    // a script count from 1, the first frame run after create().
    void (*script)(engine::ScriptedInput&);
    int attacks;
  };
  const Case cases[] = {
      {"pressed and released: both edges attack",
       [](engine::ScriptedInput& in) {
         // The axis rises in frame 2 and falls in frame 5. Each edge costs one unit, so health
         // goes from 900 to 898; the frames in between cost nothing.
         in.axis(2, "3rd", 1.0f);
         in.axis(5, "3rd", 0.0f);
       },
       2},
      {"held: only the press attacks", [](engine::ScriptedInput& in) { in.axis(2, "3rd", 1.0f); }, 1},
      {"O held for three frames", [](engine::ScriptedInput& in) {
         // Down in frames 2, 3 and 4 and up in frame 5, so the key attacks three times, 900 to
         // 897. Unlike the trigger, it repeats while held and does nothing on release.
         in.press(2, Key::O);
         in.release(5, Key::O);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniScene s(0);
    c.script(*s.w.input);
    s.create();
    // Runs past the last scripted event in frame 5, so an extra attack in the frames after it
    // would also be counted.
    s.w.frames(8);
    EXPECT_EQ(s.attacks(), c.attacks);
  }
}

// Opposite keys do not cancel out: one of them has priority, and the flag of the other stays
// false.
TEST(SceneControllerInput, KeysMapToTheMovementVector) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    bool forward, backwards, left, right;
  };
  const Case cases[] = {
      {"W", {Key::W}, true, false, false, false},
      {"S", {Key::S}, false, true, false, false},
      {"W and S: forward wins", {Key::W, Key::S}, true, false, false, false},
      {"A", {Key::A}, false, false, true, false},
      {"D", {Key::D}, false, false, false, true},
      {"A and D: left wins", {Key::A, Key::D}, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniScene s(0);
    for (Key k : c.held) s.w.input->press(1, k);
    s.create();
    s.w.frame();
    SpeciesController& sp = s.species();
    EXPECT_EQ(sp.Forward, c.forward);
    EXPECT_EQ(sp.Backwards, c.backwards);
    EXPECT_EQ(sp.Left, c.left);
    EXPECT_EQ(sp.Right, c.right);
  }
}

TEST(SceneControllerInput, TheStickWinsOverTheKeysOnlyOffCentre) {
  // Carn logs each read of the touch stick, which shows when the keys and the
  // stick were both idle.
  constexpr int kCarn = 19;
  {
    // Stick off centre: an X of 0.9 sets Right although A is held, the value is logged once for
    // the one frame, and the touch stick is not read.
    engine::ScopedLogCapture log;
    MiniScene s(kCarn);
    s.w.input->controllers(1, {"Pad"});
    s.w.input->axis(1, "X", 0.9f);  // the stick to the right
    s.w.input->press(1, Key::A);    // ignored while the stick is off centre
    s.create();
    s.w.frame();
    EXPECT_TRUE(s.species().Right);
    EXPECT_FALSE(s.species().Left);
    EXPECT_EQ(log.count("Axis x:0.9 y: 0"), 1);
    EXPECT_EQ(log.count("Read Joystick"), 0);
  }
  {
    // A connected pad at rest must not block the keyboard: W still moves the rig, and no stick
    // value is logged.
    engine::ScopedLogCapture log;
    MiniScene s(kCarn);
    s.w.input->controllers(1, {"Pad"});  // the stick rests at (0, 0)
    s.w.input->press(1, Key::W);
    s.create();
    s.w.frame();
    EXPECT_TRUE(s.species().Forward);
    EXPECT_EQ(log.count_containing("Axis x:"), 0);
  }
  {
    engine::ScopedLogCapture log;
    MiniScene s(kCarn);
    s.create();
    s.w.frames(3);
    EXPECT_EQ(log.count("Read Joystick"), 3);  // neither stick nor keys: the touch stick every frame
  }
}

TEST(SceneControllerInput, SleepingIsSetBySleepAndClearedByMovementInTheSameFrame) {
  {
    MiniScene s(0);
    s.w.input->press(1, Key::P);
    s.create();
    s.w.frame();
    EXPECT_TRUE(s.sc->Sleeping);
    EXPECT_TRUE(s.species().Sleep);
  }
  {
    MiniScene s(0);
    // Both keys go down in the same frame. Sleeping ends up false only if movement is handled
    // after the sleep key; with the steps swapped, the rig would walk while marked as asleep.
    s.w.input->press(1, Key::P);
    s.w.input->press(1, Key::W);
    s.create();
    s.w.frame();
    EXPECT_FALSE(s.sc->Sleeping);
  }
  {
    // Jump as a species without jump or flight: only "Jump" and Sleeping cleared.
    engine::ScopedLogCapture log;
    MiniScene s(0);
    s.create();
    s.sc->Sleep();
    ASSERT_TRUE(s.sc->Sleeping);
    s.sc->Jump();
    EXPECT_FALSE(s.sc->Sleeping);
    EXPECT_EQ(log.count("Jump"), 1);
    // Slot 0 is Anky, which cannot fly, so a jump must not switch its flight flag on.
    EXPECT_FALSE(s.species().Fly);
  }
}

TEST(SceneControllerInput, RexAndSpinoGetTheirFlagsSetDirectly) {
  for (int index : {7, 8}) {
    MiniScene s(index);
    s.create();
    // No frame is run between these calls and the checks, so the flags must be set inside the
    // calls themselves.
    s.sc->Growl();
    s.sc->Sleep();
    EXPECT_TRUE(s.species().Growl);
    EXPECT_TRUE(s.species().Sleep);
  }
}

TEST(SceneControllerInput, JumpHeldRepeatsButFlightTogglesOncePerPress) {
  struct Case {
    const char* name;
    int index;
    Key key;
    int jump_logs;  // "Jump" lines over five held frames
  };
  const Case cases[] = {
      {"Comp, Space held", 2, Key::Space, 5},
      {"Comp, gamepad Fire1 held", 2, Key::JoystickButton0, 5},
      {"Ptera, Space held", 16, Key::Space, 1},
      {"Ptera, gamepad Fire1 held", 16, Key::JoystickButton0, 1},
      {"Quet, Space held", 20, Key::Space, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    MiniScene s(c.index);
    s.w.input->press(1, c.key);
    // The key is down in frames 1 to 5, exactly the frames run before the first checks; the
    // release in frame 6 is needed for a later press to count as a new one.
    s.w.input->release(6, c.key);
    s.create();
    s.w.frames(5);
    // For the flyers this count is the real check: five toggles would also leave Fly on, so the
    // flag alone cannot tell one toggle from five.
    EXPECT_EQ(log.count("Jump"), c.jump_logs);
    if (c.index != 2) {
      EXPECT_TRUE(s.species().Fly);  // toggled once: on
    } else {
      EXPECT_TRUE(s.species().Jump);
    }
    if (c.index != 2) {
      // A second press toggles back.
      s.w.input->press(s.w.next() + 1, c.key);
      s.w.frames(3);
      EXPECT_FALSE(s.species().Fly);
    }
  }
}

TEST(SceneControllerInput, AHeldEatKeyEatsOncePerPress) {
  for (Key key : {Key::RightShift, Key::JoystickButton2}) {
    MiniScene s(0);
    s.w.input->press(1, key);
    s.w.input->release(6, key);
    // The key is down in frames 1 to 5 and 8 to 9. Eating on each held frame would give 7 x 5 = 35
    // points instead of 10.
    s.w.input->press(8, key);
    s.create();
    s.w.frames(9);
    EXPECT_EQ(ScoreController::Score, 10);  // two presses, 5 points each from an idle state
  }
}

// Ptera swaps eat and sleep for attack when it takes off, and back on the ground. Quet swaps only
// eat and sleep.
TEST(SceneControllerInput, FlyersSwapTheirButtons) {
  struct Case {
    int index;
    bool flying;
    bool eat_sleep_shown;
    bool attack_shown;  // the attack button starts shown
  };
  const Case cases[] = {
      {16, true, false, true},
      {16, false, true, false},
      {20, true, false, true},   // Quet never touches the attack button
      {20, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << (c.flying ? " flying" : " on the ground"));
    MiniScene s(c.index);
    s.create();
    // Flight is set directly, not through the jump key; the next frame's input step then has to
    // bring the buttons in line.
    s.species().Fly = c.flying;
    s.sc->Sleeping = true;
    s.w.frame();
    EXPECT_EQ(s.eat->active_self(), c.eat_sleep_shown);
    EXPECT_EQ(s.sleep->active_self(), c.eat_sleep_shown);
    EXPECT_EQ(s.attack->active_self(), c.attack_shown);
    // Only a flying Ptera wakes up. A flying Quet, and either one on the ground, keeps the
    // Sleeping value set above.
    EXPECT_EQ(s.sc->Sleeping, !(c.index == 16 && c.flying));
  }
}

TEST(SceneControllerInput, EscapeAndFire7StoreTheMarkAndLoadTheMenu) {
  // The gamepad names count from 1 and the key codes from 0, so Fire7 is JoystickButton6, as Fire1
  // is JoystickButton0.
  for (Key key : {Key::Escape, Key::JoystickButton6}) {
    MiniScene s(0);
    // A play scene is reached through the persistent router: the main
    // menu's own copy then leaves at once, and the mark stays stored.
    s.w.make("Router", nullptr, "AdController").add_component<AdControllerScene>();
    s.w.input->press(2, key);
    s.create();
    s.w.frame();
    // The key goes down in frame 2, so after frame 1 the mark must still be absent; this shows
    // that the key press stores it and not creation.
    EXPECT_FALSE(s.w.world.prefs().has_key("BackToMenu"));
    s.w.frame();
    EXPECT_EQ(s.w.world.prefs().get_int("BackToMenu"), 99);
    EXPECT_EQ(s.w.world.scenes().active_scene().name, "MainMenu");
  }
}

TEST(SceneControllerInput, RestartShowsTheOverlayAndReloadsTheActiveScene) {
  MiniScene s(0);
  s.create();
  ASSERT_TRUE(s.w.world.scenes().load_scene_now("MainMenu"));  // the test's objects stay: they belong to no scene load
  // The scene name is the same before and after a reload, so only a changed handle proves that the
  // scene was loaded again.
  const int before = s.w.world.scenes().active_scene().handle;
  s.sc->Restart();
  // Checked before any frame runs: Restart() itself must show the overlay, while the reload is
  // checked after the next frame.
  EXPECT_TRUE(s.loading->active_self());
  s.w.frame();
  EXPECT_EQ(s.w.world.scenes().active_scene().name, "MainMenu");
  EXPECT_NE(s.w.world.scenes().active_scene().handle, before);
}

}  // namespace
}  // namespace talonfell
