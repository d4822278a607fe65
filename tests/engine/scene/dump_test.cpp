// The scene dump: ids, enumerations, the runtime hook (inherited by derived
// types) and finding objects by their dumped path.
#include <gtest/gtest.h>

#include "engine/scene/dump.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

enum class Gait { Walk = 3, Gallop = 19 };

class Walker : public Component {
 public:
  Gait gait = Gait::Gallop;
  Gait unnamed = static_cast<Gait>(7);  // a number the name table lacks
  int steps = 0;                        // not a field: only the hook shows it
  static void reflect(TypeBuilder<Walker>& t) {
    t.field("gait", &Walker::gait, {{"Walk", Gait::Walk}, {"Gallop", Gait::Gallop}});
    t.field("unnamed", &Walker::unnamed, {{"Walk", Gait::Walk}});
    t.dump([](const Walker& w, json& out) { out["steps"] = w.steps; });
  }
};

class Runner : public Walker {
 public:
  bool tired = false;
  static void reflect(TypeBuilder<Runner>& t) {
    t.inherit<Walker>();
    t.dump([](const Runner& r, json& out) { out["tired"] = r.tired; });
  }
};

/// A hook that cannot answer; the dump goes on without it.
class Broken : public Component {
 public:
  static void reflect(TypeBuilder<Broken>& t) {
    t.dump([](const Broken&, json& out) {
      out["before"] = 1;
      throw std::runtime_error("no answer");
    });
  }
};

/// Registers the types above; the tests that make them call it first.
void register_test_types() {
  Registry& r = Registry::instance();
  r.add<Walker>("Walker");
  r.add<Runner>("Runner");
  r.add<Broken>("Broken");
}

const json& component(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return c;
  static const json none;
  return none;
}

TEST(Dump, WritesEnumerationsByNameAndNumberAndTheRuntimeHooks) {
  register_test_types();
  World world;
  GameObject& o = world.create_object("Herd");
  o.add_component<Walker>().steps = 4;
  Runner& r = o.add_component<Runner>();
  r.gait = Gait::Walk;
  r.tired = true;
  o.add_component<Broken>();

  json d = dump_object(o);
  const json& walker = component(d, "Walker");
  EXPECT_EQ(walker["fields"]["gait"], "Gallop");  // the name stays the field's value
  EXPECT_EQ(walker["enum_values"]["gait"], 19);
  EXPECT_EQ(walker["fields"]["unnamed"], 7);
  EXPECT_EQ(walker["enum_values"]["unnamed"], 7);
  EXPECT_EQ(walker["runtime"], (json{{"steps", 4}}));
  const json& runner = component(d, "Runner");
  EXPECT_EQ(runner["fields"]["gait"], "Walk");
  EXPECT_EQ(runner["enum_values"]["gait"], 3);
  EXPECT_EQ(runner["runtime"], (json{{"steps", 0}, {"tired", true}}));
  EXPECT_EQ(component(d, "Broken")["runtime"], (json{{"before", 1}}));
}

TEST(Dump, EveryObjectHasItsCreationSequenceAsAStableId) {
  register_test_types();
  // Two worlds built the same way give the same ids; the ids differ per object.
  auto build = [](World& w) {
    GameObject& a = w.create_object("A");
    a.add_component<Walker>();
    w.create_object("B").transform().set_parent(&a.transform(), false);
    return dump_world(w);
  };
  World one, two;
  json d1 = build(one), d2 = build(two);
  ASSERT_EQ(d1["objects"].size(), 2u);
  EXPECT_EQ(d1["objects"][0]["id"], d2["objects"][0]["id"]);
  EXPECT_EQ(d1["objects"][1]["id"], d2["objects"][1]["id"]);
  EXPECT_NE(d1["objects"][0]["id"], d1["objects"][1]["id"]);
  EXPECT_EQ(d1["objects"][1]["id"], one.find("B")->sequence());
  // The keys the runner's readers rely on are all still there.
  for (const char* key :
       {"path", "name", "tag", "layer", "active_self", "active", "position", "rotation", "components"})
    EXPECT_TRUE(d1["objects"][1].contains(key)) << key;
  EXPECT_EQ(d1["objects"][1]["path"], "/A/B");
}

