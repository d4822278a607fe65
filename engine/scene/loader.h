#pragma once
// The content loader: builds objects from scene and template JSON through the
// component registry. Every fault is collected with file, object path and
// field; a batch with faults is discarded whole.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"

namespace engine {

class Loader {
 public:
  explicit Loader(World& world);
  ~Loader();

  /// Builds every object of a scene file (content/scenes/<name>.json) as roots
  /// of the world's active scene handle. No creation callbacks run.
  bool build_scene(const std::string& scene_name);
  /// Builds one instance of a template under `parent` (nullptr: a root).
  GameObject* build_template(const std::string& template_name, Transform* parent);

  /// Resolves deferred links; call once after building.
  void resolve();
  const std::vector<ContentError>& errors() const { return errors_; }
  /// Objects built, in creation order.
  const std::vector<GameObject*>& created() const { return created_; }
  /// Destroys everything built (after faults).
  void discard();

  static std::string scene_file(const std::string& name) { return "scenes/" + name + ".json"; }
  static std::string template_file(const std::string& name) { return "templates/" + name + ".json"; }
  static bool template_exists(std::string_view name);
  static std::vector<std::string> list(const std::string& folder);

  class FileContext;

 private:
  friend class FileContext;
  GameObject* build_node(const json& node, Transform* parent, FileContext& ctx, const std::string& path);
  void apply_node(GameObject& o, const json& node, FileContext& ctx, bool is_instance);
  void apply_components(GameObject& o, const json& list, FileContext& ctx);
  GameObject* instantiate_template(const std::string& name, Transform* parent, FileContext& outer,
                                   const std::string& where);
  std::shared_ptr<const json> template_json(const std::string& name, FileContext& ctx);
  void fail(const std::string& file, const std::string& path, const std::string& field, const std::string& msg);

  World& world_;
  std::vector<ContentError> errors_;
  std::vector<GameObject*> created_;
  std::deque<std::unique_ptr<FileContext>> contexts_;
  std::vector<std::string> template_stack_;
  std::vector<GameObject*> scene_roots_;
  std::vector<std::function<void()>> deferred_;
  std::map<const void*, int> claims_;
};

/// Loads every scene and template and resolves every link; returns the faults.
std::vector<ContentError> check_all_content(World& world);

}  // namespace engine
