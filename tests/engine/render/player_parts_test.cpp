// The desktop player's parts that need no display: the placeholder sounds
// and their mixing, the frame pacing, and the window's input turned into
// the engine's frame state.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "engine/render/frame_pacer.h"
#include "engine/render/sound.h"
#include "engine/render/window_input.h"

namespace engine {
namespace {

// --- sounds ------------------------------------------------------------------------------

/// Seconds until the sound has given 90% of its energy.
float energy_time(const std::vector<float>& s, int rate) {
  double total = 0, run = 0;
  for (float v : s) total += v * v;
  for (std::size_t i = 0; i < s.size(); ++i) {
    run += s[i] * s[i];
    if (run >= total * 0.9) return static_cast<float>(i) / static_cast<float>(rate);
  }
  return static_cast<float>(s.size()) / static_cast<float>(rate);
}

/// Sign changes a second: high for bright noise, low for a growl.
float crossings(const std::vector<float>& s, int rate) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(n) * static_cast<float>(rate) / static_cast<float>(s.size());
}

TEST(PlaceholderSounds, AreAudibleRepeatableAndDifferByKind) {
  constexpr int rate = 48000;
  const auto step = synthesize_clip("Bigstep", 0.85f, rate), roar = synthesize_clip("Rex_Roar1", 2.4f, rate),
             bite = synthesize_clip("Rex_Bite", 0.6f, rate);
  EXPECT_EQ(step.size(), static_cast<std::size_t>(0.85f * rate));
  EXPECT_EQ(roar.size(), static_cast<std::size_t>(2.4f * rate));
  EXPECT_EQ(synthesize_clip("Bigstep", 0.85f, rate), step);
  for (const auto* s : {&step, &roar, &bite}) {
    const float peak = std::fabs(*std::max_element(s->begin(), s->end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
  }
  // A step is over at once, a roar goes on; a bite is brighter than either.
  EXPECT_LT(energy_time(step, rate), 0.3f);
  EXPECT_GT(energy_time(roar, rate), 1.2f);
  EXPECT_GT(crossings(bite, rate), 3 * crossings(roar, rate));
  EXPECT_NE(synthesize_clip("Rex_Roar2", 2.4f, rate), roar) << "two roars are two sounds";
  struct Case {
    const char* name;
    SoundKind kind;
  } kinds[] = {{"Bigstep", SoundKind::step}, {"Rex_Roar1", SoundKind::roar}, {"TricBite", SoundKind::bite},
               {"Chew", SoundKind::eat}, {"Drink", SoundKind::drink}, {"PteraFlap", SoundKind::wing},
               {"Click", SoundKind::other}};
  for (auto& c : kinds) EXPECT_EQ(sound_kind(c.name), c.kind) << c.name;
}

TEST(Mixer, PlaysEachVoiceAtItsPitchAndVolumeOverTheOthers) {
  Mixer m(8000);
  const AudioClipInfo clip{"Tone", 0.1f};  // 800 samples at this rate
  const auto samples = synthesize_clip("Tone", 0.1f, 8000);
  ASSERT_EQ(samples.size(), 800u);
  auto run = [&](int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames), 0.0f);
    m.mix(out.data(), frames);
    return out;
  };
  m.start(1, clip, 1.0f, 0.5f, false);
  std::vector<float> one = run(10);
  EXPECT_NEAR(one[3], std::tanh(samples[3] * 0.5f), 1e-6f);
  // A second one-shot of the same clip plays over the first.
  m.start(2, clip, 1.0f, 0.5f, false);
  std::vector<float> two = run(1);
  EXPECT_NEAR(two[0], std::tanh(samples[10] * 0.5f + samples[0] * 0.5f), 1e-6f);
  EXPECT_EQ(m.playing(), 2u);
  // At pitch 2 a voice ends in half the samples; pitch 0 holds it silent.
  m.stop(1);
  m.update(2, 2.0f, 0.5f);
  run(398);  // 1 + 2 x 398 = 797 samples in
  EXPECT_EQ(m.playing(), 1u);
  run(2);
  EXPECT_EQ(m.playing(), 0u);
  m.start(3, clip, 0.0f, 1.0f, false);
  EXPECT_EQ(run(50), std::vector<float>(50, 0.0f));
  EXPECT_EQ(m.playing(), 1u);
  // A looping voice goes on past its end.
  m.start(4, clip, 1.0f, 1.0f, true);
  run(2000);
  EXPECT_EQ(m.playing(), 2u);
}

// --- pacing ------------------------------------------------------------------------------

TEST(FramePacer, RunsAtTheRateWithFramesOfThePeriodAndSlowFramesAsLongAsTheyTook) {
  double now = 0, slept = 0;
  FramePacer p(0.02, [&] { return now; }, [&](double s) {
    slept += s;
    now += s;
  });
  EXPECT_DOUBLE_EQ(p.wait(), 0.02);
  struct Case {
    double work;     // seconds the frame took
    double frame;    // the frame time the next frame runs
    double sleeps;   // seconds waited before it
  } cases[] = {
      {0.005, 0.02, 0.015},  // quick: waits for its time, exactly one period
      {0.019, 0.02, 0.001},
      {0.025, 0.02, 0.0},    // a little late: still on pace, no wait
      {0.05, 0.05, 0.0},     // slow: the time since the last frame began
      {0.001, 0.02, 0.019},  // back on pace a period after the slow one
  };
  for (const Case& c : cases) {
    now += c.work;
    slept = 0;
    EXPECT_NEAR(p.wait(), c.frame, 1e-9) << "after a frame of " << c.work << " s";
    EXPECT_NEAR(slept, c.sleeps, 1e-9);
  }
}

// --- the window's input --------------------------------------------------------------------

SDL_Event key(Uint32 type, SDL_Scancode sc) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  return e;
}

