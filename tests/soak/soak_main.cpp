// tf_soak: the long soak (docs/reliability.md, "Soak"). Plays a map with a
// large computer-controlled population at one fixed step a frame and prints
// the figures and every check's findings; exits 1 when a check failed.
//
//   build/asan/tests/tf_soak                          one simulated hour, 3,000 animals
//   build/asan/tests/tf_soak --steps 36000 --progress 3600
//   build/release/tests/tf_soak --steps 3600 --state-hash   the large world's state, to compare two builds
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/register.h"
#include "engine/scene/dump.h"
#include "game/register.h"
#include "tests/soak/soak.h"

namespace {

using talonfell::soak::Options;
using talonfell::soak::Report;

// The defaults shown here are typed by hand: they repeat the initial values in Options, except the
// one for --progress, which main sets. Change either place and this text must follow.
void usage() {
  std::puts(
      "usage: tf_soak [options]\n"
      "  --scene NAME          the map (default LargeWorldMain)\n"
      "  --animals N           computer-controlled animals the spawner keeps (default 3000)\n"
      "  --steps N             fixed steps of 1/60 s, one a frame (default 216000: one hour)\n"
      "  --warmup-steps N      steps before the memory baseline (default 3600)\n"
      "  --check-every N       steps between position and ground checks (default 60)\n"
      "  --memory-every N      steps between memory samples (default 600)\n"
      "  --seed N              the random generator's seed (default 1)\n"
      "  --species N           the player's species slot (default 7)\n"
      "  --ground-tolerance T  how far a capsule-less animal may stand below the terrain, units (default 0.1)\n"
      "  --progress N          print a progress line every N steps (default 3600)\n"
      "  --wall-seconds S      stop after S seconds of wall time and report how far the run got\n"
      "  --state-hash          print the world's state hash after the last step (as talonfell --state-hash does)");
}

// Accepts the text only when all of it is one number in range for T: for "60x" from_chars stops at
// the x, so the end pointer test refuses it. Empty text, a leading space or '+', and a minus sign
// for an unsigned T are refused too. "nan" does parse as a float or double, but the callers' >= 0
// tests are then false and turn it down.
template <class T>
bool number(const char* s, T& out) {
  const std::string_view v(s);
  const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void print_progress(const Report& r) {
  std::printf("step %ld (%.0f s simulated, %.0f s wall): %d animals, %zu objects, rss %.1f MiB (warm-up %.1f, peak %.1f)",
              r.steps_run, r.simulated_seconds, r.wall_seconds, r.animals_now, r.objects_now, mib(r.rss_now),
              mib(r.rss_warmup), mib(r.rss_peak_after));
  // Heap figures are 0 outside the sanitizer builds, so the field is left out there.
  if (r.heap_now) std::printf(", heap %.1f MiB", mib(r.heap_now));
  // Adds up the counters, not the kept findings, which stop at kMaxKept of each kind: 50 warnings
  // count as 50 here though at most 20 are listed at the end.
  std::printf(", findings %ld\n", r.non_finite + r.under_ground + r.off_terrain + r.warnings + r.errors);
  // Output sent to a pipe or a file is usually held in a buffer; flushing lets a long run be
  // followed as it goes.
  std::fflush(stdout);
}

void print_report(const Options& o, const Report& r) {
  std::printf("soak of %s: %ld steps of %.6f s (%.1f s simulated) in %.0f s wall%s\n", o.scene.c_str(), r.steps_run,
              static_cast<double>(o.step_seconds), r.simulated_seconds, r.wall_seconds,
              r.stopped_early ? ", stopped early by --wall-seconds" : "");
  std::printf("animals: target %d, reached at step %ld, fewest after %d, at the end %d; %zu objects\n",
              r.animals_target, r.full_at_step, r.animals_min_after_full, r.animals_now, r.objects_now);
  // Growth is measured from the baseline to the peak, not to the last sample: 500 MiB rising to
  // 504 prints 0.800% even if it falls back afterwards. A run that ends before its warm-up has no
  // baseline and prints 0.
  std::printf("resident memory: %.1f MiB after the warm-up (%ld steps), peak after it %.1f MiB, at the end "
              "%.1f MiB: growth %.3f%% (at most %.1f%%)\n",
              mib(r.rss_warmup), o.warmup_steps, mib(r.rss_peak_after), mib(r.rss_now), 100 * r.rss_growth(),
              100 * talonfell::soak::kMaxRssGrowth);
  if (r.heap_warmup)
    std::printf("sanitizer heap: %.1f MiB after the warm-up, peak after it %.1f MiB, at the end %.1f MiB\n",
                mib(r.heap_warmup), mib(r.heap_peak_after), mib(r.heap_now));
  // The share is a fraction of the radius, so 0.25 prints as 25%. The two names are empty when no
  // animal set the figure, and "none" stands in for them.
  std::printf("positions: %ld animal checks; %ld non-finite, %ld under the ground (tolerance %.2f), %ld off the "
              "terrain; a body at most %.4f units below the terrain (at most %.0f%% of a capsule's radius: %s); an origin at "
              "most %.4f below (%s)\n",
              r.position_checks, r.non_finite, r.under_ground, static_cast<double>(o.ground_tolerance), r.off_terrain,
              static_cast<double>(r.deepest), 100.0 * static_cast<double>(r.deepest_share),
              r.deepest_share_animal.empty() ? "none" : r.deepest_share_animal.c_str(), static_cast<double>(r.deepest_origin),
              r.deepest_origin_animal.empty() ? "none" : r.deepest_origin_animal.c_str());
  std::printf("log: %ld warnings, %ld errors; informational lines by kind:\n", r.warnings, r.errors);
  // The map keeps its kinds sorted, so the lists of two runs line up for comparison.
  for (const auto& [kind, n] : r.info_lines) std::printf("  %8ld  %s\n", n, kind.c_str());
  for (const auto& f : r.position_findings) std::printf("finding at step %ld: %s\n", f.step, f.what.c_str());
  for (const auto& f : r.log_findings) std::printf("finding at step %ld: %s\n", f.step, f.what.c_str());
  const auto failures = r.failures();
  for (const auto& f : failures) std::printf("FAILED: %s\n", f.c_str());
  std::printf("%s\n", failures.empty() ? "soak ok" : "soak FAILED");
}

}  // namespace

// Exit status: 0 when every check held or help was asked for, 1 when a check failed or the run
// threw, 2 for a command line that can't be used.
int main(int argc, char** argv) {
  Options o;
  // Options leaves progress off (0). Setting it before the arguments are read lets --progress
  // replace it, 0 included.
  o.progress_every = 3600;
  bool state_hash = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      usage();
      return 0;
    }
    // Options without a value are dealt with before the test for a following argument; otherwise
    // --state-hash in last place would be refused.
    if (a == "--state-hash") {
      state_hash = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tf_soak: %s needs a value (see --help)\n", a.c_str());
      return 2;
    }
    // Takes the next argument whatever it looks like, and moves i past it so that the loop doesn't
    // read it as an option.
    const char* v = argv[++i];
    bool ok = true;
    // An option given twice keeps its last value. Counts and intervals must be above 0;
    // --wall-seconds and --progress also take 0, which turns them off.
    if (a == "--scene") o.scene = v;
    else if (a == "--animals") ok = number(v, o.animals) && o.animals > 0;
    else if (a == "--steps") ok = number(v, o.steps) && o.steps > 0;
    else if (a == "--warmup-steps") ok = number(v, o.warmup_steps) && o.warmup_steps > 0;
    else if (a == "--check-every") ok = number(v, o.check_every) && o.check_every > 0;
    else if (a == "--memory-every") ok = number(v, o.memory_every) && o.memory_every > 0;
    else if (a == "--seed") ok = number(v, o.seed);
    else if (a == "--species") ok = number(v, o.species);
    else if (a == "--ground-tolerance") ok = number(v, o.ground_tolerance) && o.ground_tolerance >= 0;
    else if (a == "--wall-seconds") ok = number(v, o.wall_limit_seconds) && o.wall_limit_seconds >= 0;
    else if (a == "--progress") ok = number(v, o.progress_every) && o.progress_every >= 0;
    else {
      std::fprintf(stderr, "tf_soak: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
    if (!ok) {
      std::fprintf(stderr, "tf_soak: %s: not a usable value: %s\n", a.c_str(), v);
      return 2;
    }
  }
  o.progress = print_progress;
  // The hash is taken after the last step the options ask for (a run stopped
  // early by --wall-seconds prints none): two builds compared by it ran the
  // same steps.
  std::optional<std::uint64_t> hash;
  // The step count is copied here, so this has to come after the arguments are read. The hash is
  // captured by reference and must outlive the run. With --steps 3600 it is filled in once, in the
  // call for step 3600.
  if (state_hash)
    o.after_step = [&hash, last = o.steps](engine::World& world, long step) {
      if (step == last) hash = engine::state_hash(world);
    };
  engine::register_engine(engine::Registry::instance());
  talonfell::register_game(engine::Registry::instance());
  try {
    const Report r = talonfell::soak::run(o);
    print_report(o, r);
    // Padded to 16 digits, so leading zeros show and hashes from two builds compare as text.
    if (hash) std::printf("state hash: %016llx\n", static_cast<unsigned long long>(*hash));
    return r.ok() ? 0 : 1;
  } catch (const std::exception& e) {
    // No report is printed in this case; the message on stderr tells it from a failed check, which
    // has the same exit status.
    std::fprintf(stderr, "tf_soak: %s\n", e.what());
    return 1;
  }
}
