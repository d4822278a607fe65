/*
 * Registers the Animator type and pairs the animator and rig asset kinds with the same folder
 * names that the load functions and file checks use.
 */
#include "engine/anim/register.h"

#include "engine/anim/animator.h"
#include "engine/anim/content_reader.h"
#include "engine/core/content.h"

namespace engine {

void register_anim(Registry& registry) {
  registry.add<Animator>("Animator");
  content::register_file_asset_kind("animator", "animators");
  content::register_file_asset_kind("rig", "rigs");
  content::register_file_check("animators", anim_detail::check_controllers);
  content::register_file_check("rigs", anim_detail::check_rigs);
}

}  // namespace engine
