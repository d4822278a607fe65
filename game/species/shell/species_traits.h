#pragma once
// What differs between the 23 species controllers, as data. The shell
// (species_controller.cpp) is written once and reads one SpeciesTraits per
// class; each class's table lives in its own file (anky.cpp ... troo.cpp),
// grouped in the same order in every file: record layout, movement input,
// joystick, key map, decisions, attack, death, what the body does.
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/scene_controller.h"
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
  other_type,        // the player's type is not `own_type`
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
  /// The type it spares under other_type; empty: it spares none (Bary, Bary2).
  std::optional<SceneController::DinoType> own_type;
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

// --- what the body does with the record (the stand-in does it until a body exists) ---
enum class CreationLookup : std::uint8_t { none, at_creation, first_enable };
struct BodyRules {
  CreationLookup lookup = CreationLookup::none;  // FindPlayerComponents at creation
  bool stores_dino_index = false;                // CurrentDinoIndex from "Dino" at creation
  bool clears_jump = false;                      // the body consumes Jump
  bool dead_keeps_forward = false;               // Forward is not among the flags a dead body clears
};

struct SpeciesTraits {
  Species species;
  const char* class_name;
  FieldLayout layout;
  MovementRules movement;
  JoystickRules joystick;
  KeyMap keys;
  Decisions decisions;
  AttackRule attack;
  DeathRule death;
  BodyRules body;

  constexpr bool has_eat_controller() const { return layout.eat_controller_after != FieldLayout::absent; }
  constexpr bool has_jump() const { return layout.jump_after != FieldLayout::absent; }
  constexpr bool has_fly() const { return layout.fly_after != FieldLayout::absent; }
};

/// Every class's table, in Species order (for tests and tools).
std::span<const SpeciesTraits* const> all_species_traits();

template <class T>
void SpeciesController::reflect_shell(engine::TypeBuilder<T>& t) {
  using S = SpeciesController;
  auto flag = [&t](const char* name, bool S::*m) { t.template field<bool>(name, static_cast<bool T::*>(m)); };
  auto link = [&t](const char* name, auto S::*m) {
    using M = std::remove_reference_t<decltype(std::declval<S&>().*m)>;
    t.template field<M>(name, static_cast<M T::*>(m));
  };
  for (ShellField f : field_layout(T::species_traits())) {
    switch (f) {
      case ShellField::HealthBar: link("HealthBar", &S::HealthBar); break;
      case ShellField::AIHealthBar: link("AIHealthBar", &S::AIHealthBar); break;
      case ShellField::PlayerDamageController: link("PlayerDamageController", &S::PlayerDamageController); break;
      case ShellField::FoodChunk: link("FoodChunk", &S::FoodChunk); break;
      case ShellField::MeatRibs: link("MeatRibs", &S::MeatRibs); break;
      case ShellField::MeatContainer: link("MeatContainer", &S::MeatContainer); break;
      case ShellField::MySceneController: link("MySceneController", &S::MySceneController); break;
      case ShellField::MyEatController: link("MyEatController", &S::MyEatController); break;
      case ShellField::IsAI: flag("IsAI", &S::IsAI); break;
      case ShellField::Player: link("Player", &S::Player); break;
      case ShellField::CurrentDinoIndex: link("CurrentDinoIndex", &S::CurrentDinoIndex); break;
      case ShellField::binded: flag("binded", &S::binded); break;
      case ShellField::axesInputType:
        t.template field<AxesInputType>("axesInputType", static_cast<AxesInputType T::*>(&S::axesInputType),
                                        {{"GetAxis", AxesInputType::GetAxis},
                                         {"BindAxes", AxesInputType::BindAxes},
                                         {"Broadcasting", AxesInputType::Broadcasting}});
        break;
      case ShellField::axesGetType:
        t.template field<GetAxesMethod>("axesGetType", static_cast<GetAxesMethod T::*>(&S::axesGetType),
                                        {{"GetByName", GetAxesMethod::GetByName},
                                         {"GetByType", GetAxesMethod::GetByType}});
        break;
      case ShellField::CurrentKey:
        t.template field<DinoKey>("CurrentKey", static_cast<DinoKey T::*>(&S::CurrentKey),
                                  {{"None", DinoKey::None}, {"W", DinoKey::W}, {"S", DinoKey::S},
                                   {"A", DinoKey::A}, {"D", DinoKey::D}});
        break;
      case ShellField::Forward: flag("Forward", &S::Forward); break;
      case ShellField::Backwards: flag("Backwards", &S::Backwards); break;
      case ShellField::Left: flag("Left", &S::Left); break;
      case ShellField::Right: flag("Right", &S::Right); break;
      case ShellField::Growl: flag("Growl", &S::Growl); break;
      case ShellField::Eat: flag("Eat", &S::Eat); break;
      case ShellField::Run: flag("Run", &S::Run); break;
      case ShellField::Sleep: flag("Sleep", &S::Sleep); break;
      case ShellField::Attack: flag("Attack", &S::Attack); break;
      case ShellField::rotate: flag("rotate", &S::rotate); break;
      case ShellField::rotatePositive: flag("rotatePositive", &S::rotatePositive); break;
      case ShellField::Die: flag("Die", &S::Die); break;
      case ShellField::Safari: flag("Safari", &S::Safari); break;
      case ShellField::Jump: flag("Jump", &S::Jump); break;
      case ShellField::Fly: flag("Fly", &S::Fly); break;
    }
  }
  t.order(kExecutionOrder);
  t.method("DoAttack", &T::DoAttack);
  t.method("DoEat", &T::DoEat);
  t.method("DoGrowl", &T::DoGrowl);
  t.method("DoSleep", &T::DoSleep);
  t.method("DoJump", &T::DoJump);
  t.method("DoFly", &T::DoFly);
  t.method("DoDie", &T::DoDie);
  t.method("GetPlayerAxes", &S::receive_broadcast_axes);
}

/// Defines a species controller's constructor, table and fields (one use per
/// tables/*.cpp); the controller registers in game/register.cpp.
#define TALONFELL_SPECIES_CONTROLLER(Name, traits)                                          \
  Name::Name() : SpeciesController(traits) {}                                               \
  const SpeciesTraits& Name::species_traits() { return traits; }                            \
  void Name::reflect(engine::TypeBuilder<Name>& t) { reflect_shell(t); }                    \
  static_assert(true)

}  // namespace talonfell
