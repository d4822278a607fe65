#pragma once
// Registration of the audio module: AudioSource, the audio_clip asset kind
// and the clip catalogue's file check.
#include "engine/core/registry.h"

namespace engine {

/// Adds the module's component types to `registry` and its asset kind and
/// file check to the content catalogue. Call it once before loading content;
/// calling it again changes nothing.
void register_audio(Registry& registry);

}  // namespace engine
