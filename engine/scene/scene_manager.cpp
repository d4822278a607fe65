#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/core/text.h"
#include "engine/scene/loader.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

// The content folder's own rule, and no name that a command line would read
// as an option.
bool SceneManager::valid_name(std::string_view name) {
  return content::valid_asset_name(name) && name.front() != '-' && name.front() != ' ';
}

namespace {
// Names come from content and command lines: one that could leave its folder
// ("../x", "/etc/x") is refused before any file is touched.
bool refuse_bad_name(const char* what, std::string_view name) {
  if (SceneManager::valid_name(name)) return false;
  log::error(what, " name \"", text::printable(name, 128),
             "\" is not allowed (no '/', '\\', \"..\" or control characters, not starting with '-' or a space)");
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
  cancel_async_loads();
  pending_ = std::string(name);  // the last request in a frame wins
  return true;
}

void SceneManager::cancel_async_loads() {
  for (auto& op : async_) {
    op->done_ = true;
    op->failed_ = true;
    op->cancelled_ = true;
  }
  async_.clear();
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
  cancel_async_loads();
  pending_.clear();  // a load requested earlier in this frame loses to this one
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
  if (world_.quit_requested()) {
    // The program ends after this frame: building a scene nobody will see
    // would only run its creation (and its preference writes) for nothing.
    log::info("scene load of ", pending_, " dropped: the program is quitting");
    pending_.clear();
    return;
  }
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
  const bool ok = apply_load(std::string(name), errors);
  if (ok) cancel_async_loads();
  return ok;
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
  return build_instance(t, nullptr, parent ? &parent->game_object() : nullptr, [&](GameObject& o) {
    if (parent) o.transform().set_parent(parent, false);
    o.transform().set_position_and_rotation(position, rotation);
  });
}

GameObject* SceneManager::instantiate(const TemplateRef& t, Transform* parent) {
  return build_instance(t, parent, nullptr, [](GameObject&) {});
}

GameObject* SceneManager::instantiate(const TemplateRef& t, Transform* parent, const GameObject& origin) {
  return build_instance(t, parent, &origin, [](GameObject&) {});
}

const SceneManager::Chain* SceneManager::chain_of(const GameObject* o) const {
  if (chains_.empty()) return nullptr;
  for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
    Handle h = t->game_object().handle();
    if (auto it = chains_.find({h.index, h.generation}); it != chains_.end()) return &it->second;
  }
  return nullptr;
}

GameObject* SceneManager::build_instance(const TemplateRef& t, Transform* parent, const GameObject* origin,
                                         const std::function<void(GameObject&)>& place) {
  if (t.empty()) {
    log::error("instantiate: no template given");
    return nullptr;
  }
  if (refuse_bad_name("template", t.name)) return nullptr;
  // The longest chain this instance continues: its spawner's, its parent's,
  // or that of an instance being created right now (a spawn from awake).
  Chain chain;
  const Chain* creating = creating_.empty() ? nullptr : &creating_.back();
  for (const Chain* c : {chain_of(origin), chain_of(parent ? &parent->game_object() : nullptr), creating})
    if (c && c->size() > chain.size()) chain = *c;
  chain.push_back(t.name);
  if (chain.size() > kMaxInstantiationDepth) {
    std::string names;
    for (auto& n : chain) names += (names.empty() ? "" : " -> ") + content::clip(n);
    log::error("instantiate: template ", content::quoted(t.name), " not created: instances spawned ",
               chain.size(), " deep (", names, "); does a template spawn itself?");
    return nullptr;
  }
  Loader loader(world_);
  GameObject* o = loader.build_template(t.name, parent);
  loader.resolve();
  if (!o || !loader.errors().empty()) {
    for (auto& e : loader.errors()) log::error(e.to_string());
    log::error("instantiate: template ", content::quoted(t.name), " not created");
    loader.discard();
    return nullptr;
  }
  place(*o);
  // Entries of destroyed instances are dropped now and then, not on every destroy.
  if (chains_.size() >= 2 * chains_after_prune_ + 64) {
    std::erase_if(chains_, [](const auto& e) { return !HandleTable::resolve({e.first.first, e.first.second}); });
    chains_after_prune_ = chains_.size();
  }
  Handle h = o->handle();
  chains_[{h.index, h.generation}] = chain;
  creating_.push_back(std::move(chain));
  world_.run_creation(loader.created());
  creating_.pop_back();
  return o;
}

}  // namespace engine
