#pragma once
// What differs between the 23 species controllers, as data. The shell
// (species_controller.cpp) is written once and reads one SpeciesTraits per
// class; each class's table lives in its own file (anky.cpp ... troo.cpp),
// grouped in the same order in every file: record layout, movement input,
// joystick, key map, decisions, attack, death, what the scene controller does
// for it, what the body does and which body it has. What every place needs
// to know of a species (its word, slot, classification) is its roster row
// (game/species/roster.h), not repeated here.
#include <optional>
#include <span>

#include "game/species/roster.h"
#include "game/species/shell/species_body.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

// --- the record ----------------------------------------------------------------
/// The record's fields, named for content. The order a class registers them
/// in is its layout (field_layout).
enum class ShellField : std::uint8_t {
  HealthBar, AIHealthBar, PlayerDamageController, FoodChunk, MeatRibs, MeatContainer,
  MySceneController, MyEatController, IsAI, Player, CurrentDinoIndex, binded, axesInputType,
  axesGetType, CurrentKey, Forward, Backwards, Left, Right, Growl, Eat, Run, Sleep, Attack,
  rotate, rotatePositive, Die, Safari, Jump, Fly,
};
/// The fields a class has, in its declared order.
std::vector<ShellField> field_layout(const SpeciesTraits& traits);

/// Where a class declares the fields that only some classes have. A field
/// that the class does not have is `absent`.
struct FieldLayout {
  static constexpr ShellField absent = ShellField::HealthBar;  // never a valid "after"
  ShellField eat_controller_after = absent;  // MyEatController
  ShellField jump_after = absent;            // Jump
  ShellField fly_after = absent;             // Fly
  bool links_at_end = false;                 // IsAI, Player, CurrentDinoIndex moved to the end
};
inline constexpr FieldLayout kCanonicalLayout{};

// --- movement input -------------------------------------------------------------
struct MovementRules {
  bool dead_ignores_calls = false;   // Rex: nothing happens while Die is set
  bool logs_calls = false;           // Bary2: "PlayerMovement" on every call
  bool dead_zone_clears_run = false; // the dead zone also clears Run
};

/// ReadJoystick's game-over guard.
enum class JoystickGuard : std::uint8_t {
  plain,               // stop if GameOver is set
  resolve_and_wait,    // link missing: look it up and stop for this frame
  resolve_and_go_on,   // link missing: look it up, then the plain test
  tolerant,            // stop only if the link is present and GameOver set
};
struct JoystickRules {
  bool logs_reads = false;          // "Read Joystick" on every call
  JoystickGuard guard = JoystickGuard::plain;
  bool handlers_player_only = true; // BindPlayerAxes and GetPlayerAxes need IsAI false
};

// --- virtual keys ---------------------------------------------------------------
/// Whether the eat key shows the food chunk.
enum class ChunkRule : std::uint8_t {
  always,          // when FoodChunk is present
  unless_drinking, // ... and MyEatController's drinking is false
  never,           // Arge
};
struct EatKey {
  DinoKey key;
  bool clears = true;        // clears Eat after the chunk steps (Anky and Ovi leave it set)
  ChunkRule chunk = ChunkRule::always;
  bool clears_first = false; // Spino clears Eat before the chunk steps
};
/// The keys that answer Attack.
struct AttackKeys {
  DinoKey key;
  DinoKey also = DinoKey::None;  // Spino: Space as well
  bool clears = false;
  bool after_death_test = false;  // tested after the death test (stage 3)
  const char* log = nullptr;      // Ptera writes "Attack" when it answers
};
/// What Space answers besides an attack key.
enum class SpaceKey : std::uint8_t { none, jump, fly };
/// What a player-driven animal writes to the log around the death test.
enum class DeathLog : std::uint8_t {
  none,
  every_unanswered_query,  // Carn: "Die?: <key>" for each query stage 1 did not answer
  before_die,              // Arge: "Die" just before DoDie
};
/// One class's key map: its eat, sleep, death and attack keys and Space. W, S, A,
/// D, LeftShift and E answer Forward, Backwards, Left, Right, Run and Growl
/// in every class; Alpha1, LeftControl and Mouse1 never answer.
struct KeyMap {
  EatKey eat;
  DinoKey sleep;
  DinoKey death;
  AttackKeys attack;
  SpaceKey space = SpaceKey::none;
  bool shift_or_attack = false;      // LeftShift: Run, else Attack (left set)
  bool growl_left_set = false;       // E leaves Growl set (the body clears it)
  bool movement_keys_clear = false;  // W, S, A, D, LeftShift clear their flags
  DeathLog death_log = DeathLog::none;
};

