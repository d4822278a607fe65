#pragma once
// The species roster: every fact about a species that more than one place
// needs, written once. One row per species controller class: the 22 playable
// species in the order of their "Dino" slot (the value stored under "Dino",
// the slot in SceneController::AllDinosaurs), then the computer-only
// BaryController. The scene controller, the spawner, the shell's tables, the
// content generators (through `talonfell --export-roster`) and the tests read
// it; a species' behaviour is its row plus its own table files.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talonfell {

/// The fixed numbering of the 22 playable species: the value stored under
/// "Dino" and the slot in SceneController::AllDinosaurs.
enum class SpeciesRoster : std::int32_t {
  Anky = 0, Brach = 1, Comp = 2, Dilo = 3, Dime = 4, Para = 5, Raptor = 6, Rex = 7, Spino = 8, Steg = 9,
  Tric = 10, Ovi = 11, Styra = 12, Kent = 13, Arge = 14, Pachy = 15, Ptera = 16, Igua = 17, Troo = 18,
  Carn = 19, Quet = 20, Bary = 21,
};
inline constexpr int kRosterSize = 22;

/// The type of a species as the scene controller classifies it; numbered
/// apart from the roster. Quat is defined and never written.
enum class DinoType : std::int32_t {
  Anky = 0, Brach = 1, Comp = 2, Dilo = 3, Dime = 4, Ovi = 5, Para = 6, Raptor = 7, Rex = 8, Spino = 9,
  Steg = 10, Tric = 11, Styra = 12, Kent = 13, Arge = 14, Pachy = 15, Ptera = 16, Igua = 17, Troo = 18,
  Carn = 19, Quat = 20,
};
inline constexpr std::array<std::string_view, 21> kDinoTypeNames{
    "Anky", "Brach", "Comp",  "Dilo",  "Dime", "Ovi",  "Para", "Raptor", "Rex",  "Spino", "Steg",
    "Tric", "Styra", "Kent",  "Arge",  "Pachy", "Ptera", "Igua", "Troo",  "Carn", "Quat"};
enum class DinoSize : std::int32_t { Small = 0, Medium = 1, Large = 2 };
inline constexpr std::array<std::string_view, 3> kDinoSizeNames{"Small", "Medium", "Large"};
enum class DinoDiet : std::int32_t { Herbavore = 0, Carnivore = 1 };
inline constexpr std::array<std::string_view, 2> kDinoDietNames{"Herbavore", "Carnivore"};

/// The 23 species controller classes, one per roster row, in row order.
/// Bary2 is BaryController2 (the playable Bary, slot 21); Bary is the
/// computer-only BaryController.
enum class Species : std::uint8_t {
  Anky, Brach, Comp, Dilo, Dime, Para, Raptor, Rex, Spino, Steg, Tric, Ovi, Styra, Kent, Arge, Pachy,
  Ptera, Igua, Troo, Carn, Quet, Bary2, Bary,
};
inline constexpr int kSpeciesCount = 23;

/// What the scene's jump and fly buttons are for a species, set at creation,
/// and what the scene controller's Jump handler does for it.
enum class JumpRole : std::uint8_t {
  none,  // jump button hidden; Jump does nothing
  jump,  // jump button shown; Jump calls DoJump
  fly,   // jump button hidden, fly button shown; Jump and Fly call DoFly
  bary,  // both buttons hidden; Jump does nothing
};

struct SpeciesRow {
  std::string_view word;        // the species word: rig root, "Word|Clip" state names, template names
  std::string_view controller;  // the registered species controller class
  int slot;                     // "Dino" slot (SpeciesRoster); -1 for the computer-only Bary
  DinoSize size;                // the animal's size class
  DinoDiet diet;                // the animal's diet; a computer-controlled plant-eater is tagged "Herbavore"
  /// The type the scene controller writes at creation, with `size` and
  /// `diet`; none: it writes no classification (Bary, slot 21).
  std::optional<DinoType> type;
  JumpRole jump;
  /// The spawner's field prefix ("Rapt": RaptPrefab, Rapt, RaptSpawn,
  /// RaptSpawnSize); empty when the spawner does not keep the species.
  std::string_view spawner;
  std::string_view ai_template;  // the computer-controlled animal's template
  std::string_view player_template;  // the player rig's template; empty without a slot

  constexpr bool playable() const { return slot >= 0; }
};

