/*
 * Hooks audio into component registration and content checking.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio.h"
#include "engine/core/content.h"

namespace engine {

void register_audio(Registry& registry) {
  registry.add<AudioSource>("AudioSource");
  // Takes no registry: asset kinds and file checks are process-wide.
  detail::register_clip_catalogue();
}

}  // namespace engine
