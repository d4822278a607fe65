#pragma once
// A world with the Input service fed by a scripted timeline, for the input tests.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine::testing_input {

inline constexpr float kFrame = 1.0f / 60.0f;  // seconds

struct InputRig {
  World world;
  Input& input = world.service<Input>();
  ScriptedInput* script = nullptr;

  /// `map` is an input map in the content/input.json format (empty: keep what loaded).
  explicit InputRig(const std::string& map = "") {
    auto s = std::make_unique<ScriptedInput>();
    script = s.get();
    input.set_source(std::move(s));
    if (!map.empty()) {
      std::string err;
      EXPECT_TRUE(input.load_config_json(nlohmann::json::parse(map), &err)) << err;
    }
  }
  /// Runs one frame of `seconds`; returns its frame number.
  std::uint64_t frame(float seconds = kFrame) {
    world.run_frame(seconds);
    return world.time().frame_count;
  }
};

/// An array nested `levels` deep, built without recursion (as a bad file's
/// value would arrive).
inline nlohmann::json nested(int levels) {
  nlohmann::json inner = nlohmann::json::array();
  for (int i = 1; i < levels; ++i) {
    nlohmann::json outer = nlohmann::json::array();
    outer.push_back(std::move(inner));
    inner = std::move(outer);
  }
  return inner;
}

}  // namespace engine::testing_input
