#pragma once
// Keeps the computer-controlled population of a map topped up: one template,
// spawn point, target count and list per species, and a pass of 14 steps
// each frame that creates at most one animal per step and drops at most one
// destroyed animal (which ends the pass).
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"
#include "game/species/roster.h"

namespace talonfell {

class SceneController;

class SpawnManager : public engine::Component {
 public:
  using List = std::vector<engine::Ref<engine::GameObject>>;

  // --- fields, in declared order -------------------------------------------
  engine::Ref<SceneController> MySceneController;  // scene
  engine::Ref<engine::GameObject> DinoAIContainer; // scene: parent of every created animal
  engine::TemplateRef AnkyPrefab, BrachPrefab, CompPrefab, DiloPrefab, DimePrefab, OviPrefab, ParaPrefab,
      RaptPrefab, RexPrefab, SpinoPrefab, StegPrefab, TricPrefab, StyraPrefab, ArgePrefab, IguaPrefab,
      TrooPrefab, BaryPrefab;
  List Anky, Brach, Comp, Dilo, Dime, Ovi, Para, Rapt, Rex, Spino, Steg, Tric, Styra, Arge, Igua, Troo;
  engine::Ref<engine::Transform> AnkySpawn, BrachSpawn, CompSpawn, DiloSpawn, DimeSpawn, OviSpawn, ParaSpawn,
      RaptSpawn, RexSpawn, SpinoSpawn, StegSpawn, TricSpawn, StyraSpawn, ArgeSpawn, IguaSpawn, TrooSpawn;
  std::int32_t AnkySpawnSize = 0, BrachSpawnSize = 0, CompSpawnSize = 0, DiloSpawnSize = 0, DimeSpawnSize = 0,
               OviSpawnSize = 0, ParaSpawnSize = 0, RaptSpawnSize = 0, RexSpawnSize = 0, SpinoSpawnSize = 0,
               StegSpawnSize = 0, TricSpawnSize = 0, StyraSpawnSize = 0, ArgeSpawnSize = 0, IguaSpawnSize = 0,
               TrooSpawnSize = 0;  // target number of living animals per species
  std::int32_t TotalSpawned = 0;  // children of DinoAIContainer after a pass without removal

  static void reflect(engine::TypeBuilder<SpawnManager>& t);

  void awake() override;
  void update() override;

  void SpawnAnky();
  void SpawnTric();
  void SpawnStyra();
  void SpawnSteg();
  void SpawnBrach();
  void SpawnComp();
  void SpawnDilo();
  void SpawnPara();
  void SpawnOvi();
  void SpawnRaptor();
  void SpawnRex();
  void SpawnSpino();
  void SpawnDime();
  void SpawnIgua();
  void SpawnTroo();

  /// Half-width of the random offset around a spawn point, units (set at creation).
  std::int32_t position_range() const { return PositionRange; }
  bool large_world() const { return LargeWorld; }

  static constexpr std::int32_t kDefaultPositionRange = 30;  // units

  /// What the scene's name decides at creation: the placement range (units)
  /// and whether every step runs whatever the player's size.
  struct MapRule {
    std::int32_t position_range;
    bool large_world;
  };
  static MapRule map_rule(std::string_view scene_name);
  /// Sets PositionRange and LargeWorld by a scene's name; creation passes the
  /// active scene's.
  void apply_map_rule(std::string_view scene_name);

  /// One species the pass keeps: its template, spawn point, list and target.
  struct Slot {
    Species species;  // its field names come from the roster's spawner prefix
    engine::TemplateRef SpawnManager::*prefab;
    engine::Ref<engine::Transform> SpawnManager::*spawn;
    List SpawnManager::*list;
    std::int32_t SpawnManager::*target;
  };
  /// The species the spawner keeps, in the order of its fields (Bary has a
  /// template field only).
  static std::span<const Slot> slots();

 private:
  void spawn(const Slot& s);
  /// Top-up then clean-up of one step; false when an entry was removed.
  bool run_step(const Slot& s);

  std::int32_t PositionRange = kDefaultPositionRange;  // units
  bool LargeWorld = false;
  std::set<const List*> failed_;  // species whose template is missing or cannot be made
};

}  // namespace talonfell
