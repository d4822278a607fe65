#pragma once
// Screen-space UI elements: canvases, rects, texts, images and the controls
// the player presses (buttons, toggles, sliders).
//
// Layout. A Canvas on an object makes it the root of a UI tree covering the
// whole screen. Each element below it carries a UIRect placed inside its
// parent's rect by anchors (normalized 0..1 of the parent), a pivot
// (normalized 0..1 of itself), an anchored position and a size delta, both
// in pixels of the canvas's reference resolution. The canvas scales those
// pixels to the screen. Objects without a UIRect pass their parent's rect on.
//
// Drawing and hit order. Within a canvas, elements draw in depth-first
// order: a parent before its children, children in sibling order, so later
// siblings lie on top. Canvases draw by sort order, then creation order.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/event.h"
#include "engine/ui/rect.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Canvas : public Component {
 public:
  enum class ScaleMode { constant_pixel_size, scale_with_screen_size };

  ScaleMode scale_mode = ScaleMode::scale_with_screen_size;
  Vector2 reference_resolution{1280, 720};  // pixels the layout is written for
  /// 0 follows the screen's width, 1 its height, between blends the two (logarithmically).
  float match_width_or_height = 0.0f;
  float scale_factor = 1.0f;  // screen pixels per layout pixel under constant_pixel_size
  int sort_order = 0;         // higher canvases draw over (and take pointers before) lower ones

  static void reflect(TypeBuilder<Canvas>& t);

  /// Screen pixels per layout pixel on a screen of `screen` pixels.
  float scale_for(Vector2 screen) const;
};

class UIRect : public Component {
 public:
  Vector2 anchor_min{0.5f, 0.5f};  // normalized 0..1 of the parent rect
  Vector2 anchor_max{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};       // normalized 0..1 of this rect
  Vector2 anchored_position;       // reference pixels from the anchor point to the pivot
  Vector2 size_delta{100, 100};    // reference pixels added to the anchored span
  /// False: pointers pass through this element.
  bool raycast_target = true;

  static void reflect(TypeBuilder<UIRect>& t);

  /// This element's rect in screen pixels (origin bottom left).
  Rect screen_rect() const;
  /// The rect inside `parent` (screen pixels) with `scale` screen pixels per reference pixel.
  Rect rect_in(const Rect& parent, float scale) const;
};

/// The rect in screen pixels that an object lays out its children in: its
/// own UIRect's, a root canvas's full screen, or its parent's.
Rect layout_rect(const GameObject& o);
/// Screen pixels per reference pixel for an object: the scale of its root
/// canvas (1 outside any canvas).
float layout_scale(const GameObject& o);

/// What buttons, toggles and sliders share: the player can use them only
/// while `interactable` is set and the component is active and enabled.
class Selectable : public Component {
 public:
  bool interactable = true;
  bool is_interactable() const { return interactable && is_active_and_enabled(); }

 protected:
  template <class T>
  static void reflect_selectable(TypeBuilder<T>& t) {
    t.template field<bool>("interactable", &T::interactable);
  }
};

class Button : public Selectable {
 public:
  UIEvent<> on_click{"on_click"};

  static void reflect(TypeBuilder<Button>& t);

  /// Presses the button as the player would: calls on_click when interactable.
  void click();
  void on_pointer_click(const PointerEvent&) override;
};

class Toggle;

/// Keeps at most one toggle on among the toggles that name it as their group.
class ToggleGroup : public Component {
 public:
  /// False: clicking the toggle that is on leaves it on.
  bool allow_switch_off = false;

  static void reflect(TypeBuilder<ToggleGroup>& t);

  /// The active toggles of this group, in creation order.
  std::vector<Toggle*> toggles() const;
  bool any_on() const;
  /// Turns every other toggle of the group off (with their events).
  void notify_on(Toggle& on);
};

class Toggle : public Selectable {
 public:
  Ref<ToggleGroup> group;
  UIEvent<bool> on_value_changed{"on_value_changed"};

  static void reflect(TypeBuilder<Toggle>& t);

  bool is_on() const { return is_on_; }
  /// Sets the value; on a change the group turns its other toggles off and
  /// on_value_changed hears the new value.
  void set_is_on(bool on);
  /// Sets the value without any event and without the group.
  void set_without_notify(bool on) { is_on_ = on; }
  void on_pointer_click(const PointerEvent&) override;

 private:
  bool is_on_ = true;
};

class Slider : public Selectable {
 public:
  float min_value = 0.0f;
  float max_value = 1.0f;
  bool whole_numbers = false;  // values round half to even
  UIEvent<float> on_value_changed{"on_value_changed"};

  static void reflect(TypeBuilder<Slider>& t);

  /// The value inside [min_value, max_value] (whole when whole_numbers).
  float value() const { return constrain(value_); }
  /// Sets a value (constrained as above); a change calls on_value_changed.
  void set_value(float v);
  void set_value_without_notify(float v) { value_ = constrain(v); }
  /// Where the value lies between min and max, 0..1 (0 for an empty range).
  float normalized_value() const;
  void set_normalized_value(float n);
  /// Moves the handle under a pointer at `screen` pixels (left to right across the rect).
  void drag_to(Vector2 screen);
  void on_pointer_down(const PointerEvent&) override;

 private:
  float constrain(float v) const;
  float value_ = 0.0f;
};

class Text : public Component {
 public:
  int font_size = 14;  // reference pixels
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  bool rich_text = true;  // false: tags show as typed

  static void reflect(TypeBuilder<Text>& t);

  /// The string last set, with every ill-formed UTF-8 sequence replaced by
  /// U+FFFD, so a text from outside never carries broken bytes to the renderer.
  const std::string& text() const { return text_; }
  /// Sets markup: with rich_text on, tags style the runs.
  void set_text(std::string markup);
  /// Sets a string from outside the game (a host answer, a player name):
  /// shown exactly as given, tags included, until the next set_text.
  void set_plain_text(std::string s);
  bool is_plain() const { return plain_; }
  /// The styled runs to draw.
  std::vector<TextRun> runs() const;
  /// What a reader sees: the runs' text joined, tags removed.
  std::string displayed_text() const;

 private:
  std::string text_;
  bool plain_ = false;
};

/// A sprite named in content; the renderer's catalogue resolves the name.
struct SpriteAsset {
  static constexpr const char* kind = "sprite";
};
using Sprite = Asset<SpriteAsset>;

class Image : public Component {
 public:
  Sprite sprite;
  Color color;

  static void reflect(TypeBuilder<Image>& t);

  /// Share of the image drawn, normalized 0..1 (values set outside are clamped).
  float fill_amount() const { return mathf::clamp01(fill_amount_); }
  void set_fill_amount(float f) { fill_amount_ = mathf::clamp01(f); }

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine
