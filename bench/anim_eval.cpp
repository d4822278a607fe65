// Animator evaluation cost: 1,000 (and 100) animators running 40-state controllers, with
// and without a 30-bone rig whose states carry clip curves. Each frame every
// animator gets two parameter writes, as a body makes, and the values change
// often enough that transitions run most of the time.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/core/world.h"

namespace {

using nlohmann::json;

constexpr int kStates = 40;
constexpr int kBones = 30;
constexpr float kFrame = 1.0f / 60.0f;  // seconds

std::string state_name(int i) {
  std::string s = "Bench|S";
  return s += std::to_string(i);
}
std::string bone_name(int chain, int k) {
  std::string s = "b";
  return s += std::to_string(chain) + "_" + std::to_string(k);
}
// Bone i of the rig: chain i / 10, depth i % 10.
std::string bone_path(int i) {
  std::string p = "Bench";
  for (int k = 0; k <= i % 10; ++k) (p += '/') += bone_name(i / 10, k);
  return p;
}

// States loop or play once; each leads to three others by "State", the
// one-shots return to S0 by exit time, and "Idle" 7 leads anywhere to S39.
json controller_json(bool curves) {
  json states = json::array(), transitions = json::array();
  transitions.push_back({{"from", "*"}, {"to", state_name(kStates - 1)}, {"duration", 0.2},
                         {"conditions", {{{"parameter", "Idle"}, {"mode", "equals"}, {"value", 7}}}}});
  for (int i = 0; i < kStates; ++i) {
    bool loop = i % 2 == 0;
    json s = {{"name", state_name(i)}, {"tag", loop ? "Normal" : ""}, {"length", 0.5 + (i % 5) * 0.25},
              {"loop", loop}};
    if (curves && i % 4 == 0) {
      json cs = json::array();
      for (int b = 0; b < 5; ++b)
        cs.push_back({{"bone", bone_path(b * 6)},
                      {"rotation", {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 0.5}, {"value", {0, 0, 10 + b}}}}},
                      {"position", {{{"time", 0}, {"value", {0, 0.1 * b, 0}}}}}});
      s["curves"] = cs;
    }
    states.push_back(s);
    for (int k = 1; k <= 3; ++k)
      transitions.push_back({{"from", state_name(i)}, {"to", state_name((i + k * 7) % kStates)}, {"duration", 0.1},
                             {"conditions", {{{"parameter", "State"}, {"mode", "equals"}, {"value", k}},
                                             {{"parameter", "Attack"}, {"mode", "false"}}}}});
    if (!loop) transitions.push_back({{"from", state_name(i)}, {"to", state_name(0)}, {"exit_time", 1}});
  }
  json params = json::array({{{"name", "State"}, {"type", "int"}},
                             {{"name", "Idle"}, {"type", "int"}},
                             {{"name", "Attack"}, {"type", "bool"}},
                             {{"name", "Growl"}, {"type", "bool"}},
                             {{"name", "Turn"}, {"type", "float"}},
                             {{"name", "Hit"}, {"type", "trigger"}}});
  return {{"parameters", params}, {"layers", {{{"entry", state_name(0)}, {"states", states}, {"transitions", transitions}}}}};
}

json rig_json() {
  // Three chains of ten bones under "Bench".
  json bench = {{"name", "Bench"}, {"children", json::array()}};
  for (int chain = 0; chain < kBones / 10; ++chain) {
    json* parent = &bench;
    for (int k = 0; k < 10; ++k) {
      (*parent)["children"].push_back({{"name", bone_name(chain, k)},
                                       {"position", {0, 0.2, 0}},
                                       {"rotation", {0, 0, 2}},
                                       {"children", json::array()}});
      parent = &(*parent)["children"].back();
    }
  }
  return {{"bones", {bench}}};
}

void run(benchmark::State& state, bool with_rig) {
  const int animators = static_cast<int>(state.range(0));
  engine::World world;
  auto ctl = engine::AnimatorController::from_json(controller_json(with_rig), "bench");
  auto rig = engine::Rig::from_json(rig_json(), "bench rig");
  std::vector<engine::Animator*> anims;
  for (int i = 0; i < animators; ++i) {
    auto& a = world.create_object("a").add_component<engine::Animator>();
    a.set_controller(ctl);
    if (with_rig) a.set_rig(rig);
    anims.push_back(&a);
  }
  std::uint64_t frame = 0, transitions = 0, samples = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < animators; ++i) {
      anims[static_cast<std::size_t>(i)]->set_integer("State", static_cast<int>((frame / 12 + static_cast<std::uint64_t>(i)) % 4));
      anims[static_cast<std::size_t>(i)]->set_bool("Growl", frame % 2 == 0);
    }
    world.run_frame(kFrame);
    if (frame % 16 == 0) {
      for (auto* a : anims) transitions += a->is_in_transition(0) ? 1 : 0;
      ++samples;
    }
  }
  state.counters["ns_per_animator"] = benchmark::Counter(static_cast<double>(state.iterations()) * animators,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["share_in_transition"] =
      samples ? static_cast<double>(transitions) / static_cast<double>(samples * static_cast<std::uint64_t>(animators)) : 0.0;
}

void BM_AnimatorStateMachineOnly(benchmark::State& state) { run(state, false); }
void BM_AnimatorWithRigAndCurves(benchmark::State& state) { run(state, true); }
// 1,000 animators (3,000 with the rig, the large map's count) are the figures that count; 100 shows how much of the rig's
// cost is memory traffic over 30,000 bone transforms.
BENCHMARK(BM_AnimatorStateMachineOnly)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatorWithRigAndCurves)->Arg(3000)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::register_anim(engine::Registry::instance());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
