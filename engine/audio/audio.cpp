// Audio clips, sources and the service that advances them.
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/content.h"

namespace engine {

// --- the clip catalogue ---------------------------------------------------------------

namespace {

constexpr const char* kCatalogue = "resources/audio_clips.json";

struct Catalogue {
  // Node-based, so voices may keep pointers to clips while others are added.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, AudioClipInfo, NameHash, std::equal_to<>> clips;
  std::set<std::string> loaded_dirs;
};

Catalogue& catalogue() {
  static Catalogue c;
  return c;
}

/// The good clips of a catalogue value; every bad entry is a fault with the
/// entry ("clips[3]") and field. A run logs the faults and skips the entries.
std::vector<AudioClipInfo> parse_catalogue(const nlohmann::json& j, std::string_view source,
                                           std::vector<ContentError>& faults) {
  std::vector<AudioClipInfo> clips;
  const std::string file(source);
  const nlohmann::json* list = j.is_object() && j.contains("clips") ? &j["clips"] : nullptr;
  if (!list || !list->is_array()) {
    faults.push_back({file, "", "clips", "expected {\"clips\": [{\"name\": ..., \"length\": seconds}]}"});
    return clips;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    const std::string entry = "clips[" + std::to_string(i) + "]";
    auto skip = [&](const char* field, const char* why) {
      faults.push_back({file, entry, field, std::string(why) + "; skipped"});
    };
    if (!e.is_object()) {
      skip("", "a clip is {\"name\": text, \"length\": seconds of 0 or more}");
      continue;
    }
    auto name = e.find("name");
    if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().size() > content::kMaxNameBytes) {
      skip("name", "expected a name of 1 to 256 bytes");
      continue;
    }
    float length = 0;
    auto len = e.find("length");
    if (len == e.end() || !content::finite_number(*len, length) || length < 0.0f) {
      skip("length", "expected a finite number of seconds, 0 or more");
      continue;
    }
    clips.push_back({name->get<std::string>(), length});
  }
  return clips;
}

// The content folder's catalogue is read the first time a clip is looked up there.
void load_content_catalogue() {
  // Asked on every lookup: a folder already read costs a search, no copy.
  const std::string& dir = content::dir().native();
  if (catalogue().loaded_dirs.contains(dir) || !catalogue().loaded_dirs.insert(dir).second) return;
  std::string error;
  if (auto j = content::read_json(kCatalogue, &error)) AudioClips::add_catalogue(*j, kCatalogue);
  else log::warning("audio clips: ", error);
}

}  // namespace

namespace detail {
void register_clip_catalogue() {
  content::register_asset_kind(AudioClipKind::kind, [](std::string_view name) { return AudioClips::find(name) != nullptr; });
  // A missing catalogue is no fault: every clip is then unknown, which the
  // scenes that name clips report.
  content::register_file_check(kCatalogue, [](std::vector<ContentError>& out) {
    std::error_code ec;
    if (!std::filesystem::exists(content::dir() / kCatalogue, ec)) return;
    if (auto j = content::read_json_checked(kCatalogue, out)) parse_catalogue(*j, kCatalogue, out);
  });
}
}  // namespace detail

const AudioClipInfo* AudioClips::find(std::string_view name) {
  load_content_catalogue();
  auto it = catalogue().clips.find(name);
  return it == catalogue().clips.end() ? nullptr : &it->second;
}

void AudioClips::add(AudioClipInfo clip) {
  // Replaced in place: voices that point at the clip keep a valid pointer.
  std::string key = clip.name;
  catalogue().clips[key] = std::move(clip);
}

std::vector<AudioClipInfo> AudioClips::all() {
  load_content_catalogue();
  std::vector<AudioClipInfo> out;
  for (auto& [name, clip] : catalogue().clips) out.push_back(clip);
  std::sort(out.begin(), out.end(), [](const AudioClipInfo& a, const AudioClipInfo& b) { return a.name < b.name; });
  return out;
}

int AudioClips::add_catalogue(const nlohmann::json& j, std::string_view source) {
  std::vector<ContentError> faults;
  std::vector<AudioClipInfo> clips = parse_catalogue(j, source, faults);
  for (auto& f : faults) log::warning(f.to_string());
  for (auto& c : clips) add(std::move(c));
  return static_cast<int>(clips.size());
}

// --- the component ------------------------------------------------------------------------

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("play_on_awake", &AudioSource::play_on_awake);
  t.dump([](const AudioSource& a, json& out) {
    json plays = json::object();
    for (const PlayCount& c : a.play_counts()) plays[std::string(c.clip)] = c.count;
    out["plays"] = std::move(plays);
  });
}

std::uint64_t AudioSource::play_count(std::string_view clip) const {
  auto it = std::ranges::lower_bound(play_counts_, clip, {}, &PlayCount::clip);
  return it == play_counts_.end() || it->clip != clip ? 0 : it->count;
}

void AudioSource::on_enable() {
  world().service<AudioSystem>().add(*this);
  if (play_on_awake && !clip.empty()) play();
}

// A source that is switched off falls silent.
void AudioSource::on_disable() {
  stop();
  if (auto* s = world().find_service<AudioSystem>()) s->remove(*this);
}

void AudioSource::on_destroy() { on_disable(); }

void AudioSource::play() {
  end_voice(main_);
  start_voice(main_, clip, 1.0f, false);
}

void AudioSource::stop() {
  end_voice(main_);
  for (Voice& v : one_shots_) end_voice(v);
  one_shots_.clear();
}

void AudioSource::play_one_shot(const AudioClip& c, float volume_scale) {
  if (one_shots_.empty()) one_shots_.reserve(kOverlapsKept);
  Voice v;
  if (start_voice(v, c, volume_scale, true)) one_shots_.push_back(v);
}

bool AudioSource::start_voice(Voice& v, const AudioClip& c, float volume_scale, bool one_shot) {
  const AudioClipInfo* info = c.empty() ? nullptr : AudioClips::find(c.name);
  if (!info) {
    warn_once(c.name);
    return false;
  }
  AudioSystem& system = world().service<AudioSystem>();
  v = {system.next_voice(), info, 0.0, volume_scale, true};
  // A source that plays for an hour keeps its counts and its last few sounds,
  // not every sound; the oldest record's storage takes the newest.
  if (played_.size() == kRecentPlays) {
    std::rotate(played_.begin(), played_.begin() + 1, played_.end());
  } else {
    // Grown once, not five times; so are the counts, for a few clips.
    if (played_.empty()) played_.reserve(kRecentPlays);
    if (play_counts_.empty()) play_counts_.reserve(kClipsCounted);
    played_.emplace_back();
  }
  PlayedSound& record = played_.back();
  record.clip = info->name;
  record.pitch = pitch;
  record.volume_scale = volume_scale;
  record.volume = mathf::clamp01(volume) * volume_scale;
  record.time = world().time().time;
  record.one_shot = one_shot;
  if (AudioOutput* out = system.output()) out->start(v.id, *info, record, !one_shot && loop);
  auto count = std::ranges::lower_bound(play_counts_, record.clip, {}, &PlayCount::clip);
  if (count == play_counts_.end() || count->clip != record.clip) count = play_counts_.insert(count, {record.clip, 0});
  ++count->count;
  return true;
}

void AudioSource::end_voice(Voice& v, AudioOutput* out) {
  if (!v.active) return;
  v.active = false;
  if (out) out->stop(v.id);
}

AudioOutput* AudioSource::output() const {
  auto* s = world().find_service<AudioSystem>();
  return s ? s->output() : nullptr;
}

void AudioSource::warn_once(const std::string& clip_name) {
  if (std::find(warned_.begin(), warned_.end(), clip_name) != warned_.end()) return;
  warned_.push_back(clip_name);
  const std::string where = content::quoted(transform().path(), 200);
  if (clip_name.empty()) log::warning("AudioSource on ", where, ": no clip to play");
  else log::warning("AudioSource on ", where, ": no audio clip named ", content::quoted(clip_name));
}

// Pitch is read here, each frame, so changing it mid-play changes how long
// the sounds that still play have left. Pitch below 0 plays backwards, which
// takes as long as forwards.
void AudioSource::advance(float dt, AudioOutput* out) {
  double step = static_cast<double>(dt) * std::fabs(static_cast<double>(pitch));
  if (main_.active) {
    main_.position += step;
    double length = main_.clip->length;
    if (main_.position >= length) {
      if (loop && length > 0.0) main_.position = std::fmod(main_.position, length);
      else end_voice(main_, out);
    }
  }
  for (Voice& v : one_shots_) {
    v.position += step;
    if (v.position >= v.clip->length) end_voice(v, out);
  }
  std::erase_if(one_shots_, [](const Voice& v) { return !v.active; });
  if (out) {
    float base = mathf::clamp01(volume);
    if (main_.active) out->update(main_.id, pitch, base);
    for (const Voice& v : one_shots_) out->update(v.id, pitch, base * v.volume_scale);
  }
}

// --- the service ---------------------------------------------------------------------------

void AudioSystem::add(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::remove(AudioSource& s) { std::erase(sources_, &s); }

void AudioSystem::on_component_destroyed(Component& c) {
  if (auto* s = dynamic_cast<AudioSource*>(&c)) remove(*s);
}

void AudioSystem::run(Phase) {
  float dt = world_.time().delta_time;
  // A large map's sources are rarely in the cache: each is asked for a few
  // sources ahead. The back end is this service's own, as output() finds it.
  constexpr std::size_t kAhead = 4;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (i + kAhead < sources_.size()) sources_[i + kAhead]->prefetch_advance();
    sources_[i]->advance(dt, output_.get());
  }
}

}  // namespace engine
