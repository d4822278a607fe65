#pragma once
// How a map looks, as content: the ground's colours and the sky, fog and
// sunlight. Both are data only; the renderer reads them (renderer.h). A
// scene without them draws with the defaults below (a green ground under a
// pale blue sky).
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

/// On an object with a TerrainCollider: the colours its heightfield is
/// drawn in. Each point blends from low_color at the lowest sample to
/// high_color at the highest, towards steep_color where the ground slopes
/// (fully at 45 degrees and more), with a little speckle so flat ground
/// does not read as one plane.
class TerrainRenderer : public Component {
 public:
  Color low_color{0.33f, 0.55f, 0.24f, 1.0f};
  Color high_color{0.45f, 0.62f, 0.30f, 1.0f};
  Color steep_color{0.45f, 0.40f, 0.32f, 1.0f};
  float speckle = 0.06f;  // 0..1: how far each point's brightness may stray

  static void reflect(TypeBuilder<TerrainRenderer>& t);
};

/// Anywhere in the scene (the first active one counts): the sky the view is
/// cleared to, linear fog towards fog_color between fog_start and fog_end
/// (units from the camera), one directional sun, and the water's colour.
class Atmosphere : public Component {
 public:
  Color sky_color{0.62f, 0.77f, 0.92f, 1.0f};
  Color fog_color{0.70f, 0.80f, 0.90f, 1.0f};
  float fog_start = 120.0f;  // units
  float fog_end = 700.0f;    // units; at or below fog_start: no fog
  /// The sun's rotation, Euler degrees: its light travels along the rotated forward.
  Vector3 sun_rotation{50.0f, -30.0f, 0.0f};
  Color sun_color{1.0f, 0.96f, 0.88f, 1.0f};
  Color ambient_color{0.42f, 0.45f, 0.52f, 1.0f};
  Color water_color{0.16f, 0.42f, 0.62f, 0.62f};  // alpha: how much of the water's colour covers what lies below

  static void reflect(TypeBuilder<Atmosphere>& t);
};

}  // namespace engine
