// The species selection: what it opens on, stepping with wrap-around, the
// choice stored at once and the map selection three seconds later (and not
// after leaving), Escape, the spoken facts, the fact cards and the skins.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/widgets.h"
#include "game/frontend/dino_menu.h"
#include "game/frontend/fact_cards.h"
#include "game/species/roster.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace talonfell {
namespace {

using engine::Key;
using testing::FrontWorld;
using testing::kFrame;

// A complete species menu is built in a FrontWorld and driven through DinoMenu's methods, key taps
// and counted frames. The order is fixed: stored values first, then the menu's objects, then
// w.create(), during which the menu and the skin changers read what is stored. Results are read
// from the active objects, the texts, the clips the source has played, the stored values and the
// active scene. The refusal of incomplete content is tested apart from this, by loading a scene
// file.
std::string sound(int slot) { return "Sound" + std::to_string(slot); }
// The two name families keep a species' sound and its spoken facts apart, so the last clip played
// tells both the slot and the kind: slot 13 has Sound13 and Facts13.
std::string facts(int slot) { return "Facts" + std::to_string(slot); }

/// Writes a clip catalogue holding every clip the menu below names.
void write_clips(FrontWorld& w) {
  std::string clips;
  // The comma goes before every entry but the first, which keeps the JSON array valid. The lengths
  // of 1 and 10 seconds matter to the spoken facts test, which looks at the source after 2
  // seconds.
  for (int i = 0; i < kRosterSize; ++i)
    clips += std::string(i ? ", " : "") + R"({"name": ")" + sound(i) + R"(", "length": 1}, {"name": ")" + facts(i) +
             R"(", "length": 10})";
  w.write("resources/audio_clips.json", R"({"clips": [)" + clips + "]}");
}

/// A model with a skin changer over three renderers.
struct Model {
  Model(FrontWorld& w, engine::GameObject& parent, int slot) {
    object = &w.make(std::string(kRoster[static_cast<std::size_t>(slot)].word), &parent);
    skin = &object->add_component<ChangeSkin>();
    for (int part = 0; part < 3; ++part) {
      auto& r = w.make("Part" + std::to_string(part), object).add_component<engine::MeshRenderer>();
      // The renderers start with a texture that is none of the skins, so a test that reads "skin0"
      // knows that the skin was applied at creation.
      r.texture = {"scene texture"};
      skin->Rend.emplace_back(&r);
    }
    for (int s = 0; s < 3; ++s) skin->Skin.push_back({"skin" + std::to_string(s)});
  }
  /// The texture every renderer shows ("mixed" when they differ).
  std::string texture() const {
    // The first renderer is the measure for the rest; the constructor adds three, so it exists.
    std::string t = skin->Rend[0]->texture.name;
    for (auto& r : skin->Rend)
      if (r->texture.name != t) return "mixed";
    return t;
  }
  // Both pointers only refer to objects in the world, so a Model must not be used after its
  // FrontWorld is gone.
  engine::GameObject* object;
  ChangeSkin* skin;
};

struct SpeciesSelection {
  explicit SpeciesSelection(FrontWorld& w) {
    write_clips(w);
    engine::GameObject& root = w.make("DinoMenu");
    engine::GameObject& stage = w.make("Dinosaurs", &root);
    models.reserve(kRosterSize);
    for (int i = 0; i < kRosterSize; ++i) models.emplace_back(w, stage, i);
    card = &w.make("Description", &root).add_component<engine::Text>();
    best = &w.make("HighScore", &root).add_component<engine::Text>();
    loading = &w.make("Loading", &root);
    selection = &w.make("Selection", &root);
    loading->set_active(true);     // the scene's state, which creation corrects
    selection->set_active(false);
    audio = &root.add_component<engine::AudioSource>();
    // With this off, the played list holds what the menu itself starts and nothing the source
    // would begin on its own.
    audio->play_on_awake = false;
    menu = &root.add_component<DinoMenu>();
    // Position in this list is the species' slot, as it is in both audio lists and in models;
    // shown() depends on the same order.
    for (auto& m : models) menu->Dinosaurs.emplace_back(m.object);
    for (int i = 0; i < kRosterSize; ++i) {
      menu->DinosaursAudio.push_back({sound(i)});
      menu->DinosaursDescriptionAudio.push_back({facts(i)});
    }
    menu->CurrentDinoDescription = card;
    menu->HighScoreText = best;
    menu->LoadingUI = loading;
    menu->SelectionUI = selection;
  }
  /// The models that are active, by slot.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (int i = 0; i < kRosterSize; ++i)
      if (models[static_cast<std::size_t>(i)].object->active_self()) out.push_back(i);
    return out;
  }
  /// The clip the menu's source started last.
  std::string last_sound() const { return std::string(audio->played().empty() ? "" : audio->played().back().clip); }

  std::vector<Model> models;
  engine::Text* card;
  engine::Text* best;
  engine::GameObject* loading;
  engine::GameObject* selection;
  engine::AudioSource* audio;
  DinoMenu* menu;
};

