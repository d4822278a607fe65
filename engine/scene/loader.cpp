/*
 * Builds game objects from scene and template JSON and checks all such content. A build runs
 * through build_node, apply_node and apply_components, and re-enters build_node by way of
 * instantiate_template where a node names a template. Work that fields defer waits in one queue
 * until resolve() runs it and then the types' own checks; discard() destroys what was built.
 * Faults in the content are collected in errors_ with file, object path and field, and building
 * goes on where it can. check_all_content takes a new Loader through these steps for each file and
 * then looks for template cycles across all of them.
 */
#include "engine/scene/loader.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/core/content_json.h"
#include "engine/scene/content_check.h"

namespace engine {

namespace {
const char* const kNameRule = " (names are not empty and hold no '/', '\\' or \"..\")";

/// "Rex" for "templates/Rex.json"; "" for any other file.
std::string template_of_file(const std::string& file) {
  constexpr std::string_view prefix = "templates/", suffix = ".json";
  // The length test also refuses "templates/.json", which would leave an empty name. For
  // "templates/Rex.json" the line below takes 18 - 10 - 5 = 3 characters from position 10.
  if (file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0) return {};
  return file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
}

/// Levels from the world's root down to `t` (a root object is level 1).
int depth_of(const Transform* t) {
  // A null transform gives 0, so an object about to be built without a parent is counted as level
  // 1 by build_node's test.
  int d = 0;
  for (; t; t = t->parent()) ++d;
  return d;
}
}  // namespace

// One file being built (a scene, or one template instance): relative link
// paths resolve from its root.
class Loader::FileContext : public LoadContext {
 public:
  // `this->file` is needed because the parameter of the same name has been moved from by then. It
  // also relies on `file` being declared before `template_name`, since members are initialised in
  // declaration order.
  FileContext(Loader& l, std::string file, GameObject* root)
      : loader(l), file(std::move(file)), template_name(template_of_file(this->file)), root(root) {}

  // One queue for the whole batch, in the order fields were read, so an
  // instance's override is written after its template's value.
  void defer(std::function<void()> f) override {
    // Copied now, because the context will have moved on to other objects when the queue runs; the
    // closure puts them back so that fail() names the right place. It also holds `this`, which is
    // why contexts_ keeps the contexts after their file is built.
    std::string obj = current_object, fld = current_field;
    loader.deferred_.push_back([this, obj, fld, f = std::move(f)] {
      current_object = obj;
      current_field = fld;
      f();
    });
  }
  // Numbers the claims on one target, starting at 1. If a template's field claims 1 and the
  // instance's override claims 2, current(target, 1) is false from then on, so the earlier
  // deferred write can tell that it has been overtaken.
  int claim(const void* target) override { return ++loader.claims_[target]; }
  bool current(const void* target, int generation) override {
    auto it = loader.claims_.find(target);
    return it != loader.claims_.end() && it->second == generation;
  }

