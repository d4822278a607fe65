/*
 * Turns clip names into synthesized mono sound and mixes the playing voices for an SDL audio
 * device. Words in a name pick its kind, and its hash varies pitch, colour and noise.
 * SdlSoundOutput::open builds the Mixer, opens the device, prepares the catalogue's clips and then
 * lets the callbacks run. From then on two threads share the Mixer: start, stop and update change
 * the voice map, while the callback zeroes SDL's buffer and has mix add the voices to it. One
 * mutex guards both the voices and the clip cache.
 */
#include "engine/render/sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

// 64-bit FNV-1a. The cast to unsigned char stops bytes above 127 from being sign-extended, so a
// name hashes alike whether char is signed or not.
std::uint64_t fnv(std::string_view s) {
  std::uint64_t h = 14695981039346656037ULL;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

bool contains(const std::string& s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

/// A small deterministic noise source.
struct Noise {
  std::uint64_t state;
  // Steps a linear congruential generator modulo 2^64 and takes its top 24 bits, 0..16777215;
  // dividing by half that range and subtracting 1 gives -1..1.
  float next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>((state >> 40) & 0xFFFFFF) / 8388607.5f - 1.0f;
  }
};

constexpr float kTau = 6.28318530718f;

}  // namespace

// Looks for lower-case substrings, and the first list with a hit wins, so the order of the tests
// counts. "death" contains "eat" but is a roar, because that list is tried earlier; "chewing"
// contains "wing" but is eat for the same reason.
SoundKind sound_kind(std::string_view clip_name) {
  std::string n(clip_name);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (contains(n, {"step", "walk", "foot", "stomp", "land"})) return SoundKind::step;
  if (contains(n, {"roar", "growl", "call", "scream", "honk", "cry", "bellow", "howl", "hurt", "die", "death"}))
    return SoundKind::roar;
  if (contains(n, {"bite", "attack", "hit", "crunch", "chomp", "snap", "tail"})) return SoundKind::bite;
  if (contains(n, {"eat", "chew", "munch", "food", "meat"})) return SoundKind::eat;
  if (contains(n, {"drink", "water", "splash", "slurp", "swim"})) return SoundKind::drink;
  if (contains(n, {"wing", "flap", "fly", "glide"})) return SoundKind::wing;
  return SoundKind::other;
}

