// The content loader and the scene manager on small content folders built
// by the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/dump.h"
#include "engine/scene/loader.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// Each test writes JSON scenes and templates into a temporary folder, loads or checks them through
// a World, then reads back the objects, the errors or the dump. Linker carries one reflected
// member for each kind of value under test, so a single component type exercises numbers, enums,
// links, lists and template names. ContentFolder registers it before a test body runs and gives
// every test a fresh folder and world. Loads come in three forms here: at once, at the end of a
// frame, and spread over frames.
enum class Mode { Walk, Run };

// A key left out of the JSON leaves the member at its default here. Tests depend on that: a
// component given just a Count is expected to keep Speed 1.
class Linker : public Component {
 public:
  float Speed = 1;
  int Count = 0;
  bool Flag = false;
  std::string Label;
  Vector3 Offset;
  Mode Kind = Mode::Walk;
  Ref<GameObject> Target;
  Ref<Linker> Peer;
  std::vector<Ref<GameObject>> Slots;
  TemplateRef Spawn;
  // Not listed in reflect, so content cannot set it; it counts awake calls alone.
  int awakes = 0;
  void awake() override { ++awakes; }
  // Kind is the one field that needs a name table: "Run" reads as Mode::Run, while a name outside
  // the table, such as "Fly", is reported as an error.
  static void reflect(TypeBuilder<Linker>& t) {
    t.field("Speed", &Linker::Speed)
        .field("Count", &Linker::Count)
        .field("Flag", &Linker::Flag)
        .field("Label", &Linker::Label)
        .field("Offset", &Linker::Offset)
        .field("Kind", &Linker::Kind, {{"Walk", Mode::Walk}, {"Run", Mode::Run}})
        .field("Target", &Linker::Target)
        .field("Peer", &Linker::Peer)
        .field("Slots", &Linker::Slots)
        .field("Spawn", &Linker::Spawn);
  }
};
class ContentFolder : public ::testing::Test {
 protected:
  // This must come before any load, since a type name the registry does not know is a content
  // error. It runs again for each test, because the fixture is built anew each time.
  ContentFolder() { Registry::instance().add<Linker>("Linker"); }
  void write(const std::string& rel, const std::string& text) { content_.write(rel, text); }
  std::vector<std::string> fault_texts(const std::vector<ContentError>& errs) {
    std::vector<std::string> out;
    for (auto& e : errs) out.push_back(e.to_string());
    return out;
  }
  // Members are destroyed in reverse order, so the folder object outlives the world that loads
  // from it.
  test::TempContent content_;
  World world;
};

TEST_F(ContentFolder, SceneFieldsLinksAndTemplatesLoad) {
  write("templates/Rig.json", R"({"root": {"name": "Rig", "tag": "Player", "children": [
      {"name": "Camera Target", "tag": "CameraTarget"}],
      "components": [{"type": "Linker", "Target": "Camera Target", "Speed": 2}]}})");
  // Controller is listed before Anky and Rex yet links to both, so links can be resolved only once
  // the later objects exist. The Rig template is used twice, which lets the test tell one
  // instance's children from the other's.
  write("scenes/Map.json", R"({"objects": [
      {"name": "HUD", "children": [{"name": "Attack Button"}]},
      {"name": "Controller", "components": [{"type": "Linker", "Speed": 0.5, "Count": 3, "Flag": true,
        "Label": "高分", "Offset": [1, 2, 3], "Kind": "Run", "Target": "HUD/Attack Button",
        "Peer": "/Anky", "Slots": ["Anky", null, "Rex"], "Spawn": "Rig"}]},
      {"template": "Rig", "name": "Anky", "position": [5, 0, 0],
       "components": [{"type": "Linker", "Count": 7}]},
      {"template": "Rig", "name": "Rex", "active": false,
       "overrides": {"Camera Target": {"tag": "FrontCameraTarget"}}}]})");
  std::vector<ContentError> errs;
  ASSERT_TRUE(world.scenes().load_scene_now("Map", &errs)) << ::testing::PrintToString(fault_texts(errs));
  auto* c = world.find("Controller")->get_component<Linker>();
  EXPECT_EQ(c->Speed, 0.5f);
  EXPECT_EQ(c->Count, 3);
  EXPECT_TRUE(c->Flag);
  EXPECT_EQ(c->Label, "高分");
  EXPECT_EQ(c->Offset, Vector3(1, 2, 3));
  EXPECT_EQ(c->Kind, Mode::Run);
  EXPECT_EQ(c->Target->name(), "Attack Button");
  EXPECT_EQ(&c->Peer->game_object(), world.find("Anky"));
  ASSERT_EQ(c->Slots.size(), 3u);
  // A null entry keeps its place as an empty link, so Rex stays at index 2 instead of moving up to
  // 1.
  EXPECT_FALSE(c->Slots[1]);
  EXPECT_EQ(c->Slots[2]->name(), "Rex");
  EXPECT_FALSE(c->Slots[2]->active_self());
  EXPECT_EQ(c->Spawn.name, "Rig");
  // Instance overrides: merged component fields, template links resolved inside the instance.
  auto* anky = world.find("Anky")->get_component<Linker>();
  // The instance entry sets just Count. It lands on the template's component, whose Speed of 2
  // survives; a replaced component would show the default 1.
  EXPECT_EQ(anky->Count, 7);
  EXPECT_EQ(anky->Speed, 2.0f);
  // Both Rig instances have a child named "Camera Target", so the name alone would prove nothing.
  // The parent shows that the link stayed inside Anky.
  EXPECT_EQ(anky->Target->transform().parent()->game_object().name(), "Anky");
  // The template's component and the instance's entry make one component, woken once.
  EXPECT_EQ(anky->awakes, 1);
  EXPECT_EQ(world.find_with_tag("FrontCameraTarget"), nullptr);  // Rex is inactive
  // Rex carries the Player tag from the same template, but being inactive it is not a match.
  EXPECT_EQ(world.find_with_tag("Player"), world.find("Anky"));
  // Run-time instances.
  GameObject* spawned = world.scenes().instantiate(c->Spawn, {0, 0, 9}, Quaternion::identity());
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->transform().position(), Vector3(0, 0, 9));
  EXPECT_EQ(spawned->get_component<Linker>()->Target->name(), "Camera Target");
}

