/*
 * Supplies random numbers behind one interface, from a seeded generator for repeatable runs or a
 * scripted queue for tests. The seeded source expands a 64-bit seed into four words of state and
 * advances them once per draw, so a repeated run needs the same seed and the same order of calls.
 * The scripted source takes its floats and ints from one queue.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace engine {

float RandomSource::range(float min, float max) { return min + (max - min) * value(); }

int RandomSource::range(int min, int max) {
  if (max <= min) return min;
  int span = max - min;
  int v = min + static_cast<int>(value() * static_cast<float>(span));
  // value() may return exactly 1, which makes v equal max: range(0, 4) would give 4, so the result
  // is capped at 3.
  return std::min(v, max - 1);
}

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void SeededRandom::seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = splitmix(x), b = splitmix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would stay zero through every xor and rotation in next_u32, so one bit is
  // set.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t SeededRandom::next_u32() {
  std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

float SeededRandom::value() {
  // 24 random bits over 2^24 - 1 so both 0 and 1 can come out.
  return static_cast<float>(next_u32() >> 8) / 16777215.0f;
}

int SeededRandom::range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(next_u32() % span));
}

float ScriptedRandom::next() {
  ++draws_;
  if (queue_.empty()) return fallback_;
  float v = queue_.front();
  queue_.pop_front();
  return v;
}

float ScriptedRandom::value() { return next(); }
float ScriptedRandom::range(float, float) { return next(); }
int ScriptedRandom::range(int min, int max) {
  // The draw comes before the range check, so an empty range still uses up a queued value and
  // counts.
  float v = next();
  if (max <= min) return min;
  return std::clamp(static_cast<int>(v), min, max - 1);
}

}  // namespace engine
