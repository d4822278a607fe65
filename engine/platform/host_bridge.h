#pragma once
// The host bridge: the game calls named void methods of a host application
// with zero to three strings, and the host may answer later with a message
// (object name, method, one string).
//
// Calls are fire-and-forget: every failure inside the host (no host, no such
// method, a fault in it) is caught here and reported as `false`, never
// thrown. Answers are queued and delivered between frames (at the start of
// the next frame, never inside the call that caused them), and only to
// receivers: (component type, method) pairs registered with
// register_receiver, on an active object of the addressed name. Anything
// else is dropped and logged.
//
//   HostBridge::register_receiver("EmailManager", "setEmail");   // at start-up
//   world.service<HostBridge>().call("SetEmail", name(), "setEmail", TestValue);
#include <concepts>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct TypeInfo;

/// An answer from the host, addressed to a scene object by name.
struct HostMessage {
  std::string object;
  std::string method;
  std::string value;
  bool operator==(const HostMessage&) const = default;
};

/// A host application. call() throws on any failure; the bridge catches.
class Host {
 public:
  virtual ~Host() = default;
  virtual void call(std::string_view method, std::span<const std::string> args) = 0;
  /// Answers the host has sent since the last take (the bridge takes them
  /// between frames).
  virtual std::vector<HostMessage> take_messages() { return {}; }
};

/// No host application at all: every call fails.
class NoHost : public Host {
 public:
  void call(std::string_view method, std::span<const std::string> args) override;
};

/// The desktop stand-in: accepts every call and logs it as
/// "host call: Method(a, b)"; never answers.
class LoggingHost : public Host {
 public:
  void call(std::string_view method, std::span<const std::string> args) override;
};

/// For tests: records calls, fails on demand and answers as told.
class ScriptedHost : public Host {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };
  void call(std::string_view method, std::span<const std::string> args) override;
  std::vector<HostMessage> take_messages() override;

  /// Calls of `method` throw (as a host lacking the method would).
  void fail(std::string method) { failing_.push_back(std::move(method)); }
  /// Every call throws.
  void fail_all(bool on = true) { fail_all_ = on; }
  /// Each later call of `method` answers `reply` (sent inside the call).
  void answer(std::string method, HostMessage reply) { answers_.push_back({std::move(method), std::move(reply)}); }
  /// Sends a message now, as a host answering on its own.
  void send(HostMessage m) { outbox_.push_back(std::move(m)); }

  /// Every call made, failing ones included, in order.
  const std::vector<Call>& calls() const { return calls_; }
  /// How many calls of `method` were made.
  int count(std::string_view method) const;

 private:
  std::vector<Call> calls_;
  std::vector<std::string> failing_;
  bool fail_all_ = false;
  std::vector<std::pair<std::string, HostMessage>> answers_;
  std::vector<HostMessage> outbox_;
};

class HostBridge : public Service {
 public:
  explicit HostBridge(World& world);
  std::vector<Phase> phases() const override { return {Phase::begin_frame}; }
  int priority() const override { return 100; }  // after input and pointer dispatch
  void run(Phase) override { deliver(); }

  /// The host; a LoggingHost until set. The bridge owns it.
  void set_host(std::unique_ptr<Host> host) { host_ = std::move(host); }
  Host& host() { return *host_; }

  /// Calls `method` on the host with up to three strings; false (logged
  /// only when `log_failures` is on) when the host failed.
  template <class... S>
    requires(sizeof...(S) <= 3 && (std::convertible_to<const S&, std::string_view> && ...))
  bool call(std::string_view method, const S&... args) {
    const std::vector<std::string> list = {std::string(std::string_view(args))...};
    return call_with(method, list);
  }
  bool call_with(std::string_view method, std::span<const std::string> args);
  /// Callers decide what a failure means; the bridge logs failures (as
  /// warnings) only when this is on.
  bool log_failures = false;
  /// What went wrong in the last failed call ("" after a good one).
  const std::string& last_error() const { return last_error_; }

  /// Queues a message as if the host had sent it (delivered next frame).
  void post(HostMessage m) { queue_.push_back(std::move(m)); }
  std::size_t queued() const { return queue_.size(); }

  /// Declares that components of a type receive host messages for `method`
  /// (called by name through the component registry, with the string).
  /// Process-wide, called at start-up next to the type's registration;
  /// registering a pair again changes nothing.
  static void register_receiver(std::string_view type_name, std::string_view method);
  static void register_receiver(const TypeInfo& type, std::string_view method);
  static void unregister_receiver(std::string_view type_name, std::string_view method);
  static bool is_receiver(std::string_view type_name, std::string_view method);

  /// Delivers the queued messages (the frame loop does this at the start
  /// of each frame). Messages posted while delivering wait for the next call.
  void deliver();

 private:
  void deliver_one(const HostMessage& m);
  void take_host_messages();

  World& world_;
  std::unique_ptr<Host> host_;
  std::deque<HostMessage> queue_;
  std::string last_error_;
};

}  // namespace engine
