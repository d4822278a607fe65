/*
 * Turns live objects into JSON and into a hash. dump_object is the common base: dump_world lists
 * its result for the whole world, and state_hash feeds the same JSON through StateHasher, so a key
 * added to the dump also changes the hash. FrameTrace builds a smaller record of its own for
 * selected objects and shares with the dump just the types' dump hooks, which animator_of runs
 * again and trims.
 */
#include "engine/scene/dump.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "engine/core/text.h"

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
    // A component without type info is still listed, with its enabled flag but no "fields" object.
    cj["type"] = c->type_info() ? c->type_info()->name : std::string("(unregistered)");
    cj["enabled"] = c->enabled();
    if (const TypeInfo* t = c->type_info()) {
      json fields = json::object();
      json enums = json::object();
      for (auto& f : t->fields) {
        // A field whose writer throws is dumped as null and the loop goes on. If enum_value is
        // what throws, the value already stored is replaced by null as well.
        try {
          fields[f.name] = f.write(*c);
          if (f.enum_value) enums[f.name] = f.enum_value(*c);
        } catch (const std::exception&) {
          fields[f.name] = nullptr;
        }
      }
      cj["fields"] = std::move(fields);
      if (!enums.empty()) cj["enum_values"] = std::move(enums);
      // The hooks of a type share this one object, so two hooks that write the same key overwrite
      // each other.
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

namespace {

/// FNV-1a, 64 bits, over bytes fed in a fixed order.
class StateHasher {
 public:
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The xor comes before the multiplication, which is what makes this the 1a variant. The
    // product wraps modulo 2^64.
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ULL;
  }
  void u8(std::uint8_t v) { bytes(&v, 1); }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));  // little-endian on every machine
  }
  // The 32 bits are widened, so a float feeds eight bytes. Hashing bits keeps 0.0 and -0.0 apart,
  // although they compare equal.
  void f32(float v) { u64(std::bit_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void text(std::string_view s) {
    // The length goes first so that neighbouring strings cannot run together: "ab","c" and
    // "a","bc" hash differently.
    u64(s.size());
    bytes(s.data(), s.size());
  }
  /// Each value with a tag of its type, so [1] and "1" and 1.0 all differ.
  void value(const json& j) {
    u8(static_cast<std::uint8_t>(j.type()));
    switch (j.type()) {
      case json::value_t::object:
        u64(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) {  // std::map: keys in sorted order
          text(it.key());
          value(it.value());
        }
        break;
      case json::value_t::array:
        // Without the count, [[1],2] and [[1,2]] would feed the same run of tags and numbers.
        u64(j.size());
        for (const json& item : j) value(item);
        break;
      case json::value_t::string: text(j.get_ref<const std::string&>()); break;
      case json::value_t::boolean: u8(j.get<bool>() ? 1 : 0); break;
      // The cast turns -1 into the largest 64-bit value; the type tag fed before it keeps it apart
      // from that unsigned number.
      case json::value_t::number_integer: u64(static_cast<std::uint64_t>(j.get<std::int64_t>())); break;
      case json::value_t::number_unsigned: u64(j.get<std::uint64_t>()); break;
      case json::value_t::number_float: f64(j.get<double>()); break;
      default: break;  // null, discarded, binary: the tag alone
    }
  }
  std::uint64_t hash() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t state_hash(World& world) {
  StateHasher h;
  for (GameObject* o : world.all_objects()) {
    json j = dump_object(*o);
    // The pose goes in as its exact bits instead of the dump's derived numbers.
    j.erase("position");
    j.erase("rotation");
    h.value(j);
    const Transform& t = o->transform();
    // The dump has no scale, so without this a change of local scale would not show in the hash.
    const Vector3 p = t.position(), s = t.local_scale();
    const Quaternion q = t.rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}) h.f32(v);
  }
  // The hash takes fixed_time, not the `time` that dump_world writes.
  h.u64(world.time().frame_count);
  h.f64(world.time().fixed_time);
  return h.hash();
}

// --- the per-frame trace -----------------------------------------------------------------

