#include "engine/scene/loader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/content.h"

namespace engine {

// One file being built (a scene, or one template instance): relative link
// paths resolve from its root.
class Loader::FileContext : public LoadContext {
 public:
  FileContext(Loader& l, std::string file, GameObject* root) : loader(l), file(std::move(file)), root(root) {}

  // One queue for the whole batch, in the order fields were read, so an
  // instance's override is written after its template's value.
  void defer(std::function<void()> f) override {
    std::string obj = current_object, fld = current_field;
    loader.deferred_.push_back([this, obj, fld, f = std::move(f)] {
      current_object = obj;
      current_field = fld;
      f();
    });
  }
  int claim(const void* target) override { return ++loader.claims_[target]; }
  bool current(const void* target, int generation) override {
    auto it = loader.claims_.find(target);
    return it != loader.claims_.end() && it->second == generation;
  }

  GameObject* lookup(std::string_view path) override {
    if (path.empty() || path == ".") return root;
    if (path.front() == '/') {
      path.remove_prefix(1);
      std::size_t slash = path.find('/');
      std::string_view first = path.substr(0, slash);
      std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      for (GameObject* r : loader.scene_roots_)
        if (r->name() == first)
          if (Transform* t = r->transform().find(rest)) return &t->game_object();
      // Instantiated at run time: the active scene's roots.
      for (GameObject* r : loader.world_.root_objects())
        if (r->name() == first)
          if (Transform* t = r->transform().find(rest)) return &t->game_object();
      return nullptr;
    }
    if (root) {
      Transform* t = root->transform().find(path);
      return t ? &t->game_object() : nullptr;
    }
    // Scene file: the first step names a root of the scene.
    return lookup(std::string("/") + std::string(path));
  }

  void fail(const std::string& message) override { loader.fail(file, current_object, current_field, message); }
  bool template_exists(std::string_view name) override { return Loader::template_exists(name); }
  bool asset_exists(std::string_view kind, std::string_view name) override {
    return content::asset_exists(kind, name);
  }

