/*
 * Fills a map with computer-controlled animals by walking a fixed table of steps each frame. A
 * step is chosen by the player's size, or runs regardless in a large world, and points to a slot,
 * which binds a species to its template, spawn point, list and target through member pointers. One
 * routine can therefore serve all species. The scene's name must have set the range and world kind
 * at creation before the first pass uses them. The lists hold references to the created animals,
 * and an entry that has become empty is what makes room for a replacement.
 */
#include "game/play/spawn_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/play/scene_controller.h"

namespace talonfell {

namespace {

using SM = SpawnManager;
using Size = DinoSize;

// The species the spawner keeps, in the order of its fields. Their field
// names come from the roster's spawner prefix ("Rapt" for Raptor).
constexpr std::array<SM::Slot, 16> kSlots{{
    {Species::Anky, &SM::AnkyPrefab, &SM::AnkySpawn, &SM::Anky, &SM::AnkySpawnSize},
    {Species::Brach, &SM::BrachPrefab, &SM::BrachSpawn, &SM::Brach, &SM::BrachSpawnSize},
    {Species::Comp, &SM::CompPrefab, &SM::CompSpawn, &SM::Comp, &SM::CompSpawnSize},
    {Species::Dilo, &SM::DiloPrefab, &SM::DiloSpawn, &SM::Dilo, &SM::DiloSpawnSize},
    {Species::Dime, &SM::DimePrefab, &SM::DimeSpawn, &SM::Dime, &SM::DimeSpawnSize},
    {Species::Ovi, &SM::OviPrefab, &SM::OviSpawn, &SM::Ovi, &SM::OviSpawnSize},
    {Species::Para, &SM::ParaPrefab, &SM::ParaSpawn, &SM::Para, &SM::ParaSpawnSize},
    {Species::Raptor, &SM::RaptPrefab, &SM::RaptSpawn, &SM::Rapt, &SM::RaptSpawnSize},
    {Species::Rex, &SM::RexPrefab, &SM::RexSpawn, &SM::Rex, &SM::RexSpawnSize},
    {Species::Spino, &SM::SpinoPrefab, &SM::SpinoSpawn, &SM::Spino, &SM::SpinoSpawnSize},
    {Species::Steg, &SM::StegPrefab, &SM::StegSpawn, &SM::Steg, &SM::StegSpawnSize},
    {Species::Tric, &SM::TricPrefab, &SM::TricSpawn, &SM::Tric, &SM::TricSpawnSize},
    {Species::Styra, &SM::StyraPrefab, &SM::StyraSpawn, &SM::Styra, &SM::StyraSpawnSize},
    {Species::Arge, &SM::ArgePrefab, &SM::ArgeSpawn, &SM::Arge, &SM::ArgeSpawnSize},
    {Species::Igua, &SM::IguaPrefab, &SM::IguaSpawn, &SM::Igua, &SM::IguaSpawnSize},
    {Species::Troo, &SM::TrooPrefab, &SM::TrooSpawn, &SM::Troo, &SM::TrooSpawnSize},
}};

// Checked at compile time in both directions: each slot's species needs a spawner prefix in the
// roster, and the number of prefixes must be the 16 slots plus Bary, so 17. A new prefix without a
// slot makes 18 and stops the build.
constexpr bool slots_follow_the_roster() {
  int kept = 0;
  for (const SpeciesRow& r : kRoster) kept += !r.spawner.empty();
  for (const SM::Slot& s : kSlots)
    if (row(s.species).spawner.empty()) return false;
  return kept == static_cast<int>(kSlots.size()) + 1;  // and Bary, a template only
}
static_assert(slots_follow_the_roster(), "the spawner's species and the roster's spawner column disagree");

constexpr const SM::Slot& slot(Species s) {
  for (const SM::Slot& k : kSlots)
    if (k.species == s) return k;
  // Reaching a throw is not allowed in a constant expression, so the constexpr references below
  // turn a missing slot into a build error.
  throw "no spawner slot";  // not constant: a species without a slot fails to compile
}
constexpr const SM::Slot& kAnky = slot(Species::Anky);
constexpr const SM::Slot& kTric = slot(Species::Tric);
constexpr const SM::Slot& kStyra = slot(Species::Styra);
constexpr const SM::Slot& kSteg = slot(Species::Steg);
constexpr const SM::Slot& kBrach = slot(Species::Brach);
constexpr const SM::Slot& kComp = slot(Species::Comp);
constexpr const SM::Slot& kDilo = slot(Species::Dilo);
constexpr const SM::Slot& kPara = slot(Species::Para);
constexpr const SM::Slot& kOvi = slot(Species::Ovi);
constexpr const SM::Slot& kRaptor = slot(Species::Raptor);
constexpr const SM::Slot& kRex = slot(Species::Rex);
constexpr const SM::Slot& kSpino = slot(Species::Spino);
constexpr const SM::Slot& kDime = slot(Species::Dime);
constexpr const SM::Slot& kIgua = slot(Species::Igua);
constexpr const SM::Slot& kTroo = slot(Species::Troo);

/// Which player sizes a step runs for (every size in a large world).
enum class When : std::uint8_t { always, not_small, small, not_large, large };

// The table holds pointers to slots, so a step and the matching Spawn method work on the same list
// and target.
struct Step {
  const SM::Slot* slot;  // nullptr: Tric, or Styra while the player is Styra
  When when;
};

// The pass, in step order.
constexpr std::array<Step, 14> kPass{{
    {&kAnky, When::always},
    {nullptr, When::always},
    {&kSteg, When::always},
    {&kBrach, When::not_small},
    {&kComp, When::small},
    {&kDilo, When::small},
    {&kPara, When::not_small},
    {&kOvi, When::small},
    {&kRaptor, When::not_large},
    {&kRex, When::not_small},
    {&kSpino, When::large},
    {&kDime, When::not_small},
    {&kIgua, When::large},
    {&kTroo, When::small},
}};

bool step_runs(When when, Size size, bool large_world) {
  // A small player in a normal world gets 8 of the 14 steps: the three that always run, Raptor,
  // and the four for small players. A large player gets 9, and a large world runs all 14.
  if (large_world) return true;
  switch (when) {
    case When::always: return true;
    case When::not_small: return size != Size::Small;
    case When::small: return size == Size::Small;
    case When::not_large: return size != Size::Large;
    case When::large: return size == Size::Large;
  }
  // Reached only by a value outside the enumerators; such a step is skipped.
  return false;
}

}  // namespace

std::span<const SpawnManager::Slot> SpawnManager::slots() { return kSlots; }

// Names are compared exactly, and an unlisted scene gets the default range with steps chosen by
// size. Only LargeWorldMain widens the range to 90; the desert and snow scenes keep 30 but still
// run every step.
SpawnManager::MapRule SpawnManager::map_rule(std::string_view scene_name) {
  if (scene_name == "LargeWorldMain") return {90, true};
  if (scene_name == "DesertScene" || scene_name == "SnowScene") return {kDefaultPositionRange, true};
  return {kDefaultPositionRange, false};
}

void SpawnManager::reflect(engine::TypeBuilder<SpawnManager>& t) {
  t.field("MySceneController", &SM::MySceneController);
  t.field("DinoAIContainer", &SM::DinoAIContainer);
  // Field names are built from the roster, so Raptor gives "RaptPrefab", "Rapt", "RaptSpawn" and
  // "RaptSpawnSize". Changing a prefix there renames four fields here. Method names are written
  // out and keep "SpawnRaptor".
  auto named = [](const Slot& k, const char* suffix) { return std::string(row(k.species).spawner) + suffix; };
  for (const Slot& k : kSlots) t.field(named(k, "Prefab"), k.prefab);
  // Bary has no slot for the loops to visit, so its template is registered by hand, after the
  // others as in the declaration.
  t.field(std::string(row(Species::Bary).spawner) + "Prefab", &SM::BaryPrefab);
  for (const Slot& k : kSlots) t.field(named(k, ""), k.list);
  for (const Slot& k : kSlots) t.field(named(k, "Spawn"), k.spawn);
  for (const Slot& k : kSlots) t.field(named(k, "SpawnSize"), k.target);
  t.field("TotalSpawned", &SM::TotalSpawned);
  t.method("SpawnAnky", &SM::SpawnAnky);
  t.method("SpawnTric", &SM::SpawnTric);
  t.method("SpawnStyra", &SM::SpawnStyra);
  t.method("SpawnSteg", &SM::SpawnSteg);
  t.method("SpawnBrach", &SM::SpawnBrach);
  t.method("SpawnComp", &SM::SpawnComp);
  t.method("SpawnDilo", &SM::SpawnDilo);
  t.method("SpawnPara", &SM::SpawnPara);
  t.method("SpawnOvi", &SM::SpawnOvi);
  t.method("SpawnRaptor", &SM::SpawnRaptor);
  t.method("SpawnRex", &SM::SpawnRex);
  t.method("SpawnSpino", &SM::SpawnSpino);
  t.method("SpawnDime", &SM::SpawnDime);
  t.method("SpawnIgua", &SM::SpawnIgua);
  t.method("SpawnTroo", &SM::SpawnTroo);
}

// --- creation -------------------------------------------------------------------

void SpawnManager::awake() { apply_map_rule(world().scenes().active_scene().name); }

void SpawnManager::apply_map_rule(std::string_view scene_name) {
  const MapRule rule = map_rule(scene_name);
  PositionRange = rule.position_range;
  LargeWorld = rule.large_world;
}

// --- the pass -------------------------------------------------------------------

void SpawnManager::update() {
  const SceneController& scene = *MySceneController;
  // Species and size are read afresh each frame, so a change affects the next pass. Animals
  // already created for the earlier choice are left alone.
  const bool styra = scene.CurrentDinoIndex == static_cast<int>(SpeciesRoster::Styra);
  for (const Step& step : kPass) {
    if (!step_runs(step.when, scene.CurrentDinoSize, LargeWorld)) continue;
    const Slot& slot = step.slot ? *step.slot : styra ? kStyra : kTric;
    // Later steps wait for the next frame and TotalSpawned keeps its old value. Two animals
    // destroyed in different lists therefore take two frames to clear.
    if (!run_step(slot)) return;  // one removal ends the pass
  }
  // Counts the container's direct children, whoever put them there, and not the entries of the
  // lists.
  TotalSpawned = DinoAIContainer ? static_cast<std::int32_t>(DinoAIContainer->transform().child_count()) : 0;
}

bool SpawnManager::run_step(const Slot& s) {
  List& list = this->*s.list;
  // The size still includes destroyed entries, so the replacement comes after the removal. With a
  // target of 5 and one of 5 destroyed, this frame creates nothing and drops the entry to leave 4;
  // the next time the step runs it creates one. The signed cast keeps a negative target from
  // turning into a huge unsigned number, so zero or less creates nothing.
  if (static_cast<std::int64_t>(list.size()) < this->*s.target) spawn(s);
  auto gone = std::find_if(list.begin(), list.end(), [](const engine::Ref<engine::GameObject>& a) { return !a; });
  if (gone == list.end()) return true;
  // Only the first empty entry goes; others in the same list wait for later passes.
  list.erase(gone);
  return false;
}

// Animals of a species stand on one diagonal through the spawn point: the
// same whole-number offset on x and z.
void SpawnManager::spawn(const Slot& s) {
  const engine::TemplateRef& prefab = this->*s.prefab;
  List& list = this->*s.list;
  // A species whose template is missing or broken creates nothing (warned
  // once); the rest of the pass goes on.
  if (failed_.contains(&list)) return;
  if (prefab.empty()) {
    // The list's address identifies the species and is stable because the lists are members.
    // Marking it stops both further attempts and a warning on every frame.
    failed_.insert(&list);
    engine::log::warning("SpawnManager: a species has a target count but no template");
    return;
  }
  const engine::Transform& point = *(this->*s.spawn);
  // A single draw serves both axes, which is what keeps the animals on the diagonal. An r of -12
  // gives the offset (-12, 0, -12), about 17 units from the point, at the point's own height.
  const int r = world().random().range(-PositionRange, PositionRange);
  const float offset = static_cast<float>(r);
  const engine::Vector3 at = point.position() + engine::Vector3{offset, 0.0f, offset};
  engine::Transform* parent = DinoAIContainer ? &DinoAIContainer->transform() : nullptr;
  if (engine::GameObject* animal = world().scenes().instantiate(prefab, at, point.rotation(), parent))
    list.emplace_back(animal);
  else
    failed_.insert(&list);
}

// These handlers skip the target and size checks, so calls can push a species above its target.
// The pass never trims the surplus; it just creates none until the list falls below the target
// again. A species marked as failed stays blocked here too.
void SpawnManager::SpawnAnky() { spawn(kAnky); }
void SpawnManager::SpawnTric() { spawn(kTric); }
void SpawnManager::SpawnStyra() { spawn(kStyra); }
void SpawnManager::SpawnSteg() { spawn(kSteg); }
void SpawnManager::SpawnBrach() { spawn(kBrach); }
void SpawnManager::SpawnComp() { spawn(kComp); }
void SpawnManager::SpawnDilo() { spawn(kDilo); }
void SpawnManager::SpawnPara() { spawn(kPara); }
void SpawnManager::SpawnOvi() { spawn(kOvi); }
void SpawnManager::SpawnRaptor() { spawn(kRaptor); }
void SpawnManager::SpawnRex() { spawn(kRex); }
void SpawnManager::SpawnSpino() { spawn(kSpino); }
void SpawnManager::SpawnDime() { spawn(kDime); }
void SpawnManager::SpawnIgua() { spawn(kIgua); }
void SpawnManager::SpawnTroo() { spawn(kTroo); }

}  // namespace talonfell