TEST(Dump, FindsObjectsByTheirDumpedPath) {
  World world;
  GameObject& play = world.create_object("Play");
  GameObject& hud = world.create_object("HUD");
  hud.transform().set_parent(&play.transform(), false);
  GameObject& back = world.create_object("Back");
  back.transform().set_parent(&hud.transform(), false);
  // A second root of the same name without the child: the first that has the path wins.
  GameObject& other = world.create_object("Play");
  hud.set_active(false);

  EXPECT_EQ(find_object_at(world, "/Play/HUD/Back"), &back);  // inactive ones too
  EXPECT_EQ(find_object_at(world, object_path(back)), &back);
  EXPECT_EQ(find_object_at(world, "/Play"), &play);
  for (const char* missing : {"", "Play/HUD", "/", "//HUD", "/Play/HUD/Nope", "/Nope"})
    EXPECT_EQ(find_object_at(world, missing), nullptr) << missing;
  world.destroy(play);
  world.run_frame(0.02f);
  EXPECT_EQ(find_object_at(world, "/Play"), &other);
}

// --- the per-frame trace -----------------------------------------------------------------

TEST(FrameTrace, SelectorsArePathsOrTags) {
  struct Case {
    const char* selector;
    bool ok;
  };
  const Case cases[] = {{"/Play/Dinosaurs/Rex", true},
                        {"/Mover", true},
                        {"tag:Player", true},
                        {"tag:", false},
                        {"Mover", false},
                        {"/", false},
                        {"", false},
                        {"Play/Rex", false}};
  for (const Case& c : cases) EXPECT_EQ(FrameTrace::check_selector(c.selector).empty(), c.ok) << c.selector;
}

TEST(FrameTrace, ALineHoldsTheFollowedObjectsThatExistThatFrame) {
  World world;
  GameObject& rex = world.create_object("Rex");
  rex.transform().set_position({1, 2, 3});
  rex.transform().set_euler_angles({0, -90, 0});
  GameObject& anky = world.create_object("Anky");
  anky.set_tag("Player");
  anky.set_active(false);
  FrameTrace trace({"/Rex", "tag:Player", "/Anky", "/Rex", "/Nope", "bad selector"});
  world.run_frame(0.25f);
  json line = trace.line(world);
  EXPECT_EQ(line["frame"], 1);
  EXPECT_EQ(line["time"], 0.25);
  ASSERT_EQ(line["objects"].size(), 2u);  // Rex once; Anky by path (the tag finds active ones only)
  const json& r = line["objects"][0];
  EXPECT_EQ(r["path"], "/Rex");
  EXPECT_EQ(r["id"], rex.sequence());
  EXPECT_EQ(r["position"], json::array({1.0f, 2.0f, 3.0f}));
  EXPECT_NEAR(r["heading"].get<double>(), 270.0, 1e-3);
  EXPECT_FALSE(r.contains("animator"));
  EXPECT_EQ(line["objects"][1]["path"], "/Anky");
  EXPECT_EQ(line["objects"][1]["active"], false);
  EXPECT_FALSE(line.contains("more"));
}

TEST(FrameTrace, ALineIsBounded) {
  World world;
  for (int i = 0; i < 40; ++i) world.create_object(std::string(1000, 'a') + std::to_string(i)).set_tag("Herd");
  FrameTrace trace({"tag:Herd"});
  world.run_frame(0.02f);
  json line = trace.line(world);
  ASSERT_EQ(line["objects"].size(), FrameTrace::kMaxObjects);
  EXPECT_EQ(line["more"], 40 - FrameTrace::kMaxObjects);
  EXPECT_LE(line["objects"][0]["path"].get<std::string>().size(), FrameTrace::kMaxPath + 32);  // and the cut marker
  EXPECT_LT(line.dump().size(), 32u * 600u);
}

}  // namespace
}  // namespace engine