// A node may carry two components of a type; on an instance the n-th entry
// of a type sets the n-th component of that type the template made, and one
// past them adds another.
TEST_F(ContentFolder, ComponentsOfOneTypePairWithTheTemplatesInOrder) {
  write("templates/Two.json", R"({"root": {"name": "Two", "components": [
      {"type": "Linker", "Count": 1}, {"type": "Linker", "Count": 2}]}})");
  write("scenes/Map.json", R"({"objects": [
      {"template": "Two", "name": "Plain"},
      {"template": "Two", "name": "Set", "components": [{"type": "Linker", "Speed": 5}, {"type": "Linker", "Speed": 6},
                                                        {"type": "Linker", "Count": 3}]}]})");
  std::vector<ContentError> errs;
  ASSERT_TRUE(world.scenes().load_scene_now("Map", &errs)) << ::testing::PrintToString(fault_texts(errs));
  // Lists (Count, Speed) for each Linker in component order, so a swapped pairing shows up as well
  // as a wrong value.
  auto counts = [&](const char* name) {
    std::vector<std::pair<int, float>> out;
    for (Linker* l : world.find(name)->get_components<Linker>()) out.emplace_back(l->Count, l->Speed);
    return out;
  };
  EXPECT_EQ(counts("Plain"), (std::vector<std::pair<int, float>>{{1, 1.0f}, {2, 1.0f}}));
  // Entry one puts Speed 5 on the component with Count 1, entry two puts 6 on the one with Count
  // 2. Entry three has no partner, so it becomes a new component with Count 3 and the default
  // Speed 1.
  EXPECT_EQ(counts("Set"), (std::vector<std::pair<int, float>>{{1, 5.0f}, {2, 6.0f}, {3, 1.0f}}));
}

