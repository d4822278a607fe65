#pragma once
// The content loader: builds objects from scene and template JSON through the
// component registry. Every fault is collected with file, object path and
// field; a batch with faults is discarded whole. Building is bounded: object
// trees nest at most kMaxObjectDepth levels (templates included), templates
// inside templates at most kMaxTemplateNesting, one batch builds at most
// kMaxObjects objects and keeps at most kMaxFaults faults.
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
  static constexpr int kMaxObjectDepth = 128;
  static constexpr int kMaxTemplateNesting = 32;
  static constexpr std::size_t kMaxObjects = 100000;
  static constexpr std::size_t kMaxFaults = 10000;

  explicit Loader(World& world);
  ~Loader();

  /// Builds every object of a scene file (content/scenes/<name>.json) as roots
  /// of the world's active scene handle. No creation callbacks run.
  bool build_scene(const std::string& scene_name);
  /// Builds one instance of a template under `parent` (nullptr: a root).
  GameObject* build_template(const std::string& template_name, Transform* parent);

  /// Resolves deferred links, then runs the types' own checks of the built
  /// components (TypeInfo::check); call once after building.
  void resolve();
  const std::vector<ContentError>& errors() const { return errors_; }
  /// Objects built, in creation order.
  const std::vector<GameObject*>& created() const { return created_; }
  /// The roots of what was built: a scene's root objects, or the instances
  /// build_template made.
  const std::vector<GameObject*>& roots() const { return roots_; }

  /// A reference from one template to another, found while building: a
  /// "template" node (`node` true) or a template_ref field.
  struct TemplateEdge {
    std::string from, to;  // template names
    std::string file, object_path, field;
    bool node = false;
  };
  const std::vector<TemplateEdge>& template_edges() const { return template_edges_; }
  /// Destroys everything built (after faults).
  void discard();

  static std::string scene_file(const std::string& name) { return "scenes/" + name + ".json"; }
  static std::string template_file(const std::string& name) { return "templates/" + name + ".json"; }
  /// Whether `name` is a valid template name with a file.
  static bool template_exists(std::string_view name);
  static std::vector<std::string> list(const std::string& folder);

  class FileContext;
  /// A template file as read: its document and its root node.
  struct ParsedTemplate;

 private:
  friend class FileContext;
  GameObject* build_node(const JsonValue& node, Transform* parent, FileContext& ctx, const std::string& path);
  GameObject* make_object(const std::string& name, Transform* parent, FileContext& ctx);
  void apply_node(GameObject& o, const JsonValue& node, FileContext& ctx, bool is_instance);
  void apply_components(GameObject& o, const JsonValue& list, FileContext& ctx);
  GameObject* instantiate_template(const std::string& name, Transform* parent, FileContext& outer,
                                   const std::string& where);
  std::shared_ptr<const ParsedTemplate> template_json(const std::string& name, FileContext& ctx);
  void fail(const std::string& file, const std::string& path, const std::string& field, const std::string& msg);

  World& world_;
  std::vector<ContentError> errors_;
  std::vector<GameObject*> created_;
  std::deque<std::unique_ptr<FileContext>> contexts_;
  std::vector<std::string> template_stack_;
  std::vector<GameObject*> scene_roots_;
  std::vector<GameObject*> roots_;
  std::vector<TemplateEdge> template_edges_;
  std::size_t faults_left_out_ = 0;
  bool too_many_objects_ = false;
  std::vector<std::function<void()>> deferred_;
  std::map<const void*, int> claims_;
  // Components whose type has its own check, with where their fields were last set.
  struct Checked {
    Ref<Component> component;
    std::string file, object_path;
  };
  std::vector<Checked> to_check_;
};

/// Loads every scene and template, resolves every link and runs the content
/// checks (content_check.h) on each; finds templates that would spawn
/// themselves (through "template" nodes and template_ref fields); then runs
/// the registered file checks (controllers, rigs, the audio catalogue,
/// resources, settings). Returns every fault; nothing built is kept.
std::vector<ContentError> check_all_content(World& world);

}  // namespace engine
