#pragma once
// The frame rate of a window: the game's frame runs 60 times a second on the
// display, never faster. The survival bars store whole numbers and their
// ranges are chosen for 60 frames a second (a rate times the frame time
// below half a unit is lost), so frames that keep pace get exactly 1/60 s;
// a slower machine runs longer frames, the time they really took (the World
// caps what it simulates at maximum_delta_time).
#include <functional>

namespace engine {

class FramePacer {
 public:
  using Clock = std::function<double()>;       // seconds, steady
  using Sleep = std::function<void(double)>;   // waits that many seconds

  /// `period`: seconds per frame. Without a clock and a sleep, the steady clock and the thread's sleep.
  explicit FramePacer(double period = 1.0 / 60.0, Clock clock = {}, Sleep sleep = {});

  /// Waits until the next frame is due and returns the frame time to run:
  /// the period while frames keep pace (one late by less than half a
  /// period still counts as on pace, and the next is due a period after the
  /// one it should have been), else the seconds since the last frame began.
  double wait();
  double period() const { return period_; }

 private:
  double period_;
  Clock clock_;
  Sleep sleep_;
  bool started_ = false;
  double last_ = 0;  // when the last frame began
  double due_ = 0;   // when the next frame is due
};

}  // namespace engine
