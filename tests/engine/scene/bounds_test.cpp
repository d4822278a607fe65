// The content loader on hostile content: every bad input is a fault that
// names file, object path and field, never a crash, a hang or a wrong value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/content_check.h"
#include "engine/scene/loader.h"
#include "engine/core/registry.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// Writes small JSON files into a temporary content folder, loads them and compares the faults with
// the expected text. Scenes go through the scene manager, some templates through a Loader or
// instantiate(), and whole folders through check_all_content(). Two probe components give the
// loader fields to fill, and they must be registered before content naming them is loaded. The
// later tests cover nesting limits, template cycles, asset names, registered checks and the limits
// of the JSON reader. Tests that refuse content also look at the world's object count, since a
// refused load must leave nothing behind.
enum class Gait { Walk, Run };

// Has a field for each kind of value under test: floats, integers of several widths, vectors, a
// colour, a rotation, an enumeration, a list and a template name. A test sets only the keys it
// needs and the others keep the defaults given here.
class BoundsProbe : public Component {
 public:
  float Speed = 1;
  double Precise = 0;
  int Count = 0;
  std::uint8_t Small = 0;
  std::int16_t Short = 0;
  std::uint32_t Wide = 0;
  std::int64_t Long = 0;
  std::uint64_t Huge = 0;
  Vector3 Offset;
  Color Tint;
  Quaternion Turn;
  Gait Kind = Gait::Walk;
  std::vector<Vector3> Points;
  TemplateRef Spawn;
  // The strings are the JSON keys used in the test files and the names that faults print, as in
  // "BoundsProbe.Count". Kind also passes its table of names, so the loader can take "Run" or the
  // number 1 and refuse 7.
  static void reflect(TypeBuilder<BoundsProbe>& t) {
    t.field("Speed", &BoundsProbe::Speed)
        .field("Precise", &BoundsProbe::Precise)
        .field("Count", &BoundsProbe::Count)
        .field("Small", &BoundsProbe::Small)
        .field("Short", &BoundsProbe::Short)
        .field("Wide", &BoundsProbe::Wide)
        .field("Long", &BoundsProbe::Long)
        .field("Huge", &BoundsProbe::Huge)
        .field("Offset", &BoundsProbe::Offset)
        .field("Tint", &BoundsProbe::Tint)
        .field("Turn", &BoundsProbe::Turn)
        .field("Kind", &BoundsProbe::Kind, {{"Walk", Gait::Walk}, {"Run", Gait::Run}})
        .field("Points", &BoundsProbe::Points)
        .field("Spawn", &BoundsProbe::Spawn);
  }
};

/// Instantiates its template from awake: a template holding one spawns
/// itself from inside its own creation.
class AwakeSpawner : public Component {
 public:
  TemplateRef Spawn;
  void awake() override {
    // The new instance goes under this object's transform and its own awake runs before this call
    // returns. Nothing here ends that recursion; the depth limit in instantiate() does. An empty
    // name spawns nothing.
    if (!Spawn.empty()) world().scenes().instantiate(Spawn, &transform());
  }
  static void reflect(TypeBuilder<AwakeSpawner>& t) { t.field("Spawn", &AwakeSpawner::Spawn); }
};

/// Registers the two types above; every test that loads them calls it first.
void register_probes() {
  // The registry is shared by the whole process and many tests come through here, so the same
  // names are added again and again.
  Registry::instance().add<BoundsProbe>("BoundsProbe");
  Registry::instance().add<AwakeSpawner>("AwakeSpawner");
}

// Turns faults into their full text, so a test can compare file, path, field and message as one
// line and print them all when it fails.
std::vector<std::string> texts(const std::vector<ContentError>& errs) {
  std::vector<std::string> out;
  for (auto& e : errs) out.push_back(e.to_string());
  return out;
}