std::vector<float> synthesize_clip(std::string_view name, float seconds, int rate) {
  // The negated test also turns a NaN length into 0.05 s. With the limits on rate, a clip has from
  // 400 samples (0.05 s at 8000) to 5,760,000 (30 s at 192000), so it is not empty.
  if (!(seconds > 0.05f)) seconds = 0.05f;
  seconds = std::min(seconds, 30.0f);
  rate = std::clamp(rate, 8000, 192000);
  const auto n = static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
  std::vector<float> out(n, 0.0f);
  const std::uint64_t h = fnv(name);
  // Two numbers 0..1 from the name: pitch and colour vary within a kind.
  const float a = static_cast<float>(h & 0xFFFF) / 65535.0f, b = static_cast<float>((h >> 16) & 0xFFFF) / 65535.0f;
  Noise noise{h | 1};
  const float dt = 1.0f / static_cast<float>(rate);
  // Both carry over between samples. phase adds up the frequency step by step, so a changing pitch
  // bends the wave without a jump; low trails the noise as a one-pole low-pass, duller the smaller
  // its factor below.
  float phase = 0, low = 0;
  const SoundKind kind = sound_kind(name);
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) * dt, u = t / seconds;  // seconds, 0..1 through the clip
    float s = 0;
    switch (kind) {
      case SoundKind::step: {
        // A thud: a falling low tone under a short burst of dull noise.
        const float f = 55.0f + 40.0f * a + 60.0f * std::exp(-t * 30.0f);
        phase += kTau * f * dt;
        low += (noise.next() - low) * 0.08f;
        s = (std::sin(phase) * 0.9f + low * 1.5f) * std::exp(-t * (9.0f + 6.0f * b));
        break;
      }
      case SoundKind::roar: {
        // A growl: a buzzing low tone with a wobble, swelling and fading, rough with noise.
        const float f = (70.0f + 90.0f * a) * (1.0f + 0.08f * std::sin(kTau * (5.0f + 4.0f * b) * t)) *
                        (1.1f - 0.25f * u);
        phase += kTau * f * dt;
        // A sawtooth: the signed distance to the nearest whole turn, doubled. A quarter turn gives
        // 0.5, three quarters give -0.5.
        const float saw = 2.0f * (phase / kTau - std::floor(phase / kTau + 0.5f));
        low += (noise.next() - low) * 0.3f;
        const float env = std::min(1.0f, u * 6.0f) * std::min(1.0f, (1.0f - u) * 3.0f);
        s = (saw * 0.55f + std::sin(phase * 2.0f) * 0.2f + low * 0.35f) * env;
        break;
      }
      case SoundKind::bite: {
        // A crack: bright noise, gone in a tenth of a second, with a click.
        const float env = std::exp(-t * (28.0f + 20.0f * a));
        s = noise.next() * env * 0.9f + (t < 0.004f ? 0.8f : 0.0f);
        break;
      }
      case SoundKind::eat: {
        // Chewing: bursts of noise four to six times a second.
        const float rate_hz = 4.0f + 2.0f * a;
        const float beat = std::fmod(t * rate_hz, 1.0f);
        low += (noise.next() - low) * (0.2f + 0.3f * b);
        s = low * 1.6f * std::exp(-beat * 12.0f);
        break;
      }
      case SoundKind::drink: {
        // Lapping: soft noise with rising bubbles.
        const float beat = std::fmod(t * (3.0f + 2.0f * a), 1.0f);
        phase += kTau * (300.0f + 500.0f * beat + 200.0f * b) * dt;
        low += (noise.next() - low) * 0.05f;
        s = std::sin(phase) * 0.35f * std::exp(-beat * 8.0f) + low * 0.8f;
        break;
      }
      case SoundKind::wing: {
        // Flaps: whooshes of low noise twice a second.
        const float beat = std::fmod(t * (2.0f + a), 1.0f);
        low += (noise.next() - low) * 0.04f;
        // The half sine fills the first 40% of a beat; after that min holds it at sin(pi), so the
        // rest is silent.
        s = low * 3.0f * std::sin(mathf::pi * std::min(1.0f, beat * 2.5f));
        break;
      }
      case SoundKind::other: {
        // A plain tone that falls away, pitched by the name.
        phase += kTau * (220.0f + 440.0f * a) * dt;
        s = std::sin(phase) * 0.5f * std::exp(-u * 4.0f);
        break;
      }
    }
    // Fade the last few milliseconds so a clip never ends on a click.
    const float tail = std::min(1.0f, (seconds - t) / 0.005f);
    out[i] = std::clamp(s * tail, -1.0f, 1.0f);
  }
  return out;
}

// Call with mutex_ held, as it reads and fills clips_ without locking. The name alone is the key,
// so the length a clip was first seen with decides its samples.
std::shared_ptr<const std::vector<float>> Mixer::samples_for(const AudioClipInfo& clip) {
  if (auto it = clips_.find(clip.name); it != clips_.end()) return it->second;
  auto s = std::make_shared<const std::vector<float>>(synthesize_clip(clip.name, clip.length, rate_));
  clips_.emplace(clip.name, s);
  return s;
}

void Mixer::prepare(const AudioClipInfo& clip) {
  // Synthesized outside the lock: the device thread keeps mixing meanwhile.
  {
    std::lock_guard lock(mutex_);
    if (clips_.count(clip.name)) return;
  }
  // Another thread may add the clip while this one synthesizes; emplace then keeps the entry
  // already there and drops this one.
  auto s = std::make_shared<const std::vector<float>>(synthesize_clip(clip.name, clip.length, rate_));
  std::lock_guard lock(mutex_);
  clips_.emplace(clip.name, std::move(s));
}

