#include "game/play/spawn_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "game/play/scene_controller.h"

namespace talonfell {

namespace {

using SM = SpawnManager;
using Size = SceneController::DinoSize;

// One slot per spawn operation, in the order of the operations' table.
constexpr SM::Slot kAnky{&SM::AnkyPrefab, &SM::AnkySpawn, &SM::Anky, &SM::AnkySpawnSize};
constexpr SM::Slot kTric{&SM::TricPrefab, &SM::TricSpawn, &SM::Tric, &SM::TricSpawnSize};
constexpr SM::Slot kStyra{&SM::StyraPrefab, &SM::StyraSpawn, &SM::Styra, &SM::StyraSpawnSize};
constexpr SM::Slot kSteg{&SM::StegPrefab, &SM::StegSpawn, &SM::Steg, &SM::StegSpawnSize};
constexpr SM::Slot kBrach{&SM::BrachPrefab, &SM::BrachSpawn, &SM::Brach, &SM::BrachSpawnSize};
constexpr SM::Slot kComp{&SM::CompPrefab, &SM::CompSpawn, &SM::Comp, &SM::CompSpawnSize};
constexpr SM::Slot kDilo{&SM::DiloPrefab, &SM::DiloSpawn, &SM::Dilo, &SM::DiloSpawnSize};
constexpr SM::Slot kPara{&SM::ParaPrefab, &SM::ParaSpawn, &SM::Para, &SM::ParaSpawnSize};
constexpr SM::Slot kOvi{&SM::OviPrefab, &SM::OviSpawn, &SM::Ovi, &SM::OviSpawnSize};
constexpr SM::Slot kRaptor{&SM::RaptPrefab, &SM::RaptSpawn, &SM::Rapt, &SM::RaptSpawnSize};
constexpr SM::Slot kRex{&SM::RexPrefab, &SM::RexSpawn, &SM::Rex, &SM::RexSpawnSize};
constexpr SM::Slot kSpino{&SM::SpinoPrefab, &SM::SpinoSpawn, &SM::Spino, &SM::SpinoSpawnSize};
constexpr SM::Slot kDime{&SM::DimePrefab, &SM::DimeSpawn, &SM::Dime, &SM::DimeSpawnSize};
constexpr SM::Slot kIgua{&SM::IguaPrefab, &SM::IguaSpawn, &SM::Igua, &SM::IguaSpawnSize};
constexpr SM::Slot kTroo{&SM::TrooPrefab, &SM::TrooSpawn, &SM::Troo, &SM::TrooSpawnSize};

/// Which player sizes a step runs for (every size in a large world).
enum class When : std::uint8_t { always, not_small, small, not_large, large };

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
  if (large_world) return true;
  switch (when) {
    case When::always: return true;
    case When::not_small: return size != Size::Small;
    case When::small: return size == Size::Small;
    case When::not_large: return size != Size::Large;
    case When::large: return size == Size::Large;
  }
  return false;
}

}  // namespace

SpawnManager::MapRule SpawnManager::map_rule(std::string_view scene_name) {
  if (scene_name == "LargeWorldMain") return {90, true};
  if (scene_name == "DesertScene" || scene_name == "SnowScene") return {kDefaultPositionRange, true};
  return {kDefaultPositionRange, false};
}