  GameObject* lookup(std::string_view path) override {
    // In a scene file `root` is null, so an empty path or "." finds nothing there.
    if (path.empty() || path == ".") return root;
    if (path.front() == '/') {
      path.remove_prefix(1);
      // "/Play/Dinosaurs/Rex" splits into the root name "Play" and the rest "Dinosaurs/Rex";
      // "/Play" leaves the rest empty.
      std::size_t slash = path.find('/');
      std::string_view first = path.substr(0, slash);
      std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
      // Root names may repeat, so a root with the right name but without the rest of the path does
      // not end the search. The batch's own roots come first and win over objects of the same name
      // already in the world.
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
  void template_referenced(std::string_view name) override {
    // References made by a scene are not recorded: templates cannot instantiate a scene, so it
    // cannot be part of a cycle. The final `false` marks a reference from a field, as opposed to a
    // "template" node.
    if (!template_name.empty())
      loader.template_edges_.push_back({template_name, std::string(name), file, current_object, current_field, false});
  }
  bool asset_exists(std::string_view kind, std::string_view name) override {
    return content::asset_exists(kind, name);
  }

  Loader& loader;
  std::string file;
  std::string template_name;  // the template this file holds; "" for a scene
  // Null for a scene. For a template it stays null until build_node has made the file's first
  // object.
  GameObject* root;
  // Together with current_field, the place that fail() reports. Code that descends into another
  // object or key has to set both again afterwards, or later faults name the wrong place.
  std::string current_object;
  std::string current_field;
};

Loader::Loader(World& world) : world_(world) {}
// Defined here because contexts_ holds unique_ptrs to FileContext, which is a complete type only
// in this file.
Loader::~Loader() = default;

void Loader::fail(const std::string& file, const std::string& path, const std::string& field,
                  const std::string& msg) {
  // A hostile file can hold millions of faults; the first ones tell the story.
  if (errors_.size() < kMaxFaults) {
    errors_.push_back({file, path, field, msg});
    return;
  }
  if (faults_left_out_++ == 0) errors_.push_back({file, "", "", "more faults follow; only the first are listed"});
}

bool Loader::template_exists(std::string_view name) {
  if (!content::valid_asset_name(name)) return false;
  std::error_code ec;
  // With an error_code a missing or unreadable path gives false instead of an exception.
  return std::filesystem::is_regular_file(content::dir() / template_file(std::string(name)), ec);
}

std::vector<std::string> Loader::list(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that does not exist gives an empty list, because the error_code form of the iterator
  // then starts at its end.
  for (auto& e : std::filesystem::directory_iterator(content::dir() / folder, ec))
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting makes the content check visit files, and so report
  // faults, in a stable order.
  std::sort(out.begin(), out.end());
  return out;
}

// Returns false if this loader has recorded any fault, even when most of the scene was built.
// Links are still open on return; resolve() has to follow, and can add more faults.
bool Loader::build_scene(const std::string& scene_name) {
  if (!content::valid_asset_name(scene_name)) {
    fail("scenes/", "", "", content::quoted(scene_name) + " is not a scene name" + kNameRule);
    return false;
  }
  std::string file = scene_file(scene_name);
  std::vector<ContentError> read_faults;
  const auto doc = content::read_document_checked(file, read_faults);
  if (!doc) {
    // Passed on through fail() so that the limit on listed faults holds for them too.
    for (auto& e : read_faults) fail(e.file, e.object_path, e.field, e.message);
    return false;
  }
  const JsonValue objects = doc->root().find("objects");
  if (!objects.is_array()) {
    fail(file, "", "", "a scene is an object with an \"objects\" list");
    return false;
  }
  contexts_.push_back(std::make_unique<FileContext>(*this, file, nullptr));
  FileContext& ctx = *contexts_.back();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // A node that cannot be built is skipped and its siblings are still built.
    if (GameObject* o = build_node(objects[i], nullptr, ctx, "")) scene_roots_.push_back(o);
  }
  roots_ = scene_roots_;
  return errors_.empty();
}

// The outer context stands for the call itself: a bad template name is reported under
// "(instantiate)", and since that context has no template name, no template edge is recorded.
// scene_roots_ is not touched, so the objects built here are reached by "/" paths only once they
// are among the world's roots.
GameObject* Loader::build_template(const std::string& template_name, Transform* parent) {
  contexts_.push_back(std::make_unique<FileContext>(*this, "(instantiate)", nullptr));
  GameObject* o = instantiate_template(template_name, parent, *contexts_.back(), content::clip(template_name));
  if (o) roots_.push_back(o);
  return o;
}

struct Loader::ParsedTemplate {
  content::JsonDocument doc;
  JsonValue root;  // the node: the file's "root" member, or the file's value
};

namespace {
// Parsed templates, kept across loaders: the spawner instantiates at run time
// and must not read and parse a file per animal. Keyed by full path and
// checked against the file's time, so a changed or different content folder
// is read afresh.
struct CachedTemplate {
  std::filesystem::file_time_type written;
  std::uintmax_t size = 0;
  // Shared, because an instance still being built must keep its parse alive if the entry is
  // replaced in the meantime.
  std::shared_ptr<const Loader::ParsedTemplate> parsed;
};
std::map<std::filesystem::path, CachedTemplate>& template_cache() {
  static std::map<std::filesystem::path, CachedTemplate> cache;
  return cache;
}
}  // namespace

// Faults go to two places: a bad name or an unreadable file is reported at the node that asked for
// it, a document of the wrong shape under the template's own file.
std::shared_ptr<const Loader::ParsedTemplate> Loader::template_json(const std::string& name, FileContext& ctx) {
  // Checked before the name touches a path: "../scenes/X" must not read a scene.
  if (!content::valid_asset_name(name)) {
    ctx.fail(content::quoted(name) + " is not a template name" + kNameRule);
    return nullptr;
  }
  std::filesystem::path full = content::dir() / template_file(name);
  std::error_code ec;
  auto written = std::filesystem::last_write_time(full, ec);
  std::uintmax_t size = ec ? 0 : std::filesystem::file_size(full, ec);
  auto& cache = template_cache();
  // A hit needs both time and size to match. If either could not be read, `ec` is set and the
  // cache is neither used here nor filled below.
  if (!ec)
    if (auto it = cache.find(full); it != cache.end() && it->second.written == written && it->second.size == size)
      return it->second.parsed;
  std::string err;
  auto doc = content::read_document(template_file(name), &err);
  if (!doc) {
    ctx.fail(template_exists(name) ? err : "no template named " + content::quoted(name));
    return nullptr;
  }
  auto parsed = std::make_shared<ParsedTemplate>();
  parsed->doc = std::move(*doc);
  // Taken after the move, from the document that is stored next to it.
  parsed->root = parsed->doc.root();
  if (const JsonValue r = parsed->root.find("root")) parsed->root = r;
  if (!parsed->root.is_object()) {
    fail(template_file(name), "", "", "a template is an object node (or {\"root\": node})");
    return nullptr;
  }
  // Stored only after the shape test, so a faulty template is read and reported again at its next
  // use.
  if (!ec) cache[full] = {written, size, parsed};
  return parsed;
}

// Builds one instance of `name` under `parent`. `outer` is the file that asks for it and `where`
// the object path there; refusals of the name, cycles and nesting depth are reported at that
// place.
GameObject* Loader::instantiate_template(const std::string& name, Transform* parent, FileContext& outer,
                                         const std::string& where) {
  outer.current_object = where;
  outer.current_field.clear();
  // With A and B on the stack and A asked for again, this gives "A -> B -> A".
  auto chain_to = [&](const std::string& last) {
    std::string chain;
    for (auto& t : template_stack_) chain += content::clip(t) + " -> ";
    return chain + content::clip(last);
  };
  if (std::find(template_stack_.begin(), template_stack_.end(), name) != template_stack_.end()) {
    outer.fail("template cycle: " + chain_to(name));
    return nullptr;
  }
  if (template_stack_.size() >= static_cast<std::size_t>(kMaxTemplateNesting)) {
    outer.fail("templates nested deeper than " + std::to_string(kMaxTemplateNesting) + ": " + chain_to(name));
    return nullptr;
  }
  // Recorded before the file is read, so the graph knows the reference even if the template turns
  // out to be unusable.
  if (!outer.template_name.empty())
    template_edges_.push_back({outer.template_name, name, outer.file, where, "template", true});
  const std::shared_ptr<const ParsedTemplate> parsed = template_json(name, outer);
  if (!parsed) return nullptr;
  // The stack holds templates whose build has not finished. Two siblings made from the same
  // template are therefore no cycle, because the first is popped before the second starts.
  template_stack_.push_back(name);
  // A context per instance, so relative links in two copies of a template each start from their
  // own root.
  contexts_.push_back(std::make_unique<FileContext>(*this, template_file(name), nullptr));
  FileContext& ctx = *contexts_.back();
  GameObject* o = build_node(parsed->root, parent, ctx, "");
  template_stack_.pop_back();
  return o;
}

// build_node gets its plain objects here, so created_ lists parents before their children and is
// complete for discard(). Null means the limit was reached, and the caller then skips the node
// with its children.
GameObject* Loader::make_object(const std::string& name, Transform* parent, FileContext& ctx) {
  if (created_.size() >= kMaxObjects) {
    // Reported once; the rest of the batch is not built.
    if (!too_many_objects_) {
      too_many_objects_ = true;
      ctx.current_field.clear();
      ctx.fail("more than " + std::to_string(kMaxObjects) + " objects in one load; the rest are not built");
    }
    return nullptr;
  }
  GameObject* o = &world_.build_object(name, parent);
  created_.push_back(o);
  return o;
}

// Builds one node with everything below it, or reports why not and returns null. `parent_path` is
// used for fault messages; the object's real place comes from `parent`.
GameObject* Loader::build_node(const JsonValue& node, Transform* parent, FileContext& ctx,
                               const std::string& parent_path) {
  ctx.current_object = parent_path;
  ctx.current_field.clear();
  if (!node.is_object()) {
    ctx.fail("an object node must be a JSON object");
    return nullptr;
  }
  // A name of the wrong type or size is reported by apply_node; the path
  // uses the default meanwhile.
  std::string name;
  if (const JsonValue n = node.find("name"); n.is_string() && n.string().size() <= content::kMaxNameBytes)
    name = n.string();
  // A parent at level kMaxObjectDepth gets no children. The depth is measured in the world, so
  // levels above a template instance count as well.
  if (depth_of(parent) >= kMaxObjectDepth) {
    ctx.fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels; the rest are not built");
    return nullptr;
  }
  GameObject* o = nullptr;
  const JsonValue tname = node.find("template");
  const bool is_instance = static_cast<bool>(tname);
  // An instance is known by its own name, else its template's.
  std::string shown = !name.empty()         ? name
                      : tname.is_string()   ? content::clip(tname.string())
                                            : "GameObject";
  std::string path = parent_path.empty() ? shown : parent_path + "/" + shown;
  ctx.current_object = path;
  if (is_instance) {
    if (!tname.is_string()) {
      ctx.current_field = "template";
      ctx.fail("expected a template name");
      return nullptr;
    }
    // The template's own node is applied inside this call. The apply_node below then lays the
    // instance's keys over it, so they win.
    o = instantiate_template(std::string(tname.string()), parent, ctx, path);
  } else {
    o = make_object(shown, parent, ctx);
  }
  if (!o) return nullptr;
  // Must come before apply_node, which builds the children: with the root still unset, the first
  // child would be taken for it.
  if (!ctx.root && !ctx.template_name.empty()) ctx.root = o;
  ctx.current_object = path;
  apply_node(*o, node, ctx, is_instance);
  return o;
}

// Serves three callers' needs: a new object, the keys of an instance laid over its template, and
// one patch from "overrides". A faulty key is reported and skipped while the others still take
// effect; a key that is absent leaves the object as it is.
void Loader::apply_node(GameObject& o, const JsonValue& node, FileContext& ctx, bool is_instance) {
  static const char* known[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                "components", "children", "template", "overrides", "comment"};
  for (std::size_t i = 0; i < node.size(); ++i) {
    const std::string_view k = node.key(i);
    if (std::find_if(std::begin(known), std::end(known), [&](const char* n) { return k == n; }) == std::end(known)) {
      ctx.current_field = content::clip(k);
      ctx.fail("unknown key");
    }
  }
  ctx.current_field.clear();
  // Clears the field again after reporting, so that a later fault is not blamed on this key.
  auto check = [&](const char* key, bool ok, const char* what) {
    if (ok) return true;
    ctx.current_field = key;
    ctx.fail(std::string("expected ") + what);
    ctx.current_field.clear();
    return false;
  };
  auto short_string = [&](const char* key, const JsonValue& v) {
    return check(key, v.is_string() && v.string().size() <= content::kMaxNameBytes, "a string of at most 256 bytes");
  };
  static_assert(content::kMaxNameBytes == 256, "the message above names the limit");
  if (const JsonValue v = node.find("name"); v && short_string("name", v)) o.set_name(std::string(v.string()));
  if (const JsonValue v = node.find("tag"); v && short_string("tag", v)) o.set_tag(std::string(v.string()));
  if (const JsonValue v = node.find("layer")) {
    // Starts out of range, so it cannot pass unless whole_number stores a value: 31 is accepted,
    // 32 and -1 are not.
    int layer = -1;
    if (check("layer", v.is_number_integer() && content::whole_number(v, layer) && layer >= 0 && layer < 32,
              "a layer 0..31"))
      o.set_layer(layer);
  }
  if (const JsonValue v = node.find("active"); v && check("active", v.is_boolean(), "true or false"))
    o.set_active(v.boolean());  // not created yet: only the flags and the tag index move
  // The pose keys read like vector fields: finite numbers only.
  auto vec = [&](const char* key, Vector3& out) {
    const JsonValue v = node.find(key);
    if (!v) return false;
    try {
      FieldCodec<Vector3>::read(out, v, ctx);
      return true;
    } catch (const FieldError& e) {
      ctx.current_field = key;
      ctx.fail(e.what());
      ctx.current_field.clear();
      return false;
    }
  };
  Vector3 v;
  if (vec("position", v)) o.transform().set_local_position(v);
  if (vec("rotation", v)) o.transform().set_local_rotation(Quaternion::euler(v));
  if (vec("scale", v)) o.transform().set_local_scale(v);
  if (const JsonValue list = node.find("components")) {
    if (check("components", list.is_array(), "a list of components")) apply_components(o, list, ctx);
  }
  // A copy, because the nested calls below overwrite ctx.current_object while still using this
  // path.
  std::string here = ctx.current_object;
  if (const JsonValue children = node.find("children")) {
    if (check("children", children.is_array(), "a list of objects"))
      for (std::size_t i = 0; i < children.size(); ++i) {
        // On an instance these are added next to the children that came from the template;
        // changing an existing child is the job of "overrides".
        build_node(children[i], &o.transform(), ctx, here);
        ctx.current_object = here;
      }
  }
  if (const JsonValue overrides = node.find("overrides")) {
    if (!is_instance) {
      ctx.current_field = "overrides";
      ctx.fail("overrides belong on a template instance");
    } else if (check("overrides", overrides.is_object(), "an object of child path -> changes")) {
      for (std::size_t i = 0; i < overrides.size(); ++i) {
        const std::string_view p = overrides.key(i);
        const JsonValue patch = overrides.value(i);
        // The key is a path below this object, such as "Body/Head", so one entry can reach any
        // depth.
        Transform* t = o.transform().find(p);
        ctx.current_object = here + "/" + content::clip(p);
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
        // Passing false means that a patch holding its own "overrides" is refused; a deeper object
        // is named by a longer path in the same list instead.
        apply_node(t->game_object(), patch, ctx, false);
      }
      ctx.current_object = here;
    }
  }
}

void Loader::apply_components(GameObject& o, const JsonValue& list, FileContext& ctx) {
  // The components the object had before this list (a template's): the n-th
  // entry of a type takes the n-th of them of that type, so a list may also
  // add a second component of a type (two audio sources).
  const std::size_t before = o.components().size();
  std::vector<const TypeInfo*> taken;  // the type of each entry so far
  for (std::size_t i = 0; i < list.size(); ++i) {
    const JsonValue cj = list[i];
    ctx.current_field.clear();
    const JsonValue type_name = cj.find("type");
    if (!type_name.is_string()) {
      ctx.current_field = "components[" + std::to_string(i) + "]";
      ctx.fail("a component is an object with a \"type\"");
      continue;
    }
    const std::string type(type_name.string());
    const TypeInfo* info = Registry::instance().find(type);
    if (!info) {
      ctx.current_field = content::clip(type);
      ctx.fail("unknown component type " + content::quoted(type));
      continue;
    }
    // On a template instance the n-th entry of a type takes field overrides
    // on the n-th component of that type the object already had; otherwise a
    // new one is added.
    const std::size_t nth = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), info));
    // Counted even if the entry fails further down, so a fault in one entry does not shift the
    // following ones onto other components.
    taken.push_back(info);
    Component* c = nullptr;
    std::size_t seen = 0;
    for (std::size_t k = 0; k < before && k < o.components().size(); ++k)
      if (o.components()[k]->type_info() == info && seen++ == nth) {
        c = o.components()[k].get();
        break;
      }
    if (!c) {
      auto made = Registry::instance().create(type);
      if (!made) {
        ctx.current_field = content::clip(type);
        ctx.fail("component type " + content::quoted(type) + " cannot be created from content");
        continue;
      }
      // The plain pointer is read before the move, which hands ownership to the object and leaves
      // `made` empty.
      c = made.get();
      o.attach(std::move(made));
    }
    for (std::size_t m = 0; m < cj.size(); ++m) {
      const std::string_view k = cj.key(m);
      const JsonValue v = cj.value(m);
      if (k == "type" || k == "comment") continue;
      ctx.current_field = type + "." + content::clip(k);
      if (k == "enabled") {
        if (!v.is_boolean()) ctx.fail("expected true or false");
        else c->enabled_ = v.boolean();
        continue;
      }
      const FieldInfo* f = info->field(k);
      if (!f) {
        ctx.fail("unknown field");
        continue;
      }
      try {
        // A field may store its value now or queue the work through ctx.defer() until resolve().
        f->read(*c, v, ctx);
      } catch (const FieldError& e) {
        ctx.fail(e.what());
      } catch (const std::exception& e) {
        ctx.fail(content::clip(e.what(), 200));
      }
    }
    ctx.current_field.clear();
    // Checked once the batch is built: an instance's override may still
    // change fields. The last file to set fields is the one named.
    if (info->check) {
      // A template's entry is dropped when a scene's instance sets fields on the same component,
      // so the check runs once and its faults name the scene file.
      std::erase_if(to_check_, [&](const Checked& k) { return k.component.get() == c; });
      // Held as a Ref, since the component may be gone by the time resolve() looks at it;
      // resolve() skips such entries.
      to_check_.push_back({Ref<Component>(c), ctx.file, ctx.current_object});
    }
  }
}