void Mixer::start(VoiceId voice, const AudioClipInfo& clip, float pitch, float volume, bool loop) {
  // This has to come before the lock: prepare takes mutex_ itself, and std::mutex is not
  // recursive. samples_for then finds the clip cached and does not synthesize while the device
  // thread waits.
  prepare(clip);
  std::lock_guard lock(mutex_);
  Voice v;
  v.samples = samples_for(clip);
  v.pitch = pitch;
  v.volume = volume;
  v.loop = loop;
  // A voice played backwards starts at the clip's end.
  if (pitch < 0) v.position = static_cast<double>(v.samples->size()) - 1;
  voices_[voice] = std::move(v);
}

void Mixer::stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(voice);
}

void Mixer::update(VoiceId voice, float pitch, float volume) {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  it->second.pitch = pitch;
  it->second.volume = volume;
}

std::size_t Mixer::playing() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::mix(float* out, int frames) {
  std::lock_guard lock(mutex_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const std::vector<float>& s = *v.samples;
    const auto size = static_cast<double>(s.size());
    bool ended = s.empty();
    if (v.pitch == 0) {  // held where it is: silent until it moves again
      ++it;
      continue;
    }
    for (int i = 0; i < frames && !ended; ++i) {
      // fmod keeps the sign of its first argument; adding size and repeating it turns -1 in a clip
      // of 100 samples into 99.
      if (v.loop && size > 0) v.position = std::fmod(std::fmod(v.position, size) + size, size);
      if (v.position < 0 || v.position > size - 1) {
        ended = true;
        break;
      }
      // Linear interpolation between the two nearest samples.
      const auto k = static_cast<std::size_t>(v.position);
      const float f = static_cast<float>(v.position - static_cast<double>(k));
      // k + 1 is out of range when the position is exactly on the last sample; f is 0 there, so b
      // has no weight.
      const float a = s[k], b = k + 1 < s.size() ? s[k + 1] : 0.0f;
      out[i] += (a + (b - a) * f) * v.volume;
      v.position += v.pitch;
      // A one-shot that passes its end on the block's last sample is dropped now, so playing()
      // does not count it until the next block.
      if (!v.loop && (v.position < 0 || v.position > size - 1)) ended = true;
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
  // Many one-shots at once saturate softly instead of wrapping.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);
}

std::unique_ptr<SdlSoundOutput> SdlSoundOutput::open(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL's sound does not start: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlSoundOutput> out(new SdlSoundOutput);
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlSoundOutput::callback;
  want.userdata = out.get();
  // The mixer must exist before the device opens, since the callback reaches it through userdata.
  // That is the object's heap address, which stays the same when the unique_ptr is returned.
  out->mixer_ = std::make_unique<Mixer>(want.freq);
  // Passing 0 for the allowed changes makes SDL convert for the device, so the callback gets the
  // 48 kHz mono floats asked for.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!out->device_) {
    why = std::string("no sound device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  out->driver_ = driver ? driver : "";
  for (const AudioClipInfo& clip : AudioClips::all()) out->mixer_->prepare(clip);
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SdlSoundOutput::~SdlSoundOutput() {
  // Closing the device ends the callbacks while mixer_ still exists; members are destroyed after
  // this body.
  if (device_) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<SdlSoundOutput*>(self);
  auto* samples = reinterpret_cast<float*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(float));
  std::fill(samples, samples + frames, 0.0f);
  out->mixer_->mix(samples, frames);
}

void SdlSoundOutput::start(VoiceId voice, const AudioClipInfo& clip, const PlayedSound& how, bool loop) {
  mixer_->start(voice, clip, how.pitch, how.volume, loop);
}

void SdlSoundOutput::stop(VoiceId voice) { mixer_->stop(voice); }

void SdlSoundOutput::update(VoiceId voice, float pitch, float volume) { mixer_->update(voice, pitch, volume); }

}  // namespace engine
