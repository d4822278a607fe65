#include "engine/scene/dump.h"

namespace engine {

json dump_object(const GameObject& o) {
  json j;
  j["id"] = o.sequence();
  j["path"] = object_path(o);
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = o.layer();
  j["active_self"] = o.active_self();
  j["active"] = o.active_in_hierarchy();
  Vector3 p = o.transform().position();
  j["position"] = json::array({p.x, p.y, p.z});
  Vector3 e = o.transform().euler_angles();
  j["rotation"] = json::array({e.x, e.y, e.z});
  json comps = json::array();
  for (auto& c : o.components()) {
    json cj;
    cj["type"] = c->type_info() ? c->type_info()->name : std::string("(unregistered)");
    cj["enabled"] = c->enabled();
    if (const TypeInfo* t = c->type_info()) {
      json fields = json::object();
      json enums = json::object();
      for (auto& f : t->fields) {
        try {
          fields[f.name] = f.write(*c);
          if (f.enum_value) enums[f.name] = f.enum_value(*c);
        } catch (const std::exception&) {
          fields[f.name] = nullptr;
        }
      }
      cj["fields"] = std::move(fields);
      if (!enums.empty()) cj["enum_values"] = std::move(enums);
      json runtime = json::object();
      for (auto& d : t->dumpers) {
        try {
          d(*c, runtime);
        } catch (const std::exception&) {
          // A hook that cannot answer leaves out what it did not write.
        }
      }
      if (!runtime.empty()) cj["runtime"] = std::move(runtime);
    }
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  return j;
}

json dump_world(World& world) {
  json objects = json::array();
  for (GameObject* o : world.all_objects()) objects.push_back(dump_object(*o));
  json out;
  out["frame"] = world.time().frame_count;
  out["time"] = world.time().time;
  out["objects"] = std::move(objects);
  return out;
}

GameObject* find_object_at(const World& world, std::string_view path) {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  if (first.empty()) return nullptr;
  for (GameObject* r : world.root_objects()) {
    if (r->destroying() || r->name() != first) continue;
    Transform* t = rest.empty() ? &r->transform() : r->transform().find(rest);
    if (t && !t->game_object().destroying()) return &t->game_object();
  }
  return nullptr;
}

}  // namespace engine