namespace {

constexpr std::string_view kTagPrefix = "tag:";

/// The runtime state of the object's animator, trimmed for a trace line; null without one.
json animator_of(const GameObject& o) {
  // The first component whose type is named "Animator" decides the result; later ones are not
  // looked at.
  for (auto& c : o.components()) {
    const TypeInfo* t = c->type_info();
    if (!t || t->name != "Animator") continue;
    json state = json::object();
    for (auto& d : t->dumpers) {
      try {
        d(*c, state);
      } catch (const std::exception&) {
      }
    }
    json out = json::object();
    // Copied key by key, so anything else the hooks write stays out of the line, and a key they
    // did not write is left out.
    for (const char* key : {"state", "normalized_time", "next_state", "transition"})
      if (state.contains(key)) out[key] = state[key];
    if (state.contains("parameters") && state["parameters"].is_object()) {
      json params = json::object();
      std::size_t n = 0;
      for (auto it = state["parameters"].begin(); it != state["parameters"].end(); ++it, ++n) {
        // With 40 parameters, 0 to 31 are written and the loop stops at n == 32 with
        // "more_parameters" set to 8.
        if (n == FrameTrace::kMaxParameters) {
          out["more_parameters"] = state["parameters"].size() - n;
          break;
        }
        params[it.key()] = it.value();
      }
      out["parameters"] = std::move(params);
    }
    return out;
  }
  return nullptr;
}

json trace_object(const GameObject& o) {
  json j;
  j["id"] = o.sequence();
  // A clipped path may no longer find the object; the id still identifies it.
  j["path"] = text::clip(object_path(o), FrameTrace::kMaxPath);
  j["active"] = o.active_in_hierarchy();
  Vector3 p = o.transform().position();
  j["position"] = json::array({p.x, p.y, p.z});
  // fmod keeps the sign of its first argument, so -450 gives -90 and becomes 270, while 450 gives
  // 90 directly.
  float yaw = std::fmod(o.transform().euler_angles().y, 360.0f);
  j["heading"] = yaw < 0 ? yaw + 360.0f : yaw;
  json anim = animator_of(o);
  if (!anim.is_null()) j["animator"] = std::move(anim);
  return j;
}

}  // namespace

// Tests the form alone, not whether the object or tag exists. "/" by itself is refused by the
// length test, as it names no object.
std::string FrameTrace::check_selector(std::string_view selector) {
  if (selector.starts_with(kTagPrefix)) {
    if (selector.size() == kTagPrefix.size()) return "\"tag:\" needs a tag after it";
    return {};
  }
  if (selector.size() < 2 || selector.front() != '/')
    return "expected an object path from the scene root (\"/Play/Dinosaurs/Rex\") or \"tag:NAME\"";
  return {};
}

// Refused selectors are dropped without a message, so a caller that wants to report them has to
// call check_selector first.
FrameTrace::FrameTrace(std::vector<std::string> selectors) {
  for (auto& s : selectors)
    if (check_selector(s).empty()) selectors_.push_back(std::move(s));
}

json FrameTrace::line(const World& world) const {
  std::vector<const GameObject*> chosen;
  std::set<std::uint64_t> seen;  // each object once, however many selectors pick it
  std::size_t more = 0;
  auto take = [&](const GameObject* o) {
    // The object is marked as seen before the limit is tested, so one that is left out counts once
    // in `more` even if several selectors pick it. Null comes from a path that matches nothing in
    // this frame.
    if (!o || !seen.insert(o->sequence()).second) return;
    if (chosen.size() < kMaxObjects) chosen.push_back(o);
    else ++more;
  };
  for (const std::string& s : selectors_) {
    if (s.starts_with(kTagPrefix)) {
      for (const GameObject* o : world.find_all_with_tag(std::string_view(s).substr(kTagPrefix.size()))) take(o);
    } else {
      take(find_object_at(world, s));
    }
  }
  json objects = json::array();
  for (const GameObject* o : chosen) objects.push_back(trace_object(*o));
  json out;
  out["frame"] = world.time().frame_count;
  out["time"] = world.time().time;
  out["objects"] = std::move(objects);
  if (more) out["more"] = more;
  return out;
}

}  // namespace engine
