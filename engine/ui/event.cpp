/*
 * Reads, checks, calls and writes the content listeners of UI events. read_listeners turns a JSON
 * list into PersistentListener entries, runs check_listener on each and defers the lookup of its
 * target object; listeners added from code pass the same check. When the event fires,
 * call_persistent finds the component and method again by name and makes the call. The kind of an
 * argument is its MethodArg index, and method, fixed argument and event value are compared by that
 * number.
 */
#include "engine/ui/event.h"

#include <array>

#include "engine/core/content.h"

namespace engine::detail {

namespace {

// Indexed by MethodArg::index(), so the order must match the variant's alternatives: 0 none, 1
// string, 2 int, 3 float, 4 bool.
constexpr std::array<const char*, 5> kArgNames = {"nothing", "a string", "an int", "a float", "a bool"};

/// The argument of a content listener, coerced to what the method takes.
MethodArg read_argument(const JsonValue& j, std::size_t want) {
  switch (want) {
    case 1:
      if (j.is_string()) return std::string(j.string());
      break;
    case 2: {
      // A whole number (written with or without a fraction of zero) that
      // fits an int; a wider one is refused, never wrapped.
      int v = 0;
      if (content::whole_number(j, v)) return v;
      break;
    }
    case 3: {
      float v = 0;  // past float's range it would become infinite
      if (content::finite_number(j, v)) return v;
      break;
    }
    case 4:
      if (j.is_boolean()) return j.boolean();
      break;
    default:
      break;
  }
  // Reached on a kind mismatch, and with want 0 when an argument is given to a method that takes
  // none ("the method takes nothing").
  throw FieldError(std::string("\"argument\": the method takes ") + kArgNames[want]);
}

json write_argument(const MethodArg& a) {
  switch (a.index()) {
    case 1: return std::get<std::string>(a);
    case 2: return std::get<int>(a);
    case 3: return std::get<float>(a);
    case 4: return std::get<bool>(a);
    default: return nullptr;
  }
}

}  // namespace

std::string check_listener(const PersistentListener& l, std::size_t value_index) {
  const TypeInfo* type = Registry::instance().find(l.component);
  if (!type) return "no component type " + content::quoted(l.component);
  const MethodInfo* m = type->method(l.method);
  if (!m) {
    std::string known;
    for (auto& mi : type->methods) known += (known.empty() ? "" : ", ") + mi.name;
    return l.component + " has no callable method " + content::quoted(l.method) + " (callable: " +
           (known.empty() ? std::string("none") : known) + ")";
  }
  // A fixed argument left unset (index 0) passes whatever the method takes.
  if (l.dynamic) {
    if (value_index == 0) return "\"dynamic\": this event carries no value";
    // Kinds must be equal, with no conversion: a slider's float (3) for an int method (2) gives
    // "takes an int, the event passes a float".
    if (m->arg_index != value_index)
      return l.method + " takes " + kArgNames[m->arg_index] + ", the event passes " + kArgNames[value_index];
  } else if (l.argument.index() != 0 && l.argument.index() != m->arg_index) {
    return l.method + " takes " + kArgNames[m->arg_index] + ", the listener gives " + kArgNames[l.argument.index()];
  }
  return {};
}

void call_persistent(const PersistentListener& l, const MethodArg& value) {
  // Object, component and method are resolved on each call, since the target can disappear after
  // the listener was checked.
  GameObject* o = l.target.get();
  if (!o) throw MissingReferenceError("the listener's target " + content::quoted(l.target_path) + " is gone");
  Component* c = o->get_component(l.component);
  if (!c) throw MissingReferenceError("the listener's target " + content::quoted(l.target_path) + " has no " +
                                       content::clip(l.component));
  const MethodInfo* m = c->type_info() ? c->type_info()->method(l.method) : nullptr;
  if (!m) throw MissingReferenceError(l.component + " has no callable method \"" + l.method + "\"");
  m->call(*c, l.dynamic ? value : l.argument);
}

void read_listeners(std::vector<PersistentListener>& out, const JsonValue& j, LoadContext& ctx,
                    std::size_t value_index) {
  if (!j.is_array()) throw FieldError("expected a list of listeners");
  // Clearing before the resize makes every entry start from defaults; a reused one would keep its
  // old argument or dynamic flag when the JSON omits those keys.
  out.clear();
  out.resize(j.size());  // sized first: deferred link writes point into it
  for (std::size_t i = 0; i < j.size(); ++i) {
    const JsonValue e = j[i];
    PersistentListener& l = out[i];
    const std::string where = "listener " + std::to_string(i) + ": ";
    if (!e.is_object()) throw FieldError(where + "expected {\"target\", \"component\", \"method\"}");
    for (std::size_t k = 0; k < e.size(); ++k) {
      const std::string_view key = e.key(k);
      if (key != "target" && key != "component" && key != "method" && key != "argument" && key != "dynamic" &&
          key != "comment")
        throw FieldError(where + "unknown key " + content::quoted(key));
    }
    for (const char* k : {"target", "component", "method"})
      if (const JsonValue v = e.find(k); !v.is_string() || v.string().empty())
        throw FieldError(where + "\"" + k + "\" must be a non-empty string");
    l.target_path = e.find("target").string();
    l.component = e.find("component").string();
    l.method = e.find("method").string();
    if (const JsonValue dynamic = e.find("dynamic")) {
      if (!dynamic.is_boolean()) throw FieldError(where + "\"dynamic\" must be true or false");
      l.dynamic = dynamic.boolean();
    }
    const JsonValue argument = e.find("argument");
    if (l.dynamic && argument) throw FieldError(where + "a dynamic listener takes no \"argument\"");
    // A missing argument calls the method with its type's default (empty, 0, false).
    if (argument)
      if (const TypeInfo* type = Registry::instance().find(l.component))
        if (const MethodInfo* m = type->method(l.method)) {
          try {
            l.argument = read_argument(argument, m->arg_index);
          } catch (const FieldError& err) {
            throw FieldError(where + err.what());
          }
        }
    // An unknown component or method skipped the argument conversion above, leaving the argument
    // unset, and is reported here.
    std::string why = check_listener(l, value_index);
    if (!why.empty()) throw FieldError(where + why);
    PersistentListener* target = &l;
    // Until this runs the listener has only its path, and the vector must not reallocate or drop
    // entries, because the lambda holds a pointer to one.
    ctx.defer([target, &ctx] {
      GameObject* o = ctx.lookup(target->target_path);
      if (!o) {
        ctx.fail("dangling listener target " + content::quoted(target->target_path) + ": no such object");
        return;
      }
      if (!o->get_component(target->component)) {
        ctx.fail("listener target " + content::quoted(target->target_path) + " has no " + content::clip(target->component));
        return;
      }
      target->target = Ref<GameObject>(o);
    });
  }
}

json write_listeners(const std::vector<PersistentListener>& listeners) {
  json a = json::array();
  for (const PersistentListener& l : listeners) {
    json e;
    GameObject* o = l.target.get();
    // A live target is written by its current path, so a renamed or moved object stays linked;
    // otherwise the path as read is kept.
    e["target"] = o ? object_path(*o) : l.target_path;
    e["component"] = l.component;
    e["method"] = l.method;
    // At most one of the two keys is written, because read_listeners rejects an argument on a
    // dynamic listener.
    if (l.dynamic) e["dynamic"] = true;
    else if (l.argument.index() != 0) e["argument"] = write_argument(l.argument);
    a.push_back(std::move(e));
  }
  return a;
}

}  // namespace engine::detail
