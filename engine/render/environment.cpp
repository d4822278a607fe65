/*
 * Lists the fields of the two look components for the type registry under string names. Nothing is
 * computed here; a new member needs its own line in reflect to become known through TypeBuilder.
 */
#include "engine/render/environment.h"

namespace engine {

void TerrainRenderer::reflect(TypeBuilder<TerrainRenderer>& t) {
  t.field("low_color", &TerrainRenderer::low_color);
  t.field("high_color", &TerrainRenderer::high_color);
  t.field("steep_color", &TerrainRenderer::steep_color);
  t.field("speckle", &TerrainRenderer::speckle);
}

void Atmosphere::reflect(TypeBuilder<Atmosphere>& t) {
  t.field("sky_color", &Atmosphere::sky_color);
  t.field("fog_color", &Atmosphere::fog_color);
  t.field("fog_start", &Atmosphere::fog_start);
  t.field("fog_end", &Atmosphere::fog_end);
  t.field("sun_rotation", &Atmosphere::sun_rotation);
  t.field("sun_color", &Atmosphere::sun_color);
  t.field("ambient_color", &Atmosphere::ambient_color);
  t.field("water_color", &Atmosphere::water_color);
}

}  // namespace engine
