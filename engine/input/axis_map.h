#pragma once
// The input map (content/input.json): named axes and buttons. Several entries
// may share a name (keys, a controller axis, the mouse); the strongest
// reading of them wins. A button is a key entry read for its positive keys.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace engine {

struct AxisEntry {
  enum class Type { keys, mouse, controller };
  std::string name;
  Type type = Type::keys;
  std::vector<Key> positive, negative;  // keys entries
  std::string axis;                     // mouse: X, Y, ScrollWheel; controller: X, Y, 3rd .. 12th
  float sensitivity = 3.0f;  // keys: units per second towards the target (0: at once); others: scale
  float gravity = 3.0f;      // keys: units per second back to 0 (0: at once)
  float dead = 0.001f;       // readings with a magnitude below this read 0
  bool snap = false;         // keys: pressing the opposite direction restarts from 0
  bool invert = false;       // negates the reading
  float value = 0.0f;        // keys: the smoothed value, kept between frames
};

struct AxisMap {
  std::vector<AxisEntry> entries;
  std::vector<std::string> warnings;  // unknown fields, kept going
};

/// Reads {"axes": [...]}; throws std::runtime_error naming the entry and the fault.
AxisMap parse_axis_map(const nlohmann::json& j);

}  // namespace engine
