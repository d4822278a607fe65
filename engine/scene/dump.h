#pragma once
// What a run shows: every live object as JSON (the runner's --dump-scene),
// one bounded JSON line per frame for chosen objects (--trace) and a
// hash of the whole state (--state-hash). Objects are found again by the path
// the dump writes for them with find_object_at (engine/core/registry.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {

/// Every live object (creation order) with its stable id (the creation
/// sequence number: the same in runs with the same content, seed, frame time
/// and input), path, name, tag, layer, active flags, world position and
/// rotation (Euler degrees), and per component its type, enabled flag,
/// registered fields (enumerations by name, their numbers in "enum_values")
/// and, for types that register a dump hook, a "runtime" object. Format in
/// docs/runner.md.
json dump_world(World& world);
/// One entry of dump_world's "objects".
json dump_object(const GameObject& o);

/// A 64-bit hash of the world's state, to tell whether two runs ended the
/// same: FNV-1a over, for every live object in creation order, what
/// dump_object writes (id, path, tag, layer, active flags, every component's
/// type, enabled flag, fields and runtime state: bars, animator states,
/// scores, velocities) with the world position, rotation (quaternion) and
/// local scale as their exact float bits, then the frame count and the fixed
/// time. Numbers are hashed as their bits, strings as their bytes, object
/// keys in sorted order, so the hash is the same on every machine that runs
/// the same steps. `talonfell --state-hash` prints it at the end of a run.
std::uint64_t state_hash(World& world);

/// The per-frame trace: for each frame one JSON line with the frame number,
/// the time and, for each followed object that exists in that frame, its id,
/// path, active flag, world position, heading (yaw, degrees 0..360) and, when
/// it has an Animator, the animator's state and parameters (as the dump
/// writes them). Objects are chosen by selectors: an object path
/// ("/Play/Dinosaurs/Rex", inactive objects included) or "tag:Player" (every
/// active object with the tag). Each line is bounded: at most kMaxObjects
/// objects (then "more": how many were left out), kMaxParameters parameters
/// per animator, paths clipped.
class FrameTrace {
 public:
  static constexpr std::size_t kMaxObjects = 32;
  static constexpr std::size_t kMaxParameters = 32;
  static constexpr std::size_t kMaxPath = 256;  // bytes of a path written

  /// Why a selector is not usable ("" when it is).
  static std::string check_selector(std::string_view selector);
  /// Selectors that check_selector refuses are ignored.
  explicit FrameTrace(std::vector<std::string> selectors);
  /// The line for the world's current frame (after run_frame).
  json line(const World& world) const;

 private:
  std::vector<std::string> selectors_;
};

}  // namespace engine
