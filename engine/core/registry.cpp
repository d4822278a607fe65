/*
 * Turns content into component state: it finds objects by path, reads field values from JSON and
 * keeps the table of component types by name and by C++ type. Registering stores only a builder;
 * the first lookup runs it, and the finished type description is then kept for later lookups and
 * for creating components. Field readers report bad values by throwing FieldError. Lookup by type
 * goes through the name table, so both routes return the same description.
 */
#include "engine/core/registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::string object_path(const GameObject& o) {
  std::string p = "/";
  p += o.transform().path();
  return p;
}

GameObject* find_object_at(const World& world, std::string_view path) {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // "/A/B/C" splits into first "A" and rest "B/C". "/A" leaves rest empty, which selects the root
  // itself, while "/" and "//A" have an empty first part and find nothing.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  if (first.empty()) return nullptr;
  for (GameObject* r : world.root_objects()) {
    if (r->destroying() || r->name() != first) continue;
    Transform* t = rest.empty() ? &r->transform() : r->transform().find(rest);
    // A root without the rest of the path does not end the search, since a later root may share
    // its name.
    if (t && !t->game_object().destroying()) return &t->game_object();
  }
  return nullptr;
}

namespace detail {
std::string describe_link_target(const std::type_info& t) {
  // The registered name is preferred because content authors know it; this lookup may build the
  // type's description.
  if (const TypeInfo* info = Registry::instance().find(std::type_index(t))) return info->name;
  int status = 0;
  char* readable = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : t.name();
  std::free(readable);
  // Cuts the namespace off a demangled name: "engine::Transform" becomes "Transform".
  auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}
}  // namespace detail

namespace {
/// Item `i` of a vector, colour or rotation as a finite float; `shape` names
/// the expected form for the message.
float number_at(const JsonValue& j, std::size_t i, const char* shape) {
  float out = 0;
  if (!j[i].is_number())
    throw FieldError(std::string("expected ") + shape + ": item " + std::to_string(i) + " is not a number");
  if (!content::finite_number(j[i], out))
    throw FieldError(std::string("expected ") + shape + ": item " + std::to_string(i) +
                     " is beyond the range of a float");
  return out;
}
}  // namespace

void FieldCodec<Vector2>::read(Vector2& v, const JsonValue& j, LoadContext&) {
  if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y]");
  // Both items are checked before the assignment, so a bad one throws and leaves v as it was. The
  // three-item readers below work the same way.
  v = {number_at(j, 0, "[x, y]"), number_at(j, 1, "[x, y]")};
}

void FieldCodec<Vector3>::read(Vector3& v, const JsonValue& j, LoadContext&) {
  if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z]");
  v = {number_at(j, 0, "[x, y, z]"), number_at(j, 1, "[x, y, z]"), number_at(j, 2, "[x, y, z]")};
}

void FieldCodec<Quaternion>::read(Quaternion& v, const JsonValue& j, LoadContext&) {
  const char* shape = "Euler degrees [x, y, z]";
  if (!j.is_array() || j.size() != 3) throw FieldError(std::string("expected ") + shape);
  v = Quaternion::euler(number_at(j, 0, shape), number_at(j, 1, shape), number_at(j, 2, shape));
}

json FieldCodec<Quaternion>::write(const Quaternion& v) {
  Vector3 e = v.euler_angles();
  return json::array({e.x, e.y, e.z});
}

// Matches the whole name exactly, case included, by a scan of the table. `ok` may be null when the
// caller does not need to know whether the name was found.
Color Color::from_name(std::string_view name, bool* ok) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named table[] = {
      {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}},     {"green", {0, 1, 0, 1}},
      {"blue", {0, 0, 1, 1}},  {"yellow", {1, 0.92f, 0.016f, 1}}, {"cyan", {0, 1, 1, 1}},
      {"magenta", {1, 0, 1, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"orange", {1, 0.5f, 0, 1}}, {"clear", {0, 0, 0, 0}},
      {"aqua", {0, 1, 1, 1}}, {"brown", {0.647f, 0.165f, 0.165f, 1}}, {"darkblue", {0, 0, 0.545f, 1}},
      {"fuchsia", {1, 0, 1, 1}}, {"lightblue", {0.678f, 0.847f, 0.902f, 1}}, {"lime", {0, 1, 0, 1}},
      {"maroon", {0.5f, 0, 0, 1}}, {"navy", {0, 0, 0.5f, 1}}, {"olive", {0.5f, 0.5f, 0, 1}},
      {"purple", {0.5f, 0, 0.5f, 1}}, {"silver", {0.75f, 0.75f, 0.75f, 1}}, {"teal", {0, 0.5f, 0.5f, 1}},
  };
  for (auto& n : table)
    if (name == n.name) {
      if (ok) *ok = true;
      return n.c;
    }
  if (ok) *ok = false;
  // The default colour is opaque white, so only `ok` tells an unknown name from "white".
  return {};
}