TEST(SpeciesSelection, WhatItOpensOn) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    int shown;
    bool warned;
  };
  // The roster has slots 0 to 21, so 21 is still taken and 22 is the first number refused. Having
  // nothing stored also opens on 0, but without a warning.
  const Case cases[] = {
      {"first launch", std::nullopt, 0, false},
      {"the species played last", 13, 13, false},
      {"the last slot", 21, 21, false},
      {"outside the roster", 22, 0, true},
      {"negative", -3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ScopedLogCapture log;
    FrontWorld w;
    // The value must be stored before w.create(), where the menu picks its opening species.
    if (c.stored) w.prefs().set_int("Dino", *c.stored);
    SpeciesSelection s(w);
    w.create();
    EXPECT_EQ(s.menu->CurrentDino, c.shown);
    EXPECT_EQ(s.shown(), std::vector<int>{c.shown});
    EXPECT_EQ(s.card->text(), kFactCards[static_cast<std::size_t>(c.shown)]);
    EXPECT_EQ(s.last_sound(), sound(c.shown));
    EXPECT_FALSE(s.loading->active_self());
    EXPECT_TRUE(s.selection->active_self());
    EXPECT_EQ(s.best->text(), "高分: 0");
    EXPECT_EQ(log.count_containing("DinoMenu: stored \"Dino\""), c.warned ? 1 : 0);
    // An unusable number is replaced on screen only: the key is present exactly when the test had
    // put it there.
    EXPECT_EQ(w.prefs().has_key("Dino"), c.stored.has_value()) << "opening stores nothing";
  }
}

TEST(SpeciesSelection, TheBestScoreIsSharedByEveryMenu) {
  FrontWorld w;
  w.prefs().set_int("HighScore", 75);
  SpeciesSelection s(w);
  w.create();
  EXPECT_EQ(s.best->text(), "高分: 75");
  // HighScore is read through the class, not through a menu, so it outlives this World; a menu
  // created later has to set it afresh.
  EXPECT_EQ(DinoMenu::HighScore, 75);
}

TEST(SpeciesSelection, NextAndPrevWrapAndPlayTheSpeciesSound) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  // 21 is the last slot, so Next from there gives 0 and Prev from 0 gives 21; 20 to 21 and 1 to 0
  // check that the wrap does not come a step early.
  const Case cases[] = {{0, true, 1}, {20, true, 21}, {21, true, 0}, {21, false, 20}, {1, false, 0}, {0, false, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.next ? "Next" : "Prev") << " from " << c.from);
    FrontWorld w;
    w.prefs().set_int("Dino", c.from);
    SpeciesSelection s(w);
    w.create();
    // Creation has already played the opening species' sound; clearing it lets the count of 1
    // below stand for the step alone.
    s.audio->clear_played();
    if (c.next) s.menu->Next();
    else s.menu->Prev();
    EXPECT_EQ(s.menu->CurrentDino, c.to);
    EXPECT_EQ(s.shown(), std::vector<int>{c.to});
    EXPECT_EQ(s.card->text(), kFactCards[static_cast<std::size_t>(c.to)]);
    EXPECT_EQ(s.last_sound(), sound(c.to));
    EXPECT_EQ(s.audio->played().size(), 1u);
  }
}

TEST(SpeciesSelection, TheSpokenFactsReplaceWhatPlays) {
  FrontWorld w;
  w.prefs().set_int("Dino", 5);
  SpeciesSelection s(w);
  w.create();
  ASSERT_TRUE(s.audio->is_playing());
  s.menu->PlayDinoDescriptionAudio();
  EXPECT_EQ(s.last_sound(), facts(5));
  // After 2 seconds the 1 second species sound would have ended by itself, while the 10 second
  // facts are still running, so a source that still plays must be playing the facts.
  w.frames(static_cast<int>(2.0f / kFrame));
  EXPECT_TRUE(s.audio->is_playing()) << "the species sound was stopped, the 10 s description plays on";
  EXPECT_EQ(s.audio->play_count(sound(5)), 1u);
}

