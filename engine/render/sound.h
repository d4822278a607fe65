#pragma once
// Sound through SDL2 behind the audio module's output seam (AudioOutput).
// Every clip is a placeholder synthesized from its catalogue name and length
// (synthesize_clip), made for the whole catalogue when the output opens and
// for a clip added later the first time it plays. The Mixer plays each
// voice at its source's pitch and volume, one-shots over each other.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

/// What kind of sound a clip's name asks for; the synthesis follows it.
enum class SoundKind { step, roar, bite, eat, drink, wing, other };
SoundKind sound_kind(std::string_view clip_name);

/// A placeholder for a clip: `seconds` long (at least 0.05 s, at most 30 s)
/// at `rate` samples a second, mono, -1..1. The same name always gives the
/// same sound; the kind (sound_kind) sets its shape and the name's hash its
/// pitch and colour: a step is a short low thud, a roar a long growling
/// tone, a bite a crack of noise.
std::vector<float> synthesize_clip(std::string_view name, float seconds, int rate);

/// Mixes voices into a mono stream. Thread safe: the game's thread starts,
/// updates and stops voices while the sound device's thread mixes.
class Mixer {
 public:
  explicit Mixer(int rate) : rate_(rate) {}
  int rate() const { return rate_; }
  /// The samples a clip plays (synthesized once).
  void prepare(const AudioClipInfo& clip);
  void start(VoiceId voice, const AudioClipInfo& clip, float pitch, float volume, bool loop);
  void stop(VoiceId voice);
  void update(VoiceId voice, float pitch, float volume);
  /// Adds `frames` samples of every playing voice to `out` (which the caller
  /// has zeroed), each at its pitch and volume, then limits the sum to -1..1
  /// softly; voices that ran out end.
  void mix(float* out, int frames);
  std::size_t playing() const;

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    double position = 0;  // samples into the clip
    float pitch = 1, volume = 1;
    bool loop = false;
  };
  std::shared_ptr<const std::vector<float>> samples_for(const AudioClipInfo& clip);
  const int rate_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> clips_;
  std::map<VoiceId, Voice> voices_;
};

/// The audio module's output on SDL's default sound device.
class SdlSoundOutput final : public AudioOutput {
 public:
  /// Opens the default device (48 kHz mono floats) and synthesizes the
  /// catalogue. nullptr with `why` when there is no device.
  static std::unique_ptr<SdlSoundOutput> open(std::string& why);
  ~SdlSoundOutput() override;

  void start(VoiceId voice, const AudioClipInfo& clip, const PlayedSound& how, bool loop) override;
  void stop(VoiceId voice) override;
  void update(VoiceId voice, float pitch, float volume) override;
  Mixer& mixer() { return *mixer_; }
  const std::string& device_driver() const { return driver_; }

 private:
  SdlSoundOutput() = default;
  static void callback(void* self, std::uint8_t* stream, int bytes);
  std::unique_ptr<Mixer> mixer_;
  std::uint32_t device_ = 0;
  std::string driver_;
};

}  // namespace engine
