/*
 * Sets up the chosen species at scene creation, then turns input into actions on it each frame.
 * awake takes the rig, buttons and classification from the stored slot's roster row; update polls
 * pad, keys and axes and calls the same handlers that reflect registers. The handlers reach the
 * species through active_index and active_controller. They share Sleeping: Sleep sets it, the
 * other actions and movement clear it, and EnergyController reads it to refill sleep. Within
 * update, actions come before movement, and movement before the flyers' button swap.
 */
#include "game/play/scene_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/play/play_links.h"
#include "game/play/play_order.h"
#include "game/play/cameras.h"
#include "game/play/scene_flow.h"
#include "game/publisher/level_routers.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {

namespace {

using play::set_shown;

}  // namespace

void SceneController::reflect(engine::TypeBuilder<SceneController>& t) {
  t.order(play_order::kSceneController);
  t.field("AllDinosaurs", &SceneController::AllDinosaurs);
  t.field("CameraFollow", &SceneController::CameraFollow);
  t.field("CurrentDinoIndex", &SceneController::CurrentDinoIndex);
  t.field("JumpButton", &SceneController::JumpButton);
  t.field("FlyButton", &SceneController::FlyButton);
  t.field("EatButton", &SceneController::EatButton);
  t.field("SleepButton", &SceneController::SleepButton);
  t.field("AttackButton", &SceneController::AttackButton);
  t.field("Loading", &SceneController::Loading);
  t.field("Sleeping", &SceneController::Sleeping);
  t.field("CurrentDinoSize", &SceneController::CurrentDinoSize, kDinoSizeNames);
  t.field("CurrentDinoType", &SceneController::CurrentDinoType, kDinoTypeNames);
  t.field("CurrentDinoDiet", &SceneController::CurrentDinoDiet, kDinoDietNames);
  t.field("AdController", &SceneController::AdController);
  t.method("Attack", &SceneController::Attack);
  t.method("Growl", &SceneController::Growl);
  t.method("Eat", &SceneController::Eat);
  t.method("Sleep", &SceneController::Sleep);
  t.method("Jump", &SceneController::Jump);
  t.method("Fly", &SceneController::Fly);
  t.method("LoadMainScene", &SceneController::LoadMainScene);
  t.method("Restart", &SceneController::Restart);
}

// --- creation -------------------------------------------------------------------

// Runs in awake, ahead of every other play component (execution order), so
// the player rig is active before anything looks up the tag "Player".
void SceneController::awake() {
  engine::World& w = world();
  CurrentDinoIndex = stored_species_slot(w, "SceneController");
  // Dereferenced without a check, so the stored slot must be one the roster knows.
  const SpeciesRow& row = *roster_slot(CurrentDinoIndex);

  // All rigs go off before one goes on, so at most one rig from this list is active when the tag
  // \"Player\" is looked up.
  for (auto& rig : AllDinosaurs)
    if (rig) rig->set_active(false);
  // The cast turns a negative index into a huge one, so this single comparison rejects both ends.
  // With five rigs, slot 4 passes and slot 5 gives the warning.
  if (static_cast<std::size_t>(CurrentDinoIndex) < AllDinosaurs.size() &&
      AllDinosaurs[static_cast<std::size_t>(CurrentDinoIndex)])
    AllDinosaurs[static_cast<std::size_t>(CurrentDinoIndex)]->set_active(true);
  else
    engine::log::warning("SceneController: no rig in slot ", CurrentDinoIndex, " of AllDinosaurs");

  // A missing button costs this step only; the classification still runs.
  w.guarded(*this, "awake", [&] { apply_creation_buttons(row); });

  // A row without a type leaves the three values as the scene set them.
  if (row.type) {
    CurrentDinoSize = row.size;
    CurrentDinoType = *row.type;
    CurrentDinoDiet = row.diet;
  }

  // The level router is optional: any failure here is ignored.
  try {
    if (engine::GameObject* router = w.find_with_tag("AdController")) {
      AdController = router->get_component<AdControllerScene>();
      // A router object that lacks the component also ends in the catch below, so creation still
      // completes.
      AdController->LoadIntestitial();
    }
  } catch (...) {
  }
}

