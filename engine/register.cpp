/*
 * Passes the caller's one Registry by reference through each module's own registration function,
 * so what they add ends up in that same object; nothing is kept here.
 */
#include "engine/register.h"

#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/kits/register.h"
#include "engine/physics/register.h"
#include "engine/platform/register.h"
#include "engine/render/register.h"
#include "engine/ui/register.h"

namespace engine {

void register_engine(Registry& registry) {
  register_physics(registry);
  register_anim(registry);
  register_audio(registry);
  register_ui(registry);
  register_kits(registry);
  register_platform(registry);
  register_render(registry);
}

}  // namespace engine
