/*
 * Implements layout, input response and text output for the UI components. Layout starts from an
 * object, finds its outermost canvas, turns the screen size into one scale, then resolves rects
 * from that canvas down to the object; nothing is cached, so each query follows the current
 * hierarchy and screen. Pointer handlers check is_interactable() and then go through the same
 * setters that code calls, so clicks and drags raise the same events. The reflect functions bind
 * names to members, in places to private storage that the getters constrain on reading.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

// --- layout -------------------------------------------------------------------------

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.field("scale_mode", &Canvas::scale_mode,
          {{"constant_pixel_size", ScaleMode::constant_pixel_size},
           {"scale_with_screen_size", ScaleMode::scale_with_screen_size}});
  t.field("reference_resolution", &Canvas::reference_resolution);
  t.field("match_width_or_height", &Canvas::match_width_or_height);
  t.field("scale_factor", &Canvas::scale_factor);
  t.field("sort_order", &Canvas::sort_order);
}

float Canvas::scale_for(Vector2 screen) const {
  if (scale_mode == ScaleMode::constant_pixel_size) return scale_factor > 0 ? scale_factor : 1.0f;
  Vector2 ref = reference_resolution;
  // Written as a negated test so that NaN sizes also fall back to 1, along with zero and negative
  // ones that would break the division or the logarithm.
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
  // Blending in log space keeps the scale symmetric: twice the width and
  // half the height at match 0.5 gives 1.
  float by_width = std::log2(screen.x / ref.x), by_height = std::log2(screen.y / ref.y);
  // With a 1280x720 reference and a 2560x720 screen the logs are 1 and 0: match 0 gives 2, match 1
  // gives 1 and match 0.5 gives about 1.41.
  return std::exp2(mathf::lerp(by_width, by_height, match_width_or_height));
}

void UIRect::reflect(TypeBuilder<UIRect>& t) {
  t.field("anchor_min", &UIRect::anchor_min);
  t.field("anchor_max", &UIRect::anchor_max);
  t.field("pivot", &UIRect::pivot);
  t.field("anchored_position", &UIRect::anchored_position);
  t.field("size_delta", &UIRect::size_delta);
  t.field("raycast_target", &UIRect::raycast_target);
}

// Anchors scale with the parent while size_delta and anchored_position scale with the canvas. In a
// 1280x720 parent at scale 1, centred anchors and pivot with size_delta 100x100 give {590, 310,
// 100, 100}; anchors 0 to 1 with size_delta -20x-20 stretch to {10, 10, 1260, 700}, a margin of 10
// on each side.
Rect UIRect::rect_in(const Rect& parent, float scale) const {
  Vector2 pmin = parent.min(), pmax = parent.max();
  Vector2 span = pmax - pmin;
  Vector2 amin{pmin.x + span.x * anchor_min.x, pmin.y + span.y * anchor_min.y};
  Vector2 amax{pmin.x + span.x * anchor_max.x, pmin.y + span.y * anchor_max.y};
  Vector2 size = (amax - amin) + size_delta * scale;
  Vector2 anchor_point{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
  Vector2 pivot_at = anchor_point + anchored_position * scale;
  return {pivot_at.x - size.x * pivot.x, pivot_at.y - size.y * pivot.y, size.x, size.y};
}

Rect UIRect::screen_rect() const { return layout_rect(game_object()); }

namespace {

/// The outermost canvas above or on `o`, or nullptr.
Canvas* root_canvas(const GameObject& o) {
  Canvas* found = nullptr;
  // The walk goes on to the top instead of stopping at the first hit, so a nested canvas affects
  // neither the scale nor the root rect.
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* c = t->game_object().get_component<Canvas>()) found = c;
  return found;
}

Rect layout_rect_scaled(const GameObject& o, float scale, const Canvas* root) {
  Vector2 screen = o.world().screen_size;
  // The recursion ends here, so a UIRect on the root canvas object or on anything above it has no
  // effect on layout.
  if (root && &root->game_object() == &o) return {0, 0, screen.x, screen.y};
  const Transform* parent = o.transform().parent();
  Rect outer = parent ? layout_rect_scaled(parent->game_object(), scale, root) : Rect{0, 0, screen.x, screen.y};
  const UIRect* r = o.get_component<UIRect>();
  return r ? r->rect_in(outer, scale) : outer;
}

}  // namespace

float layout_scale(const GameObject& o) {
  Canvas* c = root_canvas(o);
  return c ? c->scale_for(o.world().screen_size) : 1.0f;
}

Rect layout_rect(const GameObject& o) {
  Canvas* root = root_canvas(o);
  return layout_rect_scaled(o, root ? root->scale_for(o.world().screen_size) : 1.0f, root);
}

// --- controls -----------------------------------------------------------------------

void Button::reflect(TypeBuilder<Button>& t) {
  reflect_selectable(t);
  t.field("on_click", &Button::on_click);
  t.method("click", &Button::click);
}

void Button::click() {
  if (is_interactable()) on_click.invoke(*this);
}

void Button::on_pointer_click(const PointerEvent&) { click(); }

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& t) { t.field("allow_switch_off", &ToggleGroup::allow_switch_off); }

std::vector<Toggle*> ToggleGroup::toggles() const {
  // Groups change only on clicks, so a walk over the toggles beats keeping
  // a member list in step with activation.
  std::vector<Toggle*> out;
  for (Toggle* t : world().find_objects_of_type<Toggle>())
    if (t->group.get() == this) out.push_back(t);
  return out;
}

bool ToggleGroup::any_on() const {
  auto all = toggles();
  return std::any_of(all.begin(), all.end(), [](Toggle* t) { return t->is_on(); });
}

void ToggleGroup::notify_on(Toggle& on) {
  for (Toggle* t : toggles())
    if (t != &on && t->is_on()) t->set_is_on(false);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  reflect_selectable(t);
  t.field("is_on", &Toggle::is_on_);
  t.field("group", &Toggle::group);
  t.field("on_value_changed", &Toggle::on_value_changed);
  t.method("set_is_on", &Toggle::set_is_on);
}

void Toggle::set_is_on(bool on) {
  if (on == is_on_) return;
  // The flag is stored before the group is told, so handlers of the toggles being switched off
  // already see this one on. Their events come before this toggle's own. Switching them off passes
  // false, which skips the group step and so cannot come back here.
  is_on_ = on;
  if (on)
    if (ToggleGroup* g = group.get()) g->notify_on(*this);
  on_value_changed.invoke(*this, on);
}

void Toggle::on_pointer_click(const PointerEvent&) {
  if (!is_interactable()) return;
  ToggleGroup* g = group.get();
  // Only clicks are refused; set_is_on(false) can still leave the group with no toggle on.
  if (is_on_ && g && !g->allow_switch_off) return;
  set_is_on(!is_on_);
}

void Slider::reflect(TypeBuilder<Slider>& t) {
  reflect_selectable(t);
  t.field("min_value", &Slider::min_value);
  t.field("max_value", &Slider::max_value);
  t.field("whole_numbers", &Slider::whole_numbers);
  // Bound to the raw number; value() constrains it on each read, so it need not be set after the
  // bounds.
  t.field("value", &Slider::value_);
  t.field("on_value_changed", &Slider::on_value_changed);
  t.method("set_value", &Slider::set_value);
}

float Slider::constrain(float v) const {
  // Sorting the bounds lets a slider with min above max still clamp properly.
  float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
  // NaN would otherwise make every set_value look like a change, since it never equals itself.
  if (std::isnan(v)) v = lo;
  v = mathf::clamp(v, lo, hi);
  return whole_numbers ? mathf::round_half_even(v) : v;
}

void Slider::set_value(float v) {
  // Compares with the constrained value, not the stored one: if 5 is stored and max_value has
  // dropped to 1, set_value(1) stores 1 without an event.
  float before = value();
  value_ = constrain(v);
  if (value_ != before) on_value_changed.invoke(*this, value_);
}

float Slider::normalized_value() const { return mathf::inverse_lerp(min_value, max_value, value()); }

void Slider::set_normalized_value(float n) { set_value(mathf::lerp(min_value, max_value, n)); }

void Slider::drag_to(Vector2 screen) {
  if (!is_interactable()) return;
  const UIRect* r = game_object().get_component<UIRect>();
  if (!r) return;
  Rect area = r->screen_rect();
  float w = area.x_max() - area.x_min();
  if (!(w > 0)) return;
  // On a rect from x 100 to 300, a pointer at 150 gives 0.25, which is 2.5 on a 0 to 10 slider, or
  // 2 with whole_numbers. A pointer beyond either edge ends at that end of the range.
  set_normalized_value((screen.x - area.x_min()) / w);
}

void Slider::on_pointer_down(const PointerEvent& e) { drag_to(e.position); }

// --- graphics -----------------------------------------------------------------------

void Text::reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text_);
  t.field("font_size", &Text::font_size);
  t.field("color", &Text::color);
  t.field("rich_text", &Text::rich_text);
}

void Text::set_text(std::string markup) {
  text_ = text::utf8_sanitize(markup);
  plain_ = false;
}

void Text::set_plain_text(std::string s) {
  text_ = text::utf8_sanitize(s);
  plain_ = true;
}

std::vector<TextRun> Text::runs() const {
  // Plain text wins over rich_text, so tags in a string from set_plain_text are never parsed.
  if (plain_ || !rich_text) {
    if (text_.empty()) return {};
    return {TextRun{text_, false, false, color}};
  }
  return parse_rich_text(text_, color);
}

// Built from runs(), so it follows the same plain or markup choice as drawing, and parses markup
// again on each call.
std::string Text::displayed_text() const {
  std::string out;
  for (const TextRun& r : runs()) out += r.text;
  return out;
}

void Image::reflect(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite);
  t.field("color", &Image::color);
  // Binding the member bypasses the clamp in set_fill_amount; fill_amount() clamps again, so a
  // stored 1.5 reads as 1.
  t.field("fill_amount", &Image::fill_amount_);
}

}  // namespace engine
