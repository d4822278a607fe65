/*
 * Drives an AudioSource through a small World frame by frame and checks when sounds start, how
 * long they last and what is recorded about them. A clip is asked for by name and its length comes
 * from the AudioClips catalogue, which the tests share through static calls, so a clip must be
 * added before a sound uses it. Results are read from is_playing(), from the played() record and
 * its counts, and from an AudioOutput that notes starts and stops. Time moves by run_frame(), so
 * durations appear as frame counts.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/dump.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

const AudioClip kSecond{"_test_second"};  // 1 s
const AudioClip kHalf{"_test_half"};      // 0.5 s

// world stands before source because members are initialised in order and source refers to a
// component the world creates. The constructor body adds the same two clips for each Scene, so the
// tests do not depend on the order they run in.
struct Scene {
  World world;
  AudioSource& source = world.create_object("Rex").add_component<AudioSource>();
  Scene() {
    AudioClips::add({"_test_second", 1.0f});
    AudioClips::add({"_test_half", 0.5f});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kFrame);
  }
};

// The recorded volume is the source's volume times the scale: 0.5 * 0.75 = 0.375 for the first
// sound and 0.5 * 2 = 1 for the second. Each record also keeps the pitch set at its own start.
TEST(AudioSource, OneShotsOverlapAndCountAsPlaying) {
  Scene s;
  s.frames(6);  // 0.1 s of scene time
  s.source.pitch = 1.25f;
  s.source.volume = 0.5f;
  s.source.play_one_shot(kSecond, 0.75f);
  s.source.pitch = 0.5f;
  s.source.play_one_shot(kHalf, 2.0f);  // a scale above 1 is kept
  ASSERT_EQ(s.source.played().size(), 2u);
  const PlayedSound& first = s.source.played()[0];
  EXPECT_EQ(first.clip, "_test_second");
  EXPECT_FLOAT_EQ(first.pitch, 1.25f);
  EXPECT_FLOAT_EQ(first.volume_scale, 0.75f);
  EXPECT_FLOAT_EQ(first.volume, 0.375f);
  EXPECT_NEAR(first.time, 0.1, 1e-6);
  EXPECT_TRUE(first.one_shot);
  EXPECT_FLOAT_EQ(s.source.played()[1].pitch, 0.5f);
  EXPECT_FLOAT_EQ(s.source.played()[1].volume, 1.0f);
  EXPECT_TRUE(s.source.is_playing());
  // Playing sounds follow the source's present pitch, so at 1 the two shots need 60 and 30 frames:
  // 40 frames end the shorter one, and 61 in total end both.
  s.source.pitch = 1.0f;
  s.frames(40);  // 0.67 s: the half-second shot is over, the other still plays
  EXPECT_TRUE(s.source.is_playing());
  s.frames(21);
  EXPECT_FALSE(s.source.is_playing());
}

// Pitch counts by its size alone, so -2 plays as long as 2: 1 s / 2 = 0.5 s, or 30 frames. The
// test looks one frame to each side, at 29 and 31, since rounding in the summed frame times can
// push the end off the exact frame.
TEST(AudioSource, PlayingTimeIsTheClipLengthOverThePitch) {
  struct Case {
    float pitch;
    int playing_after, silent_after;  // frames
  };
  const Case cases[] = {{1.0f, 59, 61}, {2.0f, 29, 31}, {0.5f, 119, 121}, {-2.0f, 29, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    Scene s;
    s.source.pitch = c.pitch;
    s.source.play_one_shot(kSecond);
    s.frames(c.playing_after);
    EXPECT_TRUE(s.source.is_playing());
    s.frames(c.silent_after - c.playing_after);
    EXPECT_FALSE(s.source.is_playing());
  }
}

TEST(AudioSource, PitchChangedMidPlayChangesTheTimeLeft) {
  Scene s;
  s.source.play_one_shot(kSecond);
  s.frames(30);  // half of the clip at pitch 1
  s.source.pitch = 2.0f;  // the other half takes 0.25 s
  s.frames(14);
  EXPECT_TRUE(s.source.is_playing());
  s.frames(2);
  EXPECT_FALSE(s.source.is_playing());
  EXPECT_FLOAT_EQ(s.source.played()[0].pitch, 1.0f);  // the record keeps the pitch at the start
}

TEST(AudioSource, EmptyOrUnknownClipPlaysNothing) {
  Scene s;
  ScopedLogCapture log;
  s.source.play_one_shot(AudioClip{});
  s.source.play_one_shot(AudioClip{});
  s.source.play_one_shot(AudioClip{"_test_nothing"});
  s.source.play();  // no main clip either
  s.frames(1);
  EXPECT_FALSE(s.source.is_playing());
  EXPECT_TRUE(s.source.played().empty());
  EXPECT_EQ(log.count_containing("no clip to play"), 1);
  EXPECT_EQ(log.count_containing("no audio clip named \"_test_nothing\""), 1);
}

// A name from code or content is quoted safely: a NUL or a line break in it
// stays inside the one warning line, and a long one is cut.
TEST(AudioSource, AnUnknownClipIsNamedSafely) {
  Scene s;
  ScopedLogCapture log;
  // The explicit length keeps the leading NUL; built from a plain literal, the string would end
  // before its first character.
  s.source.play_one_shot(AudioClip{std::string("\0p\nq", 4) + std::string(1000, 'x')});
  EXPECT_EQ(log.count_containing(R"(AudioSource on "Rex": no audio clip named "\u{0000}p\nqxxx)"), 1);
  for (const std::string& line : log.lines()) EXPECT_LT(line.size(), 200u) << line;
}

TEST(AudioSource, MainClipLoopsUntilStoppedAndPlaysOnAwake) {
  World world;
  AudioClips::add({"_test_half", 0.5f});
  // Built as the loader builds: fields first, creation callbacks after.
  GameObject& o = world.build_object("Rex", nullptr);
  auto* source = static_cast<AudioSource*>(o.add_component("AudioSource"));
  ASSERT_NE(source, nullptr);
  source->clip = kHalf;
  source->loop = true;
  world.run_creation({&o});
  ASSERT_EQ(source->played().size(), 1u);
  EXPECT_FALSE(source->played()[0].one_shot);
  for (int i = 0; i < 120; ++i) world.run_frame(kFrame);
  EXPECT_TRUE(source->is_playing());
  source->play_one_shot(kHalf);
  source->stop();  // stops the one-shots too
  EXPECT_FALSE(source->is_playing());
  source->loop = false;
  source->play();
  for (int i = 0; i < 31; ++i) world.run_frame(kFrame);
  EXPECT_FALSE(source->is_playing());
}

TEST(AudioSource, DisabledSourceFallsSilent) {
  Scene s;
  s.source.play_one_shot(kSecond);
  s.source.set_enabled(false);
  EXPECT_FALSE(s.source.is_playing());
  s.source.set_enabled(true);
  s.frames(1);
  EXPECT_FALSE(s.source.is_playing());  // nothing resumes; play_on_awake has no clip to start
}

// i = 0, 4, ..., 36 gives 10 short sounds, and the other 30 are long. The last 16 are i = 24 to
// 39, hence the pitches 1.24 and 1.39. The dump reports the full counts, not just the sounds still
// kept, and clear_played() empties both.
TEST(AudioSource, RecordKeepsCountsPerClipAndOnlyTheLastSounds) {
  Scene s;
  for (int i = 0; i < 40; ++i) {
    s.source.pitch = 1.0f + static_cast<float>(i) / 100.0f;  // tells the sounds apart
    s.source.play_one_shot(i % 4 == 0 ? kHalf : kSecond);
  }
  // 40 sounds: every one counted, the last 16 kept in order.
  EXPECT_EQ(s.source.play_count("_test_half"), 10u);
  EXPECT_EQ(s.source.play_count("_test_second"), 30u);
  EXPECT_EQ(s.source.play_count("_test_nothing"), 0u);
  ASSERT_EQ(s.source.played().size(), AudioSource::kRecentPlays);
  EXPECT_FLOAT_EQ(s.source.played().front().pitch, 1.24f);
  EXPECT_FLOAT_EQ(s.source.played().back().pitch, 1.39f);
  EXPECT_EQ(dump_object(s.source.game_object())["components"][0]["runtime"]["plays"],
            (nlohmann::json{{"_test_half", 10}, {"_test_second", 30}}));
  s.source.clear_played();
  EXPECT_TRUE(s.source.played().empty());
  EXPECT_TRUE(s.source.play_counts().empty());
}

// A bad entry costs itself alone: the good clip is taken, and the two others, one with a negative
// length and one without a name, log one line each. A document that is not an object adds nothing.
TEST(AudioClips, CatalogueSkipsBadEntriesAndFeedsTheAssetCheck) {
  ScopedLogCapture log;
  int taken = AudioClips::add_catalogue(R"({"clips": [
      {"name": "_test_roar", "length": 2.5},
      {"name": "_test_bad", "length": -1},
      {"length": 1}
    ]})"_json,
                                        "test");
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(log.count_containing("skipped"), 2);
  ASSERT_NE(AudioClips::find("_test_roar"), nullptr);
  EXPECT_FLOAT_EQ(AudioClips::find("_test_roar")->length, 2.5f);
  EXPECT_EQ(AudioClips::find("_test_bad"), nullptr);
  EXPECT_TRUE(content::asset_exists("audio_clip", "_test_roar"));
  EXPECT_FALSE(content::asset_exists("audio_clip", "_test_bad"));
  EXPECT_EQ(AudioClips::add_catalogue(nlohmann::json::array(), "test"), 0);
}

// Tells the seam what a back end would hear.
class RecordingOutput : public AudioOutput {
 public:
  std::vector<std::string>* events;
  explicit RecordingOutput(std::vector<std::string>* e) : events(e) {}
  void start(VoiceId v, const AudioClipInfo& c, const PlayedSound&, bool loop) override {
    events->push_back("start " + std::to_string(v) + " " + c.name + (loop ? " loop" : ""));
  }
  void stop(VoiceId v) override { events->push_back("stop " + std::to_string(v)); }
  void update(VoiceId, float, float) override {}
};

// Voices are numbered from 1 in the order they start. Within 40 frames the half-second clip ends
// by itself, after about 30, which gives "stop 1"; "stop 2" comes from stop() cutting the longer
// one. The output is set before the first sound so that it hears both starts.
TEST(AudioOutput, BackEndHearsVoicesStartAndStop) {
  Scene s;
  std::vector<std::string> events;
  s.world.service<AudioSystem>().set_output(std::make_unique<RecordingOutput>(&events));
  s.source.play_one_shot(kHalf);
  s.source.play_one_shot(kSecond);
  s.frames(40);
  s.source.stop();
  EXPECT_EQ(events, (std::vector<std::string>{"start 1 _test_half", "start 2 _test_second", "stop 1", "stop 2"}));
}

}  // namespace
}  // namespace engine
