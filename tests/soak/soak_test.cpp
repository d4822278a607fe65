// The soak's short form, and each of its checks shown to catch what it is
// for: a world broken on purpose during a short run fails the soak with a
// finding that names what broke.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/species/shell/species_controller.h"
#include "tests/soak/soak.h"

namespace talonfell::soak {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

std::string findings(const Report& r) {
  std::string out;
  for (const auto& f : r.position_findings) out += std::to_string(f.step) + ": " + f.what + "\n";
  for (const auto& f : r.log_findings) out += std::to_string(f.step) + ": " + f.what + "\n";
  return out;
}

// What CI runs: 400 animals for 20 simulated seconds (the population is
// complete after about 30 steps), memory sampled each second after a
// 10-second warm-up. The hour with 3,000 is tf_soak.
TEST(Soak, AShortRunOnTheLargeWorldKeepsEveryCheck) {
  Options o;
  o.animals = 400;
  o.steps = 1200;
  o.warmup_steps = 600;
  o.memory_every = 60;
  o.check_every = 30;
  const Report r = run(o);
  EXPECT_TRUE(r.ok()) << joined(r.failures()) << findings(r);
  EXPECT_GT(r.full_at_step, 0);
  EXPECT_GE(r.animals_now, 390) << "animals that die are replaced";
  EXPECT_GE(r.position_checks, 40L * 390) << "every check looks at every animal";
  EXPECT_GT(r.rss_warmup, 0u);
  EXPECT_EQ(r.steps_run, 1200);
}

// --- each check catches its fault ---------------------------------------------------------

/// The first computer-controlled animal that walks on the ground (one with a
/// character motor).
engine::Transform& an_animal(engine::World& world) {
  for (SpeciesController* c : world.find_objects_of_type<SpeciesController>())
    if (c->IsAI && c->game_object().get_component<engine::CharacterMotor>()) return c->transform();
  throw std::runtime_error("no computer-controlled animal with a motor");
}

struct Breakage {
  const char* name;
  long at_step;  // a check step of the quick run
  std::function<void(engine::World&)> apply;
  std::string failure;  // a part of the failure it must cause
  std::string finding;  // a part of the finding it must leave ("" for none)
  int failures = 1;     // how many checks it fails
  bool memory = false;  // the memory check runs (elsewhere the quick run is too short to settle)
};
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

std::vector<char>& held_memory() {
  static std::vector<char> held;
  return held;
}

const Breakage kBreakages[] = {
    {"an animal sunk into the ground", 60,
     [](engine::World& w) {
       engine::Transform& t = an_animal(w);
       t.set_position({t.position().x, -1.0f, t.position().z});  // the terrain is 0 to 24 units high
     },
     "animals under the ground", "under the terrain"},
    {"an animal at a NaN position", 60,
     [](engine::World& w) {
       an_animal(w).set_position({std::numeric_limits<float>::quiet_NaN(), 0, 0});
     },
     "non-finite positions", "is at (NaN", 2},  // and the motor's warning as it puts the animal back
    {"an animal thrown off the map", 60,
     [](engine::World& w) { an_animal(w).set_position({5000, 10, 5000}); },
     "animals off the terrain", "has no terrain under it"},
    {"a warning", 45, [](engine::World&) { engine::log::warning("something went wrong"); }, "1 warnings",
     "warning: something went wrong"},
    {"an error", 45, [](engine::World&) { engine::log::error("something failed"); }, "1 errors",
     "error: something failed"},
    {"memory that grows after the warm-up", 90,
     [](engine::World&) { held_memory().assign(std::size_t{96} << 20, 1); },  // 96 MiB, every page touched
     "resident memory grew", "", 1, true},
};

class SoakCatches : public testing::TestWithParam<Breakage> {};

TEST_P(SoakCatches, ItsFault) {
  const Breakage& b = GetParam();
  Options o;
  o.animals = 40;
  o.steps = 120;
  o.warmup_steps = b.memory ? 60 : o.steps + 1;
  o.memory_every = 30;
  o.check_every = 30;
  o.after_step = [&](engine::World& w, long step) {
    if (step == b.at_step) b.apply(w);
  };
  const Report r = run(o);
  held_memory() = {};
  const std::string failures = joined(r.failures());
  EXPECT_NE(failures.find(b.failure), std::string::npos) << failures;
  EXPECT_NE(findings(r).find(b.finding), std::string::npos) << findings(r);
  EXPECT_EQ(r.failures().size(), static_cast<std::size_t>(b.failures)) << "only the fault made: " << failures
                                                                        << findings(r);
}

INSTANTIATE_TEST_SUITE_P(Breakages, SoakCatches, testing::ValuesIn(kBreakages),
                         [](const testing::TestParamInfo<Breakage>& i) {
                           std::string name = i.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A character motor holds an animal on the terrain's very edge, which its
// own sample of the field may put a rounding error past the field's end,
// where a ray from above misses: that animal stands on the edge, not off
// the terrain. Further out it is off.
TEST(SoakEdge, AnAnimalOnTheTerrainsVeryEdgeIsOnIt) {
  struct Case {
    float past;  // units past the field's +x end
    long off;
  };
  for (const Case c : {Case{1e-4f, 0}, Case{0.5f, 1}}) {
    Options o;
    o.animals = 40;
    o.steps = 60;
    o.warmup_steps = o.steps + 1;
    o.check_every = 60;
    bool missed = false;
    o.after_step = [&](engine::World& w, long step) {
      if (step != 60) return;
      const auto terrains = w.find_objects_of_type<engine::TerrainCollider>();
      ASSERT_EQ(terrains.size(), 1u);
      const engine::TerrainCollider& field = *terrains.front();
      const engine::Vector3 at{field.transform().position().x + field.size.x + c.past, 30.0f,
                               field.transform().position().z + field.size.y * 0.5f};
      missed = true;
      for (const engine::RaycastHit& hit :
           w.service<engine::PhysicsWorld>().raycast_all({at.x, at.y + 1000.0f, at.z}, engine::Vector3::down()))
        if (hit.collider == &field) missed = false;
      an_animal(w).set_position(at);
    };
    const Report r = run(o);
    EXPECT_TRUE(missed) << c.past << " units past the edge: the point is past the field, where a ray misses";
    EXPECT_EQ(r.off_terrain, c.off) << c.past << " units past the edge: " << findings(r);
    EXPECT_EQ(r.under_ground, 0) << findings(r);
  }
}

TEST(SoakLines, KindsCountTogether) {
  EXPECT_EQ(line_kind("Collided: TricAI"), "Collided");
  EXPECT_EQ(line_kind("Axis x:0.5 y: 1"), "Axis x");
  EXPECT_EQ(line_kind("GameOver"), "GameOver");
  EXPECT_EQ(line_kind("scene loaded: LargeWorldMain (handle 3)"), "scene loaded");
}

}  // namespace
}  // namespace talonfell::soak