// --- decisions --------------------------------------------------------------------
/// When an unhurt animal is hostile to the player.
enum class Hostility : std::uint8_t {
  carnivore_player,  // the player's diet is Carnivore
  other_type,        // the player's type is not the species' own (its roster row's type; Bary spares none)
};
/// What "stop" does to Run.
enum class StopRule : std::uint8_t {
  keeps_run,
  clears_run,
  by_player_movement,  // Bary2: PlayerMovement(0, 0), whose dead zone clears Run
};
/// The variant row of AIMove, and the extras (L, P, D, X, B).
struct Decisions {
  Hostility hostile_when = Hostility::carnivore_player;
  bool gate = true;              // the player-health gate
  float attack_distance = 25.0f; // units, strictly below
  float growl_distance = 50.0f;  // units, strictly below
  bool eat_first = false;        // the eat steps run before the engagement
  StopRule stop = StopRule::keeps_run;
  float stop_turning_draw = 0.1f;  // bound of both draws that end a turn
  bool lookup_every_frame = false; // L: FindPlayerComponents before the safari test
  bool finds_player_first = false; // P: an empty Player is found before the safari test
  bool stops_only_alive = false;   // D: stops happen only while Die is clear
  bool dead_clears_movement = false; // X: a dead animal's call clears the four movement flags
  bool far_turns = false;          // B: hostile and 100 or farther: rotatePositive, scene controller again
  bool thinks = true;              // the body runs AIMove (false: Pachy, Arge, Ptera, Quet)
};

// --- attack and death -------------------------------------------------------------
struct AttackRule {
  bool idle_when_dead = false;         // Brach: nothing while Die is set
  float reach = 35.0f;                 // units, GiveDamage's distance
  std::optional<float> amount;         // normalized health per second; empty: TakeDamageAmount
};
struct DeathRule {
  bool meat_unit_scale = false;  // Brach: the meat's local scale becomes 1
  bool lands = false;            // Ptera: clears Fly with Die
  bool clears_attack = false;    // Raptor: clears Attack just before Die
};

// --- what the scene controller does for the species --------------------------------
/// The buttons a flyer swaps while it flies.
enum class FlightButtons : std::uint8_t {
  none,                  // not a flyer
  eat_sleep,             // eat and sleep hidden in flight (Quet)
  eat_sleep_and_attack,  // ... and the attack button shown, and Sleeping cleared (Ptera)
};
struct SceneRules {
  bool sets_own_flags = false;  // Growl and Sleep set the flags instead of calling DoGrowl/DoSleep (Rex, Spino)
  FlightButtons flight_buttons = FlightButtons::none;
};

// --- what the body does with the record (the stand-in does it until a body exists) ---
enum class CreationLookup : std::uint8_t { none, at_creation, first_enable };
struct BodyRules {
  CreationLookup lookup = CreationLookup::none;  // FindPlayerComponents at creation
  bool stores_dino_index = false;                // CurrentDinoIndex from "Dino" at creation
  bool clears_jump = false;                      // the body consumes Jump
  bool dead_keeps_forward = false;               // Forward is not among the flags a dead body clears
};

struct SpeciesTraits {
  Species species;  // its roster row: word, class name, slot, classification
  FieldLayout layout;
  MovementRules movement;
  JoystickRules joystick;
  KeyMap keys;
  Decisions decisions;
  AttackRule attack;
  DeathRule death;
  SceneRules scene;
  BodyRules body_rules;
  const BodyKind* body = nullptr;  // the species' body; none: the stand-in

  constexpr std::string_view class_name() const { return row(species).controller; }
  constexpr bool has_eat_controller() const { return layout.eat_controller_after != FieldLayout::absent; }
  constexpr bool has_jump() const { return layout.jump_after != FieldLayout::absent; }
  constexpr bool has_fly() const { return layout.fly_after != FieldLayout::absent; }
  /// The player's animal never looks its links up (no creation lookup, and a
  /// joystick guard that does not resolve them), so its rig must link its own
  /// damage controller in the scene data (Quet).
  constexpr bool rig_links_damage_controller() const {
    return body_rules.lookup == CreationLookup::none &&
           (joystick.guard == JoystickGuard::plain || joystick.guard == JoystickGuard::tolerant);
  }
};

/// Every class's table, in Species (roster row) order.
std::span<const SpeciesTraits* const> all_species_traits();

}  // namespace talonfell
