#pragma once
// The input map (content/input.json): named axes and buttons. Several entries
// may share a name (keys, a controller axis, the mouse); the strongest
// reading of them wins. A button is a key entry read for its positive keys.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"

namespace engine {

/// The controller axes a source reports and a controller entry reads.
inline constexpr std::array<std::string_view, 12> kControllerAxes = {"X",   "Y",   "3rd", "4th",  "5th",  "6th",
                                                                     "7th", "8th", "9th", "10th", "11th", "12th"};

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
  std::vector<std::string> warnings;  // unknown fields, kept going: the first kMaxWarnings
  std::size_t more_warnings = 0;      // and how many more there were
  static constexpr std::size_t kMaxWarnings = 16;
};

/// Reads {"axes": [...]}. Without `faults`, throws std::runtime_error at the
/// first fault; with it, appends every fault there and returns the good
/// entries. Each fault names the entry and the field: `axis entry 3
/// ("Fire2"): unknown key "Shiftt" in "positive"`.
AxisMap parse_axis_map(const nlohmann::json& j, std::vector<std::string>* faults = nullptr);

}  // namespace engine
