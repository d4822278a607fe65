/*
 * Compares built scenes and templates with what the species code and the spawner expect, and
 * appends a ContentError for each mismatch. The checks registered at the end walk a file's objects
 * with each_object. Animals and stand-alone scripts describe their needs into a BodyContract, and
 * check_body_contract holds the object's components, clips, animator and bones against it. Scenes
 * are also measured against the ground through GroundGrid, which works from the terrain's samples.
 */
#include "game/content/content_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "engine/physics/physics.h"
#include "game/play/spawn_manager.h"
#include "game/species/creature_core/core_checks.h"
#include "game/species/creature_scripts/creature_script.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

using engine::ContentError;
using engine::GameObject;

namespace {

// Visits parents before children and siblings in order, so faults follow the hierarchy. The stack
// gives back the last entry first, hence the reversed pushes: with roots A and B, and A holding C
// and D, the order is A, C, D, B. Children are read after the visit, so those a visitor adds to
// its object are walked too.
void each_object(const std::vector<GameObject*>& roots, const std::function<void(GameObject&)>& visit) {
  std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    visit(*o);
    const auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->game_object());
  }
}

std::string path_of(const GameObject& o) { return o.transform().path(); }

engine::ParameterType engine_type(BodyContract::ParameterType t) {
  switch (t) {
    case BodyContract::ParameterType::Int: return engine::ParameterType::integer;
    case BodyContract::ParameterType::Float: return engine::ParameterType::number;
    case BodyContract::ParameterType::Bool: return engine::ParameterType::boolean;
    case BodyContract::ParameterType::Trigger: return engine::ParameterType::trigger;
  }
  // Only a value outside the four enumerators gets here, since each of them returns in the switch.
  return engine::ParameterType::integer;
}

// --- the ground under a map ---------------------------------------------------------------

/// The map's height grid: the highest sample of every cell a segment touches
/// bounds the ground along it from above, however the cells are split.
class GroundGrid {
 public:
  // Keeps a reference to the terrain but a copy of its position, so the grid must not outlive the
  // terrain or be used after the terrain moves.
  explicit GroundGrid(const engine::TerrainCollider& t) : terrain_(t) {
    origin_ = t.transform().position();
  }

  // Returns a world height; the heights of a and b themselves play no part. It walks the segment
  // in steps of at most a quarter cell and takes the highest sample around each step. With 5
  // samples over a width of 40 a cell is 10 wide, so a segment 20 long in x alone spans 2 cells
  // and gets 8 steps.
  float highest_between(engine::Vector3 a, engine::Vector3 b) const {
    const int nx = terrain_.samples_x, nz = terrain_.samples_z;
    // Fewer than two samples on an axis leave no cell to divide by, and a height list of another
    // length could be read past its end. Minus infinity means no known ground, and a finite height
    // passes the callers' comparison with it.
    if (nx < 2 || nz < 2 || terrain_.heights.size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz))
      return -std::numeric_limits<float>::infinity();
    const float cell_x = terrain_.size.x / static_cast<float>(nx - 1);
    const float cell_z = terrain_.size.y / static_cast<float>(nz - 1);
    const float span = std::max(std::fabs(b.x - a.x) / cell_x, std::fabs(b.z - a.z) / cell_z);
    // At least one step, because a segment from a point to itself has span 0 and t below would be
    // 0 / 0.
    const int steps = std::max(1, static_cast<int>(std::ceil(span * 4.0f)));
    float top = -std::numeric_limits<float>::infinity();
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const float gx = (a.x + (b.x - a.x) * t - origin_.x) / cell_x;
      const float gz = (a.z + (b.z - a.z) * t - origin_.z) / cell_z;
      // A position of 2.25 looks at columns 2 and 3, and exactly 3 looks at column 3 twice.
      // Indices off the grid are skipped, so a segment wholly outside the terrain yields minus
      // infinity.
      for (int cx : {static_cast<int>(std::floor(gx)), static_cast<int>(std::ceil(gx))})
        for (int cz : {static_cast<int>(std::floor(gz)), static_cast<int>(std::ceil(gz))})
          if (cx >= 0 && cx < nx && cz >= 0 && cz < nz)
            top = std::max(top, terrain_.heights[static_cast<std::size_t>(cz * nx + cx)]);
    }
    return origin_.y + top;
  }

 private:
  const engine::TerrainCollider& terrain_;
  engine::Vector3 origin_;
};

std::string where_at(engine::Vector3 p) {
  return "(" + engine::text::num(p.x) + ", " + engine::text::num(p.y) + ", " + engine::text::num(p.z) + ")";
}

}  // namespace

