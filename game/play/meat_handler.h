#pragma once
// Keeps a piece of meat invisible, and so inedible, for its first 60 seconds.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/registry.h"

namespace talonfell {

class MeatHandler : public engine::Component {
 public:
  static constexpr float kRevealDelay = 60.0f;  // seconds of game time

  void on_enable() override;

  /// Whether a meat object is shown (edible): its renderer is switched on,
  /// or, on meat without a renderer, its handler has revealed it.
  static bool is_shown(const engine::GameObject& meat);
  bool revealed() const { return revealed_; }

 private:
  engine::Routine reveal();
  bool started_ = false;
  bool revealed_ = false;
};

}  // namespace talonfell