// Looks for a part of a line, not the whole line. An empty list gives false, so a load that
// reports no fault cannot pass by way of this check.
bool any_contains(const std::vector<std::string>& lines, const std::string& part) {
  for (auto& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

/// A list of one object with `levels` levels of children under it.
std::string nested_list(int levels) {
  // One level gives [{"name": "L", "children": []}]. Each level adds an object and a list, so the
  // JSON is 2 * levels + 1 deep.
  std::string s = "[";
  for (int i = 0; i < levels; ++i) s += R"({"name": "L", "children": [)";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s + "]";
}
// The outer object adds one more level of JSON, making 2 * levels + 2: 31 levels give 64 and 32
// give 66.
std::string nested_children(int levels) { return R"({"objects": )" + nested_list(levels) + "}"; }

// --- bad scenes: one fault each, with its file, path and field -------------------------

struct BadScene {
  const char* what;
  std::string objects;  // the scene's "objects" list
  std::string fault;    // part of the fault's text
};
// gtest finds this by the argument's namespace and prints the short description. Without it a
// failure would not say in words which case it was, and some cases hold a megabyte of text.
void PrintTo(const BadScene& c, std::ostream* os) { *os << c.what; }

// The probes are registered in the constructor, before the test body loads anything. content_ is
// declared before world, so the world is destroyed first and the content folder object outlives
// it.
class BadSceneTest : public ::testing::TestWithParam<BadScene> {
 protected:
  BadSceneTest() { register_probes(); }
  test::TempContent content_;
  World world;
};

TEST_P(BadSceneTest, IsRefusedWithAFaultNamingWhere) {
  const BadScene& c = GetParam();
  content_.write("templates/Plain.json", R"({"name": "Plain"})");
  content_.write("scenes/Bad.json", R"({"objects": )" + c.objects + "}");
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_FALSE(world.scenes().load_scene_now("Bad", &errs));
  // One matching fault is enough here; a scene may report others beside it. The complete list is
  // printed when none matches.
  EXPECT_TRUE(any_contains(texts(errs), c.fault)) << ::testing::PrintToString(texts(errs));
  // Objects built before the fault was met must be gone too, such as the valid parts of a scene
  // that breaks further on.
  EXPECT_EQ(world.object_count(), 0u);
}

// Wraps raw JSON members into a scene list with one object "A" holding one BoundsProbe, which is
// why the expected faults begin with "A: BoundsProbe.". The text must be complete members without
// a trailing comma.
std::string probe(const std::string& fields) {
  return R"([{"name": "A", "components": [{"type": "BoundsProbe", )" + fields + "}]}]";
}

// Most numeric cases lie just past the edge of their type, such as 256 for a byte or 2^31 for an
// int. 2^63 also comes as a float, because the largest 64-bit int rounds up to that same double
// and a plain comparison of doubles would let it in. 1e308 is a good double but too large for a
// float, so the JSON parses and the field refuses it, while 1e400 already fails in the parser.
INSTANTIATE_TEST_SUITE_P(
    Loader, BadSceneTest,
    ::testing::Values(
        BadScene{"a name that is a number", R"([{"name": 5}])", "scenes/Bad.json: GameObject: name: expected a string"},
        BadScene{"a name that is an object", R"([{"name": {"a": 1}, "children": [{"name": "C"}]}])",
                 "GameObject: name: expected a string"},
        BadScene{"a name too long", R"([{"name": ")" + std::string(300, 'n') + R"("}])",
                 "name: expected a string of at most 256 bytes"},
        BadScene{"a tag that is a list", R"([{"name": "A", "tag": []}])", "A: tag: expected a string"},
        BadScene{"an int of 2^31", probe(R"("Count": 2147483648)"),
                 "A: BoundsProbe.Count: expected a whole number from -2147483648 to 2147483647"},
        BadScene{"an int below -2^31", probe(R"("Count": -2147483649)"), "BoundsProbe.Count: expected a whole number"},
        BadScene{"an int of 1e300", probe(R"("Count": 1e300)"), "BoundsProbe.Count: expected a whole number"},
        BadScene{"an int with a fraction", probe(R"("Count": 2.5)"), "BoundsProbe.Count: expected a whole number"},
        BadScene{"a byte of 256", probe(R"("Small": 256)"), "BoundsProbe.Small: expected a whole number from 0 to 255"},
        BadScene{"a byte below 0", probe(R"("Small": -1)"), "BoundsProbe.Small: expected a whole number from 0 to 255"},
        BadScene{"a short of 32768", probe(R"("Short": 32768.0)"),
                 "BoundsProbe.Short: expected a whole number from -32768 to 32767"},
        BadScene{"an unsigned of 2^32", probe(R"("Wide": 4294967296)"),
                 "BoundsProbe.Wide: expected a whole number from 0 to 4294967295"},
        BadScene{"an unsigned below 0", probe(R"("Wide": -1)"), "BoundsProbe.Wide: expected a whole number"},
        BadScene{"a 64-bit int of 2^63", probe(R"("Long": 9223372036854775808)"),
                 "BoundsProbe.Long: expected a whole number from -9223372036854775808 to 9223372036854775807"},
        BadScene{"a 64-bit int of 2^63 as a float", probe(R"("Long": 9.223372036854775808e18)"),
                 "BoundsProbe.Long: expected a whole number"},
        BadScene{"a 64-bit unsigned of 2^64", probe(R"("Huge": 18446744073709551616)"),
                 "BoundsProbe.Huge: expected a whole number from 0 to 18446744073709551615"},
        BadScene{"a float of 1e308", probe(R"("Speed": 1e308)"),
                 "A: BoundsProbe.Speed: the number is beyond the range"},
        BadScene{"a double of 1e400", probe(R"("Precise": 1e400)"), "scenes/Bad.json: malformed JSON"},
        BadScene{"a vector item of 1e39", probe(R"("Offset": [0, 1e39, 0])"),
                 "BoundsProbe.Offset: expected [x, y, z]: item 1 is beyond the range of a float"},
        BadScene{"a vector item that is text", probe(R"("Offset": [0, 0, "z"])"),
                 "BoundsProbe.Offset: expected [x, y, z]: item 2 is not a number"},
        BadScene{"a colour of 1e300", probe(R"("Tint": [1, 1, 1, 1e300])"),
                 "BoundsProbe.Tint: expected [r, g, b] or [r, g, b, a]: item 3 is beyond"},
        BadScene{"a rotation of -1e300", probe(R"("Turn": [-1e300, 0, 0])"),
                 "BoundsProbe.Turn: expected Euler degrees [x, y, z]: item 0 is beyond"},
        BadScene{"a list item of the wrong shape", probe(R"("Points": [[0, 0, 0], [1, 1, 1], [2, 2]])"),
                 "BoundsProbe.Points: item 2: expected [x, y, z]"},
        BadScene{"a list item of 1e308", probe(R"("Points": [[0, 0, 0], [1, 1e308, 1]])"),
                 "BoundsProbe.Points: item 1: expected [x, y, z]: item 1 is beyond"},
        BadScene{"an enumeration number outside the table", probe(R"("Kind": 7)"),
                 "BoundsProbe.Kind: no value numbered 7 (known: Walk, Run)"},
        BadScene{"an enumeration number of 2^40", probe(R"("Kind": 1099511627776)"),
                 "BoundsProbe.Kind: no value numbered 1099511627776"},
        BadScene{"a template field leaving the folder", probe(R"("Spawn": "../scenes/Bad")"),
                 "BoundsProbe.Spawn: \"../scenes/Bad\" is not a template name"},
        BadScene{"a template field with a backslash", probe(R"("Spawn": "a\\b")"), "is not a template name"},
        BadScene{"a position of 1e308", R"([{"name": "A", "position": [1e308, 0, 0]}])",
                 "A: position: expected [x, y, z]: item 0 is beyond the range of a float"},
        BadScene{"a rotation of 1e308", R"([{"name": "A", "rotation": [0, 1e308, 0]}])", "A: rotation: expected"},
        BadScene{"a scale of -1e308", R"([{"name": "A", "scale": [1, 1, -1e308]}])", "A: scale: expected"},
        BadScene{"a template node leaving the folder", R"([{"template": "../scenes/Bad"}])",
                 "../scenes/Bad: \"../scenes/Bad\" is not a template name"},
        BadScene{"an absolute template node", R"([{"template": "/etc/passwd"}])", "is not a template name"},
        BadScene{"a template node that is a number", R"([{"name": "A", "template": 5}])",
                 "A: template: expected a template name"},
        BadScene{"a component that is not an object", R"([{"name": "A", "components": [{"type": "BoundsProbe"}, 3]}])",
                 "A: components[1]: a component is an object with a \"type\""},
        BadScene{"an unknown key of a megabyte", R"([{"name": "A", ")" + std::string(1 << 20, 'k') + R"(": 1}])",
                 "A: kkkkkkkkkk"},
        BadScene{"children nested 5000 deep", nested_list(5000), "JSON nested deeper than 64 levels"}));

// The fault about a megabyte key does not carry the megabyte.
TEST(LoaderBounds, FaultTextsStayShort) {
  register_probes();
  test::TempContent content;
  World world;
  // Two megabyte names in one object, an unknown key and an unknown component type, because each
  // ends up in a fault of its own.
  content.write("scenes/Big.json", R"({"objects": [{"name": "A", ")" + std::string(1 << 20, 'k') +
                                       R"(": 1, "components": [{"type": ")" + std::string(1 << 20, 't') + R"("}]}]})");
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_FALSE(world.scenes().load_scene_now("Big", &errs));
  // Both faults are wanted: the loader goes on after the first one and reports the second from the
  // same object.
  ASSERT_EQ(errs.size(), 2u);
  // Only the first 200 characters are printed on a failure, so the test does not write out the
  // megabyte itself.
  for (auto& e : errs) EXPECT_LT(e.to_string().size(), 400u) << e.to_string().substr(0, 200);
}

TEST(LoaderBounds, InRangeEdgesOfEveryWidthLoad) {
  register_probes();
  test::TempContent content;
  World world;
  // The integers are the last values their types hold, and 3.4e38 lies just under the largest
  // float. -32768.0 is written with a fraction part of zero, which still counts as a whole number.
  content.write("scenes/Edges.json", R"({"objects": [{"name": "A", "components": [{"type": "BoundsProbe",
      "Count": -2147483648, "Small": 255, "Short": -32768.0, "Wide": 4294967295,
      "Long": -9223372036854775808, "Huge": 18446744073709551615, "Speed": 3.4e38, "Precise": 1e308,
      "Kind": 1, "Offset": [-3.4e38, 0, 3.4e38]}]}]})");
  std::vector<ContentError> errs;
  // This must be fatal, since the next line uses the object it finds without a check.
  ASSERT_TRUE(world.scenes().load_scene_now("Edges", &errs)) << ::testing::PrintToString(texts(errs));
  auto* p = world.find("A")->get_component<BoundsProbe>();
  EXPECT_EQ(p->Count, INT32_MIN);
  EXPECT_EQ(p->Small, 255);
  EXPECT_EQ(p->Short, -32768);
  EXPECT_EQ(p->Wide, UINT32_MAX);
  EXPECT_EQ(p->Long, INT64_MIN);
  // An exact comparison shows that the number never went through a double, which would round
  // 18446744073709551615 up to 2^64.
  EXPECT_EQ(p->Huge, UINT64_MAX);
  EXPECT_FLOAT_EQ(p->Speed, 3.4e38f);
  EXPECT_EQ(p->Precise, 1e308);
  // The file gives the number 1, which the table of names maps to Run.
  EXPECT_EQ(p->Kind, Gait::Run);
}

