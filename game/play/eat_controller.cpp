/*
 * Switches the eat and drink buttons from two sources: a per-frame search for food, which pauses
 * in flight and while drinking, and water trigger contacts. Entering or staying in water sets
 * drinking, so update leaves the buttons alone until the exit contact clears it and searches
 * again. DrinkController makes the same swap from its own contacts and keeps no state beyond its
 * links. The food search reuses Meats as its working list, so what Meats holds afterwards depends
 * on where the search stopped.
 */
#include "game/play/eat_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/kits/progress_bar.h"
#include "engine/physics/physics.h"
#include "game/play/meat_handler.h"
#include "game/play/play_links.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

namespace {

bool is_water(const engine::Collider& other) { return other.game_object().compare_tag("Water"); }

/// Hides the eat button and shows the drink button, or the other way round.
void show_drink_for_eat(const engine::Ref<engine::Button>& eat, const engine::Ref<engine::Button>& drink,
                        bool drink_shown) {
  play::set_shown(eat, !drink_shown);
  play::set_shown(drink, drink_shown);
}

}  // namespace

// --- EatController ------------------------------------------------------------------

void EatController::reflect(engine::TypeBuilder<EatController>& t) {
  t.order(play_order::kEatController);
  t.field("Meats", &EatController::Meats);
  t.field("ptera", &EatController::ptera);
  t.field("EatButton", &EatController::EatButton);
  t.field("DrinkButton", &EatController::DrinkButton);
  t.field("DrinkSprite", &EatController::DrinkSprite);
  t.field("EatSprite", &EatController::EatSprite);
  t.field("drinking", &EatController::drinking);
}

void EatController::start() {
  play::find_all_kept(world(), "Meat", Meats);
  play::fill_from_tag(world(), EatButton, "EatButton");
  play::fill_from_tag(world(), DrinkButton, "DrinkButton");
}

void EatController::update() {
  if (ptera && ptera->Fly) return;  // in flight the eat button keeps its state
  // True means the link was empty on entry, even if the lookup has just filled it. Returning here
  // keeps set_shown from throwing on a button that is still missing; a button found now gets its
  // state next frame.
  if (play::fill_from_tag(world(), EatButton, "EatButton")) return;
  if (drinking) return;
  play::set_shown(EatButton, something_edible_near());
}

bool EatController::something_edible_near() {
  const engine::Vector3 here = transform().position();
  auto near = [&](const engine::GameObject& o) {
    // Strictly less, so food at exactly 35 units is out of reach.
    return engine::distance(o.transform().position(), here) < kEatReach;
  };
  for (const engine::Ref<engine::GameObject>& found : play::find_all_kept(world(), "Meat", Meats))
    if (const engine::GameObject* meat = found.get(); meat && MeatHandler::is_shown(*meat) && near(*meat)) return true;
  // This search overwrites Meats, which is fine only because the loop over the meat has finished
  // with the list.
  for (const engine::Ref<engine::GameObject>& found : play::find_all_kept(world(), "Herbavore", Meats)) {
    engine::GameObject* herbivore = found.get();
    if (!herbivore || !near(*herbivore)) continue;
    // An animal without a spawned bar is not counted as fallen, however near it is.
    if (engine::ProgressBar* bar = play::spawned_bar(*herbivore); bar && bar->value() <= 0.0f) return true;
  }
  return false;
}

void EatController::enter_water() {
  drinking = true;
  show_drink_for_eat(EatButton, DrinkButton, true);
}

void EatController::on_trigger_enter(engine::Collider& other) {
  engine::log::info("Collided: ", other.game_object().name());
  if (is_water(other)) enter_water();
}

void EatController::on_trigger_stay(engine::Collider& other) {
  engine::log::info("Stay: ", other.game_object().name());
  // Repeating the swap on stay contacts restores drinking if an exit from one of two overlapping
  // water objects has cleared it.
  if (is_water(other)) enter_water();
}

void EatController::on_trigger_exit(engine::Collider& other) {
  if (!is_water(other)) return;
  drinking = false;
  show_drink_for_eat(EatButton, DrinkButton, false);
  // The swap above shows the eat button unconditionally; this corrects it at once instead of
  // waiting for the next update.
  play::set_shown(EatButton, something_edible_near());
}

// --- DrinkController ------------------------------------------------------------------

void DrinkController::reflect(engine::TypeBuilder<DrinkController>& t) {
  t.order(play_order::kDrinkController);
  t.field("EatButton", &DrinkController::EatButton);
  t.field("DrinkButton", &DrinkController::DrinkButton);
  t.field("DrinkSprite", &DrinkController::DrinkSprite);
  t.field("EatSprite", &DrinkController::EatSprite);
}

void DrinkController::start() {
  if (!play::fill_from_tag(world(), DrinkButton, "DrinkButton")) play::set_shown(DrinkButton, false);
}

// The tag lookup finds active objects only, so it is retried until a button turns up; once the
// link is set, this does nothing.
void DrinkController::update() { play::fill_from_tag(world(), DrinkButton, "DrinkButton"); }

void DrinkController::on_trigger_enter(engine::Collider& other) {
  if (is_water(other)) show_drink_for_eat(EatButton, DrinkButton, true);
}

void DrinkController::on_trigger_stay(engine::Collider& other) {
  if (is_water(other)) show_drink_for_eat(EatButton, DrinkButton, true);
}

void DrinkController::on_trigger_exit(engine::Collider& other) {
  if (is_water(other)) show_drink_for_eat(EatButton, DrinkButton, false);
}

}  // namespace talonfell
