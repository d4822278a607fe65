#pragma once
// Audio: clips named in content/resources/audio_clips.json, AudioSource
// components that play them, and the AudioSystem service that advances every
// playing sound with scene time. Headless, nothing is heard: each source keeps
// a bounded record of what it played (a count per clip and the last few
// sounds), and an AudioOutput may be attached to hear it.
//
//   source->pitch = 1.1f;
//   source->play_one_shot(Bigstep, 0.75f);
//   if (!source->is_playing()) ...
//
// The catalogue format is in docs/engine-audio.md.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/core/registry.h"

namespace engine {

/// Asset kind of audio clips: a name in the clip catalogue.
struct AudioClipKind {
  static constexpr const char* kind = "audio_clip";
};
using AudioClip = Asset<AudioClipKind>;

struct AudioClipInfo {
  std::string name;
  float length = 0.0f;  // seconds at pitch 1
};

/// The clips the game knows: content/resources/audio_clips.json (read on
/// first use, once per content folder) plus any added at run time.
class AudioClips {
 public:
  /// The clip of that name, or nullptr.
  static const AudioClipInfo* find(std::string_view name);
  /// Adds or replaces clips from a catalogue value {"clips": [{"name", "length"}]};
  /// bad entries are logged and skipped. Returns how many were taken.
  static int add_catalogue(const nlohmann::json& j, std::string_view source);
  static void add(AudioClipInfo clip);
  /// Every known clip (the content folder's catalogue read first), by name.
  static std::vector<AudioClipInfo> all();
};

namespace detail {
/// The "audio_clip" asset kind and the catalogue's file check
/// (register_audio calls it).
void register_clip_catalogue();
}  // namespace detail

/// One sound a source started, as the headless build records it.
struct PlayedSound {
  std::string_view clip;      // the catalogue's name (its clips live for the process)
  float pitch = 1.0f;         // the source's pitch when it started
  float volume_scale = 1.0f;  // the one-shot's scale; 1 for play()
  float volume = 1.0f;        // source volume times volume_scale
  double time = 0.0;          // scene time, seconds
  bool one_shot = false;
};

using VoiceId = std::uint64_t;

/// Seam for a real back end: told when a voice starts and stops, and each
/// frame of the pitch and volume of the voices still playing.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void start(VoiceId voice, const AudioClipInfo& clip, const PlayedSound& how, bool loop) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void update(VoiceId voice, float pitch, float volume) = 0;
};

class AudioSource : public Component {
 public:
  AudioClip clip;             // the main clip that play() starts
  float volume = 1.0f;        // 0..1, scales every sound of the source
  float pitch = 1.0f;         // playback rate of every sound still playing; 0 holds them
  bool loop = false;          // the main clip repeats until stop()
  bool play_on_awake = true;  // play() each time the source is enabled

  static void reflect(TypeBuilder<AudioSource>& t);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  /// Starts the main clip from its beginning (restarting it when it plays).
  void play();
  /// Stops the main clip and every one-shot.
  void stop();
  /// Plays `clip` once over whatever already plays, at volume × volume_scale
  /// (scales above 1 are kept). An empty or unknown clip plays nothing (logged once).
  void play_one_shot(const AudioClip& clip, float volume_scale = 1.0f);
  /// True from a play call while the main clip or any one-shot still plays.
  bool is_playing() const { return main_.active || !one_shots_.empty(); }
  /// How many recent sounds played() keeps.
  static constexpr std::size_t kRecentPlays = 16;
  /// The last kRecentPlays sounds this source started, oldest first.
  const std::vector<PlayedSound>& played() const { return played_; }
  struct PlayCount {
    std::string_view clip;  // the catalogue's name
    std::uint64_t count = 0;
  };
  /// How many sounds of each clip this source has started (every one counted), by clip name.
  const std::vector<PlayCount>& play_counts() const { return play_counts_; }
  std::uint64_t play_count(std::string_view clip) const;
  /// Empties the record: the recent sounds and the counts.
  void clear_played() {
    played_.clear();
    play_counts_.clear();
  }

 private:
  struct Voice {
    VoiceId id = 0;
    const AudioClipInfo* clip = nullptr;
    double position = 0.0;  // seconds into the clip
    float volume_scale = 1.0f;
    bool active = false;
  };
  // Room taken on a source's first sound, so its records stop growing soon:
  // one-shots playing at once, and clips counted.
  static constexpr std::size_t kOverlapsKept = 4;
  static constexpr std::size_t kClipsCounted = 8;
  /// Moves every voice on by `dt` seconds of scene time times the pitch;
  /// `out` is the world's back end (output()), handed in by the service.
  void advance(float dt, AudioOutput* out);
  /// Starts loading what advance() reads; changes nothing.
  void prefetch_advance() const {
    __builtin_prefetch(&pitch);
    __builtin_prefetch(&main_);
    __builtin_prefetch(&one_shots_);
  }
  bool start_voice(Voice& v, const AudioClip& c, float volume_scale, bool one_shot);
  void end_voice(Voice& v) { end_voice(v, output()); }
  void end_voice(Voice& v, AudioOutput* out);
  /// The world's back end; nullptr when silent or the service is gone.
  AudioOutput* output() const;
  void warn_once(const std::string& clip_name);

  Voice main_;
  std::vector<Voice> one_shots_;
  std::vector<PlayedSound> played_;  // at most kRecentPlays
  std::vector<PlayCount> play_counts_;  // sorted by name
  std::vector<std::string> warned_;
  friend class AudioSystem;
};

/// Advances every enabled source at the start of each frame by the frame's
/// scene time, so a sound started in frame N has run exactly the scene time
/// elapsed since then whenever a component asks.
class AudioSystem : public Service {
 public:
  explicit AudioSystem(World& world) : world_(world) {}
  std::vector<Phase> phases() const override { return {Phase::begin_frame}; }
  void run(Phase) override;
  void on_component_destroyed(Component& c) override;

  void add(AudioSource& s);
  void remove(AudioSource& s);
  /// The back end; nullptr (the default) keeps the world silent.
  void set_output(std::unique_ptr<AudioOutput> out) { output_ = std::move(out); }
  AudioOutput* output() const { return output_.get(); }

 private:
  friend class AudioSource;
  VoiceId next_voice() { return ++last_voice_; }
  World& world_;
  std::vector<AudioSource*> sources_;  // enable order
  std::unique_ptr<AudioOutput> output_;
  VoiceId last_voice_ = 0;
};

}  // namespace engine