// --- depth: children, templates in templates -----------------------------------------

class LoaderDepth : public ::testing::Test {
 protected:
  LoaderDepth() { register_probes(); }
  test::TempContent content_;
  World world;
};

// Each template holds a chain of 10 objects and, at its bottom, the next
// template: 20 templates make 200 levels, more than an object tree may have.
TEST_F(LoaderDepth, ObjectsNestedThroughTemplatesStopAtTheLimit) {
  for (int i = 0; i < 20; ++i) {
    // Each template's innermost object holds the next template, T0 to T19; the last one ends in a
    // plain object so that the chain is finite.
    std::string bottom = i + 1 < 20 ? R"({"template": "T)" + std::to_string(i + 1) + R"("})" : R"({"name": "End"})";
    std::string node = bottom;
    // Builds from the inside out, each pass wrapping the node in one more parent. A file is then
    // about 21 levels of JSON deep, well under 64, so the limit on objects is the one that is met.
    for (int level = 0; level < 10; ++level) node = R"({"name": "N", "children": [)" + node + "]}";
    content_.write("templates/T" + std::to_string(i) + ".json", node);
  }
  content_.write("scenes/Deep.json", R"({"objects": [{"template": "T0"}]})");
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_FALSE(world.scenes().load_scene_now("Deep", &errs));
  // One fault for the whole scene: the objects below the limit do not each add their own.
  ASSERT_EQ(errs.size(), 1u) << ::testing::PrintToString(texts(errs));
  // T0 to T11 bring 120 levels and T12 holds the next ten, so the limit of 128 is crossed inside
  // T12. With 13 templates open, the limit of 32 nested templates is not yet in play.
  EXPECT_EQ(errs[0].file, "templates/T12.json");
  EXPECT_EQ(errs[0].message, "objects nested deeper than 128 levels; the rest are not built");
  EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(LoaderDepth, TemplatesNestedDeeperThanTheLimitAreRefused) {
  // Each file is nothing but a reference to the next, so the chain gets deeper in templates
  // without adding levels of objects.
  for (int i = 0; i < 40; ++i)
    content_.write("templates/U" + std::to_string(i) + ".json",
                   i + 1 < 40 ? R"({"template": "U)" + std::to_string(i + 1) + R"("})" : R"({"name": "End"})");
  ScopedLogCapture log;
  Loader loader(world);
  EXPECT_EQ(loader.build_template("U0", nullptr), nullptr);
  ASSERT_EQ(loader.errors().size(), 1u) << ::testing::PrintToString(texts(loader.errors()));
  // U0 to U31 are the 32 templates allowed. The fault names U31 because that file asks for the
  // 33rd.
  EXPECT_EQ(loader.errors()[0].file, "templates/U31.json");
  EXPECT_NE(loader.errors()[0].message.find("templates nested deeper than 32: U0 -> U1 -> "), std::string::npos);
  // The Loader is used directly here, without the scene manager around it, so the test drops the
  // build itself once the faults have been read.
  loader.discard();
}

TEST_F(LoaderDepth, SceneNestedAtTheLimitLoadsAndOneDeeperIsAFault) {
  // 31 levels of children fit in 64 levels of JSON.
  content_.write("scenes/Fits.json", nested_children(31));
  content_.write("scenes/Over.json", nested_children(32));
  ScopedLogCapture log;
  std::vector<ContentError> errs;
  EXPECT_TRUE(world.scenes().load_scene_now("Fits", &errs)) << ::testing::PrintToString(texts(errs));
  EXPECT_FALSE(world.scenes().load_scene_now("Over", &errs));
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].message.find("JSON nested deeper than 64 levels at line 1, column "), std::string::npos);
}