void FieldCodec<Color>::read(Color& v, const JsonValue& j, LoadContext&) {
  if (j.is_string()) {
    bool ok = false;
    v = Color::from_name(j.string(), &ok);
    if (!ok) throw FieldError("unknown colour " + content::quoted(j.string()));
    return;
  }
  const char* shape = "[r, g, b] or [r, g, b, a]";
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) throw FieldError(std::string("expected ") + shape);
  // Three items mean an opaque colour: [1, 0, 0] reads as red with alpha 1.
  v = {number_at(j, 0, shape), number_at(j, 1, shape), number_at(j, 2, shape),
       j.size() == 4 ? number_at(j, 3, shape) : 1.0f};
}

void FieldCodec<TemplateRef>::read(TemplateRef& v, const JsonValue& j, LoadContext& ctx) {
  if (j.is_null()) {
    v.name.clear();
    return;
  }
  if (!j.is_string()) throw FieldError("expected a template name");
  std::string name(j.string());
  // An empty string passes all three checks and reads like null, as no template. Any other name
  // must be well formed before the loader is asked for it, and is recorded as referenced only once
  // it is known to exist. v changes last, so a refused name leaves the old one in place.
  if (!name.empty() && !content::valid_asset_name(name))
    throw FieldError(content::quoted(name) + " is not a template name (no '/', '\\' or \"..\")");
  if (!name.empty() && !ctx.template_exists(name)) throw FieldError("no template named " + content::quoted(name));
  if (!name.empty()) ctx.template_referenced(name);
  v.name = std::move(name);
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
  // The pointer returned goes into the vector itself, so it holds only while `fields` is not
  // changed. method() below has the same limit.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

Registry& Registry::instance() {
  static Registry r;
  return r;
}

void Registry::add(std::string name, std::function<void(TypeInfo&)> build) {
  // The void type marks a hand-written builder, whose real type is unknown until it has run.
  add(std::move(name), typeid(void), std::move(build));
}

void Registry::add(std::string name, std::type_index type, std::function<void(TypeInfo&)> build) {
  auto it = types_.find(name);
  if (it != types_.end()) {
    // Modules may be registered more than once (every test main, the runner):
    // the first registration stands and what it built stays valid.
    if (it->second.type == type || type == typeid(void)) return;
    throw std::logic_error("component type name \"" + name + "\" is already registered for another type");
  }
  Pending& p = types_[std::move(name)];
  p.type = type;
  p.build = std::move(build);
}

const TypeInfo* Registry::find(std::string_view name) {
  auto it = types_.find(name);
  if (it == types_.end()) return nullptr;
  // This reference survives nested lookups: a builder that inherits calls find again for its base,
  // and std::map never moves its entries.
  Pending& p = it->second;
  if (!p.info) {
    // Returning nullptr here ends the recursion; inherit() then copies nothing.
    if (p.building) return nullptr;  // a type inheriting itself
    p.building = true;
    auto info = std::make_unique<TypeInfo>();
    info->name = it->first;
    p.build(*info);
    p.building = false;
    // The type is read after the build because a hand-written builder may set it only there. If
    // two names share one type, the one built last answers lookups by type, so cached answers are
    // dropped as well.
    by_type_[info->type] = it->first;
    found_by_type_.clear();
    p.info = std::move(info);
  }
  return p.info.get();
}

const TypeInfo* Registry::find(std::type_index t) {
  // The key is the address of the name string, not its text. A type whose name sits at a second
  // address merely misses once and gets an entry of its own.
  if (auto hit = found_by_type_.find(t.name()); hit != found_by_type_.end()) return hit->second;
  auto it = by_type_.find(t);
  if (it == by_type_.end()) {
    // Not built yet. Only the names registered for `t` can build it, unless
    // a hand-written builder (whose type is known once built) is still
    // unbuilt: then build everything once. Either way in name order.
    bool unknown = false;
    // A single unbuilt hand-written entry is enough to make every unbuilt type build here, since
    // that entry might turn out to be `t`.
    for (auto& [name, p] : types_) unknown = unknown || (!p.info && p.type == typeid(void));
    for (auto& [name, p] : types_)
      if (!p.info && (unknown || p.type == t)) find(name);
    it = by_type_.find(t);
    // A miss is not cached, so a type registered later can still be found.
    if (it == by_type_.end()) return nullptr;
  }
  const TypeInfo* info = find(it->second);
  if (info) found_by_type_[t.name()] = info;
  return info;
}

// Names come out sorted, as the map keeps them, and include types not built yet.
std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (auto& [n, p] : types_) out.push_back(n);
  return out;
}

std::unique_ptr<Component> Registry::create(std::string_view name) {
  const TypeInfo* t = find(name);
  // An abstract type registers without a factory, so its fields can be inherited but asking for an
  // instance gives nullptr, as an unknown name does.
  if (!t || !t->factory) return nullptr;
  return t->factory();
}

}  // namespace engine