TEST_F(ContentFolder, EveryFaultIsReportedWithFileObjectAndFieldAndNothingLoads) {
  // The template names itself as its own child; without cycle detection, expanding it would never
  // end.
  write("templates/Loop.json", R"({"root": {"name": "Loop", "children": [{"template": "Loop"}]}})");
  write("scenes/Bad.json", R"({"objects": [
      {"name": "A", "components": [{"type": "NoSuchType"},
        {"type": "Linker", "Speed": "fast", "Bogus": 1, "Target": "Missing/Object", "Kind": "Fly",
         "Count": 1.5, "Spawn": "NoTemplate"}]},
      {"name": "B", "layer": 40},
      {"template": "Loop"}]})");
  std::vector<ContentError> errs;
  ScopedLogCapture log;
  EXPECT_FALSE(world.scenes().load_scene_now("Bad", &errs));
  auto texts = fault_texts(errs);
  // Matches any part of any message, so the order of the errors and the wording around each part
  // are left open.
  auto has = [&](const std::string& part) {
    for (auto& t : texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("scenes/Bad.json: A: NoSuchType: unknown component type \"NoSuchType\""));
  EXPECT_TRUE(has("A: Linker.Speed: expected a number"));
  EXPECT_TRUE(has("A: Linker.Bogus: unknown field"));
  EXPECT_TRUE(has("A: Linker.Target: dangling link \"Missing/Object\""));
  EXPECT_TRUE(has("A: Linker.Kind: unknown value \"Fly\""));
  EXPECT_TRUE(has("A: Linker.Count: expected a whole number"));
  EXPECT_TRUE(has("A: Linker.Spawn: no template named \"NoTemplate\""));
  EXPECT_TRUE(has("B: layer: expected a layer 0..31"));
  EXPECT_TRUE(has("template cycle: Loop -> Loop"));
  EXPECT_EQ(world.object_count(), 0u) << "a faulty scene is not loaded half-way";
}

TEST_F(ContentFolder, LoadRulesHandlesEventsAndSurvivors) {
  write("scenes/One.json", R"({"objects": [{"name": "OneThing"}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "TwoThing"}]})");
  auto& sm = world.scenes();
  std::vector<std::string> events;
  // Each change is recorded as "old>new". Before the first load there is no active scene name,
  // which gives ">One".
  sm.on_active_scene_changed([&](const SceneInfo& a, const SceneInfo& b) { events.push_back(a.name + ">" + b.name); });
  ASSERT_TRUE(sm.load_scene_now("One"));
  // A copy, so the handle can still be compared after the reload replaces the active scene.
  SceneInfo first = sm.active_scene();
  GameObject* keeper = &world.create_object("Router");
  world.dont_destroy_on_load(*keeper);
  Ref<GameObject> kept(*keeper);
  // Requests inside a frame apply at its end; the last one wins.
  EXPECT_TRUE(sm.load_scene("Two"));
  EXPECT_TRUE(sm.load_scene("One"));
  // The two requests have been accepted, but nothing is torn down until run_frame.
  EXPECT_NE(world.find("OneThing"), nullptr);
  world.run_frame(0.01f);
  EXPECT_EQ(sm.active_scene().name, "One");
  EXPECT_NE(sm.active_scene().handle, first.handle) << "a reload is a new scene";
  EXPECT_EQ(world.find("TwoThing"), nullptr);
  EXPECT_TRUE(kept);
  // An unknown name is refused at the request itself, not at the end of the frame.
  EXPECT_FALSE(sm.load_scene("Nowhere"));
  // Asynchronous: progress grows, then the scene is in.
  auto op = sm.load_scene_async("Two", 3);
  // Starts below zero so that a first progress of 0 passes. Progress may stand still between
  // frames but must not fall.
  float last = -1;
  int frames = 0;
  // The cap of 10 frames turns a load that never finishes into a failed check below instead of a
  // hang.
  while (!op->is_done() && frames < 10) {
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    world.run_frame(0.01f);
    ++frames;
  }
  EXPECT_TRUE(op->is_done());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_GT(frames, 1);
  EXPECT_NE(world.find("TwoThing"), nullptr);
  EXPECT_TRUE(kept);
  // The overridden request for Two and the refused one for Nowhere leave no event, while reloading
  // One does, although the name is unchanged.
  EXPECT_EQ(events, (std::vector<std::string>{">One", "One>One", "One>Two"}));
}

TEST_F(ContentFolder, CheckAllContentAndDump) {
  // No scene uses T, so its dangling link is found only if the check visits templates on their
  // own.
  write("templates/T.json", R"({"root": {"name": "T", "components": [{"type": "Linker", "Target": "Nope"}]}})");
  write("scenes/S.json", R"({"objects": [{"name": "S", "components": [{"type": "Linker", "Speed": 4}]}]})");
  auto errs = check_all_content(world);
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].file, "templates/T.json");
  EXPECT_EQ(world.object_count(), 0u);
  // S loads despite the fault in T, because it does not refer to that template.
  ASSERT_TRUE(world.scenes().load_scene_now("S"));
  json d = dump_world(world);
  ASSERT_EQ(d["objects"].size(), 1u);
  EXPECT_EQ(d["objects"][0]["path"], "/S");
  EXPECT_EQ(d["objects"][0]["components"][0]["fields"]["Speed"], 4.0);
}

}  // namespace
}  // namespace engine