// Rows in slot order. Quet (20) is classified like Carn (19): type Carn,
// Large, Carnivore. Bary (21) writes no classification at all; the
// computer-only BaryController has no slot.
inline constexpr std::array<SpeciesRow, kSpeciesCount> kRoster{{
    {.word = "Anky", .controller = "AnkyController", .slot = 0, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Anky, .jump = JumpRole::none, .spawner = "Anky", .ai_template = "AnkyAI", .player_template = "AnkyPlayer"},
    {.word = "Brach", .controller = "BrachController", .slot = 1, .size = DinoSize::Large, .diet = DinoDiet::Herbavore,
     .type = DinoType::Brach, .jump = JumpRole::none, .spawner = "Brach", .ai_template = "BrachAI", .player_template = "BrachPlayer"},
    {.word = "Comp", .controller = "CompController", .slot = 2, .size = DinoSize::Small, .diet = DinoDiet::Carnivore,
     .type = DinoType::Comp, .jump = JumpRole::jump, .spawner = "Comp", .ai_template = "CompAI", .player_template = "CompPlayer"},
    {.word = "Dilo", .controller = "DiloController", .slot = 3, .size = DinoSize::Small, .diet = DinoDiet::Carnivore,
     .type = DinoType::Dilo, .jump = JumpRole::jump, .spawner = "Dilo", .ai_template = "DiloAI", .player_template = "DiloPlayer"},
    {.word = "Dime", .controller = "DimeController", .slot = 4, .size = DinoSize::Medium, .diet = DinoDiet::Carnivore,
     .type = DinoType::Dime, .jump = JumpRole::none, .spawner = "Dime", .ai_template = "DimeAI", .player_template = "DimePlayer"},
    {.word = "Para", .controller = "ParaController", .slot = 5, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Para, .jump = JumpRole::none, .spawner = "Para", .ai_template = "ParaAI", .player_template = "ParaPlayer"},
    {.word = "Raptor", .controller = "RaptorController", .slot = 6, .size = DinoSize::Small, .diet = DinoDiet::Carnivore,
     .type = DinoType::Raptor, .jump = JumpRole::jump, .spawner = "Rapt", .ai_template = "RaptorAI", .player_template = "RaptorPlayer"},
    {.word = "Rex", .controller = "RexController", .slot = 7, .size = DinoSize::Large, .diet = DinoDiet::Carnivore,
     .type = DinoType::Rex, .jump = JumpRole::none, .spawner = "Rex", .ai_template = "RexAI", .player_template = "RexPlayer"},
    {.word = "Spino", .controller = "SpinoController", .slot = 8, .size = DinoSize::Large, .diet = DinoDiet::Carnivore,
     .type = DinoType::Spino, .jump = JumpRole::none, .spawner = "Spino", .ai_template = "SpinoAI", .player_template = "SpinoPlayer"},
    {.word = "Steg", .controller = "StegController", .slot = 9, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Steg, .jump = JumpRole::none, .spawner = "Steg", .ai_template = "StegAI", .player_template = "StegPlayer"},
    {.word = "Tric", .controller = "TricController", .slot = 10, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Tric, .jump = JumpRole::none, .spawner = "Tric", .ai_template = "TricAI", .player_template = "TricPlayer"},
    {.word = "Ovi", .controller = "OviController", .slot = 11, .size = DinoSize::Small, .diet = DinoDiet::Carnivore,
     .type = DinoType::Ovi, .jump = JumpRole::jump, .spawner = "Ovi", .ai_template = "OviAI", .player_template = "OviPlayer"},
    {.word = "Styra", .controller = "StyraController", .slot = 12, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Styra, .jump = JumpRole::none, .spawner = "Styra", .ai_template = "StyraAI", .player_template = "StyraPlayer"},
    {.word = "Kent", .controller = "KentController", .slot = 13, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Kent, .jump = JumpRole::none, .spawner = "", .ai_template = "KentAI", .player_template = "KentPlayer"},
    {.word = "Arge", .controller = "ArgeController", .slot = 14, .size = DinoSize::Large, .diet = DinoDiet::Herbavore,
     .type = DinoType::Arge, .jump = JumpRole::none, .spawner = "Arge", .ai_template = "ArgeAI", .player_template = "ArgePlayer"},
    {.word = "Pachy", .controller = "PachyController", .slot = 15, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Pachy, .jump = JumpRole::none, .spawner = "", .ai_template = "PachyAI", .player_template = "PachyPlayer"},
    {.word = "Ptera", .controller = "PteraController", .slot = 16, .size = DinoSize::Medium, .diet = DinoDiet::Carnivore,
     .type = DinoType::Ptera, .jump = JumpRole::fly, .spawner = "", .ai_template = "PteraAI", .player_template = "PteraPlayer"},
    {.word = "Igua", .controller = "IguaController", .slot = 17, .size = DinoSize::Medium, .diet = DinoDiet::Herbavore,
     .type = DinoType::Igua, .jump = JumpRole::none, .spawner = "Igua", .ai_template = "IguaAI", .player_template = "IguaPlayer"},
    {.word = "Troo", .controller = "TrooController", .slot = 18, .size = DinoSize::Small, .diet = DinoDiet::Carnivore,
     .type = DinoType::Troo, .jump = JumpRole::jump, .spawner = "Troo", .ai_template = "TrooAI", .player_template = "TrooPlayer"},
    {.word = "Carn", .controller = "CarnController", .slot = 19, .size = DinoSize::Large, .diet = DinoDiet::Carnivore,
     .type = DinoType::Carn, .jump = JumpRole::none, .spawner = "", .ai_template = "CarnAI", .player_template = "CarnPlayer"},
    {.word = "Quet", .controller = "QuetController", .slot = 20, .size = DinoSize::Large, .diet = DinoDiet::Carnivore,
     .type = DinoType::Carn, .jump = JumpRole::fly, .spawner = "", .ai_template = "QuetAI", .player_template = "QuetPlayer"},
    {.word = "Bary", .controller = "BaryController2", .slot = 21, .size = DinoSize::Medium, .diet = DinoDiet::Carnivore,
     .type = std::nullopt, .jump = JumpRole::bary, .spawner = "", .ai_template = "Bary2AI", .player_template = "BaryPlayer"},
    {.word = "Bary", .controller = "BaryController", .slot = -1, .size = DinoSize::Medium, .diet = DinoDiet::Carnivore,
     .type = std::nullopt, .jump = JumpRole::none, .spawner = "Bary", .ai_template = "BaryAI", .player_template = ""},
}};