// --- templates that spawn themselves -------------------------------------------------

struct Cycle {
  const char* what;
  std::vector<std::pair<std::string, std::string>> templates;  // name, file text
  std::string fault;                                           // one fault's text, whole
};
void PrintTo(const Cycle& c, std::ostream* os) { *os << c.what; }

// Like the scene fixture above, it registers the probes first, since the templates of most cases
// name BoundsProbe.
class TemplateCycleTest : public ::testing::TestWithParam<Cycle> {
 protected:
  TemplateCycleTest() { register_probes(); }
  test::TempContent content_;
  World world;
};

TEST_P(TemplateCycleTest, CheckContentReportsTheCycleOnce) {
  for (auto& [name, text] : GetParam().templates) content_.write("templates/" + name + ".json", text);
  ScopedLogCapture log;
  auto all = texts(check_all_content(world));
  // The whole text is compared, so the file, the object's path and the order of names in the cycle
  // all have to be right.
  EXPECT_EQ(std::count(all.begin(), all.end(), GetParam().fault), 1) << ::testing::PrintToString(all);
  // Counts the word in all faults, not just the expected one. A cycle of A and B could be found
  // again starting from B, and this makes sure it is told only once.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& t) { return t.find("cycle") != std::string::npos; }), 1)
      << ::testing::PrintToString(all);
  EXPECT_EQ(world.object_count(), 0u);
}

// In the first three cases a Spawn field closes the circle, so building the template does end and
// only its instances would go on spawning; the fault sits at that field. In the last case the
// template contains itself as a node, so the build meets the cycle and its text lacks the remark
// about instances. Holder and Spawner mix both: the node leads one way and the field leads back,
// and the field is reported.
INSTANTIATE_TEST_SUITE_P(
    Loader, TemplateCycleTest,
    ::testing::Values(
        Cycle{"a field naming its own template",
              {{"Self", R"({"name": "Self", "components": [{"type": "BoundsProbe", "Spawn": "Self"}]})"}},
              "templates/Self.json: Self: BoundsProbe.Spawn: template cycle: Self -> Self "
              "(each instance would spawn another without end)"},
        Cycle{"a field naming a template whose field names the first",
              {{"A", R"({"name": "A", "children": [
                  {"name": "Kid", "components": [{"type": "BoundsProbe", "Spawn": "B"}]}]})"},
               {"B", R"({"name": "B", "components": [{"type": "BoundsProbe", "Spawn": "A"}]})"}},
              "templates/A.json: A/Kid: BoundsProbe.Spawn: template cycle: A -> B -> A "
              "(each instance would spawn another without end)"},
        Cycle{"a field naming a template that holds the first as a node",
              {{"Holder", R"({"name": "Holder", "children": [{"template": "Spawner"}]})"},
               {"Spawner", R"({"name": "Spawner", "components": [{"type": "BoundsProbe", "Spawn": "Holder"}]})"}},
              "templates/Spawner.json: Spawner: BoundsProbe.Spawn: template cycle: Spawner -> Holder -> Spawner "
              "(each instance would spawn another without end)"},
        Cycle{"nodes alone, reported by the build",
              {{"Loop", R"({"name": "Loop", "children": [{"template": "Loop"}]})"}},
              "templates/Loop.json: Loop/Loop: template cycle: Loop -> Loop"}));

