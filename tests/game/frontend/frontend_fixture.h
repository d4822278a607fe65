#pragma once
// A small world for the front-end tests: preferences in a temporary file, a
// scripted input source, the UI dispatch (so timeline clicks reach buttons),
// and either a throw-away content folder of one-object stand-in scenes for
// every scene the front end loads, or the shipped content (the journey
// tests). Objects are built first and created together, as the loader does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_system.h"
#include "game/play/maps.h"
#include "tests/engine/temp_content.h"

namespace talonfell::testing {

inline constexpr float kFrame = 1.0f / 64.0f;  // seconds: exact in binary, so times add up exactly

/// Every scene name the front end loads, each a stand-in holding one object
/// named "In<Scene>", except the side scenes that this build does not have.
inline std::vector<std::string> stand_in_scenes() {
  std::vector<std::string> names{"MainMenu", "DinoMenu", "SceneMenu"};
  for (auto m : kMapNames) names.emplace_back(m);
  return names;
}

class FrontWorld {
 public:
  enum class Content { stand_ins, shipped };

  explicit FrontWorld(Content content = Content::stand_ins) {
    if (content == Content::stand_ins) {
      temp_ = std::make_unique<engine::test::TempContent>();
      for (const std::string& s : stand_in_scenes())
        temp_->write("scenes/" + s + ".json", R"({"objects": [{"name": "In)" + s + R"("}]})");
    } else {
      engine::content::set_dir(TALONFELL_CONTENT_DIR);
    }
    static std::atomic<int> counter{0};
    dir_.path = std::filesystem::temp_directory_path() /
                ("tf-front-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An earlier process of the same id may have left its folder behind.
    std::error_code ec;
    std::filesystem::remove_all(dir_.path, ec);
    std::filesystem::create_directories(dir_.path);
    world.prefs().open(dir_.path / "prefs.json");
    auto source = std::make_unique<engine::ScriptedInput>();
    input = source.get();
    world.service<engine::Input>().set_source(std::move(source));
    world.service<engine::UISystem>();
    world.service<engine::AudioSystem>();
  }
  FrontWorld(const FrontWorld&) = delete;
  FrontWorld& operator=(const FrontWorld&) = delete;

  /// Writes a file of the throw-away content folder.
  void write(const std::string& relative, const std::string& text) { temp_->write(relative, text); }

  /// An object built without creation callbacks; create() runs them.
  engine::GameObject& make(std::string name, engine::GameObject* parent = nullptr, std::string tag = {}) {
    engine::GameObject& o = world.build_object(std::move(name), parent ? &parent->transform() : nullptr);
    if (!tag.empty()) o.set_tag(std::move(tag));
    pending_.push_back(&o);
    return o;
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
  /// Runs frames until `done` holds or `limit` frames have run; true when it held.
  template <class F>
  bool run_until(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  /// The number the next frame polls its input with.
  std::uint64_t next() const { return world.time().frame_count + 1; }
  engine::Prefs& prefs() { return world.prefs(); }
  std::string active_scene() { return world.scenes().active_scene().name; }

  /// The preferences' folder, removed after the world (whose store saves
  /// when it closes) is gone: declared before it.
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };

 private:
  Folder dir_;

 public:
  engine::World world;
  engine::ScriptedInput* input = nullptr;

 private:
  std::unique_ptr<engine::test::TempContent> temp_;
  std::vector<engine::GameObject*> pending_;
};

}  // namespace talonfell::testing
