#pragma once
// The game's own content checks, run by `talonfell --check-content` on every
// built scene and template beside the engine's: what the compiled species
// tables and the play scene expect of the content, read from the code (a
// body's BodyContract, the spawner's placement rule), never from a second list.
//
//   species rigs  every object with a species controller has an animator whose
//                 controller holds each state the body tests (the "Normal"
//                 ones tagged so), each parameter by name and type, and each
//                 bone path the body bends; an audio source where it plays cues
//   creature cores  every creature core has its rig root as the object's first
//                 child, three animator parameters and the sleep state; a
//                 Bary on the core two audio sources, "Attack" first and a
//                 child under its head (the `bary` script its whole contract);
//                 a scene with creatures a manager on its main camera
//   creature scripts  every stand-alone creature script its species' body
//                 contract on its own object, and a scale above 0
//   maps          every animal and rig slot stands above the ground under it,
//                 and every spawn point above the highest ground along the
//                 diagonal its animals are placed on
#include <vector>

#include "engine/scene/content_check.h"

namespace talonfell {

class SpeciesController;
class StandaloneCreatureScript;
struct BodyContract;

/// Registers both checks with the engine (idempotent).
void register_content_checks();

/// The species-rig check of one animal; `file` names it in the faults.
void check_species_rig(const SpeciesController& shell, const std::string& file,
                       std::vector<engine::ContentError>& out);
/// The check of one creature script (its species' contract, its scale).
void check_creature_script(const StandaloneCreatureScript& script, const std::string& file,
                           std::vector<engine::ContentError>& out);
/// What a body says it needs of the object `owner` is on (its animator
/// states and parameters, bones, audio source and clip fields `owner` sets).
void check_body_contract(const engine::Component& owner, const BodyContract& contract, const std::string& file,
                         std::vector<engine::ContentError>& out);
/// The map check of one built scene.
void check_map_placement(const engine::CheckedFile& scene, std::vector<engine::ContentError>& out);

}  // namespace talonfell
