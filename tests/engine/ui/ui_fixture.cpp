/*
 * These helpers build small UI scenes in the test's world and record what reaches them. Elements
 * hang under a canvas or under each other, and a Probe on any object writes its calls and pointer
 * events into the list the test reads. Reading a field from JSON is a separate path that needs no
 * canvas: it looks the field up by name, reads it, resolves the links and returns the faults as
 * strings.
 */
#include "tests/engine/ui/ui_fixture.h"

#include "engine/core/text.h"

namespace engine::test {

void Probe::note(const std::string& what) {
  // log is null until UiTest::probe sets it; a Probe without a list takes its calls silently.
  if (log) log->push_back(label + ":" + what);
}
void Probe::ping() {
  // The note comes first, so a ping whose on_ping throws is still on record.
  note("ping");
  if (on_ping) on_ping();
}
void Probe::take_int(int v) { note("int " + std::to_string(v)); }
void Probe::take_float(float v) { note("float " + text::num(v)); }
void Probe::take_bool(bool v) { note(std::string("bool ") + (v ? "true" : "false")); }
void Probe::take_text(std::string v) { note("text " + v); }
void Probe::on_pointer_down(const PointerEvent& e) { note("down " + std::to_string(e.pointer_id)); }
void Probe::on_pointer_up(const PointerEvent& e) { note("up " + std::to_string(e.pointer_id)); }
void Probe::on_pointer_click(const PointerEvent& e) { note("click " + std::to_string(e.pointer_id)); }

void Probe::reflect(TypeBuilder<Probe>& t) {
  t.method("ping", &Probe::ping);
  t.method("take_int", &Probe::take_int);
  t.method("take_float", &Probe::take_float);
  t.method("take_bool", &Probe::take_bool);
  t.method("take_text", &Probe::take_text);
}

std::vector<std::string> read_field(World& w, Component& c, const std::string& field, const json& value) {
  TestLoadContext ctx(w);
  // A component without type information and an unknown field name end in the same "no field"
  // answer.
  const FieldInfo* f = c.type_info() ? c.type_info()->field(field) : nullptr;
  if (!f) return {"no field " + field};
  const content::JsonDocument doc = content::JsonDocument::from_json(value);
  try {
    f->read(c, doc.root(), ctx);
  } catch (const FieldError& e) {
    return {e.what()};
  }
  // Links put off during the read run only now, and their failures land in ctx.errors. A thrown
  // FieldError has returned before this, so its message is then the only fault reported.
  ctx.resolve();
  return ctx.errors;
}

Canvas& UiTest::canvas(const std::string& name, int sort_order) {
  GameObject& o = world.create_object(name);
  Canvas& c = o.add_component<Canvas>();
  c.reference_resolution = {1280, 720};
  c.sort_order = sort_order;
  return c;
}

GameObject& UiTest::element(GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
  GameObject& o = world.create_object(name);
  o.transform().set_parent(&parent.transform(), false);
  UIRect& r = o.add_component<UIRect>();
  // With both anchors on one point, size_delta is the size itself and not a margin against the
  // parent; the pivot at 0 makes anchored_position the rect's corner.
  r.anchor_min = r.anchor_max = {0, 0};
  r.pivot = {0, 0};
  r.anchored_position = at;
  r.size_delta = size;
  return o;
}

Probe& UiTest::probe(GameObject& o, const std::string& label) {
  Probe& p = o.add_component<Probe>();
  // All probes of a test share one list, so it shows the order of calls across objects; the label
  // tells them apart.
  p.log = &calls;
  p.label = label;
  return p;
}

}  // namespace engine::test
