/*
 * Checks the input map in the content folder against the names, keys and controller axes listed in
 * the tests. The fixture points the content folder at the shipped one before it makes a rig,
 * because the Input service reads its map on creation, and puts the old folder back afterwards.
 * The tests then schedule keys, stick values and mouse moves on a rig's script, run frames and
 * read the named axes and buttons back.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "tests/engine/input/input_rig.h"

namespace engine {
namespace {

using testing_input::InputRig;

// The Input service reads the shipped map from the content folder when it is made.
struct ShippedMap : ::testing::Test {
  std::filesystem::path saved = content::dir();
  // Capturing starts when the fixture is constructed, before SetUp makes the rig, so whatever is
  // logged while the map loads ends up here.
  ScopedLogCapture log;
  std::unique_ptr<InputRig> rig;
  void SetUp() override {
    content::set_dir(TALONFELL_CONTENT_DIR);
    rig = std::make_unique<InputRig>();
  }
  void TearDown() override { content::set_dir(saved); }
};

TEST_F(ShippedMap, LoadsCleanlyAndDefinesEveryNameTheGameReads) {
  // GoogleTest evaluates the streamed message only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  for (const char* name : {"Horizontal2", "Vertical2", "Horizontal", "Vertical", "FireAxis", "Fire1", "Fire2", "Fire3",
                           "Fire4", "Fire7", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "MouseClick"})
    EXPECT_TRUE(rig->input.has_axis(name)) << name;
}

TEST_F(ShippedMap, KeysAndGamepadReachTheirNames) {
  struct Case {
    const char* what;
    Key key;                  // pressed, or None
    const char* stick;        // controller axis set to `stick_value`, or nullptr
    float stick_value;
    const char* name;
    float raw;
  };
  const Case cases[] = {
      {"W", Key::W, nullptr, 0, "Vertical", 1},
      {"UpArrow", Key::UpArrow, nullptr, 0, "Vertical", 1},
      {"S", Key::S, nullptr, 0, "Vertical", -1},
      {"A", Key::A, nullptr, 0, "Horizontal", -1},
      {"RightArrow", Key::RightArrow, nullptr, 0, "Horizontal", 1},
      {"stick right", Key::None, "X", 1, "Horizontal", 1},
      {"stick right", Key::None, "X", 1, "Horizontal2", 1},
      {"stick back", Key::None, "Y", -0.6f, "Vertical2", -0.6f},
      {"d-pad up", Key::None, "7th", 1, "Vertical2", 1},
      {"trigger", Key::None, "3rd", 0.5f, "FireAxis", 0.5f},
      {"trigger at rest", Key::None, "3rd", 0.05f, "FireAxis", 0},
      {"W is not the stick", Key::W, nullptr, 0, "Vertical2", 0},
  };
  for (const Case& c : cases) {
    // A fresh rig for each row keeps a key or stick set by one row from feeding the next.
    InputRig r;
    if (c.key != Key::None) r.script->press(1, c.key);
    if (c.stick) r.script->axis(1, c.stick, c.stick_value);
    r.frame();
    EXPECT_FLOAT_EQ(r.input.get_axis_raw(c.name), c.raw) << c.what << " -> " << c.name;
  }

  const std::pair<Key, const char*> buttons[] = {
      {Key::JoystickButton0, "Fire1"}, {Key::Space, "Fire1"},      {Key::JoystickButton1, "Fire2"},
      {Key::JoystickButton2, "Fire3"}, {Key::JoystickButton3, "Fire4"}, {Key::JoystickButton6, "Fire7"},
      {Key::Mouse0, "MouseClick"},
  };
  for (auto [key, name] : buttons) {
    InputRig r;
    r.script->press(1, key);
    r.frame();
    EXPECT_TRUE(r.input.get_button(name)) << key_name(key) << " -> " << name;
    EXPECT_TRUE(r.input.get_button_down(name));
  }
  InputRig r;
  r.script->press(1, Key::Escape);  // Escape is read as a key press, never as the held back button
  r.frame();
  EXPECT_FALSE(r.input.get_button("Fire7"));
}

TEST_F(ShippedMap, MouseAxesFollowTheMouse) {
  rig->script->mouse(1, {200, 200});
  rig->script->mouse(2, {190, 230});
  rig->script->scroll(2, -1);
  // The first frame puts the mouse at (200, 200) and the second moves it by (-10, 30), which gives
  // the signs checked below. The scroll lands on the second frame too.
  rig->frame();
  rig->frame();
  EXPECT_LT(rig->input.get_axis("Mouse X"), 0.0f);
  EXPECT_GT(rig->input.get_axis("Mouse Y"), 0.0f);
  EXPECT_LT(rig->input.get_axis("Mouse ScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace engine