// Call this after the whole batch is built, so that links can reach objects made later than the
// field that names them. The type checks come last because they judge the final values.
void Loader::resolve() {
  // Moved to a local so that a function which defers more work cannot disturb the loop; such work
  // waits for the next resolve().
  auto queue = std::move(deferred_);
  deferred_.clear();
  for (auto& f : queue) f();
  // Not earlier, because the queued functions may still ask current() about their claims.
  claims_.clear();
  auto checks = std::move(to_check_);
  to_check_.clear();
  for (auto& k : checks) {
    const Component* c = k.component.get();
    if (!c || !c->type_info() || !c->type_info()->check) continue;
    std::vector<FieldFault> faults;
    try {
      c->type_info()->check(*c, faults);
    } catch (const std::exception& e) {
      // Faults the check had added before it threw are kept and reported too.
      faults.push_back({"", "the type's check failed: " + content::clip(e.what(), 200)});
    }
    const std::string type(c->type_name());
    for (auto& f : faults) fail(k.file, k.object_path, f.field.empty() ? type : type + "." + f.field, f.message);
  }
}

// Destroys what this loader built and forgets it. errors_ and template_edges_ are left alone.
void Loader::discard() {
  const std::set<const GameObject*> made(created_.begin(), created_.end());
  std::vector<GameObject*> roots;
  // A root here has no parent, or one that this loader did not make, such as the parent handed to
  // build_template. Destroying just these takes the objects below them along.
  for (GameObject* o : created_)
    if (!o->transform().parent() || !made.count(&o->transform().parent()->game_object())) roots.push_back(o);
  for (GameObject* o : roots)
    if (HandleTable::resolve(o->handle())) world_.destroy_immediate(*o);
  created_.clear();
  scene_roots_.clear();
  roots_.clear();
}

