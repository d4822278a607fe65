#pragma once
// The component registry: every component type registers its name, factory,
// execution order, fields and by-name callable methods. The content loader,
// UI listeners, delayed calls and host messages bind through it; nothing else
// reaches code by string.
//
// Registration is explicit: each module names its types in its
// register_<module>(Registry&) (engine/<module>/register.h, game/register.h),
// and every program calls those before it loads content. Nothing registers
// from a static initialiser, so a static or link-time-optimised build keeps
// every type.
//
//   class Blinker : public engine::Component {
//    public:
//     float Interval = 1.0f;                 // seconds
//     engine::Ref<engine::GameObject> Target;
//     void Toggle();
//     static void reflect(engine::TypeBuilder<Blinker>& t) {
//       t.field("Interval", &Blinker::Interval);
//       t.field("Target", &Blinker::Target);
//       t.method("Toggle", &Blinker::Toggle);
//     }
//   };
//
//   void register_mymodule(engine::Registry& registry) {   // the module's list
//     registry.add<Blinker>("Blinker");
//   }
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/content.h"
#include "engine/core/content_json.h"

namespace engine {

using json = nlohmann::json;
/// A value of content being read (content::JsonDocument): what field codecs read from.
using content::JsonValue;

/// A bad field value; the loader adds file, object path and field name.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A template (prefab) named in content.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

/// An asset named in content (an audio clip, a sprite, an animator controller,
/// a rig, a resource). Kind is a tag type with `static constexpr const char*
/// kind` naming the catalogue it lives in.
template <class Kind>
struct Asset {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const Asset&) const = default;
};

/// Colours are four floats 0..1, written in content as [r, g, b, a] or a name.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color from_name(std::string_view name, bool* ok = nullptr);
};

/// What a field reader needs from the loader.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Runs `f` once every object of the batch exists (links resolve there).
  virtual void defer(std::function<void()> f) = 0;
  /// The object at `path`: "/A/B" from the scene root, "A/B" from the root of
  /// the file being loaded (a scene or a template). nullptr when none.
  virtual GameObject* lookup(std::string_view path) = 0;
  /// Records a fault; loading continues so every fault is reported.
  virtual void fail(const std::string& message) = 0;
  virtual bool template_exists(std::string_view name) = 0;
  /// A template_ref field named `name` (the content check follows these to
  /// find templates that would spawn themselves).
  virtual void template_referenced(std::string_view /*name*/) {}
  virtual bool asset_exists(std::string_view kind, std::string_view name) = 0;
  /// A later read of the same field (an instance overriding its template)
  /// supersedes an earlier one's deferred link write: claim() marks the
  /// newest, current() tells a deferred write whether it is still the newest.
  virtual int claim(const void*) { return 0; }
  virtual bool current(const void*, int) { return true; }
};

std::string object_path(const GameObject& o);
/// The object at `path` as object_path writes it ("/Play/HUD/Canvas/Back"),
/// inactive ones included; nullptr when there is none. Of several roots or
/// children with one name the first in creation order that has the rest of
/// the path wins. Objects queued for destruction are skipped.
GameObject* find_object_at(const World& world, std::string_view path);

// --- field codecs -------------------------------------------------------------
// Each codec reads its value type from the content reader's document
// (JsonValue) and writes it as a nlohmann::json for the dump.
enum class FieldKind {
  number, integer, boolean, string, vector2, vector3, quaternion, color, enumeration,
  object_link, component_link, link_list, asset, template_ref, list
};

template <class T, class = void>
struct FieldCodec;

/// Numbers are finite: a value beyond the type's range is refused, never
/// turned into infinity.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldKind kind = FieldKind::number;
  static void read(T& v, const JsonValue& j, LoadContext&) {
    if (!j.is_number()) throw FieldError("expected a number");
    if (!content::finite_number(j, v))
      throw FieldError(std::string("the number is beyond the range of a ") +
                       (std::is_same_v<T, float> ? "float" : "double"));
  }
  static json write(const T& v) { return v; }
};

/// Whole numbers must fit the field's type (checked before any conversion);
/// 3.0 reads as 3.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldKind kind = FieldKind::integer;
  static void read(T& v, const JsonValue& j, LoadContext&) {
    if (!content::whole_number(j, v)) throw FieldError("expected a whole number " + content::whole_range<T>());
  }
  static json write(const T& v) { return v; }
};