TEST(TemplateCycles, TemplatesThatShareAChildAreNoCycle) {
  register_probes();
  test::TempContent content;
  World world;
  content.write("templates/Leaf.json", R"({"name": "Leaf"})");
  content.write("templates/L.json", R"({"name": "L", "components": [{"type": "BoundsProbe", "Spawn": "Leaf"}]})");
  // R reaches L by a node and by its field, and Leaf both directly and through L. Meeting a
  // template twice is fine; only one that leads back to itself is a cycle.
  content.write("templates/R.json", R"({"name": "R", "children": [{"template": "L"}, {"template": "Leaf"}],
      "components": [{"type": "BoundsProbe", "Spawn": "L"}]})");
  EXPECT_TRUE(check_all_content(world).empty());
}

// At run time a self-spawning template stops at the instantiation depth
// limit with one error, also when it spawns from inside its own creation.
TEST(TemplateCycles, AnInstanceSpawningItselfFromAwakeStopsAtTheDepthLimit) {
  register_probes();
  test::TempContent content;
  World world;
  content.write("templates/Hydra.json",
                R"({"name": "Hydra", "components": [{"type": "AwakeSpawner", "Spawn": "Hydra"}]})");
  ScopedLogCapture log;
  GameObject* first = world.scenes().instantiate(TemplateRef{"Hydra"}, nullptr);
  // The refusal happens deep inside the nested awake calls and does not undo the instances above
  // it, so the outermost call still returns its object.
  ASSERT_NE(first, nullptr);
  // Each instance is one object, so the count is the number of instances made before the limit.
  EXPECT_EQ(world.object_count(), SceneManager::kMaxInstantiationDepth);
  // The chain lists nine names: eight instances were made and the ninth was refused. One line is
  // expected, because the instances further up do not report it again.
  EXPECT_EQ(log.count_containing("instantiate: template \"Hydra\" not created: instances spawned 9 deep (Hydra -> "
                                 "Hydra -> Hydra -> Hydra -> Hydra -> Hydra -> Hydra -> Hydra -> Hydra)"),
            1);
}

// --- names -----------------------------------------------------------------------------

TEST(AssetNames, OnlyPlainFileNamesAreValid) {
  // The length limit counts bytes: 256 pass and 257 do not. A single dot inside a name is allowed,
  // two in a row are not. The name with a null byte is built with its length, as it would
  // otherwise end at the null and become the valid name "a".
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"DinoIsland", true},     {"Rex Player", true},   {"_test_biped", true}, {"a.b", true},
      {"高分", true},           {std::string(256, 'a'), true},
      {"", false},              {"../scenes/X", false}, {"..", false},        {"a..b", false},
      {"/etc/passwd", false},   {"a/b", false},         {"a\\b", false},      {"C:\\x", false},
      {std::string("a\0b", 3), false}, {"tab\there", false}, {std::string(257, 'a'), false},
  };
  // quoted() keeps control characters readable if a case fails.
  for (auto& c : cases) EXPECT_EQ(content::valid_asset_name(c.name), c.valid) << content::quoted(c.name);
}

TEST(AssetNames, TemplateNamesLeavingTheFolderReadNothing) {
  test::TempContent content;
  World world;
  content.write("scenes/Secret.json", R"({"name": "Secret"})");  // an object, as a template would be
  ScopedLogCapture log;
  // A parent folder with slashes, the same with backslashes, and an absolute path. The first
  // points at a file that does exist, so a null result there comes from the name and not from a
  // missing file.
  for (const char* name : {"../scenes/Secret", "..\\scenes\\Secret", "/tmp/x"}) {
    EXPECT_EQ(world.scenes().instantiate(TemplateRef{name}, nullptr), nullptr) << name;
    EXPECT_FALSE(Loader::template_exists(name)) << name;
  }
  EXPECT_EQ(world.object_count(), 0u);
  // Six calls were made with three names, and the log holds three such lines in all.
  EXPECT_EQ(log.count_containing("\" is not allowed"), 3);
}

