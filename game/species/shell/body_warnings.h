#pragma once
// Faults of a species' content already logged in this world: each is logged
// once, whatever the number of animals that have it, so the log does not
// grow while a map keeps spawning them. The bodies of both templates and the
// creature core share it (one service per world).
#include <set>
#include <string>
#include <utility>

#include "engine/core/world.h"

namespace talonfell {

class BodyWarnings final : public engine::Service {
 public:
  explicit BodyWarnings(engine::World&) {}
  /// True the first time `key` is seen in this world.
  bool first_time(std::string key) { return seen_.insert(std::move(key)).second; }

 private:
  std::set<std::string> seen_;
};

}  // namespace talonfell
