#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the World
// between update and animation (waits that have elapsed). A routine whose
// owner is disabled or destroyed is dropped without resuming.
//
//   engine::Routine Blink() {
//     co_await engine::wait_seconds(5.0f);
//     chunk->set_active(false);
//   }
//   start_routine(Blink());
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

/// Storage for routine frames: freed frames are kept by size (rounded up to
/// 64 bytes, up to kMaxPooled) and handed out again, so a game that starts a
/// routine now and then allocates nothing once its routines have reached
/// their working count. Larger frames use the heap. One thread only.
namespace routine_frames {
inline constexpr std::size_t kGranule = 64;      // bytes
inline constexpr std::size_t kMaxPooled = 4096;  // bytes
void* allocate(std::size_t bytes);
void release(void* frame, std::size_t bytes) noexcept;
}  // namespace routine_frames

class Routine {
 public:
  struct promise_type {
    enum class Wait { none, seconds, frame, routine };
    Wait wait = Wait::none;
    double wake_time = 0;           // scene time, seconds
    std::uint64_t wake_frame = 0;   // frame count at which to resume
    RoutineId waiting_on = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    static void* operator new(std::size_t bytes) { return routine_frames::allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { routine_frames::release(frame, bytes); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  /// Hands the coroutine over (the scheduler owns it from then on).
  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  Handle h_;
};

/// Scene time now and the frame count, read by the awaiters. Set by the World.
double routine_clock_time();
std::uint64_t routine_clock_frame();

struct WaitUntil {
  double wake_time;  // scene time, seconds
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::seconds;
    p.wake_time = wake_time;
  }
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    WaitUntil{routine_clock_time() + static_cast<double>(seconds)}.await_suspend(h);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::frame;
    p.wake_frame = routine_clock_frame() + 1;
  }
  void await_resume() const noexcept {}
};

struct WaitRoutine {
  RoutineId id;
  bool await_ready() const noexcept { return id == 0; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::routine;
    p.waiting_on = id;
  }
  void await_resume() const noexcept {}
};

/// Resume once `seconds` of scene time have passed (checked once per frame).
inline WaitSeconds wait_seconds(float seconds) { return {seconds}; }
/// Resume once scene time has reached `scene_time` (checked once per frame).
inline WaitUntil wait_until(double scene_time) { return {scene_time}; }
/// Resume in the next frame.
inline NextFrame next_frame() { return {}; }
/// Resume once the routine `id` (started with start_routine) has finished.
inline WaitRoutine wait_routine(RoutineId id) { return {id}; }

}  // namespace engine
