#include "game/content/facts_export.h"

#include <string>

#include "game/play/maps.h"
#include "game/play/spawn_manager.h"
#include "game/species/roster.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {
namespace {

std::string jump_role_name(JumpRole j) {
  switch (j) {
    case JumpRole::none: return "none";
    case JumpRole::jump: return "jump";
    case JumpRole::fly: return "fly";
    case JumpRole::bary: return "bary";
  }
  return "none";
}

}  // namespace

nlohmann::json export_facts() {
  using nlohmann::json;
  json species = json::array();
  for (const SpeciesRow& r : kRoster) {
    const SpeciesTraits& t = *all_species_traits()[static_cast<std::size_t>(species_of(r))];
    species.push_back({
        {"word", r.word},
        {"controller", r.controller},
        {"short_name", short_name(species_of(r))},
        {"slot", r.slot >= 0 ? json(r.slot) : json(nullptr)},
        {"size", kDinoSizeNames[static_cast<std::size_t>(r.size)]},
        {"diet", kDinoDietNames[static_cast<std::size_t>(r.diet)]},
        {"type", r.type ? json(kDinoTypeNames[static_cast<std::size_t>(*r.type)]) : json(nullptr)},
        {"jump", jump_role_name(r.jump)},
        {"spawner", r.spawner.empty() ? json(nullptr) : json(r.spawner)},
        {"ai_template", r.ai_template},
        {"player_template", r.player_template.empty() ? json(nullptr) : json(r.player_template)},
        {"eat_controller", t.has_eat_controller()},
        {"rig_links_damage_controller", t.rig_links_damage_controller()},
    });
  }
  json maps = json::array();
  for (std::size_t i = 0; i < kMapNames.size(); ++i) {
    const SpawnManager::MapRule rule = SpawnManager::map_rule(kMapNames[i]);
    maps.push_back({{"index", i}, {"name", kMapNames[i]}, {"position_range", rule.position_range},
                    {"large_world", rule.large_world}});
  }
  json spawner = json::array();
  for (const SpawnManager::Slot& s : SpawnManager::slots()) spawner.push_back(row(s.species).spawner);
  return {{"species", species},
          {"spawner_order", spawner},
          {"dino_types", kDinoTypeNames},
          {"maps", maps}};
}

}  // namespace talonfell
