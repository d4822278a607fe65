/*
 * Passes calls from the game to the host application and routes the host's answers back to scene
 * components. call_with turns an exception from the host into false plus last_error_, then moves
 * whatever the host has sent into queue_. Once a frame deliver() collects further answers, empties
 * the queue and hands each message to deliver_one, which checks it against a process-wide set of
 * receivers before it searches the world. A pair must therefore be registered before its messages
 * are delivered.
 */
#include "engine/platform/host_bridge.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/core/registry.h"

namespace engine {

namespace {

using ReceiverSet = std::set<std::pair<std::string, std::string>, std::less<>>;
// Built on first use, so a registration made during another file's static initialisation finds a
// live set.
ReceiverSet& receivers() {
  static ReceiverSet r;
  return r;
}

// The set is ordered by type name first, so a method alone cannot be looked up and the set is
// scanned. This lets deliver_one refuse an unknown method without walking the world's objects.
bool method_has_receivers(std::string_view method) {
  return std::any_of(receivers().begin(), receivers().end(), [&](auto& r) { return r.second == method; });
}

std::string describe_call(std::string_view method, std::span<const std::string> args) {
  std::string s(method);
  s += '(';
  for (std::size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i];
  return s + ')';
}

// Answers come from outside the game: their sizes are bounded before anything
// looks them up, and the log shows only the start of each string.
constexpr std::size_t kMaxObjectBytes = content::kMaxNameBytes;
constexpr std::size_t kMaxMethodBytes = 128;
constexpr std::size_t kMaxValueBytes = 64 * 1024;
constexpr std::size_t kMaxMessagesPerTake = 1024;

std::string describe(const HostMessage& m) {
  return content::clip(m.object) + "." + content::clip(m.method) + "(" + content::quoted(m.value) + ")";
}

void drop(const HostMessage& m, std::string_view why) { log::warning("host message dropped (", why, "): ", describe(m)); }

/// Why a message cannot be delivered as it stands; "" when it can.
std::string malformed(const HostMessage& m) {
  if (m.object.empty() || m.object.size() > kMaxObjectBytes)
    return "the object name is empty or over " + std::to_string(kMaxObjectBytes) + " bytes";
  if (m.method.empty() || m.method.size() > kMaxMethodBytes)
    return "the method name is empty or over " + std::to_string(kMaxMethodBytes) + " bytes";
  // The limit is inclusive: a value of 65536 bytes passes, one of 65537 is refused.
  if (m.value.size() > kMaxValueBytes)
    return "the value is " + std::to_string(m.value.size()) + " bytes, over " + std::to_string(kMaxValueBytes);
  return {};
}

}  // namespace

// --- hosts -----------------------------------------------------------------------

void NoHost::call(std::string_view method, std::span<const std::string>) {
  throw std::runtime_error("no host application to run " + std::string(method));
}

void LoggingHost::call(std::string_view method, std::span<const std::string> args) {
  log::info("host call: ", describe_call(method, args));
}

void ScriptedHost::call(std::string_view method, std::span<const std::string> args) {
  // Recorded before the failure test, so calls() and count() include calls that throw. A failing
  // call leaves before the loop below and sends no answer.
  calls_.push_back({std::string(method), std::vector<std::string>(args.begin(), args.end())});
  if (fail_all_ || std::find(failing_.begin(), failing_.end(), method) != failing_.end())
    throw std::runtime_error("the host has no method " + std::string(method));
  // There is no break: a method given two answers sends both, in the order they were added.
  for (auto& [m, reply] : answers_)
    if (m == method) outbox_.push_back(reply);
}

std::vector<HostMessage> ScriptedHost::take_messages() { return std::exchange(outbox_, {}); }

int ScriptedHost::count(std::string_view method) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

// --- the bridge -------------------------------------------------------------------

HostBridge::HostBridge(World& world) : world_(world), host_(std::make_unique<LoggingHost>()) {}

bool HostBridge::call_with(std::string_view method, std::span<const std::string> args) {
  bool failed = true;
  std::string error;
  try {
    host_->call(method, args);
    failed = false;
  } catch (const std::exception& e) {
    // An exception with empty text still gets a message, so last_error_ is not left empty by a
    // failed call.
    error = *e.what() ? e.what() : "the host failed";
  } catch (...) {
    error = "unknown failure in the host";
  }
  // Answers sent inside the call join the queue now, in the order they came.
  take_host_messages();
  last_error_ = error;
  if (!failed) return true;
  if (log_failures) log::warning("host call failed: ", describe_call(method, args), ": ", error);
  return false;
}

void HostBridge::register_receiver(std::string_view type_name, std::string_view method) {
  receivers().emplace(std::string(type_name), std::string(method));
}

void HostBridge::register_receiver(const TypeInfo& type, std::string_view method) {
  register_receiver(type.name, method);
}

void HostBridge::unregister_receiver(std::string_view type_name, std::string_view method) {
  auto it = receivers().find(std::pair<std::string, std::string>(type_name, method));
  if (it != receivers().end()) receivers().erase(it);
}

bool HostBridge::is_receiver(std::string_view type_name, std::string_view method) {
  return receivers().count(std::pair<std::string, std::string>(type_name, method)) > 0;
}

void HostBridge::take_host_messages() {
  try {
    std::vector<HostMessage> taken = host_->take_messages();
    if (taken.size() > kMaxMessagesPerTake) {
      log::warning("host bridge: the host sent ", taken.size(), " messages at once; the ",
                   taken.size() - kMaxMessagesPerTake, " after the first ", kMaxMessagesPerTake, " are dropped");
      // The first messages are kept: of 1030, 1024 stay and 6 go. The limit applies to one take,
      // not to the length of queue_.
      taken.resize(kMaxMessagesPerTake);
    }
    for (HostMessage& m : taken) queue_.push_back(std::move(m));
  } catch (...) {
    log::warning("host bridge: the host failed while handing over its messages");
  }
}

void HostBridge::deliver() {
  take_host_messages();
  if (queue_.empty()) return;  // most frames: no deque built and dropped
  std::deque<HostMessage> batch;
  // A receiver may call post() or the host, and both can append to queue_. Walking a separate
  // batch keeps those appends from invalidating the loop's iterators.
  batch.swap(queue_);
  for (const HostMessage& m : batch) deliver_one(m);
}

void HostBridge::deliver_one(const HostMessage& m) {
  if (std::string why = malformed(m); !why.empty()) return drop(m, why);
  if (!method_has_receivers(m.method)) return drop(m, "no component type receives this method");
  bool named = false, active = false;
  for (GameObject* o : world_.all_objects()) {
    if (o->name() != m.object) continue;
    named = true;
    if (!o->active_in_hierarchy()) continue;
    active = true;
    // Collected before any receiver runs, because a receiver may change the component list; each
    // Ref is resolved again just before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components())
      if (c->enabled() && is_receiver(c->type_name(), m.method)) targets.emplace_back(c.get());
    if (targets.empty()) continue;
    for (Ref<Component>& ref : targets) {
      Component* c = ref.get();
      // An earlier receiver may have hidden the object or disabled this one.
      if (!c || !c->is_active_and_enabled()) continue;
      // Registration stores only two names, so a pair whose type lacks the method first shows up
      // here. The other targets still get the message.
      const MethodInfo* info = c->type_info() ? c->type_info()->method(m.method) : nullptr;
      if (!info || info->arg_index > 1) {
        log::error("host receiver ", c->type_name(), " has no registered method ", content::clip(m.method),
                   " taking a string; message dropped: ", describe(m));
        continue;
      }
      world_.guarded(*c, "host message", [&] { info->call(*c, MethodArg(m.value)); });
    }
    return;  // the first active object of that name with receivers takes it
  }
  // The reason reports the furthest stage reached by any object of that name: with one inactive
  // object and one active object lacking an enabled receiver, it is "no receiver on the object".
  drop(m, !named ? "no object of that name" : !active ? "the object is inactive" : "no receiver on the object");
}

}  // namespace engine