constexpr const SpeciesRow& row(Species s) { return kRoster[static_cast<std::size_t>(s)]; }

/// The row of a "Dino" slot, or nullptr outside 0..21.
constexpr const SpeciesRow* roster_slot(int slot) {
  return slot >= 0 && slot < kRosterSize ? &kRoster[static_cast<std::size_t>(slot)] : nullptr;
}
constexpr Species species_of_slot(SpeciesRoster slot) { return static_cast<Species>(static_cast<int>(slot)); }

/// The row of a controller class, or nullptr.
constexpr const SpeciesRow* roster_row_of(std::string_view controller) {
  for (const SpeciesRow& r : kRoster)
    if (r.controller == controller) return &r;
  return nullptr;
}
constexpr Species species_of(const SpeciesRow& r) { return static_cast<Species>(&r - kRoster.data()); }

/// The class's short name, as tests and logs say it: "Rex", "Bary2" for
/// BaryController2, "Bary" for BaryController.
constexpr std::string_view short_name(Species s) {
  const std::string_view c = row(s).controller;
  return s == Species::Bary2 ? std::string_view("Bary2") : c.substr(0, c.size() - std::string_view("Controller").size());
}

// The enumerations are checked against the rows, so a row and its enum can
// never drift apart.
namespace roster_detail {
constexpr bool rows_match_enums() {
  for (int i = 0; i < kSpeciesCount; ++i) {
    const SpeciesRow& r = kRoster[static_cast<std::size_t>(i)];
    if (r.slot >= 0 && r.slot != i) return false;              // slot order
    if (r.controller.substr(0, r.word.size()) != r.word) return false;
    if (r.type && *r.type != DinoType::Carn && kDinoTypeNames[static_cast<std::size_t>(*r.type)] != r.word) return false;
  }
  return kRoster[kRosterSize].slot == -1;
}
static_assert(rows_match_enums(), "roster rows, slots and DinoType names disagree");
static_assert(short_name(Species::Raptor) == "Raptor" && short_name(Species::Bary) == "Bary" &&
              short_name(Species::Bary2) == "Bary2" && short_name(Species::Quet) == "Quet");
static_assert(row(Species::Quet).type == DinoType::Carn && !row(Species::Bary2).type);
static_assert(static_cast<int>(species_of_slot(SpeciesRoster::Bary)) == 21 &&
              row(species_of_slot(SpeciesRoster::Bary)).controller == "BaryController2");
}  // namespace roster_detail

}  // namespace talonfell
