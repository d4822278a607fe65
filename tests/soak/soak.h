#pragma once
// The soak: a map played for a long simulated time with a large population of
// computer-controlled animals, at one fixed step a frame, checking as it goes
// that memory stays flat, every position stays finite, no animal sinks under
// the ground and nothing is logged but the game's own informational lines.
// Used by the short CTest run (soak_test.cpp) and by tf_soak (soak_main.cpp)
// for the hour; docs/reliability.md ("Soak").
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace talonfell {
class SpawnManager;
}

namespace talonfell::soak {

struct Options {
  std::string scene = "LargeWorldMain";
  /// Computer-controlled animals the map's spawner keeps, spread evenly over
  /// the species its pass keeps on that map (the scene's own counts are
  /// replaced once the map is loaded).
  int animals = 3000;
  long steps = 216'000;            // fixed steps, one per frame
  float step_seconds = 1.0f / 60;  // the fixed step and the frame time, seconds
  /// Steps before the memory baseline is taken: the population is complete
  /// and every per-animal structure has reached its working size.
  long warmup_steps = 3'600;
  long check_every = 60;      // steps between position and ground checks
  long memory_every = 600;    // steps between resident memory samples
  /// How far an animal without a capsule may stand below the terrain, and
  /// the least an end of a capsule (its character motor's, or its rigid
  /// body's collider) may reach into it, units; an end may reach in as far
  /// as its radius, its centre still above the surface.
  float ground_tolerance = 0.1f;
  std::uint64_t seed = 1;
  int species = 7;  // the player's species, as stored under "Dino"
  std::string date = "2024-06-15";
  int memory_mb = 4096;
  /// The player walks, turns, attacks and jumps in a cycle this long, steps
  /// (0: the player stands still).
  long input_cycle = 1200;
  /// Stops the run early after this much wall time, seconds (0: never); the
  /// report then says how far it got.
  double wall_limit_seconds = 0;
  /// Called after every step (tests use it to break the world on purpose).
  std::function<void(engine::World&, long step)> after_step;
  /// Called every progress_every steps and at the end.
  long progress_every = 0;
  std::function<void(const struct Report&)> progress;
};

/// One thing a check found; at most kMaxKept are kept of each kind.
struct Finding {
  long step = 0;
  std::string what;
};

struct Report {
  static constexpr std::size_t kMaxKept = 20;

  long steps_run = 0;
  bool stopped_early = false;  // the wall-time limit ended the run before its last step
  double simulated_seconds = 0;
  double wall_seconds = 0;
  int animals_target = 0;
  int animals_now = 0;           // the spawner's lists, at the last check
  int animals_min_after_full = -1;  // the fewest kept once the target was first reached
  long full_at_step = -1;        // the first step at which the spawner kept the target
  std::size_t objects_now = 0;   // live objects, at the last check

  // Resident memory (bytes): at the end of the warm-up, the most seen after
  // it, and at the last sample.
  std::size_t rss_warmup = 0, rss_peak_after = 0, rss_now = 0;
  // The same for the heap the allocator hands out, under the sanitizers
  // only (0 elsewhere): it tells a leak from the sanitizer's quarantine.
  std::size_t heap_warmup = 0, heap_peak_after = 0, heap_now = 0;
  double rss_growth() const;  // (peak after - warm-up) / warm-up; 0 before the baseline

  long position_checks = 0;  // animals checked, summed over the checks
  long non_finite = 0;       // objects with a NaN or infinite world position
  long under_ground = 0;     // animals whose body went under the terrain (see ground_tolerance)
  long off_terrain = 0;      // animals with no terrain under them
  float deepest = 0;         // the furthest any animal's body went below the terrain, units (>= 0)
  // The furthest any animal's origin was below the terrain under it, and
  // whose (not a failure: a body whose height follows the ground with a lag
  // stands its origin below a rising slope, its capsule still on the ground).
  float deepest_origin = 0;
  // The furthest an end of a capsule reached into the terrain as a share of
  // its radius (1 would be its centre on the surface), and whose.
  float deepest_share = 0;
  std::string deepest_share_animal;
  std::string deepest_origin_animal;
  std::vector<Finding> position_findings;

  long warnings = 0, errors = 0;
  std::vector<Finding> log_findings;            // warning and error lines
  std::map<std::string, long> info_lines;       // informational lines by kind (see line_kind)

  std::vector<std::string> failures() const;    // empty: every check held
  bool ok() const { return failures().empty(); }
};

/// The kind of an informational line: its text up to the first ':' or digit,
/// so "Collided: RexAI" and "Collided: TricAI" count together.
std::string line_kind(const std::string& line);

/// The most resident memory may grow after the warm-up, as a fraction.
inline constexpr double kMaxRssGrowth = 0.01;

/// A data folder of the run's own (under the system's temporary folder), set
/// as the engine's data folder while it lives and removed after.
class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The map of a run, set up as `talonfell --headless` sets up its world: the
/// seed, the runner's services, the date and memory the game sees, the
/// player's timeline of `input_steps` steps, the frame time as the fixed step
/// (one step a frame), the player's species; then the scene loaded and the
/// spawner's counts replaced by `animals` spread over the species it keeps
/// (one frame is run to see which). Used by the soak and by the large-world
/// benchmark and the allocation test. Uses the shipped content folder.
class Map {
 public:
  Map(const Options& options, long input_steps);
  ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  engine::World& world() { return *world_; }
  SpawnManager& spawner() { return *spawner_; }
  /// How many animals the spawner's lists hold now.
  int kept_animals() const;
  /// Runs frames of the options' step until the spawner keeps its target
  /// (at most `most` frames); the frames run, or -1 when it never did.
  long fill(long most);

 private:
  Options options_;
  DataFolder data_;
  std::unique_ptr<engine::World> world_;
  SpawnManager* spawner_ = nullptr;
};

/// Runs the soak. Registers nothing: the caller registers the engine's and
/// the game's types first. Uses the shipped content folder and a data folder
/// of its own (removed at the end).
Report run(const Options& options);

}  // namespace talonfell::soak