// --- the hooks: game checks of built content, checks of other files ---------------

TEST(ContentChecks, ARegisteredCheckReportsWithFileAndPath) {
  test::TempContent content;
  World world;
  content.write("scenes/Field.json",
                R"({"objects": [{"name": "Good"}, {"name": "Holder", "children": [{"name": "Bad"}]}]})");
  content.write("templates/Thing.json", R"({"name": "Thing", "children": [{"name": "Bad"}]})");
  std::vector<std::string> seen;
  // The check holds a reference to the local vector seen, so it must be taken out again before
  // this test ends; passing nullptr under the same key does that.
  register_content_check("test: no objects named Bad", [&](const CheckedFile& f, std::vector<ContentError>& out) {
    seen.push_back(f.name + (f.kind == CheckedFile::Kind::scene ? " (scene)" : " (template)") + " roots " +
                   std::to_string(f.roots.size()));
    // The root is compared by its own name first, because find() searches below the transform it
    // is called on.
    for (GameObject* root : f.roots)
      if (Transform* bad = root->name() == "Bad" ? &root->transform() : root->transform().find("Bad"))
        out.push_back({f.file, bad->path(), "name", "no object may be called Bad"});
  });
  auto all = texts(check_all_content(world));
  register_content_check("test: no objects named Bad", nullptr);  // later tests run without it
  EXPECT_EQ(all, (std::vector<std::string>{"scenes/Field.json: Holder/Bad: name: no object may be called Bad",
                                           "templates/Thing.json: Thing/Bad: name: no object may be called Bad"}));
  // The check runs once for each file. A scene passes its top-level objects, here Good and Holder,
  // while a template passes its single root.
  EXPECT_EQ(seen, (std::vector<std::string>{"Field (scene) roots 2", "Thing (template) roots 1"}));
  EXPECT_EQ(world.object_count(), 0u) << "checked content is discarded";
}

TEST(ContentChecks, ACheckThatThrowsIsAFaultNamingIt) {
  World world;
  std::vector<ContentError> out;
  register_content_check("test: throws", [](const CheckedFile&, std::vector<ContentError>&) {
    throw std::runtime_error("broken check");
  });
  // Calls the checks directly with an empty list of roots, so no content folder is needed. The
  // exception must not leave this call; it comes back as a fault with the file and the check's
  // key, but no object path.
  run_content_checks(CheckedFile{CheckedFile::Kind::scene, "scenes/X.json", "X", {}, world}, out);
  // Taken out before the assertions: a failing ASSERT ends the test at once and would leave the
  // throwing check in place for later tests.
  register_content_check("test: throws", nullptr);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].to_string(), "scenes/X.json: content check \"test: throws\" failed: broken check");
}

TEST(ContentChecks, FileChecksRunAfterScenesAndTemplatesAndReplaceByKey) {
  test::TempContent content;
  World world;
  // The unknown key gives the scene a fault of its own, so the order of scene faults and file
  // check faults can be seen in the result.
  content.write("scenes/S.json", R"({"objects": [{"name": "S", "bogus": 1}]})");
  content::register_file_check("test-probe", [](std::vector<ContentError>& out) {
    out.push_back({"test-probe/a.json", "entries[0]", "x", "first check"});
  });
  // The key is the same as above, so this check takes the place of the first one, and only "second
  // check" may show up in the result.
  content::register_file_check("test-probe", [](std::vector<ContentError>& out) {
    out.push_back({"test-probe/a.json", "entries[0]", "x", "second check"});
  });
  EXPECT_TRUE(content::has_file_check("test-probe"));
  auto all = texts(check_all_content(world));
  // nullptr removes the check, which has_file_check() confirms.
  content::register_file_check("test-probe", nullptr);
  EXPECT_FALSE(content::has_file_check("test-probe"));
  EXPECT_EQ(all, (std::vector<std::string>{"scenes/S.json: S: bogus: unknown key",
                                           "test-probe/a.json: entries[0]: x: second check"}));
}