void SceneController::apply_creation_buttons(const SpeciesRow& row) {
  // Hidden up front because the jump and none cases never touch this button. The test lets species
  // that don't fly do without the link, while set_shown throws on a missing one and skips the rest
  // of the switch.
  if (FlyButton) FlyButton->set_active(false);
  switch (row.jump) {
    case JumpRole::jump:
      set_shown(JumpButton, true);
      break;
    case JumpRole::fly:
      set_shown(JumpButton, false);
      set_shown(FlyButton, true);
      break;
    case JumpRole::bary:
      set_shown(JumpButton, false);
      set_shown(FlyButton, false);
      break;
    case JumpRole::none:
      set_shown(JumpButton, false);
      break;
  }
}

// --- per frame ----------------------------------------------------------------------

void SceneController::update() {
  engine::Input& in = world().service<engine::Input>();
  const int index = active_index();
  // The index test must come first: active_index gives -1 when the roster has no such slot, and
  // roster_slot's result is dereferenced here.
  const bool flyer = index >= 0 && roster_slot(index)->jump == JumpRole::fly;

  // There is no return after this, so the rest of the frame's input is still handled once the menu
  // load has been requested.
  if (in.get_key_down(engine::Key::Escape) || in.get_button("Fire7")) LoadMainScene();

  const bool trigger_held = in.get_axis("FireAxis") > 0.0f;
  if (trigger_held != oldTriggerHeld) Attack();
  else if (in.get_key(engine::Key::O)) Attack();
  if (in.get_button("Fire2") || in.get_key(engine::Key::LeftShift)) Growl();
  // Eating scores on every call, so the keys count once per press.
  if (in.get_button_down("Fire3") || in.get_key_down(engine::Key::RightShift)) Eat();
  if (in.get_button("Fire4") || in.get_key(engine::Key::P)) Sleep();
  // For the flyers Jump toggles flight, so it acts on the press edge only.
  const bool jump = flyer ? in.get_button_down("Fire1") || in.get_key_down(engine::Key::Space)
                          : in.get_button("Fire1") || in.get_key(engine::Key::Space);
  if (jump) Jump();
  oldTriggerHeld = trigger_held;

  float moveX = 0.0f, moveY = 0.0f;
  if (!in.get_joystick_names().empty()) {
    moveX = in.get_axis("Horizontal2");
    moveY = in.get_axis("Vertical2");
    if (moveX != 0.0f || moveY != 0.0f) engine::log::info("Axis x:", moveX, " y: ", moveY);
  }
  // The keys count only when both pad axes are exactly zero, so the two sources never mix. W wins
  // over S and A over D: holding W, S and A gives moveY 1.0 and moveX -0.8.
  if (moveX == 0.0f && moveY == 0.0f) {
    moveY = in.get_key(engine::Key::W) ? 1.0f : in.get_key(engine::Key::S) ? -1.0f : 0.0f;
    moveX = in.get_key(engine::Key::A) ? -0.8f : in.get_key(engine::Key::D) ? 0.8f : 0.0f;
  }

  // The handlers above check the slot themselves; active_controller below would throw without a
  // species.
  if (index < 0) return;
  SpeciesController& species = active_controller();
  if (moveX != 0.0f || moveY != 0.0f) species.PlayerMovement(moveX, moveY);
  else species.ReadJoystick();
  // Tested after the movement calls so that it sees the flags they leave. It also comes after
  // Sleep, so holding the sleep key while moving ends the frame awake.
  if (species.Forward || species.Backwards || species.Left || species.Right || species.rotate ||
      species.rotatePositive)
    Sleeping = false;

  if (species.traits().scene.flight_buttons != FlightButtons::none) swap_flyer_buttons(species);
}

