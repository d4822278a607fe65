#pragma once
// The progress bar: one whole-number current value inside a min..max range,
// read and written as a normalized value.
//
//   read   value()          (current - min) / (max - min), clamped to 0..1;
//                           0 when the range is empty. With the display
//                           animation on: the animated display value, 0..1.
//   write  set_value(v)     current = nearest whole number to min + v * range,
//                           halves to even, NOT clamped. A change worth less
//                           than half a unit of the range is lost; past
//                           int's own bounds it holds at them.
//   raw    current_value()  the stored number clamped to min..max;
//          set_current_value(n) stores n as it stands (it may leave the range,
//                           and then reads as the nearer bound).
//
// Differences are taken in 64 bits, so any int range works, INT_MIN..INT_MAX
// included.
//
// Content fields: "min", "max", "current" (whole units), "animate_display"
// (bool), "display_speed" (normalized units per second).
//
// Shown: an Image on the bar's object is filled to value() at the end of
// each frame's updates (late_update), so the HUD draws what the bar holds.
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class Image;

class ProgressBar : public Component {
 public:
  /// Normalized value, 0..1 (see the rules above).
  float value() const;
  /// Stores round_half_even(min + v * range); unclamped.
  void set_value(float v);

  /// The stored whole number clamped to the range (an inverted range reads as min).
  int current_value() const;
  /// Stores n unclamped.
  void set_current_value(int n) { current_ = n; }
  /// The stored number as it stands, possibly outside the range.
  int stored_value() const { return current_; }

  int min_value() const { return min_; }
  int max_value() const { return max_; }
  /// Sets the range (whole units). max <= min makes an empty range.
  void set_range(int min, int max);

  bool animate_display() const { return animate_display_; }
  /// Switching the animation on starts the display at the current target.
  void set_animate_display(bool on);
  /// Normalized units per second the display moves towards the target.
  float display_speed() const { return display_speed_; }
  void set_display_speed(float per_second) { display_speed_ = per_second; }
  /// The display value, 0..1 (it follows the target each frame while the
  /// animation is off).
  float display_value() const { return display_; }
  /// The unanimated normalized read: (current - min) / range clamped to 0..1.
  float target_value() const;

  void awake() override;
  void update() override;
  void late_update() override;

  static void reflect(TypeBuilder<ProgressBar>& t);

 private:
  int min_ = 0;                  // whole units
  int max_ = 100;                // whole units
  int current_ = 100;            // whole units, unclamped
  bool animate_display_ = false;
  float display_speed_ = 1.0f;   // normalized units per second
  float display_ = 1.0f;         // normalized, 0..1
  // The Image late_update fills, as get_component<Image>() finds it. A
  // component is only ever appended to its object or removed, so the one
  // found stays the first while it lives; looked up again when it is gone,
  // and after a search that found none only once a component was added.
  Ref<Image> image_;
  bool searched_without_image_ = false;
  std::uint32_t searched_at_ = 0;  // the object's components_added() then
};

}  // namespace engine