  Loader& loader;
  std::string file;
  GameObject* root;
  std::string current_object;
  std::string current_field;
};

Loader::Loader(World& world) : world_(world) {}
Loader::~Loader() = default;

void Loader::fail(const std::string& file, const std::string& path, const std::string& field,
                  const std::string& msg) {
  errors_.push_back({file, path, field, msg});
}

bool Loader::template_exists(std::string_view name) {
  std::error_code ec;
  return std::filesystem::exists(content::dir() / template_file(std::string(name)), ec);
}

std::vector<std::string> Loader::list(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(content::dir() / folder, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

bool Loader::build_scene(const std::string& scene_name) {
  std::string file = scene_file(scene_name);
  std::string err;
  auto j = content::read_json(file, &err);
  if (!j) {
    fail(file, "", "", err);
    return false;
  }
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array()) {
    fail(file, "", "", "a scene is an object with an \"objects\" list");
    return false;
  }
  contexts_.push_back(std::make_unique<FileContext>(*this, file, nullptr));
  FileContext& ctx = *contexts_.back();
  for (auto& node : (*j)["objects"]) {
    if (GameObject* o = build_node(node, nullptr, ctx, "")) scene_roots_.push_back(o);
  }
  return errors_.empty();
}

GameObject* Loader::build_template(const std::string& template_name, Transform* parent) {
  contexts_.push_back(std::make_unique<FileContext>(*this, "(instantiate)", nullptr));
  return instantiate_template(template_name, parent, *contexts_.back(), template_name);
}

namespace {
// Parsed templates, kept across loaders: the spawner instantiates at run time
// and must not read and parse a file per animal. Keyed by full path and
// checked against the file's time, so a changed or different content folder
// is read afresh.
struct CachedTemplate {
  std::filesystem::file_time_type written;
  std::uintmax_t size = 0;
  std::shared_ptr<const json> root;
};
std::map<std::filesystem::path, CachedTemplate>& template_cache() {
  static std::map<std::filesystem::path, CachedTemplate> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const json> Loader::template_json(const std::string& name, FileContext& ctx) {
  std::filesystem::path full = content::dir() / template_file(name);
  std::error_code ec;
  auto written = std::filesystem::last_write_time(full, ec);
  std::uintmax_t size = ec ? 0 : std::filesystem::file_size(full, ec);
  auto& cache = template_cache();
  if (!ec)
    if (auto it = cache.find(full); it != cache.end() && it->second.written == written && it->second.size == size)
      return it->second.root;
  std::string err;
  auto j = content::read_json(template_file(name), &err);
  if (!j) {
    ctx.fail(template_exists(name) ? err : "no template named \"" + name + "\"");
    return nullptr;
  }
  json root = j->is_object() && j->contains("root") ? (*j)["root"] : *j;
  if (!root.is_object()) {
    fail(template_file(name), "", "", "a template is an object node (or {\"root\": node})");
    return nullptr;
  }
  auto shared = std::make_shared<const json>(std::move(root));
  if (!ec) cache[full] = {written, size, shared};
  return shared;
}

GameObject* Loader::instantiate_template(const std::string& name, Transform* parent, FileContext& outer,
                                         const std::string& where) {
  if (std::find(template_stack_.begin(), template_stack_.end(), name) != template_stack_.end()) {
    std::string chain;
    for (auto& t : template_stack_) chain += t + " -> ";
    outer.current_object = where;
    outer.current_field.clear();
    outer.fail("template cycle: " + chain + name);
    return nullptr;
  }
  outer.current_object = where;
  outer.current_field.clear();
  std::shared_ptr<const json> node = template_json(name, outer);
  if (!node) return nullptr;
  template_stack_.push_back(name);
  contexts_.push_back(std::make_unique<FileContext>(*this, template_file(name), nullptr));
  FileContext& ctx = *contexts_.back();
  GameObject* o = build_node(*node, parent, ctx, "");
  template_stack_.pop_back();
  return o;
}

GameObject* Loader::build_node(const json& node, Transform* parent, FileContext& ctx, const std::string& parent_path) {
  if (!node.is_object()) {
    ctx.current_object = parent_path;
    ctx.current_field.clear();
    ctx.fail("an object node must be a JSON object");
    return nullptr;
  }
  std::string name = node.value("name", std::string());
  GameObject* o = nullptr;
  bool is_instance = node.contains("template");
  std::string path;
  if (is_instance) {
    if (!node["template"].is_string()) {
      ctx.current_object = parent_path;
      ctx.fail("\"template\" must be a template name");
      return nullptr;
    }
    std::string tname = node["template"].get<std::string>();
    path = parent_path.empty() ? (name.empty() ? tname : name) : parent_path + "/" + (name.empty() ? tname : name);
    o = instantiate_template(tname, parent, ctx, path);
    if (!o) return nullptr;
  } else {
    if (name.empty()) name = "GameObject";
    path = parent_path.empty() ? name : parent_path + "/" + name;
    o = &world_.build_object(name, parent);
    created_.push_back(o);
  }
  if (!ctx.root && ctx.file.rfind("templates/", 0) == 0) ctx.root = o;
  ctx.current_object = path;
  apply_node(*o, node, ctx, is_instance);
  return o;
}

void Loader::apply_node(GameObject& o, const json& node, FileContext& ctx, bool is_instance) {
  static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                "components", "children", "template", "overrides", "comment"};
  for (auto& [k, v] : node.items()) {
    if (std::find_if(std::begin(known), std::end(known), [&](const char* n) { return k == n; }) == std::end(known)) {
      ctx.current_field = k;
      ctx.fail("unknown key");
    }
  }
  ctx.current_field.clear();
  auto check = [&](const char* key, bool ok, const char* what) {
    if (ok) return true;
    ctx.current_field = key;
    ctx.fail(std::string("expected ") + what);
    ctx.current_field.clear();
    return false;
  };
  if (node.contains("name") && check("name", node["name"].is_string(), "a string")) o.set_name(node["name"]);
  if (node.contains("tag") && check("tag", node["tag"].is_string(), "a string")) o.set_tag(node["tag"]);
  if (node.contains("layer") &&
      check("layer", node["layer"].is_number_integer() && node["layer"] >= 0 && node["layer"] < 32,
            "a layer 0..31"))
    o.set_layer(node["layer"]);
  if (node.contains("active") && check("active", node["active"].is_boolean(), "true or false"))
    o.set_active(node["active"].get<bool>());  // not created yet: only the flags and the tag index move
  auto vec = [&](const char* key, Vector3& out) {
    if (!node.contains(key)) return false;
    const json& v = node[key];
    bool ok = v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
    if (!check(key, ok, "[x, y, z]")) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
  };
  Vector3 v;
  if (vec("position", v)) o.transform().set_local_position(v);
  if (vec("rotation", v)) o.transform().set_local_rotation(Quaternion::euler(v));
  if (vec("scale", v)) o.transform().set_local_scale(v);
  if (node.contains("components")) {
    if (check("components", node["components"].is_array(), "a list of components"))
      apply_components(o, node["components"], ctx);
  }
  std::string here = ctx.current_object;
  if (node.contains("children")) {
    if (check("children", node["children"].is_array(), "a list of objects"))
      for (auto& c : node["children"]) {
        build_node(c, &o.transform(), ctx, here);
        ctx.current_object = here;
      }
  }
  if (node.contains("overrides")) {
    if (!is_instance) {
      ctx.current_field = "overrides";
      ctx.fail("overrides belong on a template instance");
    } else if (check("overrides", node["overrides"].is_object(), "an object of child path -> changes")) {
      for (auto& [p, patch] : node["overrides"].items()) {
        Transform* t = o.transform().find(p);
        ctx.current_object = here + "/" + p;
        if (!t) {
          ctx.current_field = "overrides";
          ctx.fail("no child at this path in the template");
          continue;
        }
        if (patch.is_object() && patch.contains("template")) {
          ctx.fail("an override cannot replace a child with a template");
          continue;
        }
        if (!patch.is_object()) {
          ctx.current_field = "overrides";
          ctx.fail("expected an object of changes");
          continue;
        }
        apply_node(t->game_object(), patch, ctx, false);
      }
      ctx.current_object = here;
    }
  }
}

void Loader::apply_components(GameObject& o, const json& list, FileContext& ctx) {
  for (auto& cj : list) {
    ctx.current_field.clear();
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      ctx.fail("a component is an object with a \"type\"");
      continue;
    }
    std::string type = cj["type"];
    const TypeInfo* info = Registry::instance().find(type);
    if (!info) {
      ctx.current_field = type;
      ctx.fail("unknown component type \"" + type + "\"");
      continue;
    }
    // On a template instance a component of a type the object already has
    // takes field overrides; otherwise a new one is added.
    Component* c = nullptr;
    for (auto& existing : o.components())
      if (existing->type_info() == info) {
        c = existing.get();
        break;
      }
    if (!c) {
      auto made = Registry::instance().create(type);
      if (!made) {
        ctx.current_field = type;
        ctx.fail("component type \"" + type + "\" cannot be created from content");
        continue;
      }
      c = made.get();
      o.attach(std::move(made));
    }
    for (auto& [k, v] : cj.items()) {
      if (k == "type" || k == "comment") continue;
      ctx.current_field = type + "." + k;
      if (k == "enabled") {
        if (!v.is_boolean()) ctx.fail("expected true or false");
        else c->enabled_ = v.get<bool>();
        continue;
      }
      const FieldInfo* f = info->field(k);
      if (!f) {
        ctx.fail("unknown field");
        continue;
      }
      try {
        f->read(*c, v, ctx);
      } catch (const FieldError& e) {
        ctx.fail(e.what());
      } catch (const std::exception& e) {
        ctx.fail(e.what());
      }
    }
    ctx.current_field.clear();
  }
}

void Loader::resolve() {
  auto queue = std::move(deferred_);
  deferred_.clear();
  for (auto& f : queue) f();
  claims_.clear();
}

void Loader::discard() {
  std::vector<GameObject*> roots;
  for (GameObject* o : created_)
    if (!o->transform().parent() || std::find(created_.begin(), created_.end(),
                                              &o->transform().parent()->game_object()) == created_.end())
      roots.push_back(o);
  for (GameObject* o : roots)
    if (HandleTable::resolve(o->handle())) world_.destroy_immediate(*o);
  created_.clear();
  scene_roots_.clear();
}

std::vector<ContentError> check_all_content(World& world) {
  std::vector<ContentError> all;
  for (auto& scene : Loader::list("scenes")) {
    Loader l(world);
    l.build_scene(scene);
    l.resolve();
    for (auto& e : l.errors()) all.push_back(e);
    l.discard();
  }
  for (auto& t : Loader::list("templates")) {
    Loader l(world);
    l.build_template(t, nullptr);
    l.resolve();
    for (auto& e : l.errors()) all.push_back(e);
    l.discard();
  }
  return all;
}

}  // namespace engine
