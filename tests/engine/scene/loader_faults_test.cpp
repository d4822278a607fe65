// The loader's whole list of faults for malformed scenes and templates: each
// case pins every fault in order (file, object path, field and text), so a
// change to how the loader reads its JSON cannot change which fault is
// reported, which comes first, or what it says.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// Feeds scene and template texts to the loader and compares the complete list of faults it
// returns. One probe component offers a field of each kind under test; a table of cases holds the
// JSON and the expected fault lines, and a single parameterized test writes the files, loads the
// scene into a new world and turns the errors into text. Two small helpers wrap fragments into
// whole scenes, so a case shows only the part that matters. A case without expected faults must
// load; with one or more, the load must fail and leave the world empty.
enum class Pace { Slow, Fast };

// The target for the field cases. Its field names appear in the expected texts, as in
// FaultProbe.Count, so renaming a field or the registered type means changing the cases as well.
class FaultProbe : public Component {
 public:
  float Speed = 1;
  // A whole number may be written as a fraction if nothing is lost: 3.0 reads, 1.5 is a fault.
  // 2147483648 is one past the largest value. A node's own layer is stricter and refuses 3.0.
  int Count = 0;
  // The narrow type shows that the range comes from the field and not from int: 255.0 reads, while
  // 256 and -1 are faults and do not wrap round.
  std::uint8_t Small = 0;
  // Covers the top of the unsigned range. 18446744073709551616 is one more than the largest 64-bit
  // value and must be a fault, not be rounded or clamped; 1e3 reads as a whole number.
  std::uint64_t Huge = 0;
  bool Flag = false;
  std::string Label;
  Vector2 Size;
  // Vector faults come in two forms: a wrong shape gives only the expected form, while a bad
  // element adds its index counted from 0, so [1, 2, "3"] names item 2.
  Vector3 Offset;
  // Written in JSON as three Euler angles in degrees, not as four quaternion parts, which is why
  // its fault text asks for [x, y, z].
  Quaternion Turn;
  // Reads either a colour name or a list of three or four numbers. An unknown name and a wrong
  // list length have different texts, so each has its own case.
  Color Tint;
  // Accepts a name or a number. 1 reads because Fast has that value, 7 matches neither entry, and
  // true is refused as the wrong kind instead of being taken as 1.
  Pace Kind = Pace::Slow;
  // A link fails in two ways: a value that is neither a string nor null has the wrong kind, and a
  // well-formed path that matches no object is dangling.
  Ref<GameObject> Target;
  // The path "P" resolves to the probe's own object and null is allowed, so in ["P", "/Gone",
  // null] only "/Gone" is a fault. A dangling entry is reported by its path, an entry of the wrong
  // kind by its index.
  std::vector<Ref<GameObject>> Slots;
  // One bad element gives one fault with its index: [1, "x", 2] reports item 1 and nothing for its
  // neighbours.
  std::vector<float> Weights;
  // Three separate faults: 4 is not a name at all, "../x" has a form that names may not have, and
  // "NoSuch" is well formed but has no template behind it.
  TemplateRef Spawn;
  static void reflect(TypeBuilder<FaultProbe>& t) {
    // The order here does not set the order of faults. Speed is registered first, yet the
    // "numbers" case expects Count, Huge, Small, Speed, which is the sorted order of the JSON
    // keys. The name table given for Kind supplies the "known: Slow, Fast" part of its fault
    // texts.
    t.field("Speed", &FaultProbe::Speed)
        .field("Count", &FaultProbe::Count)
        .field("Small", &FaultProbe::Small)
        .field("Huge", &FaultProbe::Huge)
        .field("Flag", &FaultProbe::Flag)
        .field("Label", &FaultProbe::Label)
        .field("Size", &FaultProbe::Size)
        .field("Offset", &FaultProbe::Offset)
        .field("Turn", &FaultProbe::Turn)
        .field("Tint", &FaultProbe::Tint)
        .field("Kind", &FaultProbe::Kind, {{"Slow", Pace::Slow}, {"Fast", Pace::Fast}})
        .field("Target", &FaultProbe::Target)
        .field("Slots", &FaultProbe::Slots)
        .field("Weights", &FaultProbe::Weights)
        .field("Spawn", &FaultProbe::Spawn);
  }
};

