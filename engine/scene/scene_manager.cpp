#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/core/text.h"
#include "engine/scene/loader.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

bool SceneManager::valid_name(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '-' || name.front() == ' ') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == ' '))
      return false;
  return true;
}

namespace {
// Names come from content and command lines: one that could leave its folder
// ("../x", "/etc/x") is refused before any file is touched.
bool refuse_bad_name(const char* what, std::string_view name) {
  if (SceneManager::valid_name(name)) return false;
  log::error(what, " name \"", text::printable(name, 128),
             "\" is not allowed (letters, digits, '_', '-' and spaces only)");
  return true;
}
}  // namespace

bool SceneManager::scene_exists(std::string_view name) const {
  if (!valid_name(name)) return false;
  std::error_code ec;
  return std::filesystem::exists(content::dir() / Loader::scene_file(std::string(name)), ec);
}

std::vector<std::string> SceneManager::scene_names() const { return Loader::list("scenes"); }

bool SceneManager::load_scene(std::string_view name) {
  if (refuse_bad_name("scene", name)) return false;
  if (!scene_exists(name)) {
    log::error("scene \"", name, "\" does not exist");
    return false;
  }
  pending_ = std::string(name);  // the last request in a frame wins
  return true;
}

std::shared_ptr<AsyncLoad> SceneManager::load_scene_async(std::string_view name, int frames) {
  auto op = std::make_shared<AsyncLoad>();
  op->name_ = std::string(name);
  op->frames_left_ = std::max(1, frames);
  const bool allowed = !refuse_bad_name("scene", name);
  if (!allowed || !scene_exists(name)) {
    if (allowed) log::error("scene \"", name, "\" does not exist");
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  async_.push_back(op);
  return op;
}

void SceneManager::run(Phase) {
  // Asynchronous loads advance one step a frame; a finished one becomes this
  // frame's load request.
  for (auto& op : async_) {
    if (op->done_) continue;
    if (op->frames_left_ > 0) {
      --op->frames_left_;
      op->progress_ = std::min(0.9f, op->progress_ + 0.9f / static_cast<float>(std::max(1, op->frames_left_ + 1)));
    }
    if (op->frames_left_ == 0) {
      op->progress_ = 0.9f;
      if (op->allow_scene_activation) pending_ = op->name_;
    }
  }
  if (pending_.empty()) return;
  std::string name = std::move(pending_);
  pending_.clear();
  bool ok = apply_load(name, nullptr);
  // The load applied this frame completes its own operation; any other
  // operation that finished this frame lost to it and is over too.
  for (auto& op : async_) {
    if (op->done_ || op->frames_left_ != 0 || !op->allow_scene_activation) continue;
    bool mine = op->name_ == name;
    op->progress_ = mine && ok ? 1.0f : op->progress_;
    op->done_ = true;
    op->failed_ = !mine || !ok;
  }
  async_.erase(std::remove_if(async_.begin(), async_.end(), [](auto& op) { return op->done_; }), async_.end());
}

bool SceneManager::load_scene_now(std::string_view name, std::vector<ContentError>* errors) {
  return apply_load(std::string(name), errors);
}

bool SceneManager::apply_load(const std::string& name, std::vector<ContentError>* errors) {
  if (refuse_bad_name("scene", name)) {
    if (errors) *errors = {{"", "", "", "scene name \"" + text::printable(name, 128) + "\" not allowed"}};
    return false;
  }
  SceneInfo old = active_;
  int handle = next_handle_++;
  int previous_handle = world_.active_scene_handle();
  world_.set_active_scene_handle(handle);
  Loader loader(world_);
  loader.build_scene(name);
  loader.resolve();
  if (!loader.errors().empty()) {
    for (auto& e : loader.errors()) log::error(e.to_string());
    log::error("scene \"", name, "\" has ", loader.errors().size(), " fault(s); not loaded");
    if (errors) *errors = loader.errors();
    loader.discard();
    world_.set_active_scene_handle(previous_handle);
    return false;
  }
  if (old.handle != 0) world_.unload_scene_objects(old.handle);
  active_ = {handle, name, true};
  world_.time().time_since_scene_load = 0;
  world_.run_creation(loader.created());
  log::info("scene loaded: ", name, " (handle ", handle, ")");
  std::vector<Sub> subs = subs_;
  for (auto& s : subs) {
    if (s.changed) s.changed(old, active_);
    if (s.loaded) s.loaded(active_);
  }
  return true;
}

int SceneManager::on_active_scene_changed(ActiveChanged f) {
  subs_.push_back({next_token_, std::move(f), nullptr});
  return next_token_++;
}

int SceneManager::on_scene_loaded(Loaded f) {
  subs_.push_back({next_token_, nullptr, std::move(f)});
  return next_token_++;
}

void SceneManager::unsubscribe(int token) {
  subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [&](const Sub& s) { return s.token == token; }), subs_.end());
}

GameObject* SceneManager::instantiate(const TemplateRef& t, Vector3 position, Quaternion rotation, Transform* parent) {
  return build_instance(t, nullptr, [&](GameObject& o) {
    if (parent) o.transform().set_parent(parent, false);
    o.transform().set_position_and_rotation(position, rotation);
  });
}

GameObject* SceneManager::instantiate(const TemplateRef& t, Transform* parent) {
  return build_instance(t, parent, [](GameObject&) {});
}

GameObject* SceneManager::build_instance(const TemplateRef& t, Transform* parent,
                                         const std::function<void(GameObject&)>& place) {
  if (t.empty()) {
    log::error("instantiate: no template given");
    return nullptr;
  }
  if (refuse_bad_name("template", t.name)) return nullptr;
  Loader loader(world_);
  GameObject* o = loader.build_template(t.name, parent);
  loader.resolve();
  if (!o || !loader.errors().empty()) {
    for (auto& e : loader.errors()) log::error(e.to_string());
    log::error("instantiate: template \"", t.name, "\" not created");
    loader.discard();
    return nullptr;
  }
  place(*o);
  world_.run_creation(loader.created());
  return o;
}

}  // namespace engine
