#include "tests/soak/soak.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>

#include "app/services.h"
#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/play/scene_flow.h"
#include "game/play/spawn_manager.h"
#include "game/species/shell/species_controller.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALONFELL_SOAK_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALONFELL_SOAK_HEAP 1
#endif
#endif
#ifdef TALONFELL_SOAK_HEAP
// The sanitizer runtime's count of the heap it has handed out and not taken
// back (freed blocks waiting in its quarantine are not in it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace talonfell::soak {

namespace {

using Clock = std::chrono::steady_clock;

std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::size_t heap_bytes() {
#ifdef TALONFELL_SOAK_HEAP
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

void keep(std::vector<Finding>& list, long step, std::string what) {
  if (list.size() < Report::kMaxKept) list.push_back({step, std::move(what)});
}

/// Records every line by level while the soak runs.
class RecordingSink : public engine::LogSink {
 public:
  RecordingSink(Report& report, const long& step) : report_(report), step_(step) {}
  void write(engine::LogLevel level, std::string_view line) override {
    if (level == engine::LogLevel::info) {
      ++report_.info_lines[line_kind(std::string(line))];
      return;
    }
    ++(level == engine::LogLevel::warning ? report_.warnings : report_.errors);
    keep(report_.log_findings, step_,
         std::string(level == engine::LogLevel::warning ? "warning: " : "error: ") + std::string(line));
  }

 private:
  Report& report_;
  const long& step_;
};

/// Adds a sink for the soak's lifetime, and removes it after.
class ScopedSink {
 public:
  explicit ScopedSink(std::unique_ptr<engine::LogSink> sink) : sink_(engine::log::add_sink(std::move(sink))) {}
  ~ScopedSink() { engine::log::remove_sink(sink_); }
  ScopedSink(const ScopedSink&) = delete;
  ScopedSink& operator=(const ScopedSink&) = delete;

 private:
  engine::LogSink* sink_;
};

/// The player's cycle: walk, turn, growl, run, attack, strafe, back up, eat
/// and rest, as the golden runs do, repeated for the whole soak.
std::unique_ptr<engine::ScriptedInput> player_input(long frames, long cycle) {
  using engine::Key;
  auto input = std::make_unique<engine::ScriptedInput>();
  if (cycle <= 0) return input;
  struct Event {
    long at;  // per mille of the cycle
    bool press, release;
    Key key;
  };
  static constexpr Event kCycle[] = {
      {8, true, false, Key::W},           {160, true, false, Key::D},        {215, false, true, Key::D},
      {250, true, true, Key::O},          {330, true, false, Key::LeftShift}, {380, false, true, Key::LeftShift},
      {420, true, true, Key::Space},      {500, true, false, Key::A},        {550, false, true, Key::A},
      {660, false, true, Key::W},         {700, true, false, Key::S},        {790, false, true, Key::S},
      {830, true, true, Key::RightShift}, {870, true, false, Key::P},        {960, false, true, Key::P},
  };
  for (long start = 1; start <= frames; start += cycle)
    for (const Event& e : kCycle) {
      const auto frame = static_cast<std::uint64_t>(start + e.at * cycle / 1000);
      if (e.press && e.release) input->tap(frame, e.key);
      else if (e.press) input->press(frame, e.key);
      else input->release(frame, e.key);
    }
  return input;
}

int kept_animals(const SpawnManager& spawner) {
  std::size_t n = 0;
  for (const SpawnManager::Slot& s : SpawnManager::slots()) n += (spawner.*s.list).size();
  return static_cast<int>(n);
}

/// Spreads `animals` over the species the spawner's pass keeps on this map:
/// one frame with a target of one each shows which lists the pass fills.
void set_population(engine::World& world, SpawnManager& spawner, int animals, float step) {
  for (const SpawnManager::Slot& s : SpawnManager::slots()) spawner.*s.target = 1;
  world.run_frame(step);
  std::vector<const SpawnManager::Slot*> kept;
  for (const SpawnManager::Slot& s : SpawnManager::slots())
    if (!(spawner.*s.list).empty()) kept.push_back(&s);
  if (kept.empty()) throw std::runtime_error("the spawner keeps no species on this map");
  const int n = static_cast<int>(kept.size());
  for (const SpawnManager::Slot& s : SpawnManager::slots()) spawner.*s.target = 0;
  for (int i = 0; i < n; ++i) spawner.*(kept[static_cast<std::size_t>(i)]->target) = animals / n + (i < animals % n);
}

std::string where(engine::Vector3 p) {
  return "(" + engine::text::num(p.x) + ", " + engine::text::num(p.y) + ", " + engine::text::num(p.z) + ")";
}

bool finite(engine::Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

/// The spheres at the two ends of the capsule that carries an animal on the
/// ground (its character motor's, else the capsule collider of its rigid
/// body), in world space: centre and radius. Empty for an animal with neither.
struct Sphere {
  engine::Vector3 centre;
  float radius;
};
std::vector<Sphere> carrying_capsule(const engine::GameObject& g) {
  engine::Vector3 centre;
  float radius = 0, height = 0;
  int axis = 1;
  if (const auto* m = g.get_component<engine::CharacterMotor>()) {
    centre = m->center;
    radius = m->radius;
    height = m->height;
  } else if (const auto* c = g.get_component<engine::CapsuleCollider>()) {
    centre = c->center;
    radius = c->radius;
    height = c->height;
    axis = std::clamp(c->direction, 0, 2);
  } else {
    return {};
  }
  const engine::Transform& t = g.transform();
  const engine::Vector3 scale = t.lossy_scale();
  const float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float radius_scale = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  engine::Vector3 half;
  (axis == 0 ? half.x : axis == 1 ? half.y : half.z) = std::max(0.0f, height / 2 - radius);
  return {{t.transform_point(centre + half), radius * radius_scale},
          {t.transform_point(centre - half), radius * radius_scale}};
}

void check_positions(engine::World& world, const Options& o, long step, Report& r) {
  const std::vector<engine::GameObject*> objects = world.all_objects();
  r.objects_now = objects.size();
  for (engine::GameObject* g : objects) {
    const engine::Vector3 p = g->transform().position();
    if (finite(p)) continue;
    ++r.non_finite;
    keep(r.position_findings, step, "\"" + g->transform().path() + "\" is at " + where(p));
  }
  const auto& physics = world.service<engine::PhysicsWorld>();
  // Each terrain's rectangle on the ground plane (a field starts at its
  // object and reaches its size along +x and +z).
  struct Extent {
    float x0, x1, z0, z1;
  };
  std::vector<Extent> extents;
  for (const engine::TerrainCollider* c : world.find_objects_of_type<engine::TerrainCollider>()) {
    const engine::Vector3 o = c->transform().position(), s = c->transform().lossy_scale();
    const float x1 = o.x + c->size.x * s.x, z1 = o.z + c->size.y * s.z;
    extents.push_back({std::min(o.x, x1), std::max(o.x, x1), std::min(o.z, z1), std::max(o.z, z1)});
  }
  auto ray_down = [&](engine::Vector3 p) {
    for (const engine::RaycastHit& hit : physics.raycast_all({p.x, p.y + 1000.0f, p.z}, engine::Vector3::down()))
      if (dynamic_cast<const engine::TerrainCollider*>(hit.collider)) return hit.point.y;
    return -std::numeric_limits<float>::infinity();
  };
  // The terrain's own surface under a point, from far above it (other
  // colliders are passed through); -infinity where there is none. A point
  // held on the very edge of a field may lie a rounding error past it (a
  // character motor samples the field in its own coordinates, where it is
  // still on the edge, while a ray there misses): within kEdge of a field's
  // rectangle the ray is cast just inside it instead.
  constexpr float kEdge = 1e-3f;
  auto terrain_under = [&](engine::Vector3 p) {
    const float found = ray_down(p);
    if (std::isfinite(found)) return found;
    for (const Extent& e : extents) {
      if (p.x < e.x0 - kEdge || p.x > e.x1 + kEdge || p.z < e.z0 - kEdge || p.z > e.z1 + kEdge) continue;
      const float inside = ray_down({std::clamp(p.x, e.x0 + kEdge, e.x1 - kEdge), p.y,
                                     std::clamp(p.z, e.z0 + kEdge, e.z1 - kEdge)});
      if (std::isfinite(inside)) return inside;
    }
    return -std::numeric_limits<float>::infinity();
  };
  for (SpeciesController* animal : world.find_objects_of_type<SpeciesController>()) {
    const engine::Transform& t = animal->transform();
    const engine::Vector3 p = t.position();
    if (!finite(p)) continue;  // counted above
    ++r.position_checks;
    const float ground = terrain_under(p);
    if (!std::isfinite(ground)) {
      ++r.off_terrain;
      keep(r.position_findings, step, "\"" + t.path() + "\" at " + where(p) + " has no terrain under it");
      continue;
    }
    if (ground - p.y > r.deepest_origin) {
      r.deepest_origin = ground - p.y;
      r.deepest_origin_animal = t.path();
    }
    // The body: each end of its capsule stands on or above the terrain under
    // that end (a sphere resting on a slope has its lowest point above the
    // ground under its centre). A body pressed into a slope reaches into it
    // while the simulation's contacts push it out: that is contact, not
    // sinking, as long as the end's centre stays above the surface (past it
    // the contact would push the body down through the ground). So an end
    // is under the ground when it reaches further in than its radius, and
    // than the tolerance. Without a capsule, the origin is the feet.
    std::vector<Sphere> ends = carrying_capsule(animal->game_object());
    if (ends.empty()) ends.push_back({p, 0.0f});
    float depth = -std::numeric_limits<float>::infinity();
    bool under = false;
    for (const Sphere& e : ends) {
      const float surface = terrain_under(e.centre);
      if (!std::isfinite(surface)) continue;
      const float reach = surface - (e.centre.y - e.radius);
      depth = std::max(depth, reach);
      if (reach > std::max(e.radius, o.ground_tolerance)) under = true;
      if (e.radius > 0 && reach / e.radius > r.deepest_share) {
        r.deepest_share = reach / e.radius;
        r.deepest_share_animal = t.path();
      }
    }
    r.deepest = std::max(r.deepest, depth);
    if (under) {
      ++r.under_ground;
      keep(r.position_findings, step,
           "\"" + t.path() + "\" at " + where(p) + ": its body is " + engine::text::num(depth) +
               " under the terrain");
    }
  }
}

}  // namespace

DataFolder::DataFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tf-soak-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  std::filesystem::create_directories(path_);
  engine::set_data_dir(path_);
}

DataFolder::~DataFolder() {
  engine::set_data_dir({});
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Map::Map(const Options& o, long input_steps) : options_(o) {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  world_ = std::make_unique<engine::World>();
  engine::World& world = *world_;
  world.random().seed(o.seed);
  configure_world(world, true);
  world.time().fixed_delta_time = o.step_seconds;  // one fixed step a frame
  auto& device = world.service<engine::Device>();
  device.set_date(engine::Device::parse_date(o.date));
  device.set_memory_mb(o.memory_mb);
  world.service<engine::Input>().set_source(player_input(input_steps, o.input_cycle));
  world.prefs().set_int(pref_keys::kDino, o.species);

  std::vector<engine::ContentError> faults;
  if (!world.scenes().load_scene_now(o.scene, &faults))
    throw std::runtime_error("the scene " + o.scene + " does not load" +
                             (faults.empty() ? "" : ": " + faults.front().to_string()));
  const std::vector<SpawnManager*> spawners = world.find_objects_of_type<SpawnManager>();
  if (spawners.size() != 1)
    throw std::runtime_error("the scene " + o.scene + " has " + std::to_string(spawners.size()) + " spawners");
  spawner_ = spawners.front();
  set_population(world, *spawner_, o.animals, o.step_seconds);
}

// The world goes before the data folder it saves into.
Map::~Map() { world_.reset(); }

int Map::kept_animals() const { return soak::kept_animals(*spawner_); }

long Map::fill(long most) {
  for (long frames = 0; frames < most; ++frames) {
    if (kept_animals() >= options_.animals) return frames;
    world_->run_frame(options_.step_seconds);
  }
  return kept_animals() >= options_.animals ? most : -1;
}

double Report::rss_growth() const {
  if (rss_warmup == 0) return 0;
  return (static_cast<double>(rss_peak_after) - static_cast<double>(rss_warmup)) / static_cast<double>(rss_warmup);
}

std::string line_kind(const std::string& line) {
  std::size_t end = 0;
  while (end < line.size() && line[end] != ':' && !(line[end] >= '0' && line[end] <= '9')) ++end;
  while (end > 0 && line[end - 1] == ' ') --end;
  return line.substr(0, std::min<std::size_t>(end, 80));
}

std::vector<std::string> Report::failures() const {
  std::vector<std::string> out;
  if (full_at_step < 0)
    out.push_back("the spawner never kept " + std::to_string(animals_target) + " animals (" +
                  std::to_string(animals_now) + " at the end)");
  if (rss_warmup > 0 && rss_growth() > kMaxRssGrowth)
    out.push_back("resident memory grew " + engine::text::num(100 * rss_growth()) + "% after the warm-up");
  if (non_finite > 0) out.push_back(std::to_string(non_finite) + " non-finite positions");
  if (under_ground > 0) out.push_back(std::to_string(under_ground) + " animals under the ground");
  if (off_terrain > 0) out.push_back(std::to_string(off_terrain) + " animals off the terrain");
  if (warnings + errors > 0)
    out.push_back(std::to_string(warnings) + " warnings and " + std::to_string(errors) + " errors logged");
  return out;
}

Report run(const Options& o) {
  Report r;
  r.animals_target = o.animals;
  long step = 0;
  ScopedSink sink(std::make_unique<RecordingSink>(r, step));
  const auto started = Clock::now();
  Map map(o, o.steps + 1);
  engine::World& world = map.world();
  SpawnManager& spawner = map.spawner();

  auto report_progress = [&] {
    r.steps_run = step;
    r.simulated_seconds = static_cast<double>(step) * o.step_seconds;
    r.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (o.progress) o.progress(r);
  };
  for (step = 1; step <= o.steps; ++step) {
    world.run_frame(o.step_seconds);
    if (o.after_step) o.after_step(world, step);

    const int kept = kept_animals(spawner);
    if (r.full_at_step < 0 && kept >= o.animals) r.full_at_step = step;
    if (r.full_at_step >= 0)
      r.animals_min_after_full = r.animals_min_after_full < 0 ? kept : std::min(r.animals_min_after_full, kept);
    if (step % o.check_every == 0) {
      r.animals_now = kept;
      check_positions(world, o, step, r);
    }
    if (step == o.warmup_steps) {
      r.rss_warmup = r.rss_now = r.rss_peak_after = resident_bytes();
      r.heap_warmup = r.heap_now = r.heap_peak_after = heap_bytes();
    } else if (step > o.warmup_steps && step % o.memory_every == 0) {
      r.rss_now = resident_bytes();
      r.heap_now = heap_bytes();
      r.rss_peak_after = std::max(r.rss_peak_after, r.rss_now);
      r.heap_peak_after = std::max(r.heap_peak_after, r.heap_now);
    }
    if (o.progress_every > 0 && step % o.progress_every == 0) report_progress();
    if (o.wall_limit_seconds > 0 && step < o.steps &&
        std::chrono::duration<double>(Clock::now() - started).count() >= o.wall_limit_seconds) {
      r.stopped_early = true;
      break;
    }
  }
  step = std::min(step, o.steps);
  r.animals_now = kept_animals(spawner);
  if (step % o.check_every != 0) check_positions(world, o, step, r);  // the last step is always checked
  r.rss_now = resident_bytes();
  r.heap_now = heap_bytes();
  if (r.rss_warmup > 0) {
    r.rss_peak_after = std::max(r.rss_peak_after, r.rss_now);
    r.heap_peak_after = std::max(r.heap_peak_after, r.heap_now);
  }
  report_progress();
  return r;
}

}  // namespace talonfell::soak
