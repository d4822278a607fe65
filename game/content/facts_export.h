#pragma once
// The game's facts as JSON, for the content generators: the species roster
// with what each species' table says about its content (which optional links
// its rig carries), the classification names and the maps with the
// spawner's rules. `talonfell --export-roster` prints it.
#include <nlohmann/json.hpp>

namespace talonfell {

nlohmann::json export_facts();

}  // namespace talonfell
