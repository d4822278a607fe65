// A frame of the large world allocates nothing once the population is
// complete and warm: this executable replaces the global operator new and
// delete with counting ones, and the tests count the allocations made while
// frames run on a full map, those of the physics step apart from the rest.
// On a failure they print where the first few came from.
#include <cxxabi.h>
#include <execinfo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "tests/soak/soak.h"

namespace {

constexpr int kKeptTraces = 2048;
constexpr int kTraceDepth = 16;

struct Trace {
  void* frames[kTraceDepth];
  int depth = 0;
  std::size_t bytes = 0;
};

/// Allocations counted, and where the first kKeptTraces came from.
struct Count {
  long allocations = 0;
  Trace traces[kKeptTraces];
};

bool g_counting = false;
bool g_in_physics = false;  // inside the physics step services
bool g_in_trace = false;    // backtrace() may allocate the first time it runs
Count g_frame;              // everything but the physics step
Count g_physics;

void count(std::size_t bytes) {
  if (!g_counting || g_in_trace) return;
  Count& c = g_in_physics ? g_physics : g_frame;
  if (c.allocations < kKeptTraces) {
    g_in_trace = true;
    Trace& t = c.traces[c.allocations];
    t.depth = ::backtrace(t.frames, kTraceDepth);
    t.bytes = bytes;
    g_in_trace = false;
  }
  ++c.allocations;
}

void* allocate(std::size_t bytes) {
  count(bytes);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}

void* allocate_aligned(std::size_t bytes, std::align_val_t align) {
  count(bytes);
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (bytes + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

/// The function names of a trace, from the caller of operator new up,
/// demangled where they can be.
std::vector<std::string> calls(const Trace& t) {
  std::vector<std::string> out;
  char** names = ::backtrace_symbols(t.frames, t.depth);
  for (int f = 2; names && f < t.depth; ++f) {
    std::string line = names[f];
    const auto open = line.find('('), plus = line.find('+', open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      int status = 0;
      char* d = abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
      line = status == 0 && d ? d : line.substr(open + 1, plus - open - 1);
      std::free(d);
    } else {
      line = "?";
    }
    out.push_back(line.substr(0, 160));
  }
  std::free(names);
  return out;
}

/// The kept traces grouped by where they came from (the first calls that
/// name a function of ours), the most frequent first.
std::string traces(const Count& count) {
  std::map<std::string, long> sites;
  for (long i = 0; i < std::min<long>(count.allocations, kKeptTraces); ++i) {
    std::string site;
    int named = 0;
    for (const std::string& c : calls(count.traces[i])) {
      if (c == "?" || c.starts_with("std::") || c.starts_with("void std::") || c.starts_with("operator new")) continue;
      site += "    " + c + "\n";
      if (++named == 4) break;
    }
    if (site.empty())  // only the library's own calls: name them
      for (const std::string& c : calls(count.traces[i])) site += "    " + c.substr(0, 100) + "\n";
    ++sites[site];
  }
  std::vector<std::pair<long, std::string>> by_count;
  for (auto& [site, n] : sites) by_count.emplace_back(n, site);
  std::sort(by_count.rbegin(), by_count.rend());
  std::string out;
  for (auto& [n, site] : by_count) out += std::to_string(n) + " from:\n" + site;
  return out;
}

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  count(n);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  count(n);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace talonfell::soak {
namespace {

// The physics step is bracketed by two services of its phase that run first
// (opens) and last, so its allocations are told from the rest of the frame's.
template <bool kOpens>
class PhysicsStepEdge final : public engine::Service {
 public:
  explicit PhysicsStepEdge(engine::World&) {}
  std::vector<engine::Phase> phases() const override { return {engine::Phase::physics_step}; }
  int priority() const override { return kOpens ? INT_MIN : INT_MAX; }
  void run(engine::Phase) override { g_in_physics = kOpens; }
};

constexpr int kAnimals = 150;
constexpr int kFrames = 60;

// 150 animals of every species the map keeps, the player on its timeline:
// once the population is complete and 15 seconds have let every animal's
// records reach their working size (its sounds, its hides, its contacts),
// a second of frames is counted, once for the suite.
class FrameAllocations : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Options o;
    o.animals = kAnimals;
    Map map(o, 100'000);
    kept_ = map.fill(2'000) >= 0 ? map.kept_animals() : -1;
    if (kept_ < 0) return;
    engine::World& world = map.world();
    world.service<PhysicsStepEdge<true>>();
    world.service<PhysicsStepEdge<false>>();
    for (int i = 0; i < 900; ++i) world.run_frame(o.step_seconds);
    {
      void* warm[1];
      ::backtrace(warm, 1);  // loads what backtrace() needs before counting
    }
    g_frame.allocations = g_physics.allocations = 0;
    g_counting = true;
    for (int i = 0; i < kFrames; ++i) world.run_frame(o.step_seconds);
    g_counting = false;
  }
  void SetUp() override { ASSERT_GE(kept_, 0) << "the spawner never kept " << kAnimals << " animals"; }

  static std::string where(const Count& c) {
    return std::to_string(c.allocations) + " allocations in " + std::to_string(kFrames) + " frames with " +
           std::to_string(kept_) + " animals; by where (of the first " + std::to_string(kKeptTraces) + "):\n" +
           traces(c);
  }
  static inline int kept_ = -1;
};

TEST_F(FrameAllocations, AWarmFrameAllocatesNothingOutsideThePhysicsStep) {
  EXPECT_EQ(g_frame.allocations, 0) << where(g_frame);
}

// The physics step keeps its contact lists and what it hands the callbacks
// between steps.
TEST_F(FrameAllocations, AWarmPhysicsStepAllocatesNothing) {
  EXPECT_EQ(g_physics.allocations, 0) << where(g_physics);
}

}  // namespace
}  // namespace talonfell::soak