// --- the content check -----------------------------------------------------------------

namespace {

/// Template references gathered while building every file; a cycle is a
/// template whose instances would make instances of itself without end.
class TemplateGraph {
 public:
  void add(const std::vector<Loader::TemplateEdge>& edges) {
    for (auto& e : edges) {
      auto& out = edges_[e.from];
      // One edge per pair is enough. If a "template" node hides a later field reference to the
      // same template, any cycle through it either holds another field or consists of nodes alone,
      // which building reports.
      if (std::none_of(out.begin(), out.end(), [&](const Loader::TemplateEdge& x) { return x.to == e.to; }))
        out.push_back(e);
    }
  }

  /// One fault per cycle found (each back edge of a depth-first walk closes
  /// one). Cycles made of "template" nodes alone are left out: building
  /// already reports those.
  void report_cycles(std::vector<ContentError>& out) const {
    std::map<std::string, int> state;  // 1 on the walk's path, 2 done
    for (auto& [start, unused] : edges_) {
      // A name not seen before is created with 0, meaning not visited.
      if (state[start]) continue;
      // An explicit stack: a modder's folder may hold thousands of templates.
      struct Step {
        std::string name;
        std::size_t next = 0;
      };
      std::vector<Step> path{{start}};
      state[start] = 1;
      while (!path.empty()) {
        Step& top = path.back();
        const auto it = edges_.find(top.name);
        // Nothing left to follow from this template: it has no references, or all have been
        // walked.
        if (it == edges_.end() || top.next >= it->second.size()) {
          state[top.name] = 2;
          path.pop_back();
          continue;
        }
        // The index moves on before the push below, which may reallocate `path` and leave `top`
        // dangling. `e` and `s` refer into maps and stay valid.
        const Loader::TemplateEdge& e = it->second[top.next++];
        int& s = state[e.to];
        if (s == 0) {
          s = 1;
          path.push_back({e.to});
        } else if (s == 1) {
          report(path, e, out);
        }
      }
    }
  }