template <>
struct FieldCodec<bool> {
  static constexpr FieldKind kind = FieldKind::boolean;
  static void read(bool& v, const JsonValue& j, LoadContext&) {
    if (!j.is_boolean()) throw FieldError("expected true or false");
    v = j.boolean();
  }
  static json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static constexpr FieldKind kind = FieldKind::string;
  static void read(std::string& v, const JsonValue& j, LoadContext&) {
    if (!j.is_string()) throw FieldError("expected a string");
    v.assign(j.string());
  }
  static json write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
  static constexpr FieldKind kind = FieldKind::vector2;
  static void read(Vector2& v, const JsonValue& j, LoadContext&);
  static json write(const Vector2& v) { return json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
  static constexpr FieldKind kind = FieldKind::vector3;
  static void read(Vector3& v, const JsonValue& j, LoadContext&);
  static json write(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
};
/// Rotations are written as Euler degrees [x, y, z].
template <>
struct FieldCodec<Quaternion> {
  static constexpr FieldKind kind = FieldKind::quaternion;
  static void read(Quaternion& v, const JsonValue& j, LoadContext&);
  static json write(const Quaternion& v);
};
template <>
struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::color;
  static void read(Color& v, const JsonValue& j, LoadContext&);
  static json write(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct FieldCodec<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::template_ref;
  static void read(TemplateRef& v, const JsonValue& j, LoadContext& ctx);
  static json write(const TemplateRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
};
template <class Kind>
struct FieldCodec<Asset<Kind>> {
  static constexpr FieldKind kind = FieldKind::asset;
  static void read(Asset<Kind>& v, const JsonValue& j, LoadContext& ctx) {
    if (j.is_null()) {
      v.name.clear();
      return;
    }
    if (!j.is_string()) throw FieldError(std::string("expected the name of a ") + Kind::kind);
    std::string name(j.string());
    if (!name.empty() && !ctx.asset_exists(Kind::kind, name))
      throw FieldError(std::string("no ") + Kind::kind + " named " + content::quoted(name));
    v.name = std::move(name);
  }
  static json write(const Asset<Kind>& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
};

namespace detail {
template <class U>
U* pick_target(GameObject& o) {
  if constexpr (std::is_same_v<U, GameObject>) return &o;
  else if constexpr (std::is_same_v<U, Transform>) return &o.transform();
  else return o.get_component<U>();
}
std::string describe_link_target(const std::type_info& t);
}  // namespace detail

/// Links are paths ("/HUD/Attack" from the scene root, "Body/Head" from the
/// file's root) or null. A link to a component picks that object's first
/// component of the field's type.
template <class U>
struct FieldCodec<Ref<U>> {
  static constexpr FieldKind kind =
      std::is_same_v<U, GameObject> || std::is_same_v<U, Transform> ? FieldKind::object_link
                                                                    : FieldKind::component_link;
  /// Checks a link's JSON: a path, or empty for none.
  static std::string path_of(const JsonValue& j) {
    if (j.is_null()) return {};
    if (!j.is_string()) throw FieldError("expected a link (an object path) or null");
    return std::string(j.string());
  }
  /// Points `target` at the object or component at `path` (deferred time).
  static void resolve(Ref<U>& target, const std::string& path, LoadContext& ctx) {
    if (path.empty()) {
      target.reset();
      return;
    }
    GameObject* o = ctx.lookup(path);
    if (!o) {
      ctx.fail("dangling link \"" + path + "\": no such object");
      return;
    }
    U* p = detail::pick_target<U>(*o);
    if (!p) {
      ctx.fail("dangling link \"" + path + "\": the object has no " + detail::describe_link_target(typeid(U)));
      return;
    }
    target = Ref<U>(p);
  }
  static void read(Ref<U>& v, const JsonValue& j, LoadContext& ctx) {
    std::string path = path_of(j);
    v.reset();
    int gen = ctx.claim(&v);
    Ref<U>* target = &v;
    ctx.defer([target, path, gen, &ctx] {
      if (ctx.current(target, gen)) resolve(*target, path, ctx);
    });
  }
  static json write(const Ref<U>& v) {
    U* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<U, GameObject>) return object_path(*p);
    else return object_path(p->game_object());
  }
};

template <class T>
struct IsRef : std::false_type {};
template <class U>
struct IsRef<Ref<U>> : std::true_type {};

template <class E>
struct FieldCodec<std::vector<E>> {
  static constexpr FieldKind kind = IsRef<E>::value ? FieldKind::link_list : FieldKind::list;
  static void read(std::vector<E>& v, const JsonValue& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError("expected a list");
    if constexpr (IsRef<E>::value) {
      // Links resolve in one deferred write through the vector itself, which
      // a later override may resize; element addresses are never kept.
      std::vector<std::string> paths;
      for (std::size_t i = 0; i < j.size(); ++i) {
        try {
          paths.push_back(FieldCodec<E>::path_of(j[i]));
        } catch (const FieldError& e) {
          throw FieldError("item " + std::to_string(i) + ": " + e.what());
        }
      }
      v.assign(paths.size(), E{});
      int gen = ctx.claim(&v);
      std::vector<E>* target = &v;
      ctx.defer([target, paths = std::move(paths), gen, &ctx] {
        if (!ctx.current(target, gen)) return;
        for (std::size_t i = 0; i < paths.size() && i < target->size(); ++i)
          FieldCodec<E>::resolve((*target)[i], paths[i], ctx);
      });
    } else {
      std::vector<E> out(j.size());
      for (std::size_t i = 0; i < j.size(); ++i) {
        try {
          FieldCodec<E>::read(out[i], j[i], ctx);
        } catch (const FieldError& e) {
          throw FieldError("item " + std::to_string(i) + ": " + e.what());
        }
      }
      v = std::move(out);
    }
  }
  static json write(const std::vector<E>& v) {
    json a = json::array();
    for (auto& e : v) a.push_back(FieldCodec<E>::write(e));
    return a;
  }
};

// --- type info ----------------------------------------------------------------
using MethodArg = std::variant<std::monostate, std::string, int, float, bool>;

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::function<void(Component&, const JsonValue&, LoadContext&)> read;
  std::function<json(const Component&)> write;
  /// Enumerations: the number of the value (the dump writes it beside the name).
  std::function<long long(const Component&)> enum_value;
};

/// A fault a type's own check finds in a component built from content: the
/// field (without the type's name) and what is wrong.
struct FieldFault {
  std::string field;
  std::string message;
};

struct MethodInfo {
  std::string name;
  /// Which argument the method takes (monostate: none).
  std::size_t arg_index = 0;
  std::function<void(Component&, const MethodArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int execution_order = 0;  // lower runs first in every phase
  std::function<std::unique_ptr<Component>()> factory;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  /// State the dump writes beside the fields (see TypeBuilder::dump), base types' first.
  std::vector<std::function<void(const Component&, json&)>> dumpers;
  /// Checks of a whole component once content has set its fields (fields
  /// that must agree with each other, sizes over a bound); the loader refuses
  /// a batch with such faults like any other.
  std::function<void(const Component&, std::vector<FieldFault>&)> check;
  // Which per-frame callbacks the type overrides (the frame loop skips the rest).
  bool has_fixed_update = true, has_update = true, has_late_update = true, has_on_gui = true;
  // Which contact callbacks it overrides, bit i for the i-th of on_trigger_enter,
  // _stay, _exit, on_collision_enter, _stay, _exit (contact delivery skips the rest).
  std::uint8_t contact_callbacks = 0x3f;

  const FieldInfo* field(std::string_view n) const;
  const MethodInfo* method(std::string_view n) const;
};

class Registry {
 public:
  static Registry& instance();
  /// Registers component type T under its content name. The TypeInfo is
  /// built on first lookup, so bases can be registered in any order.
  /// Registering the same type under the same name again does nothing (a
  /// TypeInfo already handed out stays valid); another type under a taken
  /// name throws std::logic_error.
  template <class T>
  void add(std::string name);
  /// The same with a hand-written builder, for a stand-in type whose C++
  /// type is not the point (tests). A name already taken is left as it is.
  void add(std::string name, std::function<void(TypeInfo&)> build);
  const TypeInfo* find(std::string_view name);
  const TypeInfo* find(std::type_index t);
  std::vector<std::string> names() const;
  std::unique_ptr<Component> create(std::string_view name);

 private:
  void add(std::string name, std::type_index type, std::function<void(TypeInfo&)> build);
  struct Pending {
    std::type_index type = typeid(void);  // void: a hand-written builder
    std::function<void(TypeInfo&)> build;
    std::unique_ptr<TypeInfo> info;
    bool building = false;
  };
  std::map<std::string, Pending, std::less<>> types_;
  std::map<std::type_index, std::string> by_type_;
  // What find(std::type_index) answered, by the address of the type's name
  // (every component attached asks): no name comparisons. Emptied whenever
  // by_type_ changes.
  std::unordered_map<const char*, const TypeInfo*> found_by_type_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Copies the fields and methods of a registered base type.
  template <class Base>
  TypeBuilder& inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo* b = Registry::instance().find(std::type_index(typeid(Base)));
    if (b) {
      for (auto& f : b->fields) info_.fields.push_back(f);
      for (auto& m : b->methods) info_.methods.push_back(m);
      for (auto& d : b->dumpers) info_.dumpers.push_back(d);
      info_.execution_order = b->execution_order;
      info_.check = b->check;
    }
    return *this;
  }

  /// Adds state that is not a registered field to the scene dump: `write`
  /// sets keys of the component's "runtime" object (e.g. an animator's
  /// current state). It must not change the component.
  TypeBuilder& dump(std::function<void(const T&, json&)> write) {
    info_.dumpers.push_back(
        [write = std::move(write)](const Component& c, json& out) { write(static_cast<const T&>(c), out); });
    return *this;
  }

  TypeBuilder& order(int execution_order) {
    info_.execution_order = execution_order;
    return *this;
  }

  template <class M>
  TypeBuilder& field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::kind;
    f.read = [member](Component& c, const JsonValue& j, LoadContext& ctx) {
      FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
    };
    f.write = [member](const Component& c) { return FieldCodec<M>::write(static_cast<const T&>(c).*member); };
    replace_or_add(std::move(f));
    return *this;
  }

  /// A field whose storage is not a member of the component but a part it
  /// owns (a body, a settings block), reached through `at` on each read and
  /// write. When `at` answers nullptr (the part has no such slot) content
  /// values are read into nothing, checked as usual, and the field writes as
  /// its type's default. Values only: a link resolves after the whole batch
  /// is built, into storage that must outlive the read.
  template <class M>
  TypeBuilder& field_at(std::string name, std::function<M*(T&)> at) {
    static_assert(FieldCodec<M>::kind != FieldKind::object_link && FieldCodec<M>::kind != FieldKind::component_link &&
                      FieldCodec<M>::kind != FieldKind::link_list,
                  "field_at takes values, not links");
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldCodec<M>::kind;
    f.read = [at](Component& c, const JsonValue& j, LoadContext& ctx) {
      if (M* slot = at(static_cast<T&>(c))) {
        FieldCodec<M>::read(*slot, j, ctx);
      } else {
        M discarded{};
        FieldCodec<M>::read(discarded, j, ctx);
      }
    };
    // Writing reads the slot only; the accessor takes the component as it is handed to it.
    f.write = [at](const Component& c) {
      const M* slot = at(const_cast<T&>(static_cast<const T&>(c)));
      return FieldCodec<M>::write(slot ? *slot : M{});
    };
    replace_or_add(std::move(f));
    return *this;
  }

  /// An enum field written in content by name (or by its number); only the
  /// values of the table are accepted.
  template <class E>
    requires std::is_enum_v<E>
  TypeBuilder& field(std::string name, E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, E>> table;
    for (auto& p : names) table.emplace_back(p.first, p.second);
    return enum_field(std::move(name), member, std::move(table));
  }
  /// An enum field whose names are listed by value: names[i] names the value i.
  template <class E, std::size_t N>
    requires std::is_enum_v<E>
  TypeBuilder& field(std::string name, E T::*member, const std::array<std::string_view, N>& names_by_value) {
    std::vector<std::pair<std::string, E>> table;
    for (std::size_t i = 0; i < N; ++i) table.emplace_back(std::string(names_by_value[i]), static_cast<E>(i));
    return enum_field(std::move(name), member, std::move(table));
  }

 private:
  template <class E>
  TypeBuilder& enum_field(std::string name, E T::*member, std::vector<std::pair<std::string, E>> table) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldKind::enumeration;
    f.read = [member, table](Component& c, const JsonValue& j, LoadContext&) {
      E& dst = static_cast<T&>(c).*member;
      auto known = [&] {
        std::string k;
        for (auto& [n, v] : table) k += (k.empty() ? "" : ", ") + n;
        return k;
      };
      if (j.is_string()) {
        const std::string_view name = j.string();
        for (auto& [n, v] : table)
          if (n == name) {
            dst = v;
            return;
          }
        throw FieldError("unknown value " + content::quoted(name) + " (known: " + known() + ")");
      }
      if (long long number = 0; content::whole_number(j, number)) {
        for (auto& [n, v] : table)
          if (static_cast<long long>(v) == number) {
            dst = v;
            return;
          }
        throw FieldError("no value numbered " + std::to_string(number) + " (known: " + known() + ")");
      }
      throw FieldError("expected a name or a number");
    };
    f.write = [member, table](const Component& c) -> json {
      E v = static_cast<const T&>(c).*member;
      for (auto& [n, e] : table)
        if (e == v) return n;
      return static_cast<int>(v);
    };
    f.enum_value = [member](const Component& c) {
      return static_cast<long long>(static_cast<std::underlying_type_t<E>>(static_cast<const T&>(c).*member));
    };
    replace_or_add(std::move(f));
    return *this;
  }

