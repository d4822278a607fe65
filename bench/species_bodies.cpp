// The species' bodies on the largest map. The first template: computer-controlled Rexes,
// Spinos, Raptors, Dilos, Ovis and Comps (BM_SpeciesBodies), or Trics, Stegs,
// Ankys, Dimes, Paras and Brachs (BM_QuadrupedBodies), or Pteras and Quets
// (BM_FlyerBodies), an equal share each
// from their shipped templates, spread over "LargeWorldMain" and left to wander; full
// frames of 1/60 s. Marker components at the ends of the execution order time
// each phase inside the real frame, so the cost per animal per frame splits
// into the body logic (the species controllers' physics step, frame and
// after-animation callbacks: the bodies and the decisions they call), the
// animator (animation of every rig) and the physics (the character motors
// and the simulation with its contact callbacks). The ground-aligned
// template (BM_GroundBodies): Carn, Kent, Styra, Igua, Pachy, Arge and Troo
// the same way; their body logic includes the ground ray of each animal in
// every frame, their physics the rigid bodies. BM_CreatureCoreBodies does
// the same with computer-controlled Bary2s, the body on the creature core;
// BM_CreatureScripts with the creature pack's seven scripted rigs (no key
// held: they stand, count clip frames, play their cues and follow the ground).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <span>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs.h"
#include "engine/register.h"
#include "engine/scene/scene_manager.h"
#include "game/register.h"
#include "game/play/spawn_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;  // seconds

/// Time stamps of the phases' ends, in nanoseconds summed over the frames run.
struct Split {
  Clock::time_point first_fixed, last_fixed, first_update, last_update, first_late;
  bool in_step = false;
  double body = 0, physics = 0, animate = 0;
  void reset() { body = physics = animate = 0; }
};
Split g_split;

double ns(Clock::time_point a, Clock::time_point b) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count());
}

// Runs before every other component in each phase.
class FirstMarker : public engine::Component {
 public:
  void fixed_update() override {
    const auto now = Clock::now();
    if (g_split.in_step) g_split.physics += ns(g_split.last_fixed, now);  // the previous step's simulation
    g_split.first_fixed = now;
  }
  void update() override {
    const auto now = Clock::now();
    if (g_split.in_step) g_split.physics += ns(g_split.last_fixed, now);
    g_split.in_step = false;
    g_split.first_update = now;
  }
  void late_update() override {
    g_split.first_late = Clock::now();
    g_split.animate += ns(g_split.last_update, g_split.first_late);
  }
  static void reflect(engine::TypeBuilder<FirstMarker>& t) { t.order(-1000000); }
};

// Runs after every other component in each phase.
class LastMarker : public engine::Component {
 public:
  void fixed_update() override {
    g_split.last_fixed = Clock::now();
    g_split.body += ns(g_split.first_fixed, g_split.last_fixed);
    g_split.in_step = true;
  }
  void update() override {
    g_split.last_update = Clock::now();
    g_split.body += ns(g_split.first_update, g_split.last_update);
  }
  void late_update() override { g_split.body += ns(g_split.first_late, Clock::now()); }
  static void reflect(engine::TypeBuilder<LastMarker>& t) { t.order(1000000); }
};

using Templates = std::span<const char* const>;
const char* const kTemplates[] = {"RexAI", "SpinoAI", "RaptorAI", "DiloAI", "OviAI", "CompAI"};
const char* const kQuadrupedTemplates[] = {"TricAI", "StegAI", "AnkyAI", "DimeAI", "ParaAI", "BrachAI"};
// The two flyers: the pterosaur is bent after animation, the second flyer
// runs its whole step; both rest on a dynamic body.
const char* const kFlyerTemplates[] = {"PteraAI", "QuetAI"};
const char* const kGroundTemplates[] = {"CarnAI", "KentAI", "StyraAI", "IguaAI", "PachyAI", "ArgeAI", "TrooAI"};
// The 22nd species on the creature core (its body, the core's clip counter, upkeep and input slots).
const char* const kCoreTemplates[] = {"Bary2AI"};
// The stand-alone creature scripts on the second template's tables, at frame rate.
const char* const kScriptTemplates[] = {"ArgePack", "CarnPack", "IguaPack", "KentPack",
                                        "PachyPack", "StyraPack", "TrooPack"};

