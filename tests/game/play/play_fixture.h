#pragma once
// A small world for the play-scene tests: preferences in a temporary file,
// a scripted input source, and objects built first and created together (as
// the loader does), so fields are set before the creation callbacks run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/kits/bar_spawner.h"
#include "engine/kits/progress_bar.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/core/registry.h"

namespace talonfell::testing {

inline constexpr float kFrame = 1.0f / 64.0f;  // seconds: exact in binary, so times add up exactly

/// A controller with a "Normal" idle state and an eating state, switched by
/// the int parameter "State" (0 idle, 1 eating) without blending.
inline std::shared_ptr<const engine::AnimatorController> idle_eat_controller() {
  static const auto controller = engine::AnimatorController::from_json(
      nlohmann::json::parse(R"({
        "parameters": [{"name": "State", "type": "int", "default": 0}],
        "layers": [{"name": "Base", "entry": "Test|Idle",
          "states": [{"name": "Test|Idle", "tag": "Normal", "length": 1, "loop": true},
                     {"name": "Test|Eat", "length": 1, "loop": true}],
          "transitions": [
            {"from": "Test|Idle", "to": "Test|Eat", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}]},
            {"from": "Test|Eat", "to": "Test|Idle", "conditions": [{"parameter": "State", "mode": "equals", "value": 0}]}]}]
      })"),
      "idle_eat_controller");
  return controller;
}

class PlayWorld {
 public:
  PlayWorld() {
    engine::content::set_dir(TALONFELL_CONTENT_DIR);
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("tf-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process of the same id may have left its folder, and its
    // preferences, behind.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
    world.prefs().open(dir_ / "prefs.json");
    auto source = std::make_unique<engine::ScriptedInput>();
    input = source.get();
    world.service<engine::Input>().set_source(std::move(source));
  }
  ~PlayWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlayWorld(const PlayWorld&) = delete;
  PlayWorld& operator=(const PlayWorld&) = delete;

  /// An object built without creation callbacks; create() runs them.
  engine::GameObject& make(std::string name, engine::GameObject* parent = nullptr, std::string tag = {}) {
    engine::GameObject& o = world.build_object(std::move(name), parent ? &parent->transform() : nullptr);
    if (!tag.empty()) o.set_tag(std::move(tag));
    pending_.push_back(&o);
    return o;
  }
  /// A progress bar on a new object, in whole units.
  engine::ProgressBar& bar(std::string name, int min, int max, int current, std::string tag = {},
                           engine::GameObject* parent = nullptr) {
    engine::GameObject& o = make(std::move(name), parent, std::move(tag));
    auto& b = o.add_component<engine::ProgressBar>();
    b.set_range(min, max);
    b.set_current_value(current);
    return b;
  }
  /// A plant-eater ("Herbavore") whose bar the bar kit spawns at creation.
  engine::GameObject& herbivore(engine::Vector3 at) {
    engine::GameObject& o = make("Herbivore", nullptr, "Herbavore");
    o.transform().set_position(at);
    o.add_component<engine::BarSpawner>().set_bar_template({"PlayAIBar"});
    return o;
  }
  /// The bar spawned for a herbivore(); valid once it is created.
  static engine::ProgressBar& spawned_bar(engine::GameObject& o) {
    return *o.get_component<engine::BarSpawner>()->bar();
  }
  /// Runs awake/on_enable for everything made since the last call.
  void create() {
    world.run_creation(pending_);
    pending_.clear();
  }
  void frame(float seconds = kFrame) { world.run_frame(seconds); }
  void frames(int n, float seconds = kFrame) {
    for (int i = 0; i < n; ++i) frame(seconds);
  }
  /// The number the next frame polls its input with.
  std::uint64_t next() const { return world.time().frame_count + 1; }
  const std::filesystem::path& dir() const { return dir_; }

  engine::World world;
  engine::ScriptedInput* input = nullptr;

 private:
  std::filesystem::path dir_;
  std::vector<engine::GameObject*> pending_;
};

}  // namespace talonfell::testing
