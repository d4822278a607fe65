/*
 * Pairs each component type of the kits with the string it is registered under, in one pass over
 * the registry.
 */
#include "engine/kits/register.h"

#include "engine/kits/bar_spawner.h"
#include "engine/kits/joystick.h"
#include "engine/kits/progress_bar.h"
#include "engine/kits/spline.h"

namespace engine {

void register_kits(Registry& registry) {
  registry.add<ProgressBar>("ProgressBar");
  registry.add<Joystick>("Joystick");
  registry.add<Spline>("Spline");
  registry.add<BarSpawner>("BarSpawner");
}

}  // namespace engine
