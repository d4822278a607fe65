#pragma once
// The publisher bridge's calls into the host application: each tells the
// host that a moment has come by calling one of its methods by name, through
// the engine's host bridge (engine/platform/host_bridge.h). Calls are
// fire-and-forget: every failure is caught here and the game goes on as if
// the call had succeeded, so the bridge is inert on a host without them.
#include <string_view>

namespace talonfell {

/// The host call layer. Only the placement the play scene needs is here so far.
struct QXADManager {
  /// The game-over placement: asks the host to run "ShowADOnPlay" with no
  /// arguments. Returns normally whatever the host does (or when no world runs).
  static void ShowADOnPlay();

 private:
  /// The shared call routine: the host method `method`, no arguments, every failure swallowed.
  static void ShowAD(std::string_view method);
};

}  // namespace talonfell