// --- creature scripts ---------------------------------------------------------------------------

void check_creature_script(const StandaloneCreatureScript& script, const std::string& file,
                           std::vector<ContentError>& out) {
  // The script both describes the contract and owns the clip fields, so it is passed on as the
  // component to inspect.
  BodyContract contract;
  script.describe(contract);
  check_body_contract(script, contract, file, out);
  // The size of the rig and the factor of every translation and of the mass.
  if (!std::isfinite(script.scale) || script.scale <= 0.0f)
    out.push_back({file, path_of(script.game_object()), std::string(script.type_name()) + ".scale",
                   "the script's scale sizes its rig and its mass: it must be above 0"});
}

// --- species rigs ------------------------------------------------------------------------------

void check_species_rig(const SpeciesController& shell, const std::string& file, std::vector<ContentError>& out) {
  // The body describes the needs, but the clip fields are looked up on the shell, so the shell is
  // passed as the owner.
  BodyContract contract;
  shell.body().describe(shell, contract);
  check_body_contract(shell, contract, file, out);
}

// Faults are collected rather than stopping at the first one. What needs no animator is checked
// first; a missing animator, an unset controller or one that does not load then ends the check,
// because the states, parameters and bones after it cannot be judged.
void check_body_contract(const engine::Component& shell, const BodyContract& contract, const std::string& file,
                         std::vector<ContentError>& out) {
  const GameObject& o = shell.game_object();
  const std::string at = path_of(o);
  auto fault = [&](const std::string& field, const std::string& message) { out.push_back({file, at, field, message}); };

  if (contract.needs_audio_source && !o.get_component<engine::AudioSource>())
    fault("AudioSource", "the body plays its cues through an audio source on this object, and there is none");
  if (contract.needs_rigidbody) {
    const auto* body = o.get_component<engine::Rigidbody>();
    if (!body)
      fault("Rigidbody", "the body switches the gravity of a rigid body on this object or makes it kinematic, and there is none");
    else if (body->is_kinematic) fault("Rigidbody.is_kinematic", "the body's rigid body must be dynamic");
    // The ground ray looks for layer 8 only: the animal's own colliders must not be there.
    if (o.layer() == engine::kGroundLayer && o.get_component<engine::Collider>())
      fault("layer", "the animal's colliders are on the ground layer, where its own ground ray would meet them");
  }
  // The clips the body plays: each field set (the loader has checked that the names exist).
  if (const engine::TypeInfo* type = shell.type_info()) {
    // A clip name the type has no field for is reported the same way as a field that writes out as
    // JSON null.
    for (const std::string& clip : contract.clips) {
      const engine::FieldInfo* field = type->field(clip);
      if (!field || field->write(shell).is_null())
        fault(std::string(shell.type_name()) + "." + clip, "the body plays this clip, and it is not set");
    }
  }
  // Bones alone are enough to go on, since the name of the rig they are looked up in is held by
  // the animator.
  if (!contract.needs_animator && contract.bones.empty()) return;

  const auto* animator = o.get_component<engine::Animator>();
  if (!animator) {
    fault("Animator", "the body drives an animator on this object, and there is none");
    return;
  }
  if (animator->controller.empty()) {
    fault("Animator.controller", "no animator controller is set");
    return;
  }
  auto controller = engine::AnimatorController::load(animator->controller.name);
  if (!controller) {
    fault("Animator.controller", "the animator controller " + engine::text::quoted(animator->controller.name) +
                                     " cannot be read");
    return;
  }
  const std::string source = "animators/" + animator->controller.name + ".json";
  // Only the first layer is searched. A controller without layers leaves base null, and each state
  // the contract lists is then reported as missing.
  const engine::AnimatorLayer* base = controller->layers().empty() ? nullptr : &controller->layers().front();
  for (const std::string& state : contract.states) {
    if (!base || base->find_state(state) < 0)
      fault("Animator.controller", source + " has no state " + engine::text::quoted(state) + " in its first layer");
  }
  // This loop judges tags only: a state the layer lacks is passed over here, and is reported by
  // the loop above when the contract also lists it in states.
  for (const std::string& state : contract.normal_states) {
    const int i = base ? base->find_state(state) : -1;
    if (i >= 0 && base->states[static_cast<std::size_t>(i)].tag != "Normal")
      fault("Animator.controller",
            source + ": the state " + engine::text::quoted(state) + " must carry the tag \"Normal\"");
  }
  // Name and type must both match: an integer parameter where the contract asks for a Float is a
  // fault.
  for (const BodyContract::Parameter& p : contract.parameters) {
    const int i = controller->find_parameter(p.name);
    if (i < 0) {
      fault("Animator.controller", source + " has no parameter " + engine::text::quoted(p.name));
    } else if (controller->parameters()[static_cast<std::size_t>(i)].type != engine_type(p.type)) {
      fault("Animator.controller", source + ": the parameter " + engine::text::quoted(p.name) + " must be a " +
                                       std::string(engine::to_string(engine_type(p.type))));
    }
  }
  if (contract.bones.empty()) return;
  // The rig is optional. With none set, or one that does not load, the pointer stays null and a
  // bone can still be found as a transform path under the object.
  std::shared_ptr<const engine::Rig> rig;
  if (!animator->rig.empty()) rig = engine::Rig::load(animator->rig.name);
  for (const std::string& bone : contract.bones) {
    const bool in_rig = rig && rig->find_bone(bone) >= 0;
    if (!in_rig && !o.transform().find(bone))
      fault("Animator.rig",
            "no bone " + engine::text::quoted(bone) + " under the object" +
                (animator->rig.empty() ? " (no rig is set)" : " or in rigs/" + animator->rig.name + ".json"));
  }
}