// The choice of species 13: stored at once, the selection hidden behind the
// overlay, and the map selection 3 seconds later.
TEST(SpeciesSelection, TheChoiceIsStoredAtOnceAndTheMapSelectionFollowsThreeSecondsLater) {
  FrontWorld w;
  // This gives the active scene a known name, so that the check during the wait can tell that no
  // other scene has been loaded yet.
  ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
  w.prefs().set_int("Dino", 13);
  SpeciesSelection s(w);
  w.create();
  // A frame passes between creation and the choice, so a delay counted from creation would end one
  // frame early and fail the check below.
  w.frame();
  s.menu->LoadMainScene();
  EXPECT_EQ(w.prefs().get_int("Dino", -1), 13);
  EXPECT_TRUE(s.loading->active_self());
  EXPECT_FALSE(s.selection->active_self());
  const int frames_in_3s = static_cast<int>(DinoMenu::kSelectionDelay / kFrame);
  // One frame short of the delay the scene must be unchanged, and the next frame must change it;
  // together the two checks pin the delay to a single frame.
  w.frames(frames_in_3s - 1);
  EXPECT_EQ(w.active_scene(), "DinoMenu");
  w.frame();
  EXPECT_EQ(w.active_scene(), "SceneMenu");
}

// Leaving within the 3 seconds returns to the main menu and no map selection
// follows; the choice stays stored. Also when Escape falls in the very frame
// the delay runs out.
TEST(SpeciesSelection, LeavingBeforeTheDelayCancelsTheMapSelection) {
  const int frames_in_3s = static_cast<int>(DinoMenu::kSelectionDelay / kFrame);
  // 10 frames fall well within the wait; the other value puts Escape in the same frame in which
  // the delay ends, where leaving has to win.
  for (int escape_at : {10, frames_in_3s}) {
    SCOPED_TRACE(::testing::Message() << "Escape " << escape_at << " frames after the choice");
    FrontWorld w;
    ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
    SpeciesSelection s(w);
    w.create();
    s.menu->CurrentDino = 13;
    s.menu->LoadMainScene();
    // w.next() is the first frame still to run, so the tap falls in the last of the escape_at
    // frames: for 10 it is next + 9, the tenth.
    w.input->tap(w.next() + static_cast<std::uint64_t>(escape_at) - 1, Key::Escape);
    w.frames(escape_at);
    EXPECT_EQ(w.active_scene(), "MainMenu");
    // Another full delay is run after leaving, long enough for a map selection that was still
    // pending to show itself.
    w.frames(frames_in_3s);
    EXPECT_EQ(w.active_scene(), "MainMenu");
    EXPECT_EQ(w.prefs().get_int("Dino", -1), 13);
  }
}

TEST(SpeciesSelection, EscapeAndTheBackButtonLoadTheMainMenuWithoutTheOverlay) {
  for (bool escape : {true, false}) {
    FrontWorld w;
    ASSERT_TRUE(w.world.scenes().load_scene_now("DinoMenu"));
    SpeciesSelection s(w);
    w.create();
    if (escape) w.input->tap(w.next(), Key::Escape);
    else s.menu->LoadMainMenu();
    EXPECT_FALSE(s.loading->active_self());
    // Both ways get the same single frame: the tap is read in it, and the main menu must be active
    // at its end.
    w.frame();
    EXPECT_EQ(w.active_scene(), "MainMenu");
  }
}

TEST(SpeciesSelection, TheFactCardsInRosterOrder) {
  ASSERT_EQ(kFactCards.size(), 22u);
  for (std::string_view card : kFactCards) {
    const std::size_t name_end = card.find("\n\n");
    ASSERT_NE(name_end, std::string_view::npos) << card;
    // The position counts bytes, and these characters take three bytes each in UTF-8, so two of
    // them are 6.
    EXPECT_GE(name_end, 6u) << "a Chinese name of at least two characters heads " << card;
  }
  // The cards carry no slot number, so the order is pinned by the text expected at chosen slots,
  // including the first and the last.
  EXPECT_TRUE(kFactCards[0].starts_with("甲龙\n\n时期：晚白垩纪\n"));
  EXPECT_TRUE(kFactCards[7].starts_with("暴龙\n\n时期：白垩纪\n"));
  EXPECT_NE(kFactCards[8].find("\nWhen: 112到9700万年前\nWhere:非洲\n"), std::string_view::npos);
  EXPECT_EQ(kFactCards[6].find("饮食"), std::string_view::npos) << "the raptor's card has no diet line";
  EXPECT_TRUE(kFactCards[21].ends_with("饮食:食肉动物\n姿势:双足"));
}

