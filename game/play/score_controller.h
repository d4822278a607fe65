#pragma once
// The score and the best score. Both are shared by the whole program and
// outlive scene loads: a restarted or new map continues the same Score.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

namespace talonfell {

class ScoreController : public engine::Component {
 public:
  static constexpr int kEatScore = 5;  // points, UpdateScore without argument

  engine::Ref<engine::Text> ScoreText;  // scene, else the text of the object tagged "ScoreText"
  /// Shared by the program: 0 at program start, never reset.
  static inline std::int32_t Score = 0;
  /// Shared by the program: loaded from the preference at each creation.
  static inline std::int32_t HighScore = 0;

  static void reflect(engine::TypeBuilder<ScoreController>& t);

  void awake() override;
  void update() override;

  /// Adds to Score, shows it, stores "Score", and stores "HighScore" when Score
  /// is strictly greater than it.
  void UpdateScore(int amount);
  void UpdateScore() { UpdateScore(kEatScore); }

 private:
  engine::Text* score_text();
};

}  // namespace talonfell
