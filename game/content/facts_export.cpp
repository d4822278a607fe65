/*
 * Builds one JSON document of the facts the compiled tables hold about species, creature scripts,
 * spawner order and maps. export_facts walks the roster, the script table, the map names and the
 * spawner's slots, and body_facts adds what each species' body asks of its content. Nothing is
 * read from content files here, so a change to those tables or to a describe() shows in the next
 * export.
 */
#include "game/content/facts_export.h"

#include <memory>
#include <string>

#include "engine/core/registry.h"
#include "game/play/maps.h"
#include "game/play/spawn_manager.h"
#include "game/species/creature_scripts/creature_script.h"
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

const char* parameter_type_name(BodyContract::ParameterType t) {
  switch (t) {
    case BodyContract::ParameterType::Int: return "int";
    case BodyContract::ParameterType::Float: return "float";
    case BodyContract::ParameterType::Bool: return "bool";
    case BodyContract::ParameterType::Trigger: return "trigger";
  }
  return "int";
}

/// What the species' body needs of its content, as its describe() says: the
/// generators build the animator controllers and rigs from it.
nlohmann::json body_facts(const SpeciesRow& r) {
  using nlohmann::json;
  // The component is made from its type name alone, just to be asked for its contract, and is
  // freed on return. Its describe() and traits() therefore must not count on a scene around it.
  std::unique_ptr<engine::Component> made = engine::Registry::instance().create(r.controller);
  const auto* shell = dynamic_cast<const SpeciesController*>(made.get());
  // Covers both a null result and a component that is not a SpeciesController; the species' "body"
  // is then JSON null.
  if (!shell) return nullptr;
  BodyContract c;
  shell->body().describe(*shell, c);
  const SpeciesTraits& t = shell->traits();
  // Starts as an explicit array because a default json value is null: a body without parameters
  // exports [] and not null.
  json parameters = json::array();
  for (const BodyContract::Parameter& p : c.parameters)
    parameters.push_back({{"name", p.name}, {"type", parameter_type_name(p.type)}});
  return {{"kind", t.body ? t.body->name : kStandInBody.name},
          {"needs_animator", c.needs_animator},
          {"needs_audio_source", c.needs_audio_source},
          {"needs_rigidbody", c.needs_rigidbody},
          {"states", c.states},
          {"normal_states", c.normal_states},
          {"parameters", parameters},
          {"bones", c.bones},
          {"clips", c.clips},
          {"kinematic_states", c.kinematic_states}};
}

}  // namespace

nlohmann::json export_facts() {
  using nlohmann::json;
  json species = json::array();
  for (const SpeciesRow& r : kRoster) {
    // The traits table is indexed by the species' enum value, not by the row's place in the
    // roster, so its order must follow the enum.
    const SpeciesTraits& t = *all_species_traits()[static_cast<std::size_t>(species_of(r))];
    // What a species lacks is written as null, so readers need not know the table's own markers: a
    // slot of -1 becomes null, while slot 0 stays 0.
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
        {"body", body_facts(r)},
    });
  }
  json maps = json::array();
  // The index is the name's position in kMapNames, so reordering that table renumbers the exported
  // maps.
  for (std::size_t i = 0; i < kMapNames.size(); ++i) {
    const SpawnManager::MapRule rule = SpawnManager::map_rule(kMapNames[i]);
    maps.push_back({{"index", i}, {"name", kMapNames[i]}, {"position_range", rule.position_range},
                    {"large_world", rule.large_world}});
  }
  json spawner = json::array();
  // Follows the order of slots(), which can differ from the roster's, and takes each name from the
  // species' roster row.
  for (const SpawnManager::Slot& s : SpawnManager::slots()) spawner.push_back(row(s.species).spawner);
  // The creature scripts: the species whose rig and animator each runs, its
  // construction scale, the factor of its mass and the clip fields content sets.
  json scripts = json::array();
  // Inside this loop, row is the script entry and hides the row() function called above.
  for (const creature_scripts::ScriptRow& row : creature_scripts::kScripts) {
    json clips = json::array();
    for (std::string_view c : row.table->clip_fields) clips.push_back(std::string(c));
    scripts.push_back({{"name", row.name}, {"word", row.table->word}, {"scale", row.scale},
                       {"mass_factor", row.mass_factor}, {"clips", clips}});
  }
  // nlohmann::json sorts object keys by default, so the order written here does not show in the
  // output; the arrays keep theirs.
  return {{"species", species},
          {"creature_scripts", scripts},
          {"spawner_order", spawner},
          {"dino_types", kDinoTypeNames},
          {"maps", maps}};
}

}  // namespace talonfell
