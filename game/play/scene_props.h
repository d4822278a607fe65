#pragma once
// Small behaviours scenes attach to their objects: seasonal decorations by
// the device's date, distance culling around the player, a turning wheel, a
// self-disabling object, an object facing a far target, an object pinned to
// the screen's corner, a clickable sound, and an empty placeholder.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"
#include "engine/core/registry.h"
#include "engine/ui/rect.h"

namespace talonfell {

class HolidayController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ChristmasTree;  // may be absent
  engine::Ref<engine::GameObject> EasterEggs;     // may be absent
  engine::Ref<engine::GameObject> Pumpkin;        // may be absent
  std::vector<engine::Ref<engine::GameObject>> ChristmasLights;

  /// Whether a decoration shows on a date (month 1..12, day 1..31).
  static bool christmas_season(int month, int day);  // tree and lights
  static bool easter_season(int month, int day);
  static bool halloween_season(int month, int day);

  static void reflect(engine::TypeBuilder<HolidayController>& t);
  void start() override;

  void ToggleChristmasTree();
  void ToggleEasterEggs();
  void TogglePumpkin();
  void ToggleChristmasLights();
};

class DistanceCull : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PlayerObject;  // found by the tag "Player"
  double CullDistance = 200.0;                   // units

  /// A device with this much memory or less (MB) culls nearer.
  static constexpr int kLowMemoryMb = 512;
  /// The distance used on a device of `memory_mb`: base / 1.5 on low memory.
  static double cull_distance_for(double base, int memory_mb);

  static void reflect(engine::TypeBuilder<DistanceCull>& t);
  void start() override;
  void update() override;

 private:
  std::vector<engine::Transform*> children_;  // this frame's children, kept so no frame allocates
};

class RotateWheel : public engine::Component {
 public:
  float CurrentSpeed = 5.0f;  // degrees per second about the own x axis

  static void reflect(engine::TypeBuilder<RotateWheel>& t);
  void update() override;
};

class DisableMe : public engine::Component {
 public:
  void awake() override;
};

class NotToFar : public engine::Component {
 public:
  engine::Ref<engine::Transform> Target;  // scene
  float Distance = 200.0f;                // units

  static void reflect(engine::TypeBuilder<NotToFar>& t);
  void update() override;
};

class AdjustForScreenSize : public engine::Component {
 public:
  /// The GUI rectangle (origin top left, pixels) covering a world box as the
  /// main camera sees it.
  static engine::Rect BoundsToScreenRect(const engine::Bounds& bounds);

  void on_gui(engine::GuiFrame& gui) override;
};

class BoneNameController : public engine::Component {
 public:
  void on_pointer_down(const engine::PointerEvent& e) override;
};

/// Placed by scenes; has no behaviour.
class AIMove : public engine::Component {};

}  // namespace talonfell