/// LargeWorldMain with its spawner emptied and `animals` of the set spread on a grid over it.
int populate(engine::World& world, int animals, Templates templates) {
  world.service<engine::Input>();  // as the runner: every other service comes with its components
  world.random().seed(7);
  if (!world.scenes().load_scene_now("LargeWorldMain")) return 0;
  if (auto* sm = world.find_object_of_type<talonfell::SpawnManager>()) sm->set_enabled(false);
  world.create_object("First").add_component<FirstMarker>();
  world.create_object("Last").add_component<LastMarker>();
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(animals))));
  const float spacing = 1700.0f / static_cast<float>(side);  // within the map's 2000 units
  for (int i = 0; i < animals; ++i) {
    const float x = (static_cast<float>(i % side) - side / 2.0f) * spacing;
    const float z = (static_cast<float>(i / side) - side / 2.0f) * spacing;
    // Dropped from above the hills (at most 25 units high); the motors land them
    // (the ground-aligned bodies put themselves on the ground).
    if (!world.scenes().instantiate({templates[static_cast<std::size_t>(i) % templates.size()]}, {x, 30.0f, z},
                                    engine::Quaternion::euler(0, static_cast<float>(i * 37 % 360), 0)))
      return 0;
  }
  for (int i = 0; i < 240; ++i) world.run_frame(kFrame);  // landed, and about their business
  return animals;
}

void run_bodies(benchmark::State& state, Templates templates) {
  engine::content::set_dir(TALONFELL_CONTENT_DIR);
  const auto data = std::filesystem::temp_directory_path() / ("tf-bench-bodies-" + std::to_string(::getpid()));
  std::filesystem::create_directories(data);
  engine::set_data_dir(data);
  engine::World world;
  world.prefs().open(data / "prefs.json");
  world.prefs().set_int("Dino", 0);
  const int animals = populate(world, static_cast<int>(state.range(0)), templates);
  if (animals == 0) {
    state.SkipWithError("the map did not load or an animal could not be made");
    return;
  }
  g_split.reset();
  const auto start = Clock::now();
  for (auto _ : state) world.run_frame(kFrame);
  const double wall = ns(start, Clock::now());
  const double frames = static_cast<double>(state.iterations());
  const double per = frames * animals * 1000.0;  // ns to µs per animal per frame
  state.counters["animals"] = animals;
  state.counters["body_us"] = g_split.body / per;
  state.counters["animator_us"] = g_split.animate / per;
  state.counters["physics_us"] = g_split.physics / per;
  state.counters["frame_us"] = wall / per;  // every phase included
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}

void BM_SpeciesBodies(benchmark::State& state) { run_bodies(state, kTemplates); }
void BM_GroundBodies(benchmark::State& state) { run_bodies(state, kGroundTemplates); }
void BM_QuadrupedBodies(benchmark::State& state) { run_bodies(state, kQuadrupedTemplates); }
void BM_FlyerBodies(benchmark::State& state) { run_bodies(state, kFlyerTemplates); }
void BM_CreatureCoreBodies(benchmark::State& state) { run_bodies(state, kCoreTemplates); }
void BM_CreatureScripts(benchmark::State& state) { run_bodies(state, kScriptTemplates); }

BENCHMARK(BM_SpeciesBodies)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadrupedBodies)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlyerBodies)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroundBodies)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatureCoreBodies)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatureScripts)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::log::clear_sinks();  // the scene logs; keep the figures readable
  engine::Registry& registry = engine::Registry::instance();
  engine::register_engine(registry);
  talonfell::register_game(registry);
  registry.add<FirstMarker>("FirstMarker");
  registry.add<LastMarker>("LastMarker");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
