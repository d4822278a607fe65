/*
 * Paces frames against a due time that advances in whole periods, so small oversleeps do not add
 * up.
 */
#include "engine/render/frame_pacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::FramePacer(double period, Clock clock, Sleep sleep)
    : period_(period > 0 ? period : 1.0 / 60.0), clock_(std::move(clock)), sleep_(std::move(sleep)) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  if (!sleep_)
    sleep_ = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
}

double FramePacer::wait() {
  double now = clock_();
  if (!started_) {
    started_ = true;
    last_ = now;
    due_ = now + period_;
    return period_;
  }
  if (now < due_) {
    sleep_(due_ - now);
    now = clock_();
  }
  const double elapsed = now - last_;
  last_ = now;
  // With a 10 ms period and due at 100, waking at 103 returns 10 and sets due to 110; waking at
  // 107 returns the real elapsed time and sets due to 117.
  if (now - due_ < period_ * 0.5) {
    due_ += period_;
    return period_;
  }
  due_ = now + period_;
  return elapsed;
}

}  // namespace engine
