#pragma once
// The two calls a play scene makes into the front end and publisher bridge.
// Minimal stand-ins: the publisher module replaces them with the full level
// router and bridge, keeping these names and signatures.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace talonfell {

/// The level router (on the object tagged "AdController", kept across scene
/// loads). The play scene calls only its preload hook.
class AdControllerScene : public engine::Component {
 public:
  /// Asks the platform for network reachability and discards the answer.
  void LoadIntestitial();
};

/// The publisher bridge's static entry points used by the play scene.
struct QXADManager {
  /// Asks the host activity to run "ShowADOnPlay"; every failure is swallowed.
  static void ShowADOnPlay();
};

}  // namespace talonfell
