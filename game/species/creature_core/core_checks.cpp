// The creature core's content check (core_checks.h).
#include "game/species/creature_core/core_checks.h"

#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/text.h"
#include "game/content/content_checks.h"
#include "game/species/creature_core/bary_rig.h"
#include "game/species/creature_core/bary_script.h"
#include "game/species/creature_core/manager.h"
#include "game/species/creature_core/shared.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {

using engine::ContentError;
using engine::GameObject;

namespace {

// Visits the object before its children, depth first, so faults come out in hierarchy order.
void each(GameObject& o, const std::function<void(GameObject&)>& visit) {
  visit(o);
  for (engine::Transform* c : o.transform().children()) each(c->game_object(), visit);
}

void check_core(const shared& core, const std::string& file, std::vector<ContentError>& out) {
  const GameObject& o = core.game_object();
  const std::string at = o.transform().path();
  auto fault = [&](const std::string& field, const std::string& message) { out.push_back({file, at, field, message}); };
  // Either Bary component brings the extra demands below; only the script also has its body
  // contract checked here.
  const bool on_bary = o.get_component<BaryController2>() || o.get_component<talonfell::bary>();
  const engine::Transform* first = o.transform().child(0);
  const auto* animator = o.get_component<engine::Animator>();
  // Everything after this reads the controller, so a missing one is reported once and ends the
  // check for this core.
  if (!animator || animator->controller.empty()) {
    fault("Animator", "the creature core reads an animator with a controller on this object, and there is none");
    return;
  }
  auto controller = engine::AnimatorController::load(animator->controller.name);
  if (!controller) return;  // the species rig check names an unreadable controller
  const std::string source = "animators/" + animator->controller.name + ".json";
  if (controller->parameters().size() < 3)
    fault("Animator.controller", source + " has fewer than three parameters: the core names its capabilities "
                                          "by parameters 0, 1 and 2");
  // The empty test must come first, since front() on an empty parameter list is undefined. An
  // empty list is reported here as well as by the count above.
  if (on_bary && (controller->parameters().empty() || controller->parameters().front().name != "Attack"))
    fault("Animator.controller", source + ": parameter 0 must be \"Attack\" (the core's attack)");
  if (!first) {
    fault("children", "the creature core takes its species word from the object's first child, the rig root, "
                      "and there is none");
    return;
  }
  const std::string word = first->game_object().name();
  const engine::AnimatorLayer* base = controller->layers().empty() ? nullptr : &controller->layers().front();
  // The state name is built as the core builds it at start: a first child named "Root" needs
  // "Root|Sleep". Only the first layer is searched, matching the layer 0 state the core compares
  // with its sleep hash.
  if (!base || base->find_state(word + "|Sleep") < 0)
    fault("Animator.controller", source + " has no state " + engine::text::quoted(word + "|Sleep") +
                                     " (the core's sleep, by the first child's name)");
  // The rig stays null when the animator names none or it does not load. The bone tests below then
  // rest on the scene's own child objects alone.
  std::shared_ptr<const engine::Rig> rig;
  if (!animator->rig.empty()) rig = engine::Rig::load(animator->rig.name);
  // Looks for a bone whose parent is a top bone (parent below 0) with the first child's name as
  // its path. One such bone proves that the rig root has something under it to measure.
  bool root_bone = false;
  if (rig)
    for (const engine::RigBone& b : rig->bones())
      if (b.parent >= 0 && rig->bones()[static_cast<std::size_t>(b.parent)].path == word &&
          rig->bones()[static_cast<std::size_t>(b.parent)].parent < 0)
        root_bone = true;
  // A bone placed in the scene as a child object counts as well as one in the rig; the fault needs
  // both to be absent.
  if (!root_bone && !first->child(0))
    fault("children", "the first child " + engine::text::quoted(word) +
                          " is not the rig root: it has no bone under it (the core measures the root bone)");
  if (!on_bary) return;
  if (o.get_components<engine::AudioSource>().size() < 2)
    fault("AudioSource", "the Bary body plays its cues on audio sources 0 and 1: this object has fewer than two");
  const std::string head = std::string(creature_core::kBaryBones[static_cast<std::size_t>(creature_core::Bone::Head)].path);
  bool head_child = false;
  // This asks for a bone whose parent is the head, not for the head itself: a rig that ends at the
  // head does not pass.
  if (rig)
    for (const engine::RigBone& b : rig->bones())
      if (b.parent >= 0 && rig->bones()[static_cast<std::size_t>(b.parent)].path == head) head_child = true;
  const engine::Transform* head_now = o.transform().find(head);
  if (!head_child && !(head_now && head_now->child(0)))
    fault("Animator.rig", "no child under " + engine::text::quoted(head) + " (the hit reaction nods it)");
  // The contract starts empty and is filled by BaryRig::describe, so the rig's own description
  // decides what is demanded of the script's object.
  if (const auto* script = o.get_component<talonfell::bary>()) {
    BodyContract contract;
    creature_core::BaryRig::describe(contract);
    check_body_contract(*script, contract, file, out);
  }
}

}  // namespace

// The walk over all roots finishes before the camera test, so it does not matter whether the
// manager comes before or after the creatures in the file. The per-object faults are added during
// the walk.
void check_creature_cores(const engine::CheckedFile& f, std::vector<ContentError>& out) {
  bool cores = false;
  const manager* on_camera = nullptr;
  for (GameObject* root : f.roots)
    each(*root, [&](GameObject& o) {
      if (const auto* core = o.get_component<shared>()) {
        cores = cores || core->enabled();  // a switched-off core (a menu's preview) needs no manager
        check_core(*core, f.file, out);
      }
      if (const auto* m = o.get_component<manager>()) {
        if (o.compare_tag("MainCamera")) on_camera = m;
        const int n = static_cast<int>(m->creaturesList.size());
        // An empty list fails for any selection, since index 0 is already past its end. A manager
        // with UseManager off may hold any value.
        if (m->UseManager && (m->selected < 0 || m->selected >= n))
          out.push_back({f.file, o.transform().path(), "manager.selected",
                         "selects entry " + std::to_string(m->selected) + " of a list of " + std::to_string(n)});
      }
    });
  // Only a whole scene is expected to hold its main camera, so other kinds of file are spared this
  // fault. It concerns no single object, hence the empty path.
  if (f.kind == engine::CheckedFile::Kind::scene && cores && !on_camera)
    out.push_back({f.file, "", "manager",
                   "the scene's creature cores read a manager on the main camera (tag \"MainCamera\"), and there is none"});
}

}  // namespace talonfell
