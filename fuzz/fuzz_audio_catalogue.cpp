// The audio clip catalogue: the input is written as
// resources/audio_clips.json and checked as `--check-content` checks it;
// then it is added to the catalogue as a run reads it, and a source plays
// each of its first clips (looping and once) for a few frames.
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/core/content.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("audio_catalogue");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  fuzz::write_file(fuzz::content_dir() / "resources/audio_clips.json", text);
  std::vector<engine::ContentError> faults;
  engine::content::run_file_checks(faults);
  fuzz::check_errors(faults);

  std::string error;
  auto j = engine::content::parse_json(text, &error);
  if (!j) {
    fuzz::check_message(error, "parse error");
    return 0;
  }
  const int taken = engine::AudioClips::add_catalogue(*j, "resources/audio_clips.json");
  if (taken < 0) fuzz::fail("add_catalogue took a negative count");
  if (!j->is_object() || !j->contains("clips") || !(*j)["clips"].is_array()) return 0;

  engine::World world;
  world.service<engine::AudioSystem>();
  std::size_t played = 0;
  for (const auto& entry : (*j)["clips"]) {
    if (played == 8) break;
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    const std::string name = entry["name"];
    const engine::AudioClipInfo* info = engine::AudioClips::find(name);
    if (info && !(info->length >= 0.0f)) fuzz::fail("a clip of negative or no length was taken", name);
    engine::GameObject& o = world.create_object("Source");
    auto& source = o.add_component<engine::AudioSource>();
    source.clip = engine::AudioClip{name};
    source.loop = played % 2 == 0;
    source.pitch = played % 3 == 0 ? 0.0f : 1.5f;
    source.play();
    source.play_one_shot(source.clip, 2.0f);
    ++played;
  }
  for (int frame = 0; frame < 4; ++frame) world.run_frame(frame == 2 ? 5.0f : 1.0f / 60.0f);
  return 0;
}
