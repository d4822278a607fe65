#pragma once
// The scene's creature manager: one `manager` on the main camera of a scene
// whose creatures run on the creature core (shared.h). The core reads and
// writes its fields; what the manager itself does is small: the Tab key moves
// `selected` to the next creature of `creaturesList`, and a notice the core
// posts in `message` is written to the log once and cleared after
// kNoticeFrames frames.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/registry.h"

namespace talonfell {

class manager final : public engine::Component {
 public:
  bool UseManager = false;  // creature management on: the selected creature takes the keyboard and mouse
  bool UseIK = false;       // inverse kinematics requested; the core's IK slots switch it off (notice 2)
  std::vector<engine::Ref<engine::GameObject>> creaturesList;  // the managed creatures
  int selected = 0;         // index into creaturesList of the creature under control
  int CameraMode = 1;       // 0 free camera, 1 follow, 2 first-person; input only when not 0
  int message = 0;          // notice: 0 none, 1 nothing to eat or drink, 2 no autonomy or IK

  /// Frames a notice stays posted before the manager clears it.
  static constexpr int kNoticeFrames = 120;
  /// The notices' texts, by code (1 and 2); "" for any other code.
  static const char* notice_text(int code);

  static void reflect(engine::TypeBuilder<manager>& t);
  void update() override;

  /// Moves `selected` to the next entry of creaturesList (wrapping); nothing
  /// on an empty list. The Tab key calls it.
  void SelectNext();

 private:
  int shown_ = 0;          // the notice being shown
  int shown_frames_ = 0;   // frames it has been shown
};

}  // namespace talonfell
