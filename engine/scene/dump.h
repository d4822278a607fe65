#pragma once
// What a run shows: every live object as JSON (the runner's --dump-scene),
// and objects found again by the path the dump writes for them.
#include <string_view>

#include "engine/core/world.h"
#include "engine/scene/registry.h"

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

/// The object at `path` as object_path writes it ("/Play/HUD/Canvas/Back"),
/// inactive ones included; nullptr when there is none. Of several roots or
/// children with one name the first in creation order that has the rest of
/// the path wins. Objects queued for destruction are skipped.
GameObject* find_object_at(const World& world, std::string_view path);

}  // namespace engine
