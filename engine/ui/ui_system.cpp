#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/core/registry.h"
#include "engine/ui/camera.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {

/// Components that only lay out or draw an element; pointer events pass
/// them by for the nearest object that can answer.
bool passive(const Component& c) {
  return dynamic_cast<const UIRect*>(&c) || dynamic_cast<const Canvas*>(&c) || dynamic_cast<const Text*>(&c) ||
         dynamic_cast<const Image*>(&c);
}

GameObject& handler_of(GameObject& element, const GameObject& root) {
  for (Transform* t = &element.transform(); t; t = t->parent()) {
    GameObject& o = t->game_object();
    for (auto& c : o.components())
      if (!passive(*c)) return o;
    if (&o == &root) break;
  }
  return element;
}

bool refuses_pointer(const GameObject& handler) {
  for (Selectable* s : handler.get_components<Selectable>())
    if (!s->is_interactable()) return true;
  return false;
}

struct LayoutWalk {
  float scale = 1.0f;
  GameObject* root = nullptr;
  std::vector<UIElement>* out = nullptr;

  void walk(GameObject& o, const Rect& outer, int sort) {
    if (!o.active_in_hierarchy()) return;
    const bool is_root = &o == root;
    if (!is_root)
      if (Canvas* nested = o.get_component<Canvas>()) {
        if (!nested->enabled()) return;
        sort = nested->sort_order;
      }
    const UIRect* r = o.get_component<UIRect>();
    Rect rect = is_root || !r ? outer : r->rect_in(outer, scale);
    if (!is_root) out->push_back({&o, root, r, rect, scale, sort});
    for (Transform* child : o.transform().children()) walk(child->game_object(), rect, sort);
  }
};

// Where a timeline's click or tap on an element lands: the centre of the
// element's rect as the layout places it now (UIRect::screen_rect walks the
// same anchors and canvas scale as the hit test). What the press reaches
// there is up to the hit test, as for a player's press.
std::optional<Vector2> locate_element(World& world, std::string_view path, std::string& why) {
  GameObject* o = find_object_at(world, path);
  if (!o) {
    why = "no object at this path";
    return std::nullopt;
  }
  if (!o->active_in_hierarchy()) {
    why = "the object is not active";
    return std::nullopt;
  }
  const UIRect* r = o->get_component<UIRect>();
  if (!r || !o->get_component_in_parent<Canvas>()) {
    why = "the object is not a UI element (no UIRect under a Canvas)";
    return std::nullopt;
  }
  return r->screen_rect().center();
}

}  // namespace

void detail::install_element_locator() { Input::set_element_locator(&locate_element); }

void UISystem::run(Phase) { read_input(); }

std::vector<UIElement> layout_ui(const World& world) {
  std::vector<UIElement> out;
  const Vector2 size = world.screen_size;
  LayoutWalk w;
  w.out = &out;
  // Root canvases in creation order, so later ones of equal sort order lie on top.
  for (Canvas* c : world.find_objects_of_type<Canvas>()) {
    GameObject& o = c->game_object();
    const Transform* parent = o.transform().parent();
    if (parent && parent->game_object().get_component_in_parent<Canvas>()) continue;  // walked with its root
    w.scale = c->scale_for(size);
    w.root = &o;
    w.walk(o, Rect{0, 0, size.x, size.y}, c->sort_order);
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const UIElement& a, const UIElement& b) { return a.sort_order < b.sort_order; });
  return out;
}

UIHit UISystem::hit_test(Vector2 screen) const {
  const std::vector<UIElement> elements = layout_ui(world_);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    const UIRect* r = it->rect_component;
    if (!r || !r->enabled() || !r->raycast_target || !it->rect.contains(screen)) continue;
    GameObject& handler = handler_of(*it->object, *it->root);
    if (!refuses_pointer(handler)) return {it->object, &handler};
  }
  return {};
}

bool UISystem::holds(const GameObject& target) const {
  for (auto& [id, press] : pressed_)
    if (press.target.get() == &target) return true;
  return false;
}

GameObject* UISystem::pointer_target(Vector2 screen) const {
  if (UIHit h = hit_test(screen)) return h.handler;
  Camera* cam = Camera::main(world_);
  if (!cam || !world_.pick_collider) return nullptr;
  return world_.pick_collider(cam->screen_point_to_ray(screen));
}

void UISystem::deliver(GameObject& target, void (Component::*callback)(const PointerEvent&), const char* name,
                       const PointerEvent& e) {
  // Refs, not pointers: a callback may destroy components of its own object.
  std::vector<Ref<Component>> comps;
  for (auto& c : target.components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || !c->is_active_and_enabled()) continue;
    world_.guarded(*c, name, [&] { (c->*callback)(e); });
  }
}

void UISystem::pointer_down(int pointer_id, Vector2 screen) {
  if (pressed_.count(pointer_id)) pointer_up(pointer_id, screen, true);  // its release was lost
  GameObject* target = pointer_target(screen);
  if (!target) return;
  pressed_[pointer_id] = {Ref<GameObject>(target), screen};
  deliver(*target, &Component::on_pointer_down, "on_pointer_down", {screen, screen, pointer_id});
}

void UISystem::pointer_move(int pointer_id, Vector2 screen) {
  auto it = pressed_.find(pointer_id);
  if (it == pressed_.end()) return;
  GameObject* target = it->second.target.get();
  if (!target) return;
  if (Slider* s = target->get_component<Slider>())
    if (s->is_active_and_enabled()) world_.guarded(*s, "drag", [&] { s->drag_to(screen); });
}

void UISystem::pointer_up(int pointer_id, Vector2 screen, bool cancelled) {
  auto it = pressed_.find(pointer_id);
  if (it == pressed_.end()) return;
  Press press = it->second;
  pressed_.erase(it);
  const PointerEvent e{screen, press.press_position, pointer_id};
  if (GameObject* target = press.target.get()) deliver(*target, &Component::on_pointer_up, "on_pointer_up", e);
  if (cancelled) return;
  GameObject* target = press.target.get();
  if (target && pointer_target(screen) == target)
    deliver(*target, &Component::on_pointer_click, "on_pointer_click", e);
}

void UISystem::read_input() {
  Input* in = world_.find_service<Input>();
  if (!in) return;
  const std::vector<Touch>& touches = in->touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Began: pointer_down(t.finger_id, t.position); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: pointer_move(t.finger_id, t.position); break;
      case TouchPhase::Ended: pointer_up(t.finger_id, t.position); break;
      case TouchPhase::Canceled: pointer_up(t.finger_id, t.position, true); break;
    }
  }
  // Where the mouse stands in for a touch it arrives above; read it as a
  // mouse only in frames without touches, so one press never counts twice.
  if (!touches.empty()) return;
  const int id = PointerEvent::mouse_left_id;
  const Vector2 at = in->mouse_position();
  if (in->get_mouse_button_down(0)) pointer_down(id, at);
  else if (in->get_mouse_button(0)) pointer_move(id, at);
  if (in->get_mouse_button_up(0)) pointer_up(id, at);
}

}  // namespace engine