// One row of the table. Members are filled by position, so a new member or a changed order affects
// every row below.
struct Case {
  // Used both as the printed form of the case and, with its punctuation replaced, as the last part
  // of the test's name; keep it unique.
  const char* what;
  // Raw text and not a JSON value, so that a case can hold broken syntax, repeated keys or escapes
  // exactly as the parser will meet them.
  std::string scene;  // content/scenes/Case.json
  std::string tmpl;   // content/templates/Part.json, when not empty
  // Whole lines in the order the loader reports them. For example "scenes/Case.json: B/C: layer:
  // ..." puts the fault in the layer of object C, a child of B. An empty list means that the scene
  // must load.
  std::vector<std::string> faults;
};
// GoogleTest finds this overload through the namespace of Case. Without it a failing case would be
// printed as the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// GoogleTest builds a new fixture for each case, so files written for one case are not in the
// content folder object of the next.
class LoaderFaults : public ::testing::TestWithParam<Case> {
 protected:
  // Registration has to come before the load: a type the registry lacks is itself a fault, as the
  // NoSuchType entry shows, and would replace the field faults a case expects. The registry is
  // shared by the process, so this repeats for each case.
  LoaderFaults() { Registry::instance().add<FaultProbe>("FaultProbe"); }
  test::TempContent content_;
};

TEST_P(LoaderFaults, EveryFaultInOrder) {
  const Case& c = GetParam();
  // The file name must match the scene name passed to load_scene_now below and the
  // "scenes/Case.json" prefix in the expected lines.
  content_.write("scenes/Case.json", c.scene);
  // Cases refer to this file as "Part". With an empty text no file is written at all, which
  // differs from writing an empty template.
  if (!c.tmpl.empty()) content_.write("templates/Part.json", c.tmpl);
  World world;
  ScopedLogCapture log;
  std::vector<ContentError> errors;
  const bool loaded = world.scenes().load_scene_now("Case", &errors);
  std::vector<std::string> texts;
  for (const ContentError& e : errors) {
    std::string t = e.to_string();
    // The content folder is a fresh temporary one: its path is left out.
    const std::string dir = content_.dir().string();
    // Needed where a fault quotes the full file path, as the malformed template case does with
    // "<content>/templates/Part.json". Each search starts again from the front, so the loop ends
    // only because the marker does not itself contain the folder's path.
    for (std::size_t at; (at = t.find(dir)) != std::string::npos;) t.replace(at, dir.size(), "<content>");
    texts.push_back(std::move(t));
  }
  // Comparing whole vectors catches a missing, extra or reordered fault as well as changed
  // wording. A failure here does not stop the test, so the two checks below still report.
  EXPECT_EQ(texts, c.faults);
  // Any fault fails the load, even one in a single field of an otherwise good scene.
  EXPECT_EQ(loaded, c.faults.empty());
  if (!loaded) {
    // Loading is all or nothing. In the case "a node that is not an object" the valid node "Ok"
    // stands after two bad ones, and it must not be left in the world either.
    EXPECT_EQ(world.object_count(), 0u);
  }
}

