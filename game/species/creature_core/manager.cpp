// The creature manager's own behaviour (manager.h): the selection key and
// the notices.
#include "game/species/creature_core/manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace talonfell {

// The result is never null, so callers may test its first character to see whether a code has a
// text.
const char* manager::notice_text(int code) {
  switch (code) {
    case 1: return "Nothing to eat or drink...";
    case 2: return "Autonomous behaviour and inverse kinematics are not available";
    default: return "";
  }
}

void manager::reflect(engine::TypeBuilder<manager>& t) {
  t.field("UseManager", &manager::UseManager);
  t.field("UseIK", &manager::UseIK);
  t.field("creaturesList", &manager::creaturesList);
  t.field("selected", &manager::selected);
  t.field("CameraMode", &manager::CameraMode);
  t.field("message", &manager::message);
  t.method("SelectNext", &manager::SelectNext);
}

// With three creatures the selection runs 0, 1, 2, 0.
void manager::SelectNext() {
  const int n = static_cast<int>(creaturesList.size());
  if (n == 0) return;
  // An out-of-range selection (scene data) starts again at the first creature.
  selected = (selected >= 0 && selected < n - 1) ? selected + 1 : 0;
}

void manager::update() {
  if (world().service<engine::Input>().get_key_down(engine::Key::Tab)) SelectNext();
  if (message == 0) {
    shown_ = 0;
    return;
  }
  // Only a change of code starts a new showing. Posting the same code again while it is up neither
  // logs it twice nor restarts the count.
  if (message != shown_) {
    shown_ = message;
    shown_frames_ = 0;
    if (*notice_text(message)) engine::log::info(notice_text(message));
  }
  // The frame that first sees the notice counts as 1, so the 120th update clears it. Resetting
  // shown_ lets the same code be logged again when it is next posted.
  if (++shown_frames_ >= kNoticeFrames) {
    message = 0;
    shown_ = 0;
  }
}

}  // namespace talonfell