// A flyer in flight hides eat and sleep; Ptera also trades them for attack
// and wakes, Quet leaves the attack button as the scene set it.
void SceneController::swap_flyer_buttons(const SpeciesController& species) {
  const bool flying = species.Fly;
  // On the ground this shows the eat button whether or not food is near; EatController runs later
  // in the frame and narrows that down.
  set_shown(EatButton, !flying);
  set_shown(SleepButton, !flying);
  if (species.traits().scene.flight_buttons == FlightButtons::eat_sleep_and_attack) {
    set_shown(AttackButton, flying);
    if (flying) Sleeping = false;
  }
}

// --- handlers -------------------------------------------------------------------------

int SceneController::active_index() const { return roster_slot(CurrentDinoIndex) ? CurrentDinoIndex : -1; }

// Gives nullptr for an unknown slot, a slot past the end of the rig list, an empty link or a rig
// without a controller, so callers can test for a species without risking a throw.
SpeciesController* SceneController::active_species() const {
  const int index = active_index();
  if (index < 0 || static_cast<std::size_t>(index) >= AllDinosaurs.size()) return nullptr;
  engine::GameObject* rig = AllDinosaurs[static_cast<std::size_t>(index)].get();
  return rig ? rig->get_component<SpeciesController>() : nullptr;
}

// For callers that cannot go on without a species: each gap that active_species reports as nullptr
// becomes a missing-reference error here.
SpeciesController& SceneController::active_controller() const {
  SpeciesController* s = active_species();
  if (!s) engine::throw_missing_reference("SpeciesController");
  return *s;
}

void SceneController::Attack() {
  Sleeping = false;
  // An unknown slot is ignored quietly, but a known slot whose rig is missing throws. The other
  // action handlers draw the same line.
  if (active_index() >= 0) active_controller().DoAttack();
}

void SceneController::Growl() {
  Sleeping = false;
  request(&SpeciesController::Growl, &SpeciesController::DoGrowl);
}

void SceneController::Eat() {
  Sleeping = false;
  if (active_index() >= 0) active_controller().DoEat();
}

void SceneController::Sleep() {
  // Set before the request, so it stays on even if the species cannot be reached. EnergyController
  // then refills the sleep bar each frame until another action or movement clears it.
  Sleeping = true;
  request(&SpeciesController::Sleep, &SpeciesController::DoSleep);
}

// Rex and Spino get Growl and Sleep as flags set directly; the others through
// their handlers.
void SceneController::request(bool SpeciesController::*flag, void (SpeciesController::*handler)()) {
  if (active_index() < 0) return;
  SpeciesController& species = active_controller();
  // The caller passes both the flag and the handler as member pointers, and the species' traits
  // decide which one is used; the two are never both applied.
  if (species.traits().scene.sets_own_flags) species.*flag = true;
  else (species.*handler)();
}

void SceneController::Jump() {
  Sleeping = false;
  if (const SpeciesRow* row = roster_slot(CurrentDinoIndex)) {
    // The roster's jump role picks the action, so one button serves both kinds; with the bary and
    // none roles only Sleeping changes.
    if (row->jump == JumpRole::jump) active_controller().DoJump();
    else if (row->jump == JumpRole::fly) active_controller().DoFly();
  }
  engine::log::info("Jump");
}

void SceneController::Fly() {
  Sleeping = false;
  const SpeciesRow* row = roster_slot(CurrentDinoIndex);
  // Unlike Jump, this does nothing for a species that merely jumps, apart from clearing Sleeping.
  if (row && row->jump == JumpRole::fly) active_controller().DoFly();
}

void SceneController::LoadMainScene() {
  // The mark is stored before the load is requested, so it is already in the prefs when the menu
  // scene starts.
  world().prefs().set_int(pref_keys::kBackToMenu, pref_keys::kBackToMenuMark);
  world().scenes().load_scene(scene_names::kMainMenu);
}

void SceneController::Restart() {
  if (Loading) Loading->set_active(true);  // cosmetic: a missing overlay does not stop the reload
  // Reloading by the active scene's own name lets this one handler serve whichever map is running.
  world().scenes().load_scene(world().scenes().active_scene().name);
}

}  // namespace talonfell
