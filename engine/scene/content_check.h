#pragma once
// Checks of built content: `check_all_content` builds every scene and
// template (no creation callbacks run) and hands each built file to every
// registered check, so the game and the engine modules can report what the
// field codecs alone cannot see (a component's fields that disagree with
// each other, a link to the wrong kind of object).
//
//   engine::register_content_check("bars", [](const engine::CheckedFile& f, auto& out) {
//     for (GameObject* root : f.roots) ...;
//     out.push_back({f.file, "HUD/Health", "ProgressBar.max", "below min"});
//   });
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/content.h"

namespace engine {

class World;

/// One file `check_all_content` has built: its objects exist, links are resolved,
/// no creation callbacks have run; they are discarded after the checks.
struct CheckedFile {
  enum class Kind { scene, template_file };
  Kind kind;
  std::string file;                      // "scenes/DinoIsland.json", "templates/RexPlayer.json"
  std::string name;                      // "DinoIsland", "RexPlayer"
  std::vector<GameObject*> roots;        // the file's root objects
  World& world;
};

/// A check adds one ContentError per fault (file, object path, field, message).
using ContentCheck = std::function<void(const CheckedFile&, std::vector<ContentError>&)>;

/// Registers a check run on every built scene and template; `name` is for the log and for replacing
/// (an empty `check` switches the named one off).
void register_content_check(std::string name, ContentCheck check);

/// Runs every registered check on one built file (check_all_content calls it; tests may too).
/// A check that throws is reported as a fault of the file naming the check.
void run_content_checks(const CheckedFile& file, std::vector<ContentError>& out);

}  // namespace engine
