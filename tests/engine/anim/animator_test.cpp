/*
 * Builds small controllers and rigs from JSON, runs them through whole world frames and checks
 * what the Animator answers: its states, crossfades, parameters, dumps, log lines and bone
 * transforms. Most tests start from a Scene holding the biped() controller, write parameters, step
 * a counted number of frames and read the result back. The order inside a frame matters
 * throughout: physics steps and update write parameters, the animator then evaluates and poses the
 * bones once, and late_update comes after that. A log capture has to be open before the call whose
 * lines it counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <sstream>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/dump.h"

namespace engine {
namespace {

using nlohmann::json;

// At this step the 0.25 s crossfades last about 15 frames and the 0.5 s Bite about 30. Sums of
// 1/60 are rounded, so tests with this step look a frame short of such a boundary or a frame past
// it, not on it.
constexpr float kFrame = 1.0f / 60.0f;

// Stand <-> Walk by "State", a trigger into Bite that comes back by exit time,
// a bool into a one-shot Roar, and "State" 7 from any state into Die.
json biped() {
  // Tests reach into this by index, so the order is part of the contract: state 0 is Stand and 1
  // is Walk; transition 1 is Stand to Walk, 4 is Bite to Stand and 5 is Stand to Roar. Exit times
  // count in lengths of the state, so Bite's 1 means 0.5 s. Walk lasts 0.5 s at speed 2, which
  // makes four passes a second.
  return R"({
    "parameters": [
      {"name": "State", "type": "int"},
      {"name": "Growl", "type": "bool"},
      {"name": "Turn", "type": "float", "default": 0.5},
      {"name": "Hit", "type": "trigger"}
    ],
    "layers": [{
      "entry": "Rex|Stand",
      "states": [
        {"name": "Rex|Stand", "tag": "Normal", "length": 1, "loop": true},
        {"name": "Rex|Walk", "tag": "Normal", "length": 0.5, "loop": true, "speed": 2},
        {"name": "Rex|Bite", "length": 0.5},
        {"name": "Rex|Roar", "length": 2},
        {"name": "Rex|Die", "length": 1}
      ],
      "transitions": [
        {"from": "*", "to": "Rex|Die", "conditions": [{"parameter": "State", "mode": "equals", "value": 7}]},
        {"from": "Rex|Stand", "to": "Rex|Walk", "conditions": [{"parameter": "State", "mode": "equals", "value": 1}], "duration": 0.25},
        {"from": "Rex|Walk", "to": "Rex|Stand", "conditions": [{"parameter": "State", "mode": "less", "value": 1}], "duration": 0.25},
        {"from": "Rex|Stand", "to": "Rex|Bite", "conditions": [{"parameter": "Hit"}]},
        {"from": "Rex|Bite", "to": "Rex|Stand", "exit_time": 1},
        {"from": "Rex|Stand", "to": "Rex|Roar", "conditions": [{"parameter": "Growl", "mode": "true"}]}
      ]
    }]
  })"_json;
}

// A faulty controller still comes back, repaired. Faults go to the log either way; passing a
// vector collects them as well, so that a test can count them.
std::shared_ptr<const AnimatorController> controller(const json& j, std::vector<std::string>* faults = nullptr) {
  return AnimatorController::from_json(j, "test", faults);
}

// The member order is needed: the references are initialised in order of declaration, rex from
// world and anim from rex, and the controller is set in the constructor body once all three exist.
struct Scene {
  World world;
  GameObject& rex = world.create_object("Rex rig");
  Animator& anim = rex.add_component<Animator>();
  explicit Scene(const json& c = biped()) { anim.set_controller(controller(c)); }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.run_frame(dt);
  }
  // During a crossfade this is still the state being left; the destination shows in
  // next_state_info until the transition ends.
  std::string current() { return std::string(anim.current_state_info(0).name()); }
};

// --- controller content -------------------------------------------------------------

TEST(AnimatorContent, FaultsAreReportedAndRepaired) {
  // One way to spoil a fresh biped(), and a part of the log line that it must cause.
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* fault;
  };
  // The json& return type matters: a plain auto return would hand out a copy, and the edits below
  // would never reach the controller under test.
  auto transitions = [](json& j) -> json& { return j["layers"][0]["transitions"]; };
  const Case cases[] = {
      {"unknown destination", [&](json& j) { transitions(j)[1]["to"] = "Rex|Wlak"; }, "no state named \"Rex|Wlak\""},
      {"mode of another type", [&](json& j) { transitions(j)[5]["conditions"][0]["mode"] = "greater"; },
       "\"greater\" does not apply to a bool parameter"},
      {"unknown parameter", [&](json& j) { transitions(j)[1]["conditions"][0]["parameter"] = "Stat"; },
       "no parameter named \"Stat\""},
      {"no condition, no exit time", [&](json& j) { transitions(j)[4].erase("exit_time"); },
       "needs a condition or an exit time"},
      {"fractional int equality", [&](json& j) { transitions(j)[1]["conditions"][0]["value"] = 1.5; },
       "equals only whole numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = biped();
    c.spoil(j);
    ScopedLogCapture log;
    auto ctl = controller(j);
    EXPECT_EQ(log.count_containing(c.fault), 1);
    // Exactly one drop: a single bad transition must not take others with it or be reported twice.
    EXPECT_EQ(log.count_containing("dropped"), 1);
    EXPECT_EQ(ctl->layers()[0].transitions.size(), 5u);  // the faulty one is dropped, the rest stay
  }
}

// Four separate faults in one controller, matching the count of 4 below: a zero length, a second
// state of the same name, an entry that names no state and an unknown key. None of them costs the
// controller its good states.
TEST(AnimatorContent, BadValuesAreRepaired) {
  json j = biped();
  auto& states = j["layers"][0]["states"];
  states[0]["length"] = 0;
  states.push_back(json{{"name", "Rex|Stand"}});
  j["layers"][0]["entry"] = "Rex|Nowhere";
  j["extra"] = 1;
  std::vector<std::string> faults;
  ScopedLogCapture log;
  auto ctl = controller(j, &faults);
  EXPECT_EQ(faults.size(), 4u);
  EXPECT_EQ(ctl->layers()[0].states.size(), 5u);  // the second "Rex|Stand" is dropped
  // The zero length falls back to 1 s, and the unknown entry falls back to the first state.
  EXPECT_EQ(ctl->layers()[0].states[0].length, 1.0f);
  EXPECT_EQ(ctl->layers()[0].entry, 0);
  EXPECT_EQ(log.count_containing("unknown key \"extra\""), 1);
}

// The fixture is a content folder of its own beside this file.
TEST(AnimatorContent, FixtureLoadsThroughContentFields) {
  const std::filesystem::path saved = content::dir();
  // The path is taken from the name of this source file, so the fixtures must be reachable under
  // that path when the test runs.
  content::set_dir(std::filesystem::path(__FILE__).parent_path() / "fixtures");
  EXPECT_TRUE(content::asset_exists("animator", "_test_biped"));
  EXPECT_FALSE(content::asset_exists("animator", "_test_missing"));
  EXPECT_TRUE(content::asset_exists("rig", "_test_biped"));
  World world;
  // Built as the loader builds: fields first, creation callbacks after.
  GameObject& o = world.build_object("Rex rig", nullptr);
  // Adding by type name gives back a base pointer. The cast keeps a null as null, so the assertion
  // after it still catches a name that is not registered.
  auto* anim = static_cast<Animator*>(o.add_component("Animator"));
  ASSERT_NE(anim, nullptr);
  // Both names have to be set before run_creation, since that is when the controller and rig are
  // loaded from them; the parameter count right after it shows they were.
  anim->controller.name = "_test_biped";
  anim->rig.name = "_test_biped";
  world.run_creation({&o});
  EXPECT_EQ(anim->parameter_count(), 3);
  EXPECT_FLOAT_EQ(anim->get_float("Speed"), 1.5f);
  EXPECT_TRUE(anim->current_state_info(0).is_name("Rex|Stand"));
  // The rig's bones exist with their bind pose.
  Transform* spine = o.transform().find("Rex/root/spine0");
  ASSERT_NE(spine, nullptr);
  EXPECT_TRUE(approximately(spine->local_position(), {0, 0.5f, 0}));
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::euler(0, 0, 5)));
  EXPECT_TRUE(approximately(o.transform().find("Rex/root/pelvis/tail0")->local_scale(), {1, 1, 0.5f}));
  anim->set_bool("Attack", true);
  world.run_frame(kFrame);
  EXPECT_TRUE(anim->current_state_info(0).is_name("Rex|Bite"));
  content::set_dir(saved);
}

// --- parameters ----------------------------------------------------------------------

TEST(AnimatorParameters, ReadBackByNameAndIndex) {
  Scene s;
  // Indices follow the order of declaration in the JSON, 0 to 3 here. Index 4 is one past the end
  // and -1 lies below it; both answer an empty name.
  EXPECT_EQ(s.anim.parameter_count(), 4);
  EXPECT_EQ(s.anim.parameter_name(2), "Turn");
  EXPECT_EQ(s.anim.parameter_type(3), ParameterType::trigger);
  EXPECT_EQ(s.anim.parameter_name(4), "");
  EXPECT_EQ(s.anim.parameter_name(-1), "");
  EXPECT_FLOAT_EQ(s.anim.get_float("Turn"), 0.5f);  // the default
  s.anim.set_integer("State", -10);
  s.anim.set_float("Turn", -0.25f);
  EXPECT_EQ(s.anim.get_integer("State"), -10);
  EXPECT_FLOAT_EQ(s.anim.get_float("Turn"), -0.25f);
  // A trigger reads as a bool, and reading does not use it up: it stays set until a transition
  // takes it or reset_trigger clears it.
  s.anim.set_trigger("Hit");
  EXPECT_TRUE(s.anim.get_bool("Hit"));
  s.anim.reset_trigger("Hit");
  EXPECT_FALSE(s.anim.get_bool("Hit"));
}

TEST(AnimatorParameters, UnknownNamesAndWrongTypesAreLoggedOnceAndIgnored) {
  Scene s;
  ScopedLogCapture log;
  // Two writes and one read of the same unknown name make three faulty calls but one log line. The
  // read answers 0.
  s.anim.set_integer("Stat", 1);
  s.anim.set_integer("Stat", 2);
  EXPECT_EQ(s.anim.get_integer("Stat"), 0);
  EXPECT_EQ(log.count_containing("no parameter named \"Stat\""), 1);
  // A write of the wrong type is dropped, not converted: a true stored as 1 would show in the read
  // below.
  s.anim.set_bool("State", true);  // an int
  EXPECT_EQ(log.count_containing("\"State\" has type int, not bool"), 1);
  EXPECT_EQ(s.anim.get_integer("State"), 0);
  s.frames(1);
  EXPECT_EQ(s.current(), "Rex|Stand");
}

TEST(AnimatorParameters, AnimatorWithoutControllerAnswersEmpty) {
  World world;
  // No controller is ever set here, so a write, a frame and the queries must all get through on an
  // empty animator.
  auto& anim = world.create_object("x").add_component<Animator>();
  ScopedLogCapture log;
  anim.set_integer("State", 1);
  world.run_frame(kFrame);
  EXPECT_TRUE(anim.current_state_info(0).empty());
  EXPECT_FALSE(anim.is_in_transition(0));
  EXPECT_EQ(anim.parameter_count(), 0);
  EXPECT_EQ(log.count_containing("no controller"), 1);
}

// One read or write, by name or through a slot; what it answered.
struct ParameterCall {
  // Also becomes the test's name once its spaces are replaced, so labels must differ from one
  // another.
  const char* label;
  const char* name;
  enum { set_int, set_bool, get_int, get_bool } op;
  // What a write stores, where any value but 0 is true for a bool. Reads ignore it.
  int value;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in a failure instead of
// the struct's raw bytes.
void PrintTo(const ParameterCall& c, std::ostream* os) { *os << c.label; }

// A null slot means the call goes by name. The slot comes as a pointer so that repeated calls
// share one object, and whatever it remembers from the first call is still there for the second.
// Writes answer 0, which lets reads and writes be compared in the same way.
int call(Animator& a, const ParameterCall& c, AnimatorParameterSlot* slot) {
  switch (c.op) {
    case ParameterCall::set_int:
      slot ? a.set_integer(*slot, c.value) : a.set_integer(c.name, c.value);
      return 0;
    case ParameterCall::set_bool:
      slot ? a.set_bool(*slot, c.value != 0) : a.set_bool(c.name, c.value != 0);
      return 0;
    case ParameterCall::get_int: return slot ? a.get_integer(*slot) : a.get_integer(c.name);
    case ParameterCall::get_bool: return slot ? a.get_bool(*slot) : a.get_bool(c.name);
  }
  // Reached just for an op outside the enum, as every case above returns.
  return 0;
}

class AnimatorParameterSlots : public testing::TestWithParam<ParameterCall> {};

// Every call twice through one slot and twice by name, on twin animators: the
// same answers, the same values afterwards and the same log lines.
TEST_P(AnimatorParameterSlots, AnswerAndLogAsNamesDo) {
  const ParameterCall& c = GetParam();
  Scene by_name, by_slot;
  // The trigger is set on both twins first, so that reading "Hit" as a bool answers 1, which
  // differs from the 0 an unknown name gives.
  by_name.anim.set_trigger("Hit");
  by_slot.anim.set_trigger("Hit");
  AnimatorParameterSlot slot(c.name);
  std::vector<std::string> name_log, slot_log;
  std::vector<int> name_answers, slot_answers;
  {
    // Each run has a capture in a scope of its own, so the lines of one cannot end up in the
    // other. The lines are copied out before the capture ends.
    ScopedLogCapture log;
    // The second round covers logging once: by name, a repeated fault adds no second line, so a
    // slot that logged again would make the two lists differ.
    for (int i = 0; i < 2; ++i) name_answers.push_back(call(by_name.anim, c, nullptr));
    name_log = log.lines();
  }
  {
    ScopedLogCapture log;
    for (int i = 0; i < 2; ++i) slot_answers.push_back(call(by_slot.anim, c, &slot));
    slot_log = log.lines();
  }
  EXPECT_EQ(slot_answers, name_answers);
  EXPECT_EQ(slot_log, name_log);
  // The answers alone would miss a write that landed on the wrong parameter, so the twins' stored
  // values are compared too.
  EXPECT_EQ(by_slot.anim.get_integer("State"), by_name.anim.get_integer("State"));
  EXPECT_EQ(by_slot.anim.get_bool("Growl"), by_name.anim.get_bool("Growl"));
  EXPECT_EQ(by_slot.anim.get_bool("Hit"), by_name.anim.get_bool("Hit"));
}

// Valid reads and writes stand beside unknown names and mismatched types, because a slot has to
// refuse a call with the same words as a name does.
INSTANTIATE_TEST_SUITE_P(
    Calls, AnimatorParameterSlots,
    testing::Values(ParameterCall{"write an int", "State", ParameterCall::set_int, 3},
                    ParameterCall{"write a bool", "Growl", ParameterCall::set_bool, 1},
                    ParameterCall{"read an int", "State", ParameterCall::get_int, 0},
                    ParameterCall{"read a trigger as a bool", "Hit", ParameterCall::get_bool, 0},
                    ParameterCall{"write an unknown name", "Stat", ParameterCall::set_int, 1},
                    ParameterCall{"read an unknown name", "Stat", ParameterCall::get_bool, 0},
                    ParameterCall{"write a bool to an int", "State", ParameterCall::set_bool, 1},
                    ParameterCall{"write an int to a float", "Turn", ParameterCall::set_int, 2},
                    ParameterCall{"write an int to a trigger", "Hit", ParameterCall::set_int, 0}),
    [](const testing::TestParamInfo<ParameterCall>& info) {
      // GoogleTest takes letters, digits and underscores in a test name. Only spaces are replaced,
      // so a label may hold no other punctuation: "write an int" becomes write_an_int.
      std::string n = info.param.label;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// One slot is used across three controllers and then a second slot on an animator that has none. A
// slot must look its name up anew when the controller changes.
TEST(AnimatorParameters, ASlotFollowsTheAnimatorsControllerChanges) {
  Scene s;
  AnimatorParameterSlot state("State");
  s.anim.set_integer(state, 4);
  EXPECT_EQ(s.anim.get_integer("State"), 4);
  // Another controller with "State" at another index, of another type.
  json moved = biped();
  // "State" moves from index 0 to 1 and becomes a bool, while "Growl" takes index 0. The
  // transition on "Hit" now names no parameter; that fault is logged while the controller is
  // built, before the capture below opens.
  moved["parameters"] = R"([{"name": "Growl", "type": "bool"}, {"name": "State", "type": "bool"}])"_json;
  s.anim.set_controller(controller(moved));
  ScopedLogCapture log;
  s.anim.set_integer(state, 5);
  EXPECT_EQ(log.count_containing("\"State\" has type bool, not int"), 1);
  s.anim.set_bool(state, true);
  EXPECT_TRUE(s.anim.get_bool("State"));
  // A slot that had kept index 0 would have set this one instead.
  EXPECT_FALSE(s.anim.get_bool("Growl"));
  // Back to the first kind: the slot finds "State" at its old index again.
  s.anim.set_controller(controller(biped()));
  s.anim.set_integer(state, 6);
  EXPECT_EQ(s.anim.get_integer("State"), 6);
  // An animator without a controller logs as a write by name does.
  World world;
  auto& bare = world.create_object("x").add_component<Animator>();
  AnimatorParameterSlot growl("Growl");
  bare.set_bool(growl, true);
  bare.set_bool(growl, true);
  EXPECT_EQ(log.count_containing("no controller; parameter \"Growl\" ignored"), 1);
}

TEST(AnimatorDump, WritesTheStateTheTransitionAndEveryParameterByName) {
  Scene s;
  s.anim.set_integer("State", 1);
  s.anim.set_float("Turn", -0.25f);
  s.frames(4);  // Stand -> Walk has run 4 frames of its 0.25 s
  s.anim.set_trigger("Hit");  // set while the transition runs: nothing takes it
  // The animator is the first component in the dump's list because it is the only one added to
  // this object.
  json run = dump_object(s.rex)["components"][0]["runtime"];
  EXPECT_EQ(run["state"], "Rex|Stand");
  // Stand lasts 1 s, so its normalized time equals the seconds run, 4/60 or about 0.067. The
  // crossfade's progress is the same time over 0.25 s, about 0.27.
  EXPECT_NEAR(run["normalized_time"].get<double>(), 4 * kFrame, 1e-6);
  EXPECT_EQ(run["next_state"], "Rex|Walk");
  EXPECT_NEAR(run["transition"].get<double>(), 4 * kFrame / 0.25, 1e-5);
  const json& p = run["parameters"];
  ASSERT_EQ(p.size(), 4u);
  EXPECT_TRUE(p["State"].is_number_integer());
  EXPECT_EQ(p["State"], 1);
  EXPECT_TRUE(p["Turn"].is_number_float());
  EXPECT_FLOAT_EQ(p["Turn"].get<float>(), -0.25f);
  EXPECT_EQ(p["Growl"], false);
  EXPECT_EQ(p["Hit"], true);
  EXPECT_FALSE(run.contains("layers"));  // one layer

  // 4 + 12 = 16 frames make 0.267 s, just past the crossfade's 0.25 s.
  s.frames(12);  // the transition is over
  run = dump_object(s.rex)["components"][0]["runtime"];
  EXPECT_EQ(run["state"], "Rex|Walk");
  EXPECT_TRUE(run["next_state"].is_null());
  EXPECT_EQ(run["transition"], 0.0);

  // Without a controller: no state, no parameters.
  World world;
  GameObject& bare = world.create_object("bare");
  bare.add_component<Animator>();
  // The whole object is compared, so an extra key such as next_state would fail here too.
  EXPECT_EQ(dump_object(bare)["components"][0]["runtime"], (json{{"state", nullptr}, {"parameters", json::object()}}));
}

TEST(AnimatorDump, TheTraceCarriesTheStateAndABoundedSetOfParameters) {
  json many = biped();
  // Added to the four of biped() these make 44 parameters, more than a trace line carries. The
  // line holds kMaxParameters of them and gives the number left out.
  for (int i = 0; i < 40; ++i) many["parameters"].push_back({{"name", "P" + std::to_string(i)}, {"type", "int"}});
  Scene s(many);
  s.anim.set_integer("State", 1);
  // The trace picks its objects by path, so this must match the name that Scene gives its object.
  FrameTrace trace({"/Rex rig"});
  s.frames(2);
  json a = trace.line(s.world)["objects"][0]["animator"];
  EXPECT_EQ(a["state"], "Rex|Stand");
  EXPECT_EQ(a["next_state"], "Rex|Walk");
  EXPECT_NEAR(a["transition"].get<double>(), 2 * kFrame / 0.25, 1e-5);
  ASSERT_EQ(a["parameters"].size(), FrameTrace::kMaxParameters);
  EXPECT_EQ(a["more_parameters"], 44 - FrameTrace::kMaxParameters);
}

// --- transitions and time ---------------------------------------------------------------

TEST(AnimatorTransitions, ConditionStartsATransitionThatRunsItsDuration) {
  Scene s;
  s.anim.set_integer("State", 1);
  s.frames(1);
  ASSERT_TRUE(s.anim.is_in_transition(0));
  EXPECT_EQ(s.current(), "Rex|Stand");
  EXPECT_TRUE(s.anim.next_state_info(0).is_name("Rex|Walk"));
  // The transition has run one frame already: its progress is above 0 from the start.
  float first = s.anim.transition_info(0).normalized_time;
  // One frame of 1/60 s over 0.25 s is about 0.067. After the seven frames that follow it is 8/15,
  // about 0.53.
  EXPECT_NEAR(first, kFrame / 0.25f, 1e-4f);
  s.frames(7);
  EXPECT_NEAR(s.anim.transition_info(0).normalized_time, 8 * kFrame / 0.25f, 1e-4f);
  s.frames(8);  // 16 frames: 0.2667 s > 0.25 s
  EXPECT_FALSE(s.anim.is_in_transition(0));
  EXPECT_EQ(s.current(), "Rex|Walk");
  EXPECT_TRUE(s.anim.next_state_info(0).empty());
  // Outside a transition the progress reads 0, not the 1 it ended on.
  EXPECT_EQ(s.anim.transition_info(0).normalized_time, 0.0f);
  // Walk (0.5 s at speed 2) ran the whole transition: 16 frames of 4 per second.
  EXPECT_NEAR(s.anim.current_state_info(0).normalized_time(), 16 * kFrame * 4, 1e-4f);
  s.anim.set_integer("State", 0);  // "less than 1" leads back
  s.frames(1);
  EXPECT_TRUE(s.anim.next_state_info(0).is_name("Rex|Stand"));
}

TEST(AnimatorTransitions, TriggerIsConsumedAndExitTimeLeadsBack) {
  Scene s;
  s.anim.set_trigger("Hit");
  s.frames(1);
  EXPECT_EQ(s.current(), "Rex|Bite");  // no duration: switched at once
  EXPECT_FALSE(s.anim.get_bool("Hit"));
  s.frames(28);  // 29 frames of 0.5 s: not yet at its end
  EXPECT_EQ(s.current(), "Rex|Bite");
  // 31 frames are 0.517 s, past Bite's 0.5 s. The count steps over frame 30, where the rounding of
  // the summed time would decide the result.
  s.frames(2);
  EXPECT_EQ(s.current(), "Rex|Stand");
  // The state behind the exit time began when the exit time passed, not at the frame's start.
  EXPECT_NEAR(s.anim.current_state_info(0).normalized_time(), 31 * kFrame - 0.5f, 1e-4f);
}

TEST(AnimatorTransitions, UnusedTriggerStaysSetUntilATransitionUsesIt) {
  Scene s;
  s.anim.set_integer("State", 1);
  // 20 frames, 0.33 s, outlast the 0.25 s crossfade, so Walk is the current state and no
  // transition is running when the trigger is set.
  s.frames(20);
  ASSERT_EQ(s.current(), "Rex|Walk");
  s.anim.set_trigger("Hit");  // Walk has no transition on "Hit"
  s.frames(5);
  EXPECT_TRUE(s.anim.get_bool("Hit"));
  s.anim.set_integer("State", 0);
  // The way back takes about 16 of these frames. Stand then takes the waiting trigger, and the few
  // frames left are too short for the 0.5 s Bite to end.
  s.frames(20);  // back in Stand, whose transition takes the trigger
  EXPECT_EQ(s.current(), "Rex|Bite");
  EXPECT_FALSE(s.anim.get_bool("Hit"));
}

TEST(AnimatorTransitions, AnyStateComesFirstAndDoesNotRestartItsDestination) {
  Scene s;
  s.anim.set_integer("State", 7);
  s.anim.set_bool("Growl", true);  // Stand's own transition would also hold
  s.frames(1);
  EXPECT_EQ(s.current(), "Rex|Die");
  // "State" stays 7, so the any-state condition goes on holding in each of these frames. Entering
  // Die again would reset its clock to about a frame; instead it reaches 90 frames, 1.5 lengths.
  s.frames(89);
  EXPECT_EQ(s.current(), "Rex|Die");
  EXPECT_NEAR(s.anim.current_state_info(0).normalized_time(), 90 * kFrame, 1e-4f);
}

TEST(AnimatorTransitions, LoopExitTimeIsReachedOncePerPass) {
  json j = biped();
  // In a looping state the exit time marks a point in each pass: 0.5, then 1.5, then 2.5. The
  // condition must hold when a mark is crossed; becoming true later does not make up for it.
  j["layers"][0]["transitions"].push_back(R"({"from": "Rex|Stand", "to": "Rex|Roar", "exit_time": 0.5,
      "conditions": [{"parameter": "Turn", "mode": "greater", "value": 1}]})"_json);
  Scene s(j);
  s.frames(40);  // past 0.5 with the condition false
  s.anim.set_float("Turn", 2.0f);
  s.frames(10);  // 0.83: this pass's mark is behind
  EXPECT_EQ(s.current(), "Rex|Stand");
  // The bound lets the loop end even if the transition never fires: 50 + 45 = 95 frames reach
  // 1.58, beyond the mark at 1.5.
  for (int i = 0; i < 45 && s.current() == "Rex|Stand"; ++i) s.frames(1);
  EXPECT_EQ(s.current(), "Rex|Roar");
  EXPECT_NEAR(s.world.time().time, 1.5, kFrame);  // the next pass's mark, 1.5
}

TEST(AnimatorTime, NormalizedTimeKeepsGrowing) {
  struct Case {
    const char* state;
    // A flag, not a value for the "State" parameter: anything but 0 sets "Growl", which leads to
    // Roar.
    int state_value;
    float animator_speed;
    int frames;
    float expected;
  };
  // Roar is a one-shot of 2 s that nothing leaves: it holds its end and its time grows on.
  const Case cases[] = {
      {"Rex|Stand", 0, 1.0f, 90, 1.5f},
      {"Rex|Stand", 0, 0.5f, 180, 1.5f},
      {"Rex|Roar", 1, 1.0f, 300, 2.5f},
      {"Rex|Stand", 0, -1.0f, 30, 0.0f},  // below 0 counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Scene s;
    s.anim.speed = c.animator_speed;
    if (c.state_value) s.anim.set_bool("Growl", true);
    // The switch to Roar has no duration and happens within this frame, which already counts for
    // Roar. That is why the remaining run is one frame shorter.
    s.frames(1);
    ASSERT_EQ(s.current(), c.state);
    s.frames(c.frames - 1);
    EXPECT_NEAR(s.anim.current_state_info(0).normalized_time(), c.expected, 1e-4f);
  }
}

TEST(AnimatorTime, SnapshotPrintsReadably) {
  Scene s;
  // Steps of 0.25 s add up exactly in binary, so the time prints as 0.5 with no rounding digits.
  s.frames(2, 0.25f);
  std::ostringstream os;
  os << s.anim.current_state_info(0) << " / " << s.anim.next_state_info(0) << " / " << s.anim.transition_info(0);
  EXPECT_EQ(os.str(), "Rex|Stand [Normal] t=0.5 length=1s speed=1 loop / (no state) / (no transition)");
  EXPECT_TRUE(s.anim.current_state_info(0).is_tag("Normal"));
  EXPECT_EQ(s.anim.current_state_info(0).full_path_hash(), animator_hash("Rex|Stand"));
  // Names match in full, with the part before the bar; the hash above is taken from the same full
  // name.
  EXPECT_FALSE(s.anim.current_state_info(0).is_name("Stand"));
  EXPECT_TRUE(s.anim.current_state_info(3).empty());  // no such layer
}

// The one-read answer against the four calls, frame by frame through a
// crossfade, its end, an instant any-state switch and an exit time.
TEST(AnimatorTime, LayerStateAnswersAsTheFourCalls) {
  Scene s;
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const AnimatorLayerState l = s.anim.layer_state(0);
    const AnimatorStateInfo cur = s.anim.current_state_info(0);
    // Times are compared exactly, not within a tolerance, as both ways must report the same state
    // at the same moment.
    EXPECT_EQ(l.current_hash, cur.full_path_hash());
    EXPECT_EQ(l.current_time, cur.normalized_time());
    EXPECT_EQ(l.in_transition, s.anim.is_in_transition(0));
    EXPECT_EQ(l.next_hash, s.anim.next_state_info(0).full_path_hash());
    EXPECT_EQ(l.transition_time, s.anim.transition_info(0).normalized_time);
  };
  check("at the entry state");
  s.anim.set_integer("State", 1);
  s.frames(1);
  ASSERT_TRUE(s.anim.is_in_transition(0));
  check("crossfading into Walk");
  s.frames(20);
  ASSERT_EQ(s.current(), "Rex|Walk");
  check("in Walk");
  s.anim.set_integer("State", 0);
  s.frames(1);
  check("crossfading back");
  // Long enough for the crossfade back to end, so that Stand can take the trigger in the very next
  // frame.
  s.frames(20);
  s.anim.set_trigger("Hit");
  s.frames(1);
  ASSERT_EQ(s.current(), "Rex|Bite");
  check("in Bite");
  // Bite has now run 41 frames, 0.68 s, and its exit time at 0.5 s has passed.
  s.frames(40);
  check("back from Bite by its exit time");
  s.anim.set_integer("State", 7);
  s.frames(1);
  ASSERT_EQ(s.current(), "Rex|Die");
  check("in Die");
}

TEST(AnimatorTime, LayerStateOfNoLayerIsEmptyAndLoggedAsTheCallsAre) {
  // Separate twins for the two ways of asking: a fault logged once by an animator would otherwise
  // be silent the second time. The bare objects share the name "x" so that an object's name in a
  // line cannot make the logs differ.
  Scene by_calls, by_state;
  World world;
  auto& bare_calls = world.create_object("x").add_component<Animator>();
  auto& bare_state = world.create_object("x").add_component<Animator>();
  std::vector<std::string> calls_log, state_log;
  {
    ScopedLogCapture log;
    by_calls.anim.current_state_info(3);
    by_calls.anim.is_in_transition(3);
    bare_calls.current_state_info(0);
    calls_log = log.lines();
  }
  {
    ScopedLogCapture log;
    const AnimatorLayerState missing = by_state.anim.layer_state(3);
    const AnimatorLayerState bare = bare_state.layer_state(0);
    EXPECT_EQ(missing.current_hash, 0u);
    EXPECT_FALSE(missing.in_transition);
    EXPECT_EQ(bare.current_hash, 0u);
    state_log = log.lines();
  }
  EXPECT_EQ(state_log, calls_log);
  // Three single calls on one side and two layer_state calls on the other come to the same two
  // lines.
  EXPECT_EQ(state_log.size(), 2u);
}

// --- frame order -------------------------------------------------------------------------

// Writes "State" in the steps of the frame that a test picks.
class StateWriter : public Component {
 public:
  // Must be set before the first frame, since fixed_update reads through it even when no write is
  // asked for.
  Animator* anim = nullptr;
  // A value below 0 means no write in that step, so 0 can still be written as a real "State".
  int in_fixed = -1, in_update = -1, in_late = -1;
  std::vector<float> seen_in_steps;  // normalized time read in each physics step
  void fixed_update() override {
    seen_in_steps.push_back(anim->current_state_info(0).normalized_time());
    if (in_fixed >= 0) anim->set_integer("State", in_fixed);
  }
  void update() override {
    if (in_update >= 0) anim->set_integer("State", in_update);
  }
  void late_update() override {
    if (in_late >= 0) anim->set_integer("State", in_late);
  }
};

TEST(AnimatorFrameOrder, LastWriteOfPhysicsStepsAndUpdateWins) {
  struct Case {
    int fixed, update;
    bool walks;
  };
  // In the first case update's 0 overrides the 1 from the physics steps, so no walk begins. In the
  // last one update writes nothing and the 1 stands.
  const Case cases[] = {{1, 0, false}, {0, 1, true}, {1, -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << ", update " << c.update);
    Scene s;
    s.world.time().fixed_delta_time = kFrame / 2;  // two physics steps a frame
    auto& w = s.rex.add_component<StateWriter>();
    w.anim = &s.anim;
    w.in_fixed = c.fixed;
    w.in_update = c.update;
    s.frames(1);
    EXPECT_EQ(w.seen_in_steps.size(), 2u);
    EXPECT_EQ(s.anim.is_in_transition(0), c.walks);
  }
}

TEST(AnimatorFrameOrder, StateDoesNotAdvanceBetweenPhysicsSteps) {
  Scene s;
  s.world.time().fixed_delta_time = kFrame / 3;
  auto& w = s.rex.add_component<StateWriter>();
  w.anim = &s.anim;
  s.frames(2);
  ASSERT_EQ(w.seen_in_steps.size(), 6u);
  // In the first frame the three physics steps run before any evaluation and read 0. The next
  // three all read the one frame that was added in between: the clock moves once a frame, not once
  // a step.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(w.seen_in_steps[i], 0.0f);
  for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(w.seen_in_steps[i], kFrame);
}

TEST(AnimatorFrameOrder, LateUpdateWriteIsSeenAtTheNextEvaluation) {
  Scene s;
  auto& w = s.rex.add_component<StateWriter>();
  w.anim = &s.anim;
  w.in_late = 1;
  s.frames(1);
  EXPECT_FALSE(s.anim.is_in_transition(0));
  // The writer is silenced, so the transition in the second frame comes from the value that the
  // first frame's late_update left behind.
  w.in_late = -1;
  s.frames(1);
  EXPECT_TRUE(s.anim.is_in_transition(0));
}

// --- pose ------------------------------------------------------------------------------------

json rig() {
  // "Rex" has no position here and "root" no rotation. What a rig leaves out stays with the
  // object, which the test of an authored bone relies on.
  return R"({"bones": [{"name": "Rex", "children": [
      {"name": "root", "position": [0, 1, 0], "children": [{"name": "spine0", "rotation": [0, 0, 5]}]}]}]})"_json;
}

// Bends the spine after animation, as a body does.
class Bender : public Component {
 public:
  Transform* bone = nullptr;
  // Multiplies onto the rotation it finds, so the result stays fixed only if the animator has put
  // the bone back earlier in the same frame.
  void late_update() override { bone->set_local_rotation(bone->local_rotation() * Quaternion::euler(0, 0, 10)); }
};

TEST(AnimatorPose, BendsAfterAnimationNeverAccumulate) {
  Scene s;
  s.anim.set_rig(Rig::from_json(rig(), "test rig"));
  // The bones are created by set_rig, so the lookup has to follow it.
  Transform* spine = s.rex.transform().find("Rex/root/spine0");
  ASSERT_NE(spine, nullptr);
  auto& bender = s.rex.add_component<Bender>();
  bender.bone = spine;
  s.frames(10);
  // The bind pose's 5 degrees plus one bend of 10, after ten frames as after one. Without the
  // animator three more bends give 15 + 30 = 45.
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::euler(0, 0, 15), 1e-4f));
  // A disabled animator leaves the bones where they are: the bends now build up.
  s.anim.set_enabled(false);
  s.frames(3);
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::euler(0, 0, 45), 1e-4f));
  s.anim.set_enabled(true);
  s.frames(1);
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::euler(0, 0, 15), 1e-4f));
}

TEST(AnimatorPose, RigReusesExistingBonesAndCreatesTheRest) {
  World world;
  GameObject& o = world.create_object("Rex rig");
  GameObject& authored = world.create_object("Rex");
  // The authored "Rex" must be a child before set_rig runs, because that is when bones are matched
  // to children by name. The child count of 1 below shows that no second "Rex" was made beside it.
  authored.transform().set_parent(&o.transform(), false);
  authored.transform().set_local_position({3, 0, 0});
  auto& anim = o.add_component<Animator>();
  anim.set_rig(Rig::from_json(rig(), "test rig"));
  EXPECT_EQ(o.transform().child_count(), 1u);
  EXPECT_EQ(o.transform().find("Rex"), &authored.transform());
  EXPECT_TRUE(approximately(authored.transform().local_position(), {3, 0, 0}));  // the rig gives no position
  EXPECT_TRUE(approximately(o.transform().find("Rex/root")->local_position(), {0, 1, 0}));
}

TEST(AnimatorPose, ClipCurvesPoseTheBoneAndCrossfade) {
  json j = biped();
  // Walk turns the spine from 0 to 40 degrees about z over its 0.5 s.
  j["layers"][0]["states"][1]["curves"] = R"([{"bone": "Rex/root/spine0",
      "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 40]}],
      "position": [{"time": 0, "value": [0, 2, 0]}]}])"_json;
  Scene s(j);
  s.anim.set_rig(Rig::from_json(rig(), "test rig"));
  Transform* spine = s.rex.transform().find("Rex/root/spine0");
  s.anim.set_integer("State", 1);
  s.frames(1, 0.125f);  // half way through the 0.25 s crossfade; Walk at 0.125 s of clip (2x speed: 0.25 s)
  ASSERT_TRUE(s.anim.is_in_transition(0));
  EXPECT_TRUE(approximately(spine->local_position(), {0, 1, 0}, 1e-4f));  // bind (0, 0, 0) halfway to (0, 2, 0)
  // Walk is at half of its turn, 20 of 40 degrees, and the crossfade is at 0.125 / 0.25 = 0.5. The
  // spine therefore stands halfway between the bind pose's 5 degrees and 20.
  EXPECT_TRUE(approximately(spine->local_rotation(), slerp(Quaternion::euler(0, 0, 5), Quaternion::euler(0, 0, 20), 0.5f), 1e-4f));
  s.frames(1, 0.125f);  // Walk alone at 0.5 s of animator time: 1 s of clip, looped to 0
  ASSERT_FALSE(s.anim.is_in_transition(0));
  // Both steps together are 0.25 s, at speed 2 exactly one length of Walk, and a loop starts again
  // there: the pose is the first key's 0 degrees, not the last one's 40.
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::identity(), 1e-4f));
  s.frames(1, 0.0625f);  // 0.125 s into the clip
  // 0.0625 s at speed 2 is 0.125 s of clip, a quarter of the turn to 40 degrees.
  EXPECT_TRUE(approximately(spine->local_rotation(), Quaternion::euler(0, 0, 10), 1e-4f));
}

// A rig with a bone no curve keys beside the keyed spine.
json two_bone_rig() {
  return R"({"bones": [{"name": "Rex", "children": [
      {"name": "root", "position": [0, 1, 0], "children": [{"name": "spine0", "rotation": [0, 0, 5]}]},
      {"name": "tail0", "position": [0, 0, -1], "scale": [2, 2, 2]}]}]})"_json;
}

json walk_keys_spine(float degrees) {
  json j = biped();
  // State 1 is Walk. Its single key holds the spine at one angle for the whole clip, so the
  // expected values do not depend on time. json::array is spelled out because braces around a
  // single element are not sure to give an array.
  j["layers"][0]["states"][1]["curves"] = json::array({{{"bone", "Rex/root/spine0"},
      {"rotation", json::array({{{"time", 0}, {"value", {0, 0, degrees}}}})}}});
  return j;
}

TEST(AnimatorPose, ABoneNoCurveKeysGoesBackToItsBindPose) {
  Scene s(walk_keys_spine(30));
  s.anim.set_rig(Rig::from_json(two_bone_rig(), "test rig"));
  Transform* tail = s.rex.transform().find("Rex/tail0");
  ASSERT_NE(tail, nullptr);
  s.anim.set_integer("State", 1);
  s.frames(1);
  // Position, rotation and scale are all moved off the rig's values, so each has to be restored.
  // Scale 1 is a change here, as the rig gives this bone 2.
  tail->set_local_position({5, 5, 5});
  tail->set_local_rotation(Quaternion::euler(0, 90, 0));
  tail->set_local_scale({1, 1, 1});
  s.frames(1);  // in the crossfade
  EXPECT_TRUE(approximately(tail->local_position(), {0, 0, -1}));
  EXPECT_TRUE(approximately(tail->local_rotation(), Quaternion::identity()));
  EXPECT_TRUE(approximately(tail->local_scale(), {2, 2, 2}));
  // 32 frames in all, well past the crossfade. The bone must also be reset when a single state
  // gives the pose, without a blend.
  s.frames(30);  // Walk alone
  tail->set_local_rotation(Quaternion::euler(0, 90, 0));
  s.frames(1);
  EXPECT_TRUE(approximately(tail->local_rotation(), Quaternion::identity()));
  EXPECT_TRUE(approximately(s.rex.transform().find("Rex/root/spine0")->local_rotation(), Quaternion::euler(0, 0, 30), 1e-4f));
}

// Animators of different controllers and rigs in one frame, some crossfading:
// each poses its own bones only with its own curves.
TEST(AnimatorPose, AnimatorsOfDifferentControllersPoseOnlyTheirOwnBones) {
  World world;
  struct Animal {
    Animator* anim;
    Transform* spine;
    // Null for an animal whose rig has no such bone.
    Transform* tail;
  };
  std::vector<Animal> animals;
  json tail_too = walk_keys_spine(20);
  tail_too["layers"][0]["states"][1]["curves"].push_back(
      {{"bone", "Rex/tail0"}, {"position", json::array({{{"time", 0}, {"value", {0, 3, 0}}}})}});
  // The index mixes three choices: odd ones get the curves that also key the tail, 0 and 3 get the
  // rig without a tail, and the first three walk. Animal 3 thus has a controller with a curve for
  // a bone it lacks.
  for (int i = 0; i < 6; ++i) {
    GameObject& o = world.create_object("Rex rig");
    auto& a = o.add_component<Animator>();
    a.set_controller(controller(i % 2 ? tail_too : walk_keys_spine(40)));
    a.set_rig(Rig::from_json(i % 3 == 0 ? rig() : two_bone_rig(), "test rig"));
    a.set_integer("State", i < 3 ? 1 : 0);
    animals.push_back({&a, o.transform().find("Rex/root/spine0"), o.transform().find("Rex/tail0")});
  }
  world.run_frame(0.125f);  // half way through the crossfades of the first three
  for (std::size_t i = 0; i < animals.size(); ++i) {
    SCOPED_TRACE(i);
    const Animal& a = animals[i];
    const bool walks = i < 3, tail_keyed = i % 2 == 1;
    ASSERT_EQ(a.anim->is_in_transition(0), walks);
    const float spine_to = tail_keyed ? 20.0f : 40.0f;
    const Quaternion spine = walks ? slerp(Quaternion::euler(0, 0, 5), Quaternion::euler(0, 0, spine_to), 0.5f)
                                   : Quaternion::euler(0, 0, 5);
    EXPECT_TRUE(approximately(a.spine->local_rotation(), spine, 1e-4f));
    if (!a.tail) continue;
    // Halfway from the bind position (0, 0, -1) to the key (0, 3, 0). This holds for animal 1,
    // which both walks and has its tail keyed; the other tails stay at the bind position.
    const Vector3 tail = walks && tail_keyed ? Vector3{0, 1.5f, -0.5f} : Vector3{0, 0, -1};
    EXPECT_TRUE(approximately(a.tail->local_position(), tail, 1e-4f));
  }
}

// Animators of one rig and controller whose objects brought bones of their
// own (the rig leaves tail0's rotation to the object): each goes back to its
// own bind pose, to the bit (a -0 is not a 0), whichever bound first.
TEST(AnimatorPose, AnimatorsOfOneRigKeepTheirOwnBindPoses) {
  World world;
  // One controller and one rig object serve all five animators, so anything kept per rig or
  // controller must not carry one animal's bind rotation over to another.
  auto ctl = controller(walk_keys_spine(30));
  auto two_bones = Rig::from_json(two_bone_rig(), "test rig");
  // A -0 and a 0 compare equal as floats, so the first two entries look the same to a plain
  // comparison. Both occur again later in the list, in the other order, and the 90 degree turn
  // between them is plainly different.
  const Quaternion authored[] = {Quaternion(-0.0f, 0, 0, 1), Quaternion::identity(), Quaternion::euler(0, 90, 0),
                                 Quaternion::identity(), Quaternion(-0.0f, 0, 0, 1)};
  std::vector<Transform*> tails;
  for (const Quaternion& q : authored) {
    GameObject& o = world.create_object("Rex rig");
    GameObject& rex = world.create_object("Rex");
    rex.transform().set_parent(&o.transform(), false);
    GameObject& tail = world.create_object("tail0");
    tail.transform().set_parent(&rex.transform(), false);
    // Set before set_rig, which takes the bind pose: the rig gives tail0 no rotation, so this one
    // counts.
    tail.transform().set_local_rotation(q);
    auto& a = o.add_component<Animator>();
    a.set_controller(ctl);
    a.set_rig(two_bones);
    tails.push_back(&tail.transform());
  }
  world.run_frame(kFrame);
  // All tails are turned to the same wrong angle, so the next frame can only restore them from
  // what each animator kept for itself.
  for (Transform* t : tails) t->set_local_rotation(Quaternion::euler(0, 45, 0));
  world.run_frame(kFrame);
  for (std::size_t i = 0; i < tails.size(); ++i) {
    SCOPED_TRACE(i);
    const Quaternion r = tails[i]->local_rotation();
    EXPECT_TRUE(approximately(r, authored[i], 1e-6f)) << r;
    // Needed beside the approximate check, which cannot tell -0 from 0.
    EXPECT_EQ(std::signbit(r.x), std::signbit(authored[i].x));
    EXPECT_TRUE(approximately(tails[i]->local_position(), {0, 0, -1}));
  }
}

}  // namespace
}  // namespace engine