// --- skins ----------------------------------------------------------------------------

TEST(Skins, NextSkinThreeTimesComesBackAndStoresEachStep) {
  FrontWorld w;
  SpeciesSelection s(w);
  w.create();
  Model& shown = s.models[0];
  EXPECT_EQ(shown.texture(), "skin0");
  std::vector<std::string> seen;
  std::vector<int> stored;
  for (int i = 0; i < 3; ++i) {
    // ChangeSkin here is the menu's method, which passes the step on to the shown model's skin
    // changer; the texture and the stored number are taken after every step so that neither can
    // lag behind.
    s.menu->ChangeSkin();
    seen.push_back(shown.texture());
    stored.push_back(w.prefs().get_int("SkinSelect", -1));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"skin1", "skin2", "skin0"}));
  EXPECT_EQ(stored, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(s.models[1].texture(), "skin0") << "only the shown model changes";
}

TEST(Skins, TheStoredSkinIsEveryModelsSkinAtItsCreation) {
  FrontWorld w;
  w.prefs().set_int("SkinSelect", 2);
  SpeciesSelection s(w);
  w.create();
  // The models that are not shown count too: the stored skin has to reach them at creation and not
  // when they are first stepped to.
  for (const Model& m : s.models) EXPECT_EQ(m.texture(), "skin2");
}

// A stored skin outside 0..2 reads as 0 (warned), so the skin button works.
TEST(Skins, AStoredSkinOutsideTheRangeReadsAsTheFirst) {
  engine::ScopedLogCapture log;
  FrontWorld w;
  w.prefs().set_int("SkinSelect", 5);
  SpeciesSelection s(w);
  w.create();
  EXPECT_EQ(s.models[0].texture(), "skin0");
  // Every model's skin changer reads the stored number for itself, so the warning comes once per
  // model.
  EXPECT_EQ(log.count_containing("stored \"SkinSelect\" 5 is outside 0..2"), kRosterSize);
  // The step starts from the corrected 0, not from 5, so it gives skin 1 and overwrites the
  // unusable number with 1.
  s.menu->ChangeSkin();
  EXPECT_EQ(s.models[0].texture(), "skin1");
  EXPECT_EQ(w.prefs().get_int("SkinSelect", -1), 1);
}

TEST(Skins, AModelWithoutASkinChangerIgnoresTheButton) {
  FrontWorld w;
  SpeciesSelection s(w);
  engine::GameObject& plain = w.make("Plain");
  w.create();
  // The swap happens after creation, so the menu has opened normally and now finds an object
  // without a ChangeSkin in the shown slot.
  s.menu->Dinosaurs[0] = &plain;
  s.menu->ChangeSkin();
  // With no skin to step, nothing may be stored either; otherwise the other models would take up a
  // skin nobody has seen.
  EXPECT_FALSE(w.prefs().has_key("SkinSelect"));
  EXPECT_EQ(s.models[0].texture(), "skin0");
}

// Content that gives the menu a model, a sound or a description fewer than
// the roster's species, or a skin changer fewer than three skins or
// renderers, is refused when it loads.
TEST(SpeciesSelection, ContentWithoutEveryEntryIsRefused) {
  FrontWorld w;
  // The single Dinosaurs entry names the menu object itself, so the link resolves and only the
  // number of models is at fault. Skin has its three entries, which leaves Rend as the skin
  // changer's one complaint.
  w.write("scenes/Short.json", R"({"objects": [{"name": "Menu", "components": [
      {"type": "DinoMenu", "Dinosaurs": ["Menu"]},
      {"type": "ChangeSkin", "Skin": ["a", "b", "c"]}]}]})");
  engine::ScopedLogCapture log;
  std::vector<engine::ContentError> faults;
  EXPECT_FALSE(w.world.scenes().load_scene_now("Short", &faults));
  std::vector<std::string> fields;
  for (auto& f : faults) fields.push_back(f.field + ": " + f.message);
  // The whole list is compared, so loading has to go on after the first fault and report the four
  // in this order.
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "DinoMenu.Dinosaurs: holds 1 models; the roster has 22 species",
                        "DinoMenu.DinosaursAudio: holds 0 sounds; the roster has 22 species",
                        "DinoMenu.DinosaursDescriptionAudio: holds 0 spoken descriptions; the roster has 22 species",
                        "ChangeSkin.Rend: holds 0 renderers; it needs 3",
                    }));
}

}  // namespace
}  // namespace talonfell
