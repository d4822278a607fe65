/*
 * Turns a JSON document into an AxisMap, checking each entry of its "axes" list on the way.
 * parse_axis_map checks the outer shape, then hands the entries one by one to parse_entry, which
 * either returns a complete AxisEntry or fails. Unknown fields end up as warnings in the map,
 * while broken entries are faults that are either thrown or collected, as the caller chooses.
 */
#include "engine/input/axis_map.h"

#include <array>
#include <stdexcept>

#include "engine/input/json_fields.h"

namespace engine {

namespace {

namespace f = input_fields;

constexpr std::array<std::string_view, 3> kTypes = {"keys", "mouse", "controller"};
constexpr std::array<std::string_view, 3> kMouseAxes = {"X", "Y", "ScrollWheel"};
// Fields accepted in an entry of either type; "comment" is listed so that notes in the data raise
// no warning, though nothing reads it.
constexpr std::array<std::string_view, 11> kFields = {"name",        "type",    "positive", "negative", "axis",
                                                             "sensitivity", "gravity", "dead",     "snap",     "invert",
                                                             "comment"};

// Keeps the first warnings and counts the rest.
void warn(AxisMap& map, std::string w) {
  if (map.warnings.size() < AxisMap::kMaxWarnings) map.warnings.push_back(std::move(w));
  else ++map.more_warnings;
}

AxisEntry parse_entry(const f::json& e, AxisMap& map, const std::string& where) {
  if (!e.is_object()) f::fail("must be an object");
  if (!e.contains("name")) f::fail("missing \"name\"");
  AxisEntry a;
  a.name = f::text(e["name"], "name");
  if (!e.contains("type")) f::fail("missing \"type\" (one of keys, mouse, controller)");
  std::string type = f::one_of(e["type"], "type", "axis type", kTypes);
  if (type == "keys") {
    a.type = AxisEntry::Type::keys;
    if (e.contains("positive")) a.positive = f::keys(e["positive"], "positive");
    if (e.contains("negative")) a.negative = f::keys(e["negative"], "negative");
    // Checked by content, so a field that is present but yields no keys counts as missing; one
    // direction alone is enough.
    if (a.positive.empty() && a.negative.empty()) f::fail("a keys entry needs \"positive\" or \"negative\" keys");
    if (e.contains("axis")) f::fail("\"axis\" belongs to mouse and controller entries");
  } else {
    a.type = type == "mouse" ? AxisEntry::Type::mouse : AxisEntry::Type::controller;
    if (!e.contains("axis")) f::fail("missing \"axis\"");
    a.axis = a.type == AxisEntry::Type::mouse ? f::one_of(e["axis"], "axis", "mouse axis", kMouseAxes)
                                              : f::one_of(e["axis"], "axis", "controller axis", kControllerAxes);
    if (e.contains("positive") || e.contains("negative"))
      f::fail("\"positive\" and \"negative\" belong to keys entries");
    // Readings of devices are scaled, not smoothed: a mouse delta in pixels,
    // a stick in -1..1.
    a.sensitivity = a.type == AxisEntry::Type::mouse ? 0.1f : 1.0f;
    // These per-device defaults must be set before the optional fields below are read, so that a
    // value in the entry replaces them. A keys entry keeps the defaults of AxisEntry.
    a.dead = a.type == AxisEntry::Type::mouse ? 0.0f : 0.19f;
  }
  if (e.contains("sensitivity")) a.sensitivity = f::number_in(e["sensitivity"], "sensitivity", 0.0f, 1e6f);
  if (e.contains("gravity")) a.gravity = f::number_in(e["gravity"], "gravity", 0.0f, 1e6f);
  if (e.contains("dead")) a.dead = f::number_in(e["dead"], "dead", 0.0f, 0.99f);
  if (e.contains("snap")) a.snap = f::boolean(e["snap"], "snap");
  if (e.contains("invert")) a.invert = f::boolean(e["invert"], "invert");
  // Reached only once the known fields have passed, so a rejected entry adds no warnings of its
  // own.
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!f::is_one_of(it.key(), kFields)) warn(map, where + ": unknown field " + text::quoted(it.key()) + " ignored");
  return a;
}

}  // namespace

AxisMap parse_axis_map(const nlohmann::json& j, std::vector<std::string>* faults) {
  // Without a faults list the first fault throws and no map is returned; with one, parsing goes on
  // and the map holds the entries that passed.
  auto fault = [&](std::string message) {
    if (!faults) throw std::runtime_error(message);
    faults->push_back(std::move(message));
  };
  AxisMap map;
  if (!j.is_object() || !j.contains("axes") || !j["axes"].is_array()) {
    fault("expected an object with an \"axes\" list");
    return map;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "axes" && it.key() != "comment") warn(map, "unknown field " + text::quoted(it.key()) + " ignored");
  const auto& axes = j["axes"];
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const auto& e = axes[i];
    std::string where = "axis entry " + std::to_string(i);
    // This runs outside the try and before the entry is validated, hence the type checks ahead of
    // get_ref, which throws on a non-string.
    if (e.is_object() && e.contains("name") && e["name"].is_string())
      where += " (" + text::quoted(e["name"].get_ref<const std::string&>()) + ")";
    try {
      map.entries.push_back(parse_entry(e, map, where));
    } catch (const std::runtime_error& err) {
      // The prefix locates the message, counting from 0: a number as third element gives "axis
      // entry 2: must be an object". With no faults list this throws out of the handler and ends
      // the loop.
      fault(where + ": " + err.what());
    }
  }
  return map;
}

}  // namespace engine