// Takes the inside of the objects list, with commas between nodes, and checks nothing. That lets a
// case pass entries that are not nodes, such as 1 or "x".
std::string scene_of(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
// Builds a scene with one object P holding one probe. The text for "Count": 2 becomes {"objects":
// [{"name": "P", "components": [{"type": "FaultProbe", "Count": 2}]}]}. The fields follow a comma,
// so an empty argument would give malformed JSON.
std::string probe(const std::string& fields) {
  return scene_of(R"({"name": "P", "components": [{"type": "FaultProbe", )" + fields + "}]}");
}

// The expected orders follow a few rules. Unknown keys are listed sorted by byte, so Name comes
// before a and zeta, and before the node's other faults. A node's components are reported before
// its children, whatever order the JSON has. Override paths are sorted too: "", "Head", "Head ",
// "Head/..", "Missing". Of a repeated key only the last value counts. Faults inside a template
// carry the template's file name and appear again for each instance, so two instances of a
// template with three faults give six lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderFaults,
    ::testing::Values(
        // The scene file itself.
        Case{"malformed json",
             R"({"objects": [}")",
             "",
             {"scenes/Case.json: malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 14: "
              "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"}},
        Case{"too deep",
             std::string(70, '[') + std::string(70, ']'),
             "",
             {"scenes/Case.json: JSON nested deeper than 64 levels at line 1, column 65"}},
        Case{"not an object", "[1]", "", {"scenes/Case.json: a scene is an object with an \"objects\" list"}},
        Case{"objects not a list",
             R"({"objects": {"a": 1}})",
             "",
             {"scenes/Case.json: a scene is an object with an \"objects\" list"}},
        Case{"a node that is not an object",
             scene_of(R"(1, "x", {"name": "Ok"})"),
             "",
             {"scenes/Case.json: an object node must be a JSON object",
              "scenes/Case.json: an object node must be a JSON object"}},
        // The node's own keys.
        Case{"unknown and repeated keys",
             scene_of(R"({"name": "A", "zeta": 1, "Name": 2, "name": "B", "a\u0001b": 3})"),
             "",
             {"scenes/Case.json: B: Name: unknown key", "scenes/Case.json: B: a\\u{0001}b: unknown key",
              "scenes/Case.json: B: zeta: unknown key"}},
        Case{"names and tags of the wrong kind or size",
             scene_of(R"({"name": 5}, {"name": ")" + std::string(300, 'n') + R"("}, {"name": "T", "tag": []})"),
             "",
             {"scenes/Case.json: GameObject: name: expected a string of at most 256 bytes",
              "scenes/Case.json: GameObject: name: expected a string of at most 256 bytes",
              "scenes/Case.json: T: tag: expected a string of at most 256 bytes"}},
        Case{"names with escapes",
             scene_of(R"({"name": "caf\u00e9\n\t"}, {"name": "x\u0007y", "tag": 1})"),
             "",
             {"scenes/Case.json: x\ay: tag: expected a string of at most 256 bytes"}},
        Case{
            "layers",
            scene_of(
                R"({"name": "A", "layer": -1}, {"name": "B", "layer": 32}, {"name": "C", "layer": 3.0},
                     {"name": "D", "layer": 18446744073709551615}, {"name": "E", "layer": "x"}, {"name": "F", "layer": 31})"),
            "",
            {"scenes/Case.json: A: layer: expected a layer 0..31", "scenes/Case.json: B: layer: expected a layer 0..31",
             "scenes/Case.json: C: layer: expected a layer 0..31", "scenes/Case.json: D: layer: expected a layer 0..31",
             "scenes/Case.json: E: layer: expected a layer 0..31"}},
        Case{
            "active and the pose",
            scene_of(
                R"({"name": "A", "active": 1, "position": [1, 2], "rotation": [0, "x", 0],
                     "scale": [1e39, 1, 1]}, {"name": "B", "position": "here", "rotation": {}, "scale": [1, 1, 1, 1]})"),
            "",
            {"scenes/Case.json: A: active: expected true or false", "scenes/Case.json: A: position: expected [x, y, z]",
             "scenes/Case.json: A: rotation: expected [x, y, z]: item 1 is not a number",
             "scenes/Case.json: A: scale: expected [x, y, z]: item 0 is beyond the range of a float",
             "scenes/Case.json: B: position: expected [x, y, z]", "scenes/Case.json: B: rotation: expected [x, y, z]",
             "scenes/Case.json: B: scale: expected [x, y, z]"}},
        Case{
            "children and components of the wrong kind",
            scene_of(
                R"({"name": "A", "children": {}, "components": {}}, {"name": "B", "children": [3, {"name": "C", "layer": 99}]})"),
            "",
            {"scenes/Case.json: A: components: expected a list of components",
             "scenes/Case.json: A: children: expected a list of objects",
             "scenes/Case.json: B: an object node must be a JSON object",
             "scenes/Case.json: B/C: layer: expected a layer 0..31"}},
        // Components and their fields.
        Case{"component entries",
             scene_of(
                 R"({"name": "A", "components": [1, {}, {"type": 5}, {"type": "NoSuchType", "x": 1},
                     {"type": "FaultProbe", "enabled": "yes", "comment": 5, "Bogus": 1, "b\u0002d": 2}]})"),
             "",
             {"scenes/Case.json: A: components[0]: a component is an object with a \"type\"",
              "scenes/Case.json: A: components[1]: a component is an object with a \"type\"",
              "scenes/Case.json: A: components[2]: a component is an object with a \"type\"",
              "scenes/Case.json: A: NoSuchType: unknown component type \"NoSuchType\"",
              "scenes/Case.json: A: FaultProbe.Bogus: unknown field",
              "scenes/Case.json: A: FaultProbe.b\\u{0002}d: unknown field",
              "scenes/Case.json: A: FaultProbe.enabled: expected true or false"}},
        Case{"numbers",
             probe(R"("Speed": "fast", "Count": 1.5, "Small": 256, "Huge": -1)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Count: expected a whole number from -2147483648 to 2147483647",
              "scenes/Case.json: P: FaultProbe.Huge: expected a whole number from 0 to 18446744073709551615",
              "scenes/Case.json: P: FaultProbe.Small: expected a whole number from 0 to 255",
              "scenes/Case.json: P: FaultProbe.Speed: expected a number"}},
        Case{"numbers past their range",
             probe(R"("Speed": 1e39, "Count": 2147483648, "Small": -1, "Huge": 18446744073709551616)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Count: expected a whole number from -2147483648 to 2147483647",
              "scenes/Case.json: P: FaultProbe.Huge: expected a whole number from 0 to 18446744073709551615",
              "scenes/Case.json: P: FaultProbe.Small: expected a whole number from 0 to 255",
              "scenes/Case.json: P: FaultProbe.Speed: the number is beyond the range of a float"}},
        Case{"whole numbers written as fractions", probe(R"("Count": 3.0, "Small": 255.0, "Huge": 1e3)"), "", {}},
        Case{"flags, strings and vectors",
             probe(R"("Flag": 1, "Label": 5, "Size": [1], "Offset": [1, 2, "3"], "Turn": [1, 2, 1e40])"),
             "",
             {"scenes/Case.json: P: FaultProbe.Flag: expected true or false",
              "scenes/Case.json: P: FaultProbe.Label: expected a string",
              "scenes/Case.json: P: FaultProbe.Offset: expected [x, y, z]: item 2 is not a number",
              "scenes/Case.json: P: FaultProbe.Size: expected [x, y]",
              "scenes/Case.json: P: FaultProbe.Turn: expected Euler degrees [x, y, z]: item 2 is beyond the range of a "
              "float"}},
        Case{"colours",
             probe(R"("Tint": "mauve")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Tint: unknown colour \"mauve\""}},
        Case{"colours of the wrong shape",
             probe(R"("Tint": [1, 2], "Label": "ok")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Tint: expected [r, g, b] or [r, g, b, a]"}},
        Case{"enumerations",
             probe(R"("Kind": "Medium")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Kind: unknown value \"Medium\" (known: Slow, Fast)"}},
        Case{"enumerations by number",
             probe(R"("Kind": 7)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Kind: no value numbered 7 (known: Slow, Fast)"}},
        Case{"enumerations of the wrong kind",
             probe(R"("Kind": true)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Kind: expected a name or a number"}},
        Case{"enumerations that read", probe(R"("Kind": 1, "Count": 2)"), "", {}},
        Case{"lists",
             probe(R"("Weights": [1, "x", 2], "Slots": "A")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Slots: expected a list",
              "scenes/Case.json: P: FaultProbe.Weights: item 1: expected a number"}},
        Case{"link lists",
             probe(R"("Slots": ["P", 3])"),
             "",
             {"scenes/Case.json: P: FaultProbe.Slots: item 1: expected a link (an object path) or null"}},
        Case{"links",
             probe(R"("Target": 5)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Target: expected a link (an object path) or null"}},
        Case{"dangling links",
             probe(R"("Target": "Nowhere", "Slots": ["P", "/Gone", null])"),
             "",
             {"scenes/Case.json: P: FaultProbe.Slots: dangling link \"/Gone\": no such object",
              "scenes/Case.json: P: FaultProbe.Target: dangling link \"Nowhere\": no such object"}},
        Case{"template fields",
             probe(R"("Spawn": "../x")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Spawn: \"../x\" is not a template name (no '/', '\\' or \"..\")"}},
        Case{"template fields naming nothing",
             probe(R"("Spawn": "NoSuch")"),
             "",
             {"scenes/Case.json: P: FaultProbe.Spawn: no template named \"NoSuch\""}},
        Case{"template fields of the wrong kind",
             probe(R"("Spawn": 4)"),
             "",
             {"scenes/Case.json: P: FaultProbe.Spawn: expected a template name"}},
        Case{"a repeated field keeps the last", probe(R"("Count": "x", "Count": 2)"), "", {}},
        Case{"field names with escapes and at length",
             probe(R"("\u00e9t\u00e9": 1, ")" + std::string(120, 'k') + R"(": 2)"),
             "",
             {"scenes/Case.json: P: "
              "FaultProbe.kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk…(40 more "
              "bytes): unknown field",
              "scenes/Case.json: P: FaultProbe.été: unknown field"}},
        // Templates and overrides.
        Case{"template names",
             scene_of(R"({"template": 5}, {"template": "../scenes/Case"}, {"template": "NoSuch"}, {"template": ""})"),
             "",
             {"scenes/Case.json: GameObject: template: expected a template name",
              "scenes/Case.json: ../scenes/Case: \"../scenes/Case\" is not a template name (names are not empty and "
              "hold no '/', '\\' or \"..\")",
              "scenes/Case.json: NoSuch: no template named \"NoSuch\"",
              "scenes/Case.json: \"\" is not a template name (names are not empty and hold no '/', '\\' or \"..\")"}},
        Case{"a malformed template",
             scene_of(R"({"template": "Part"})"),
             R"({"root": [})",
             {"scenes/Case.json: Part: <content>/templates/Part.json: malformed JSON: [json.exception.parse_error.101] "
              "parse error at line 1, column 11: syntax error while parsing value - unexpected '}'; expected '[', '{', "
              "or a literal"}},
        Case{"a template that is not a node",
             scene_of(R"({"template": "Part"}, {"template": "Part"})"),
             R"({"root": 5})",
             {"templates/Part.json: a template is an object node (or {\"root\": node})",
              "templates/Part.json: a template is an object node (or {\"root\": node})"}},
        Case{"a template that is a list",
             scene_of(R"({"template": "Part"})"),
             "[1]",
             {"templates/Part.json: a template is an object node (or {\"root\": node})"}},
        Case{"a template without a root key",
             scene_of(R"({"template": "Part", "name": "Q"})"),
             R"({"name": "Bare", "layer": 40})",
             {"templates/Part.json: Bare: layer: expected a layer 0..31"}},
        Case{"a template cycle",
             scene_of(R"({"template": "Part"})"),
             R"({"root": {"name": "Loop", "children": [{"template": "Part"}]}})",
             {"templates/Part.json: Loop/Part: template cycle: Part -> Part"}},
        Case{"faults inside a template",
             scene_of(R"({"template": "Part", "name": "I1"}, {"template": "Part", "name": "I2"})"),
             R"({"root": {"name": "Body", "bogus": 1, "children": [{"name": "Head", "layer": -2}],
                 "components": [{"type": "FaultProbe", "Count": "x"}]}})",
             {"templates/Part.json: Body: bogus: unknown key",
              "templates/Part.json: Body: FaultProbe.Count: expected a whole number from -2147483648 to 2147483647",
              "templates/Part.json: Body/Head: layer: expected a layer 0..31",
              "templates/Part.json: Body: bogus: unknown key",
              "templates/Part.json: Body: FaultProbe.Count: expected a whole number from -2147483648 to 2147483647",
              "templates/Part.json: Body/Head: layer: expected a layer 0..31"}},
        Case{"overrides",
             scene_of(
                 R"({"name": "A", "overrides": {}}, {"template": "Part", "name": "I",
                     "overrides": {"Missing": {}, "Head": 5, "Head/..": {}, "": {"layer": 50},
                                   "Head ": {"template": "Part"}}})"),
             R"({"root": {"name": "Body", "children": [{"name": "Head"}, {"name": "Head "}]}})",
             {"scenes/Case.json: A: overrides: overrides belong on a template instance",
              "scenes/Case.json: I/: layer: expected a layer 0..31",
              "scenes/Case.json: I/Head: overrides: expected an object of changes",
              "scenes/Case.json: I/Head : overrides: an override cannot replace a child with a template",
              "scenes/Case.json: I/Head/..: overrides: no child at this path in the template",
              "scenes/Case.json: I/Missing: overrides: no child at this path in the template"}},
        Case{"overrides of the wrong kind",
             scene_of(R"({"template": "Part", "overrides": [1]})"),
             R"({"root": {"name": "Body"}})",
             {"scenes/Case.json: Part: overrides: expected an object of child path -> changes"}},
        Case{
            "override patches and their faults",
            scene_of(
                R"({"template": "Part", "overrides": {"Head": {"name": 3, "bogus": 1,
                     "components": [{"type": "FaultProbe", "Count": 1.25}]}}})"),
            R"({"root": {"name": "Body", "children": [{"name": "Head", "components": [{"type": "FaultProbe"}]}]}})",
            {"scenes/Case.json: Part/Head: bogus: unknown key",
             "scenes/Case.json: Part/Head: name: expected a string of at most 256 bytes",
             "scenes/Case.json: Part/Head: FaultProbe.Count: expected a whole number from -2147483648 to 2147483647"}}),
    [](const ::testing::TestParamInfo<Case>& i) {
      // GoogleTest accepts only letters, digits and underscores in these names and requires them
      // to be unique. "flags, strings and vectors" becomes "flags__strings_and_vectors", so two
      // titles that differ only in punctuation would collide.
      std::string n;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // hold for bytes outside ASCII.
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

}  // namespace
}  // namespace engine
