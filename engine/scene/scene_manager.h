#pragma once
// Scenes: load by name now or asynchronously; each load gets a new handle, so
// a reload differs from the scene it replaces. A load requested during a
// frame is applied at its end; the last request wins, across both kinds: a
// new request ends every asynchronous load still in flight. A frame that
// asked the program to quit applies no load.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/world.h"
#include "engine/core/content.h"  // ContentError
#include "engine/core/registry.h"

namespace engine {

struct SceneInfo {
  int handle = 0;  // 0: no scene
  std::string name;
  bool is_loaded = false;
  bool operator==(const SceneInfo&) const = default;
};

/// Progress of an asynchronous load.
class AsyncLoad {
 public:
  float progress() const { return progress_; }  // 0..1; 1 once the scene is in
  bool is_done() const { return done_; }
  bool failed() const { return failed_; }
  /// Ended by a later load request before it applied (it reads done and failed too).
  bool cancelled() const { return cancelled_; }
  /// When false, the load stops at 0.9 until set true (as scene authors expect).
  bool allow_scene_activation = true;

 private:
  friend class SceneManager;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  bool cancelled_ = false;
  int frames_left_ = 0;
};

class SceneManager : public Service {
 public:
  explicit SceneManager(World& world);
  std::vector<Phase> phases() const override { return {Phase::end_frame}; }
  int priority() const override { return -1000; }
  void run(Phase) override;

  /// Requests a load; applied at the end of this frame (last request wins).
  /// Returns false for a scene that does not exist (logged); an accepted
  /// request cancels every asynchronous load still in flight.
  bool load_scene(std::string_view name);
  /// Starts an asynchronous load: progress grows over the next frames, then
  /// the scene is applied at the end of a frame. An accepted start cancels
  /// the asynchronous loads already in flight, as load_scene does.
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name, int frames = 3);
  /// Loads at once, outside the frame loop (runner start-up and tests).
  /// Returns false, loading nothing, when the scene has errors.
  bool load_scene_now(std::string_view name, std::vector<ContentError>* errors = nullptr);
  /// How many asynchronous loads are in flight (started, not yet applied or ended).
  std::size_t async_in_flight() const { return async_.size(); }

  const SceneInfo& active_scene() const { return active_; }
  /// False for a name that is not a valid_name.
  bool scene_exists(std::string_view name) const;
  /// Whether a scene or template name stays inside its content folder
  /// (content::valid_asset_name) and does not start with '-' or a space (so a
  /// command line cannot take it for an option). Loads and instantiations of
  /// any other name are refused and logged.
  static bool valid_name(std::string_view name);
  std::vector<std::string> scene_names() const;

  /// Subscriptions run after a load is applied: (old, new) and (loaded).
  using ActiveChanged = std::function<void(const SceneInfo& from, const SceneInfo& to)>;
  using Loaded = std::function<void(const SceneInfo& scene)>;
  int on_active_scene_changed(ActiveChanged f);
  int on_scene_loaded(Loaded f);
  void unsubscribe(int token);

  /// Creates an instance of a template with a world pose and an optional
  /// parent; creation callbacks run before it returns. nullptr (logged) for an
  /// unknown template or one with errors.
  ///
  /// Instances made at run time remember the chain of instantiations that
  /// led to them (found through `origin`, the parent's ancestors and the
  /// instance whose creation callbacks are running); a chain longer than
  /// kMaxInstantiationDepth is refused with one error naming it, so a
  /// template that spawns itself stops instead of spawning without end.
  GameObject* instantiate(const TemplateRef& t, Vector3 position = {}, Quaternion rotation = {},
                          Transform* parent = nullptr);
  GameObject* instantiate(const TemplateRef& t, Transform* parent);
  /// As instantiate(t, parent), made on behalf of `origin` (a spawner's own
  /// object), which may live outside the parent's hierarchy.
  GameObject* instantiate(const TemplateRef& t, Transform* parent, const GameObject& origin);
  static constexpr std::size_t kMaxInstantiationDepth = 8;

 private:
  bool apply_load(const std::string& name, std::vector<ContentError>* errors);
  /// Ends every asynchronous load in flight: a newer request has superseded it.
  void cancel_async_loads();
  GameObject* build_instance(const TemplateRef& t, Transform* parent, const GameObject* origin,
                             const std::function<void(GameObject&)>& place);
  using Chain = std::vector<std::string>;
  /// The instantiation chain `o` belongs to: that of its nearest ancestor
  /// (itself included) made by instantiate; empty when none.
  const Chain* chain_of(const GameObject* o) const;
  std::map<std::pair<std::uint32_t, std::uint32_t>, Chain> chains_;  // instance root handle -> chain
  std::vector<Chain> creating_;  // chains of the instances whose creation callbacks run now
  std::size_t chains_after_prune_ = 0;
  World& world_;
  SceneInfo active_;
  int next_handle_ = 1;
  std::string pending_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  struct Sub {
    int token;
    ActiveChanged changed;
    Loaded loaded;
  };
  std::vector<Sub> subs_;
  int next_token_ = 1;
};

}  // namespace engine