void SpawnManager::reflect(engine::TypeBuilder<SpawnManager>& t) {
  t.field("MySceneController", &SM::MySceneController);
  t.field("DinoAIContainer", &SM::DinoAIContainer);
  t.field("AnkyPrefab", &SM::AnkyPrefab);
  t.field("BrachPrefab", &SM::BrachPrefab);
  t.field("CompPrefab", &SM::CompPrefab);
  t.field("DiloPrefab", &SM::DiloPrefab);
  t.field("DimePrefab", &SM::DimePrefab);
  t.field("OviPrefab", &SM::OviPrefab);
  t.field("ParaPrefab", &SM::ParaPrefab);
  t.field("RaptPrefab", &SM::RaptPrefab);
  t.field("RexPrefab", &SM::RexPrefab);
  t.field("SpinoPrefab", &SM::SpinoPrefab);
  t.field("StegPrefab", &SM::StegPrefab);
  t.field("TricPrefab", &SM::TricPrefab);
  t.field("StyraPrefab", &SM::StyraPrefab);
  t.field("ArgePrefab", &SM::ArgePrefab);
  t.field("IguaPrefab", &SM::IguaPrefab);
  t.field("TrooPrefab", &SM::TrooPrefab);
  t.field("BaryPrefab", &SM::BaryPrefab);
  t.field("Anky", &SM::Anky);
  t.field("Brach", &SM::Brach);
  t.field("Comp", &SM::Comp);
  t.field("Dilo", &SM::Dilo);
  t.field("Dime", &SM::Dime);
  t.field("Ovi", &SM::Ovi);
  t.field("Para", &SM::Para);
  t.field("Rapt", &SM::Rapt);
  t.field("Rex", &SM::Rex);
  t.field("Spino", &SM::Spino);
  t.field("Steg", &SM::Steg);
  t.field("Tric", &SM::Tric);
  t.field("Styra", &SM::Styra);
  t.field("Arge", &SM::Arge);
  t.field("Igua", &SM::Igua);
  t.field("Troo", &SM::Troo);
  t.field("AnkySpawn", &SM::AnkySpawn);
  t.field("BrachSpawn", &SM::BrachSpawn);
  t.field("CompSpawn", &SM::CompSpawn);
  t.field("DiloSpawn", &SM::DiloSpawn);
  t.field("DimeSpawn", &SM::DimeSpawn);
  t.field("OviSpawn", &SM::OviSpawn);
  t.field("ParaSpawn", &SM::ParaSpawn);
  t.field("RaptSpawn", &SM::RaptSpawn);
  t.field("RexSpawn", &SM::RexSpawn);
  t.field("SpinoSpawn", &SM::SpinoSpawn);
  t.field("StegSpawn", &SM::StegSpawn);
  t.field("TricSpawn", &SM::TricSpawn);
  t.field("StyraSpawn", &SM::StyraSpawn);
  t.field("ArgeSpawn", &SM::ArgeSpawn);
  t.field("IguaSpawn", &SM::IguaSpawn);
  t.field("TrooSpawn", &SM::TrooSpawn);
  t.field("AnkySpawnSize", &SM::AnkySpawnSize);
  t.field("BrachSpawnSize", &SM::BrachSpawnSize);
  t.field("CompSpawnSize", &SM::CompSpawnSize);
  t.field("DiloSpawnSize", &SM::DiloSpawnSize);
  t.field("DimeSpawnSize", &SM::DimeSpawnSize);
  t.field("OviSpawnSize", &SM::OviSpawnSize);
  t.field("ParaSpawnSize", &SM::ParaSpawnSize);
  t.field("RaptSpawnSize", &SM::RaptSpawnSize);
  t.field("RexSpawnSize", &SM::RexSpawnSize);
  t.field("SpinoSpawnSize", &SM::SpinoSpawnSize);
  t.field("StegSpawnSize", &SM::StegSpawnSize);
  t.field("TricSpawnSize", &SM::TricSpawnSize);
  t.field("StyraSpawnSize", &SM::StyraSpawnSize);
  t.field("ArgeSpawnSize", &SM::ArgeSpawnSize);
  t.field("IguaSpawnSize", &SM::IguaSpawnSize);
  t.field("TrooSpawnSize", &SM::TrooSpawnSize);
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
  const bool styra = scene.CurrentDinoIndex == static_cast<int>(SpeciesRoster::Styra);
  for (const Step& step : kPass) {
    if (!step_runs(step.when, scene.CurrentDinoSize, LargeWorld)) continue;
    const Slot& slot = step.slot ? *step.slot : styra ? kStyra : kTric;
    if (!run_step(slot)) return;  // one removal ends the pass
  }
  TotalSpawned = DinoAIContainer ? static_cast<std::int32_t>(DinoAIContainer->transform().child_count()) : 0;
}

bool SpawnManager::run_step(const Slot& s) {
  List& list = this->*s.list;
  if (static_cast<std::int64_t>(list.size()) < this->*s.target) spawn(s);
  auto gone = std::find_if(list.begin(), list.end(), [](const engine::Ref<engine::GameObject>& a) { return !a; });
  if (gone == list.end()) return true;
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
    failed_.insert(&list);
    engine::log::warning("SpawnManager: a species has a target count but no template");
    return;
  }
  const engine::Transform& point = *(this->*s.spawn);
  const int r = world().random().range(-PositionRange, PositionRange);
  const float offset = static_cast<float>(r);
  const engine::Vector3 at = point.position() + engine::Vector3{offset, 0.0f, offset};
  engine::Transform* parent = DinoAIContainer ? &DinoAIContainer->transform() : nullptr;
  if (engine::GameObject* animal = world().scenes().instantiate(prefab, at, point.rotation(), parent))
    list.emplace_back(animal);
  else
    failed_.insert(&list);
}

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