 private:
  // Expects the edge to exist; neighbours on the walk's path were joined by one, so both lookups
  // succeed.
  const Loader::TemplateEdge& edge(const std::string& from, const std::string& to) const {
    const auto& list = edges_.at(from);
    return *std::find_if(list.begin(), list.end(), [&](const Loader::TemplateEdge& x) { return x.to == to; });
  }

  // A template because Step is local to report_cycles and cannot be named here.
  template <class Path>
  void report(const Path& path, const Loader::TemplateEdge& closing, std::vector<ContentError>& out) const {
    // The cycle: from where `closing` re-enters the path, round to itself.
    std::size_t first = 0;
    while (path[first].name != closing.to) ++first;
    // For the path A, B, C closed by C -> B, `first` is 1 and the cycle holds B -> C and C -> B; A
    // merely leads into it.
    std::vector<const Loader::TemplateEdge*> cycle;
    for (std::size_t i = first; i + 1 < path.size(); ++i) cycle.push_back(&edge(path[i].name, path[i + 1].name));
    cycle.push_back(&closing);
    auto field = std::find_if(cycle.begin(), cycle.end(), [](const Loader::TemplateEdge* e) { return !e->node; });
    if (field == cycle.end()) return;
    // Told from the field that spawns at run time, round to its own template.
    std::rotate(cycle.begin(), field, cycle.end());
    // If C -> B is the field in that example, the rotated cycle starts with it and the text reads
    // "C -> B -> C".
    std::string chain = content::clip(cycle.front()->from);
    for (const Loader::TemplateEdge* e : cycle) chain += " -> " + content::clip(e->to);
    const Loader::TemplateEdge& at = *cycle.front();
    out.push_back({at.file, at.object_path, at.field,
                   "template cycle: " + chain + " (each instance would spawn another without end)"});
  }

