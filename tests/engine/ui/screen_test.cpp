// The screen's size reaches cameras, layout and the immediate-mode GUI pass.
#include <gtest/gtest.h>

#include "engine/core/gui_frame.h"
#include "engine/core/log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// A component keeps the screen size that its GUI pass receives, and the test compares it with the
// size given to Screen after one frame has run. Defaults and a size below the minimum are checked
// on the same Screen.
class GuiProbe : public Component {
 public:
  Vector2 seen;
  void on_gui(GuiFrame& f) override { seen = f.screen_size; }
};

TEST(ScreenState, DefaultsAndSetSize) {
  World world;
  Screen& s = Screen::of(world);
  EXPECT_EQ(s.width(), 1280);
  EXPECT_EQ(s.height(), 720);
  EXPECT_EQ(s.sleep_timeout, Screen::system_setting);
  s.sleep_timeout = Screen::never_sleep;
  // The value was written through the world's Screen and is read through current(), so both must
  // reach the same state.
  EXPECT_EQ(Screen::current().sleep_timeout, Screen::never_sleep);

  GuiProbe& probe = world.create_object("Gui").add_component<GuiProbe>();
  s.set_size(800, 480);
  world.run_frame(0.02f);
  EXPECT_EQ(probe.seen, Vector2(800, 480));

  ScopedLogCapture log;
  s.set_size(0, -3);
  // The axes are raised separately, 0 to 1 and -3 to 1, yet the log gets a single line for the
  // call.
  EXPECT_EQ(s.size(), Vector2(1, 1));
  EXPECT_EQ(log.count_containing("raised to at least 1 x 1"), 1);
}

}  // namespace
}  // namespace engine::test
