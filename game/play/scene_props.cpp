/*
 * Gives small scene objects their behaviour, with each class working alone on its own object or on
 * the objects it refers to. The seasonal code reads the device's date at start and sets its
 * decorations once, while culling, turning, facing and corner pinning repeat their work every
 * frame or GUI pass. The classes share no state; the culling alone keeps a working list between
 * frames, refilled before each use.
 */
#include "game/play/scene_props.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/device.h"
#include "engine/ui/camera.h"

namespace talonfell {

// --- HolidayController -----------------------------------------------------------------

bool HolidayController::christmas_season(int month, int day) { return month == 12 || (month == 1 && day <= 3); }
// The window is fixed, 26 March to 4 April with both ends included, and does not follow the year's
// Easter date.
bool HolidayController::easter_season(int month, int day) {
  return (month == 3 && day >= 26) || (month == 4 && day <= 4);
}
bool HolidayController::halloween_season(int month, int day) { return month == 10 && day >= 27; }

void HolidayController::reflect(engine::TypeBuilder<HolidayController>& t) {
  t.field("ChristmasTree", &HolidayController::ChristmasTree);
  t.field("EasterEggs", &HolidayController::EasterEggs);
  t.field("Pumpkin", &HolidayController::Pumpkin);
  t.field("ChristmasLights", &HolidayController::ChristmasLights);
  t.method("ToggleChristmasTree", &HolidayController::ToggleChristmasTree);
  t.method("ToggleEasterEggs", &HolidayController::ToggleEasterEggs);
  t.method("TogglePumpkin", &HolidayController::TogglePumpkin);
  t.method("ToggleChristmasLights", &HolidayController::ToggleChristmasLights);
}

void HolidayController::start() {
  // Despite their names these calls set a state and do not flip it, so a repeat on the same day
  // gives the same result. The date is read only inside them: a season that begins while the scene
  // runs shows at the next call.
  ToggleChristmasTree();
  ToggleEasterEggs();
  TogglePumpkin();
  ToggleChristmasLights();
}

namespace {

/// Hides a decoration, then shows it when today's date is in its season; an
/// absent decoration is skipped.
void show_in_season(engine::World& w, const engine::Ref<engine::GameObject>& decoration,
                    bool (*season)(int month, int day)) {
  if (!decoration) return;
  // Hiding first makes a decoration that the scene left active disappear out of season.
  decoration->set_active(false);
  const engine::LocalDateTime today = w.service<engine::Device>().now();
  if (season(today.month, today.day)) decoration->set_active(true);
}

}  // namespace

void HolidayController::ToggleChristmasTree() { show_in_season(world(), ChristmasTree, christmas_season); }
void HolidayController::ToggleEasterEggs() { show_in_season(world(), EasterEggs, easter_season); }
void HolidayController::TogglePumpkin() { show_in_season(world(), Pumpkin, halloween_season); }
void HolidayController::ToggleChristmasLights() {
  for (auto& light : ChristmasLights) show_in_season(world(), light, christmas_season);
}

// --- DistanceCull ------------------------------------------------------------------------

double DistanceCull::cull_distance_for(double base, int memory_mb) {
  // The limit itself counts as low memory: 512 MB turns 200 into about 133.3, while 513 MB keeps
  // 200.
  return memory_mb <= kLowMemoryMb ? base / 1.5 : base;
}

void DistanceCull::reflect(engine::TypeBuilder<DistanceCull>& t) {
  t.field("PlayerObject", &DistanceCull::PlayerObject);
  t.field("CullDistance", &DistanceCull::CullDistance);
}

void DistanceCull::start() {
  PlayerObject = world().find_with_tag("Player");
  // The result overwrites its own input, so this must run once per object; a second run on low
  // memory would shrink 133.3 to about 88.9.
  CullDistance = cull_distance_for(CullDistance, world().service<engine::Device>().memory_mb());
}

void DistanceCull::update() {
  // Looked up again each frame, so a player object that replaces another is followed.
  PlayerObject = world().find_with_tag("Player");
  if (!PlayerObject) return;  // nothing to cull around
  const engine::Vector3 player = PlayerObject->transform().position();
  children_.assign(transform().children().begin(), transform().children().end());  // activation may re-parent
  for (engine::Transform* child : children_) {
    engine::GameObject& o = child->game_object();
    // Children with these tags keep the active state they already have.
    if (o.compare_tag("SpawnMarker") || o.compare_tag("HealthBar")) continue;
    const double d = engine::distance(child->position(), player);
    // A child exactly at the limit stays active. Setting the state both ways brings a hidden child
    // back once the player is near again.
    o.set_active(!(d > CullDistance));
  }
}

// --- small props ---------------------------------------------------------------------------

void RotateWheel::reflect(engine::TypeBuilder<RotateWheel>& t) { t.field("CurrentSpeed", &RotateWheel::CurrentSpeed); }

void RotateWheel::update() { transform().rotate({CurrentSpeed * world().time().delta_time, 0.0f, 0.0f}); }

void DisableMe::awake() { game_object().set_active(false); }

void NotToFar::reflect(engine::TypeBuilder<NotToFar>& t) {
  t.field("Target", &NotToFar::Target);
  t.field("Distance", &NotToFar::Distance);
}

void NotToFar::update() {
  const engine::Vector3 target = Target->position();
  // At exactly Distance or nearer the object keeps its last rotation.
  if (engine::distance(target, transform().position()) > Distance) transform().look_at(target);
}

engine::Rect AdjustForScreenSize::BoundsToScreenRect(const engine::Bounds& bounds) {
  const engine::Camera& camera = *engine::Ref<engine::Camera>(engine::Camera::main());
  const engine::Vector3 min = bounds.min(), max = bounds.max();
  const engine::Vector3 a = camera.world_to_screen_point({min.x, max.y, 0.0f});
  const engine::Vector3 b = camera.world_to_screen_point({max.x, min.y, 0.0f});
  const float screen_height = camera.world().screen_size.y;
  // Screen y grows upwards and GUI y downwards, hence the flip. With a height of 1080, a = (100,
  // 900) and b = (300, 700) give x 100, y 180, width 200, height 200.
  return {a.x, screen_height - a.y, b.x - a.x, a.y - b.y};
}

void AdjustForScreenSize::on_gui(engine::GuiFrame&) {
  const engine::Camera& camera = *engine::Ref<engine::Camera>(engine::Camera::main(world()));
  engine::Vector3 corner = camera.screen_to_world_point({0.0f, 0.0f, 0.0f});
  // Only x and y come from the corner; the object's own z is kept so its depth does not change.
  corner.z = transform().position().z;
  transform().set_position(corner);
}

void BoneNameController::on_pointer_down(const engine::PointerEvent&) {
  engine::Ref<engine::AudioSource> source(game_object().get_component<engine::AudioSource>());
  source->play();
}

}  // namespace talonfell