// --- maps ----------------------------------------------------------------------------------------

void check_map_placement(const engine::CheckedFile& scene, std::vector<ContentError>& out) {
  // The first terrain on an object tagged Ground, in visiting order, is the one measured against.
  // A scene without one gives no placement faults.
  const engine::TerrainCollider* terrain = nullptr;
  each_object(scene.roots, [&](GameObject& o) {
    if (!terrain && o.compare_tag("Ground"))
      if (auto* t = o.get_component<engine::TerrainCollider>()) terrain = t;
  });
  if (!terrain) return;
  const GroundGrid ground(*terrain);
  const float reach = static_cast<float>(SpawnManager::map_rule(scene.name).position_range);

  each_object(scene.roots, [&](GameObject& o) {
    const engine::Vector3 p = o.transform().position();
    if (o.get_component<SpeciesController>()) {
      const float top = ground.highest_between(p, p);
      // Written as a negated comparison so that a NaN height is a fault too, as is standing
      // exactly level with top. Top is the highest sample around the point: among samples 4, 4, 5
      // and 6, an animal at 5.5 is reported even if the surface under it is lower.
      if (!(p.y > top))
        out.push_back({scene.file, path_of(o), "position",
                       "the animal at " + where_at(p) + " is not above the ground (" + engine::text::num(top) + ")"});
    }
    if (const auto* sm = o.get_component<SpawnManager>()) {
      for (const SpawnManager::Slot& slot : SpawnManager::slots()) {
        const engine::Transform* point = (sm->*slot.spawn).get();
        if (!point) continue;
        // If the range were 50, a point at (100, 20, 200) would be tested along the line from (50,
        // 20, 150) to (150, 20, 250), and its height of 20 would have to exceed every sample met
        // there.
        const engine::Vector3 q = point->position();
        // The spawner puts a species' animals on the diagonal through its
        // point, up to the map's range either way, at the point's height.
        const float top = ground.highest_between(q - engine::Vector3{reach, 0, reach}, q + engine::Vector3{reach, 0, reach});
        if (!(q.y > top))
          out.push_back({scene.file, path_of(point->game_object()), "position",
                         "the spawn point at " + where_at(q) + " does not clear the ground along its diagonal (up to " +
                             engine::text::num(top) + ")"});
      }
    }
  });
}

void register_content_checks() {
  engine::register_content_check("species rigs", [](const engine::CheckedFile& f, std::vector<ContentError>& out) {
    each_object(f.roots, [&](GameObject& o) {
      if (const auto* shell = o.get_component<SpeciesController>()) check_species_rig(*shell, f.file, out);
    });
  });
  engine::register_content_check("creature cores", check_creature_cores);
  engine::register_content_check("creature scripts", [](const engine::CheckedFile& f, std::vector<ContentError>& out) {
    each_object(f.roots, [&](GameObject& o) {
      if (const auto* script = o.get_component<StandaloneCreatureScript>()) check_creature_script(*script, f.file, out);
    });
  });
  engine::register_content_check("map placement", [](const engine::CheckedFile& f, std::vector<ContentError>& out) {
    // Placement needs a ground terrain and the map rule looked up by the scene's name, so files of
    // other kinds are left out.
    if (f.kind == engine::CheckedFile::Kind::scene) check_map_placement(f, out);
  });
}

}  // namespace talonfell