 public:
  /// The type's own check of a component built from content (see TypeInfo::check).
  TypeBuilder& check(std::function<void(const T&, std::vector<FieldFault>&)> f) {
    info_.check = [f = std::move(f)](const Component& c, std::vector<FieldFault>& out) {
      f(static_cast<const T&>(c), out);
    };
    return *this;
  }

  /// A method content may call by name: void(), or void(one of string, int, float, bool).
  TypeBuilder& method(std::string name, void (T::*fn)()) {
    add_method(std::move(name), 0, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); });
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)(std::string)) {
    add_method(std::move(name), 1, [fn](Component& c, const MethodArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string());
    });
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)(const std::string&)) {
    add_method(std::move(name), 1, [fn](Component& c, const MethodArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : std::string());
    });
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)(int)) {
    add_method(std::move(name), 2, [fn](Component& c, const MethodArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    });
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)(float)) {
    add_method(std::move(name), 3, [fn](Component& c, const MethodArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
    return *this;
  }
  TypeBuilder& method(std::string name, void (T::*fn)(bool)) {
    add_method(std::move(name), 4, [fn](Component& c, const MethodArg& a) {
      (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(a) ? std::get<bool>(a) : false);
    });
    return *this;
  }

 private:
  void replace_or_add(FieldInfo f) {
    for (auto& e : info_.fields)
      if (e.name == f.name) {
        e = std::move(f);
        return;
      }
    info_.fields.push_back(std::move(f));
  }
  void add_method(std::string name, std::size_t arg, std::function<void(Component&, const MethodArg&)> call) {
    for (auto& m : info_.methods)
      if (m.name == name) {
        m.arg_index = arg;
        m.call = std::move(call);
        return;
      }
    info_.methods.push_back({std::move(name), arg, std::move(call)});
  }
  TypeInfo& info_;
};

namespace detail {
template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) { T::reflect(b); };

template <class T>
void build_type_info(TypeInfo& info) {
  info.type = std::type_index(typeid(T));
  if constexpr (!std::is_abstract_v<T>) {
    info.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  }
  info.has_fixed_update = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
  info.has_update = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  info.has_late_update = !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
  info.has_on_gui = !std::is_same_v<decltype(&T::on_gui), void (Component::*)(GuiFrame&)>;
  using OnTrigger = void (Component::*)(Collider&);
  using OnCollision = void (Component::*)(const Collision&);
  const bool contact[] = {!std::is_same_v<decltype(&T::on_trigger_enter), OnTrigger>,
                          !std::is_same_v<decltype(&T::on_trigger_stay), OnTrigger>,
                          !std::is_same_v<decltype(&T::on_trigger_exit), OnTrigger>,
                          !std::is_same_v<decltype(&T::on_collision_enter), OnCollision>,
                          !std::is_same_v<decltype(&T::on_collision_stay), OnCollision>,
                          !std::is_same_v<decltype(&T::on_collision_exit), OnCollision>};
  info.contact_callbacks = 0;
  for (int i = 0; i < 6; ++i) info.contact_callbacks |= static_cast<std::uint8_t>(contact[i] << i);
  if constexpr (Reflectable<T>) {
    TypeBuilder<T> b(info);
    T::reflect(b);
  }
}

}  // namespace detail

template <class T>
void Registry::add(std::string name) {
  static_assert(std::is_base_of_v<Component, T>);
  add(std::move(name), std::type_index(typeid(T)), [](TypeInfo& info) { detail::build_type_info<T>(info); });
}

}  // namespace engine
