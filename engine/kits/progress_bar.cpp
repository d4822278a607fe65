#include "engine/kits/progress_bar.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace engine {

void ProgressBar::reflect(TypeBuilder<ProgressBar>& t) {
  t.field("min", &ProgressBar::min_);
  t.field("max", &ProgressBar::max_);
  t.field("current", &ProgressBar::current_);
  t.field("animate_display", &ProgressBar::animate_display_);
  t.field("display_speed", &ProgressBar::display_speed_);
}

void ProgressBar::awake() {
  // An inverted range is kept as the author wrote it (it reads as empty), but
  // said once so the scene can be mended.
  if (max_ < min_)
    log::warning("ProgressBar on \"", transform().path(), "\": max ", max_, " is below min ", min_,
                 "; the bar reads as empty");
  display_ = target_value();
}

void ProgressBar::update() {
  // Without the animation the display simply follows, so switching it on
  // later starts from where the bar stands.
  if (!animate_display_) {
    display_ = target_value();
    return;
  }
  display_ = mathf::move_towards(display_, target_value(), display_speed_ * world().time().delta_time);
}

void ProgressBar::late_update() {
  Image* image = image_.get();
  const std::uint32_t added = game_object().components_added();
  if (!image && !(searched_without_image_ && searched_at_ == added)) {
    image = game_object().get_component<Image>();
    image_ = image;
    searched_without_image_ = !image;
    searched_at_ = added;
  }
  if (image) image->set_fill_amount(value());
}

float ProgressBar::target_value() const {
  if (max_ <= min_) return 0.0f;
  // Differences in 64 bits: a range as wide as int's own does not fit in an int.
  const float range = static_cast<float>(std::int64_t{max_} - min_);
  return mathf::clamp01(static_cast<float>(std::int64_t{current_} - min_) / range);
}

float ProgressBar::value() const {
  return animate_display_ ? mathf::clamp01(display_) : target_value();
}

void ProgressBar::set_value(float v) {
  const float range = max_ > min_ ? static_cast<float>(std::int64_t{max_} - min_) : 0.0f;
  current_ = mathf::round_half_even_to_int(static_cast<float>(min_) + v * range);
}

int ProgressBar::current_value() const {
  if (max_ <= min_) return min_;
  return mathf::clamp(current_, min_, max_);
}

void ProgressBar::set_range(int min, int max) {
  min_ = min;
  max_ = max;
}

void ProgressBar::set_animate_display(bool on) {
  if (on && !animate_display_) display_ = target_value();
  animate_display_ = on;
}

}  // namespace engine