// --- bounded reads -------------------------------------------------------------------

TEST(ReadJson, LimitsRefuseDeepBigAndOddFilesWithShortMessages) {
  test::TempContent content;
  // The limit is 64, so the 65th opening bracket is the one refused, and column 65 in the expected
  // message is its place.
  content.write("deep.json", std::string(100, '[') + std::string(100, ']'));
  content.write("fits.json", std::string(64, '[') + std::string(64, ']'));
  // The real depth is one list. The 81 brackets inside the string must not count, and the escaped
  // quote must not end the string early, or the bracket after it would be counted.
  content.write("strings.json", "[\"" + std::string(80, '[') + R"(\"[")" + "]");  // brackets inside a string
  // 2000 spaces and two brackets make the 2002 bytes in the expected message. The depth is only
  // one, so the size alone is refused.
  content.write("big.json", "[" + std::string(2000, ' ') + "]");
  // A number of a megabyte with a broken end, and below it a string that never closes: in both the
  // bad token is huge, and the error must not repeat it in full.
  content.write("long_token.json", R"({"a": )" + std::string(1 << 20, '1') + "ex}");
  content.write("long_string.json", R"({"a": ")" + std::string(1 << 20, 's'));
  std::filesystem::create_directories(content.dir() / "folder.json");
  struct Case {
    const char* file;
    // The first number is the depth and the second the size in bytes; {} takes the defaults.
    content::ReadLimits limits;
    const char* says;  // "" for a good read
  } cases[] = {
      {"deep.json", {}, "deep.json: JSON nested deeper than 64 levels at line 1, column 65"},
      {"deep.json", {100, 1 << 20}, ""},
      {"fits.json", {}, ""},
      {"strings.json", {2, 1 << 20}, ""},
      {"big.json", {64, 1000}, "big.json: 2002 bytes is over the limit of 1000"},
      {"long_token.json", {}, "long_token.json: malformed JSON: "},
      {"long_string.json", {}, "long_string.json: malformed JSON: "},
      {"folder.json", {}, "folder.json: not a regular file"},
      {"absent.json", {}, "cannot open "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto j = content::read_json(c.file, &error, c.limits);
    // An empty expected text marks a case that must read well, so a value has to come back exactly
    // then.
    EXPECT_EQ(j.has_value(), *c.says == 0) << error.substr(0, 300);
    if (*c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error.substr(0, 300);
    }
    // This holds for the good reads and for the megabyte tokens alike.
    EXPECT_LT(error.size(), 600u);
  }
}

TEST(ReadJson, ParseJsonTakesTheSameLimits) {
  std::string error;
  EXPECT_TRUE(content::parse_json(R"({"a": [1, 2]})", &error));
  EXPECT_FALSE(content::parse_json(R"({"a": [1, 2]})", &error, {1, 100}));
  // Counting from one, the inner list opens at the seventh character. The outer object already
  // uses the single level allowed.
  EXPECT_EQ(error, "JSON nested deeper than 1 levels at line 1, column 7");
  EXPECT_FALSE(content::parse_json(std::string(1 << 20, '"'), &error));
  EXPECT_LT(error.size(), 300u);
}

TEST(ReadJson, ClipKeepsWholeCharactersAndHidesControls) {
  EXPECT_EQ(content::clip("abc", 5), "abc");
  // The limit applies to the text kept, not to the result: three bytes stay, and the note gives
  // the number left out.
  EXPECT_EQ(content::clip("abcdef", 3), "abc\u2026(3 more bytes)");
  EXPECT_EQ(content::clip("a\n\tb", 10), "a\\n\\tb");
  EXPECT_EQ(content::clip("abc", 3), "abc");  // at the limit exactly
  // A backslash is doubled, so that a real line break, shown as \n, differs from a backslash
  // followed by the letter n.
  EXPECT_EQ(content::clip("a\\b ~", 10), "a\\\\b ~");
  EXPECT_EQ(content::clip("x\x7Fy", 10), "x\\u{007F}y");
  EXPECT_EQ(content::clip("高分", 4), "高\u2026(3 more bytes)");  // each is three bytes: the second is not split
  // The quotes are added after clipping and do not count towards the limit: two bytes are kept and
  // 98 are reported.
  EXPECT_EQ(content::quoted(std::string(100, 'x'), 2), "\"xx\u2026(98 more bytes)\"");
}

}  // namespace
}  // namespace engine