TEST(WindowInput, KeysMouseWheelAndFocusBecomeTheFrameState) {
  WindowInput in;
  in.set_screen(200, 100);
  RawInput raw;
  in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_W));
  in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT));
  in.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F13));  // no engine name: ignored
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 30;
  move.motion.y = 10;
  move.motion.xrel = 5;
  move.motion.yrel = 4;
  in.handle(move);
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.x = 30;
  press.button.y = 10;
  in.handle(press);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  in.handle(wheel);
  in.poll(1, 0, raw);
  std::vector<Key> held = raw.held;
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (std::vector<Key>{Key::W, Key::LeftShift, Key::Mouse0}));
  EXPECT_EQ(raw.mouse_position, (Vector2{30, 90})) << "pixels from the bottom left";
  EXPECT_EQ(raw.mouse_delta, (Vector2{5, -4}));
  EXPECT_EQ(raw.scroll, 2.0f);
  in.poll(2, 0, raw);
  EXPECT_EQ(raw.mouse_delta, (Vector2{0, 0})) << "movement and wheel count once";
  EXPECT_EQ(raw.scroll, 0.0f);
  EXPECT_EQ(raw.held.size(), 3u) << "held keys stay held";
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  in.handle(focus);
  in.poll(3, 0, raw);
  EXPECT_TRUE(raw.held.empty()) << "a lost focus lets go of everything";
  struct Case {
    SDL_Scancode sc;
    Key key;
  } keys[] = {{SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_Z, Key::Z}, {SDL_SCANCODE_0, Key::Alpha0},
              {SDL_SCANCODE_9, Key::Alpha9}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape},
              {SDL_SCANCODE_UP, Key::UpArrow}, {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_P, Key::P}};
  for (auto& c : keys) EXPECT_EQ(WindowInput::key_for_scancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
}

TEST(WindowInput, FingersGetSmallIdsAndPhases) {
  WindowInput in;
  in.set_screen(200, 100);
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    in.handle(e);
  };
  RawInput raw;
  finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  in.poll(1, 0, raw);
  ASSERT_EQ(raw.touches.size(), 1u);
  EXPECT_EQ(raw.touches[0].finger_id, 0);
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(raw.touches[0].position, (Vector2{100, 50}));
  finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f);
  finger(SDL_FINGERMOTION, 9001, 0.6f, 0.5f);
  in.poll(2, 0, raw);
  ASSERT_EQ(raw.touches.size(), 2u);
  EXPECT_EQ(raw.touches[0].finger_id, 1);  // the second finger's id is the lowest free one
  EXPECT_EQ(raw.touches[1].phase, TouchPhase::Moved);
  EXPECT_NEAR(raw.touches[1].delta_position.x, 20.0f, 1e-3f);
  EXPECT_EQ(raw.touches[1].delta_position.y, 0.0f);
  finger(SDL_FINGERUP, 9001, 0.6f, 0.5f);
  in.poll(3, 0, raw);
  ASSERT_EQ(raw.touches.size(), 2u);
  EXPECT_EQ(raw.touches[0].phase, TouchPhase::Stationary);
  EXPECT_EQ(raw.touches[1].phase, TouchPhase::Ended);
  in.poll(4, 0, raw);
  EXPECT_EQ(raw.touches.size(), 1u) << "an ended finger is gone the frame after";
}

TEST(WindowInput, AGameControllerReadsThroughSdlsMapping) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* joy = SDL_JoystickOpen(device);
  ASSERT_NE(joy, nullptr);
  WindowInput in;
  SDL_Event e;
  SDL_PumpEvents();
  while (SDL_PollEvent(&e)) in.handle(e);
  // The virtual pad's axes in the standard order: left x, left y, right x, right y, triggers.
  SDL_JoystickSetVirtualAxis(joy, 0, 32767);
  SDL_JoystickSetVirtualAxis(joy, 1, -32768);
  SDL_JoystickSetVirtualAxis(joy, 5, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickUpdate();
  RawInput raw;
  in.poll(1, 0, raw);
  ASSERT_EQ(raw.controller_names.size(), 1u);
  auto axis = [&](const char* name) {
    for (auto& [n, v] : raw.controller_axes)
      if (n == name) return v;
    return -9.0f;
  };
  EXPECT_FLOAT_EQ(axis("X"), 1.0f);
  EXPECT_FLOAT_EQ(axis("Y"), 1.0f) << "up is positive";
  EXPECT_FLOAT_EQ(axis("3rd"), 1.0f);
  EXPECT_NE(std::find(raw.held.begin(), raw.held.end(), Key::JoystickButton0), raw.held.end());
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(device);
  SDL_PumpEvents();
  while (SDL_PollEvent(&e)) in.handle(e);
  in.poll(2, 0, raw);
  EXPECT_TRUE(raw.controller_names.empty());
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace engine
