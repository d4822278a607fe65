#pragma once
// The shared random generator. One instance lives in the World; game code
// draws from it so a seeded headless run repeats exactly. Tests may swap in a
// scripted source.
#include <cstdint>
#include <deque>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  /// A float in [0, 1], both ends included.
  virtual float value() = 0;
  /// A float in [min, max], both ends included.
  virtual float range(float min, float max);
  /// An int in [min, max); min when max <= min.
  virtual int range(int min, int max);
  virtual void seed(std::uint64_t) {}
};

/// Deterministic generator (xoshiro128**), the default.
class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed = 0x7a1f0e11ULL) { this->seed(seed); }
  void seed(std::uint64_t seed) override;
  float value() override;
  int range(int min, int max) override;
  using RandomSource::range;
  std::uint32_t next_u32();

 private:
  std::uint32_t s_[4];
};

/// Hands out queued values in order, for tests that script the draws; once
/// the queue is empty it answers `fallback`. Counts every draw.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(float fallback = 0.0f) : fallback_(fallback) {}
  void push(float v) { queue_.push_back(v); }
  float value() override;
  /// A float draw returns the next queued value as it stands (callers script
  /// the value they want, already in range).
  float range(float min, float max) override;
  /// An int draw returns the next queued value truncated, clamped into range.
  int range(int min, int max) override;
  int draws() const { return draws_; }
  std::size_t remaining() const { return queue_.size(); }

 private:
  float next();
  std::deque<float> queue_;
  float fallback_;
  int draws_ = 0;
};

}  // namespace engine