  std::map<std::string, std::vector<Loader::TemplateEdge>> edges_;
};

}  // namespace

std::vector<ContentError> check_all_content(World& world) {
  std::vector<ContentError> all;
  TemplateGraph graph;
  // The order matters: resolve() can add faults, so it precedes errors(); the registered checks
  // need the objects alive with their links set, so discard() comes last.
  auto take = [&](Loader& l, CheckedFile::Kind kind, const std::string& file, const std::string& name) {
    l.resolve();
    for (auto& e : l.errors()) all.push_back(e);
    run_content_checks(CheckedFile{kind, file, name, l.roots(), world}, all);
    graph.add(l.template_edges());
    l.discard();
  };
  for (auto& scene : Loader::list("scenes")) {
    Loader l(world);
    // The result is not needed, since faults are read from errors(); what could be built of a
    // faulty scene is still checked.
    l.build_scene(scene);
    take(l, CheckedFile::Kind::scene, Loader::scene_file(scene), scene);
  }
  for (auto& t : Loader::list("templates")) {
    Loader l(world);
    l.build_template(t, nullptr);
    take(l, CheckedFile::Kind::template_file, Loader::template_file(t), t);
  }
  // Waits until all files are in the graph, because a cycle can run through several templates.
  graph.report_cycles(all);
  content::run_file_checks(all);
  return all;
}

}  // namespace engine
