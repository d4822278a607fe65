#include "engine/audio/register.h"

#include "engine/audio/audio.h"
#include "engine/core/content.h"

namespace engine {

void register_audio(Registry& registry) {
  registry.add<AudioSource>("AudioSource");
  content::register_asset_kind(AudioClipKind::kind,
                               [](std::string_view name) { return AudioClips::find(name) != nullptr; });
}

}  // namespace engine
