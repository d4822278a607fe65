#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/core/content.h"

namespace engine {

void register_anim(Registry& registry) {
  registry.add<Animator>("Animator");
  content::register_file_asset_kind("animator", "animators");
  content::register_file_asset_kind("rig", "rigs");
}

}  // namespace engine
