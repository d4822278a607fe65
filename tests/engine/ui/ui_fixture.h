#pragma once
// Shared pieces of the UI tests: a world with a known screen, builders for
// canvases and elements, a load context for reading fields from JSON, and a
// component that records what reaches it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/registry.h"
#include "engine/ui/ui.h"

namespace engine::test {

/// Notes every call by name, with the argument, and every pointer event.
class Probe : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::string label = "probe";
  std::function<void()> on_ping;  // runs inside ping, e.g. to throw

  void ping();
  void take_int(int v);
  void take_float(float v);
  void take_bool(bool v);
  void take_text(std::string v);
  void on_pointer_down(const PointerEvent& e) override;
  void on_pointer_up(const PointerEvent& e) override;
  void on_pointer_click(const PointerEvent& e) override;
  static void reflect(TypeBuilder<Probe>& t);

 private:
  void note(const std::string& what);
};

/// A load context over a live world: links resolve through World::find.
class TestLoadContext : public LoadContext {
 public:
  explicit TestLoadContext(World& w) : world_(w) {}
  void defer(std::function<void()> f) override { deferred_.push_back(std::move(f)); }
  GameObject* lookup(std::string_view path) override { return world_.find(path); }
  void fail(const std::string& message) override { errors.push_back(message); }
  bool template_exists(std::string_view) override { return false; }
  bool asset_exists(std::string_view, std::string_view) override { return true; }
  void resolve() {
    for (auto& f : deferred_) f();
    deferred_.clear();
  }
  std::vector<std::string> errors;

 private:
  World& world_;
  std::vector<std::function<void()>> deferred_;
};

/// Reads one registered field of `c` from JSON and resolves its links.
/// Returns the faults (a thrown FieldError's message, or deferred failures).
std::vector<std::string> read_field(World& w, Component& c, const std::string& field, const json& value);

class UiTest : public ::testing::Test {
 protected:
  UiTest() { Screen::of(world).set_size(1280, 720); }

  /// A root canvas at 1:1 scale (reference resolution = the screen).
  Canvas& canvas(const std::string& name, int sort_order = 0);
  /// A UI element under `parent`: a rect of `size` pixels whose bottom-left
  /// corner lies at `at` pixels from the parent's bottom-left corner.
  GameObject& element(GameObject& parent, const std::string& name, Vector2 at, Vector2 size);
  Probe& probe(GameObject& o, const std::string& label);

  World world;
  std::vector<std::string> calls;
};

}  // namespace engine::test
