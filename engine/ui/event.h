#pragma once
// Events of UI controls (a button's click, a toggle's or slider's value
// change). Each event has two kinds of listeners:
//   - content listeners, written in the scene: a by-name callable method of
//     a registered component on a linked object, with an optional fixed
//     argument or the event's own value; called first, in content order;
//   - run-time listeners added by code (add_listener), called next in the
//     order they were added, each removable by its token.
// Every call runs under World::guarded for the control that owns the event,
// so a broken listener costs that one call and the rest still run.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {

/// A listener written in content:
///   {"target": "/Canvas/Controller", "component": "SceneController",
///    "method": "Attack"}
/// with "argument": <string|int|float|bool> for a method that takes one, or
/// "dynamic": true to pass the event's value (a toggle's bool, a slider's float).
struct PersistentListener {
  Ref<GameObject> target;
  std::string target_path;  // as written, for messages
  std::string component;    // registered type name of a component on the target
  std::string method;       // a by-name callable method of that type
  MethodArg argument;       // the fixed argument; monostate when the method takes none
  bool dynamic = false;     // pass the event's value instead of `argument`
};

/// Identifies a run-time listener; 0 is never handed out.
using ListenerToken = std::uint64_t;

/// Which MethodArg alternative an event's value travels as (0: no value).
template <class... A>
inline constexpr std::size_t event_arg_index = 0;
template <>
inline constexpr std::size_t event_arg_index<bool> = 4;
template <>
inline constexpr std::size_t event_arg_index<float> = 3;

namespace detail {
/// Checks a listener against the registry; "" when it can be called, else why not.
/// `value_index` is the event's event_arg_index.
std::string check_listener(const PersistentListener& l, std::size_t value_index);
/// Calls one content listener; throws MissingReferenceError when its target
/// object or component is gone.
void call_persistent(const PersistentListener& l, const MethodArg& value);
void read_listeners(std::vector<PersistentListener>& out, const JsonValue& j, LoadContext& ctx,
                    std::size_t value_index);
json write_listeners(const std::vector<PersistentListener>& listeners);
}  // namespace detail

template <class... A>
class UIEvent {
  static_assert(sizeof...(A) <= 1, "a UI event carries at most one value");

 public:
  /// `callback` names the event in the log when a listener fails ("on_click").
  explicit UIEvent(const char* callback) : callback_(callback) {}

  /// Adds a run-time listener; keep the token to remove it again.
  ListenerToken add_listener(std::function<void(A...)> f) {
    ListenerToken t = next_token_++;
    runtime_.emplace_back(t, std::move(f));
    return t;
  }
  /// False when the token is not (or no longer) listening.
  bool remove_listener(ListenerToken token) {
    for (auto it = runtime_.begin(); it != runtime_.end(); ++it)
      if (it->first == token) {
        runtime_.erase(it);
        return true;
      }
    return false;
  }
  /// Removes every run-time listener; the content listeners stay.
  void remove_all_listeners() { runtime_.clear(); }
  std::size_t listener_count() const { return runtime_.size(); }

  const std::vector<PersistentListener>& persistent() const { return persistent_; }
  std::vector<PersistentListener>& persistent() { return persistent_; }
  /// Adds a content-style listener from code; false (logged) when the type,
  /// method or argument does not fit.
  bool add_persistent_listener(GameObject& target, std::string component, std::string method,
                               MethodArg argument = {}, bool dynamic = false);

  /// Calls the content listeners in order, then the run-time ones. A
  /// listener removed by an earlier one in the same call is skipped; one
  /// added meanwhile first hears the next call.
  void invoke(Component& owner, A... args) {
    MethodArg value;
    if constexpr (sizeof...(A) == 1) value = MethodArg(args...);
    World& w = owner.world();
    const std::vector<PersistentListener> content = persistent_;
    for (const PersistentListener& l : content)
      w.guarded(owner, callback_, [&] { detail::call_persistent(l, value); });
    const auto runtime = runtime_;
    for (const auto& entry : runtime) {
      if (!listening(entry.first)) continue;
      const auto& f = entry.second;  // not a structured binding: clang 14 cannot capture one
      w.guarded(owner, callback_, [&] { f(args...); });
    }
  }

 private:
  bool listening(ListenerToken t) const {
    for (auto& e : runtime_)
      if (e.first == t) return true;
    return false;
  }
  const char* callback_;
  std::vector<PersistentListener> persistent_;
  std::vector<std::pair<ListenerToken, std::function<void(A...)>>> runtime_;
  ListenerToken next_token_ = 1;
};

template <class... A>
bool UIEvent<A...>::add_persistent_listener(GameObject& target, std::string component, std::string method,
                                            MethodArg argument, bool dynamic) {
  PersistentListener l{Ref<GameObject>(target), object_path(target), std::move(component), std::move(method),
                       std::move(argument), dynamic};
  std::string why = detail::check_listener(l, event_arg_index<A...>);
  if (!why.empty()) {
    log::warning("listener on \"", l.target_path, "\" refused: ", why);
    return false;
  }
  persistent_.push_back(std::move(l));
  return true;
}

/// An event field reads and writes its content listeners as a list.
template <class... A>
struct FieldCodec<UIEvent<A...>> {
  static constexpr FieldKind kind = FieldKind::list;
  static void read(UIEvent<A...>& e, const JsonValue& j, LoadContext& ctx) {
    detail::read_listeners(e.persistent(), j, ctx, event_arg_index<A...>);
  }
  static json write(const UIEvent<A...>& e) { return detail::write_listeners(e.persistent()); }
};

}  // namespace engine
