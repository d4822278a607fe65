#pragma once
// Pointer dispatch. Each frame (begin_frame, after the Input service) the
// UISystem reads the left mouse button and the touches and turns them into
// pointer events:
//   press   -> on_pointer_down on the element under the pointer
//   release -> on_pointer_up on the element that was pressed, then
//              on_pointer_click when the pointer is still over that element
// A Button clicks, a Toggle flips and a Slider follows the pointer through
// these callbacks. The element is the topmost UI element under the pointer;
// where there is none, the first collider that the main camera's ray through
// the pointer hits (World::pick_collider, filled in by physics).
// Callbacks go to every active, enabled component of the element's object,
// each under World::guarded.
#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/ui/rect.h"

namespace engine {

class UIRect;

struct PointerEvent {
  Vector2 position;        // pixels, origin bottom left
  Vector2 press_position;  // where this pointer went down
  /// A touch's finger id (0 and up), or the mouse: mouse_left_id.
  int pointer_id = 0;
  static constexpr int mouse_left_id = -1;
  bool is_touch() const { return pointer_id >= 0; }
};

/// The result of a UI hit test.
struct UIHit {
  /// The topmost element under the point (the object carrying the UIRect).
  GameObject* element = nullptr;
  /// Where its pointer events go: the element, or when the element only
  /// lays out or draws (UIRect, Canvas, Text, Image and nothing else), its
  /// nearest ancestor that carries some other component.
  GameObject* handler = nullptr;
  explicit operator bool() const { return element != nullptr; }
};

/// One element of the UI as the layout places it in a frame.
struct UIElement {
  GameObject* object = nullptr;   // an active object below an enabled root canvas
  GameObject* root = nullptr;     // the root canvas's object
  const UIRect* rect_component = nullptr;  // its UIRect; nullptr when it passes its parent's rect on
  Rect rect;                      // screen pixels, origin bottom left
  float scale = 1.0f;             // screen pixels per reference pixel (the root canvas's scale)
  int sort_order = 0;             // of its canvas (a nested canvas's own)
};

/// Lays out every root canvas of the world once: its active objects below it
/// (the canvas's object itself excluded), in drawing order, bottom first:
/// by canvas sort order, then depth first (a parent before its children,
/// children in sibling order, root canvases in creation order). The hit test
/// and the renderer both read the UI through this one walk.
std::vector<UIElement> layout_ui(const World& world);

namespace detail {
/// Lets the input timeline click UI elements by path (Input's element
/// locator); register_ui calls it.
void install_element_locator();
}  // namespace detail

class UISystem : public Service {
 public:
  explicit UISystem(World& world) : world_(world) {}
  std::vector<Phase> phases() const override { return {Phase::begin_frame}; }
  int priority() const override { return 0; }  // after Input (-100)
  void run(Phase) override;

  /// The topmost active element under `screen` (pixels): under a canvas,
  /// with an enabled UIRect whose raycast_target is set, containing the
  /// point, and whose handler carries no Selectable that is not interactable.
  /// Elements of higher canvas sort order, then later in drawing order, win.
  UIHit hit_test(Vector2 screen) const;
  /// The object a pointer at `screen` would reach: the UI handler, else the
  /// collider picked through the main camera, else nullptr.
  GameObject* pointer_target(Vector2 screen) const;

  /// Pointer input for code and tests (the frame's input arrives through these too).
  void pointer_down(int pointer_id, Vector2 screen);
  void pointer_move(int pointer_id, Vector2 screen);
  /// `cancelled`: the pointer was lost (a cancelled touch); no click follows.
  void pointer_up(int pointer_id, Vector2 screen, bool cancelled = false);
  /// True while the pointer is held on some element.
  bool is_pressed(int pointer_id) const { return pressed_.count(pointer_id) != 0; }
  /// True while some pointer that went down on `target` is still held (a
  /// button drawn pressed).
  bool holds(const GameObject& target) const;

 private:
  struct Press {
    Ref<GameObject> target;
    Vector2 press_position;
  };
  void read_input();
  void deliver(GameObject& target, void (Component::*callback)(const PointerEvent&), const char* name,
               const PointerEvent& e);

  World& world_;
  std::map<int, Press> pressed_;
};

}  // namespace engine
