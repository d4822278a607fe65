/*
 * Runs the species picker and the skin switch of each model. One index, CurrentDino, picks from
 * four parallel lists (models, card texts and two lists of clips), so they must all keep the same
 * slot order. Creation reads the stored index, and the step buttons change it and redraw. Only the
 * confirming button writes it back, after which a delayed call opens the next scene. Each skin
 * changer holds its own index, but all of them read and write one stored value.
 */
#include "game/frontend/dino_menu.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/scene/scene_manager.h"
#include "game/frontend/best_score.h"
#include "game/frontend/fact_cards.h"
#include "game/play/scene_flow.h"
#include "game/species/roster.h"

namespace talonfell {

namespace {

/// The entry of a per-species list, or nullptr outside it.
template <class T>
const T* entry(const std::vector<T>& list, std::int32_t index) {
  // The pointer aims into the list itself, so it holds only until the list is resized. In a list
  // of 22, index 21 gives the last element, while 22 and -1 give nullptr.
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

void list_size_fault(std::vector<engine::FieldFault>& out, const char* field, std::size_t size, const char* what) {
  if (size != static_cast<std::size_t>(kRosterSize))
    out.push_back({field, "holds " + std::to_string(size) + " " + what + "; the roster has " +
                              std::to_string(kRosterSize) + " species"});
}

}  // namespace

// --- the species selection ----------------------------------------------------------------

void DinoMenu::reflect(engine::TypeBuilder<DinoMenu>& t) {
  t.field("Dinosaurs", &DinoMenu::Dinosaurs);
  t.field("DinosaursDescription", &DinoMenu::DinosaursDescription);
  t.field("DinosaursAudio", &DinoMenu::DinosaursAudio);
  t.field("DinosaursDescriptionAudio", &DinoMenu::DinosaursDescriptionAudio);
  t.field("CurrentDinoDescription", &DinoMenu::CurrentDinoDescription);
  t.field("HighScoreText", &DinoMenu::HighScoreText);
  t.field("LoadingUI", &DinoMenu::LoadingUI);
  t.field("SelectionUI", &DinoMenu::SelectionUI);
  t.field("CurrentDino", &DinoMenu::CurrentDino);
  t.field("ClickSound", &DinoMenu::ClickSound);
  t.field("source", &DinoMenu::source);
  t.method("DisplayCurrentDino", &DinoMenu::DisplayCurrentDino);
  t.method("PlayDinoAudio", &DinoMenu::PlayDinoAudio);
  t.method("PlayDinoDescriptionAudio", &DinoMenu::PlayDinoDescriptionAudio);
  t.method("Next", &DinoMenu::Next);
  t.method("Prev", &DinoMenu::Prev);
  t.method("ChangeSkin", &DinoMenu::ChangeSkin);
  t.method("LoadMainScene", &DinoMenu::LoadMainScene);
  // LoadMainScene and LoadMainMenu refer to this method by the string "sleep", so a rename has to
  // change those strings too.
  t.method("sleep", &DinoMenu::sleep);
  t.method("LoadMainMenu", &DinoMenu::LoadMainMenu);
  // The shared best score is no field of one menu: the dump writes it beside.
  t.dump([](const DinoMenu&, engine::json& out) { out["HighScore"] = HighScore; });
  // One model and two clips per species slot, so every stored choice has its own.
  t.check([](const DinoMenu& m, std::vector<engine::FieldFault>& out) {
    // DinosaursDescription is not checked, because awake replaces whatever the scene put there
    // with kFactCards.
    list_size_fault(out, "Dinosaurs", m.Dinosaurs.size(), "models");
    list_size_fault(out, "DinosaursAudio", m.DinosaursAudio.size(), "sounds");
    list_size_fault(out, "DinosaursDescriptionAudio", m.DinosaursDescriptionAudio.size(), "spoken descriptions");
  });
}

void DinoMenu::awake() {
  engine::World& w = world();
  // Each step on its own: a missing control costs that step, not the menu.
  w.guarded(*this, "awake", [&] {
    LoadingUI->set_active(false);
    SelectionUI->set_active(true);
  });
  // The slot and the cards must be set before the two calls below, which pick the model, the text
  // and the clip by them.
  CurrentDino = stored_species_slot(w, "DinoMenu");
  DinosaursDescription.assign(kFactCards.begin(), kFactCards.end());
  w.guarded(*this, "awake", [&] { DisplayCurrentDino(); });
  w.guarded(*this, "awake", [&] { PlayDinoAudio(); });
  // HighScore is static, so this read changes the value for every DinoMenu. With nothing stored
  // the label ends in 0.
  HighScore = w.prefs().get_int(pref_keys::kHighScore, 0);
  w.guarded(*this, "awake", [&] { HighScoreText->set_text(best_score_label(HighScore)); });
}

void DinoMenu::update() {
  if (world().service<engine::Input>().get_key_down(engine::Key::Escape)) LoadMainMenu();
}

void DinoMenu::DisplayCurrentDino() {
  // Switching every model off first means the previously shown slot need not be remembered. An
  // index outside the lists leaves all models off and the old card text in place.
  for (auto& model : Dinosaurs)
    if (model) model->set_active(false);
  if (const auto* model = entry(Dinosaurs, CurrentDino); model && *model) (*model)->set_active(true);
  if (const std::string* card = entry(DinosaursDescription, CurrentDino)) CurrentDinoDescription->set_text(*card);
}

void DinoMenu::play_from(const std::vector<engine::AudioClip>& clips) {
  source = game_object().get_component<engine::AudioSource>();
  // Stopping comes before the clip lookup, so a species without a clip falls silent instead of
  // letting the previous species' sound run on.
  source->stop();
  const engine::AudioClip* clip = entry(clips, CurrentDino);
  if (!clip) {
    engine::log::warning("DinoMenu: no clip for species ", CurrentDino);
    return;
  }
  source->clip = *clip;
  source->play();
}

// Both methods use the one source, so asking for the description cuts off the species' sound, and
// the other way round.
void DinoMenu::PlayDinoAudio() { play_from(DinosaursAudio); }
void DinoMenu::PlayDinoDescriptionAudio() { play_from(DinosaursDescriptionAudio); }

void DinoMenu::Next() {
  const auto count = static_cast<std::int32_t>(Dinosaurs.size());
  // With 22 models, 20 goes to 21 and 21 goes to 0. An empty list gives count - 1 = -1, and the
  // index ends at 0.
  CurrentDino = CurrentDino + 1 > count - 1 ? 0 : CurrentDino + 1;
  DisplayCurrentDino();
  PlayDinoAudio();
}

void DinoMenu::Prev() {
  const auto count = static_cast<std::int32_t>(Dinosaurs.size());
  // With 22 models, 0 goes to 21. For an empty list std::max keeps the index at 0, where count - 1
  // would give -1.
  CurrentDino = CurrentDino - 1 < 0 ? std::max(0, count - 1) : CurrentDino - 1;
  DisplayCurrentDino();
  PlayDinoAudio();
}

void DinoMenu::ChangeSkin() {
  const auto* model = entry(Dinosaurs, CurrentDino);
  // Two tests, because entry returns a pointer to a link: the slot may lie outside the list, or it
  // may exist and be unset.
  if (!model || !*model) return;
  // The qualified name is needed: inside DinoMenu a plain ChangeSkin means the method, not the
  // component class.
  if (auto* skin = (*model)->get_component<talonfell::ChangeSkin>()) skin->NextSkin();
}

void DinoMenu::LoadMainScene() {
  if (LoadingUI) LoadingUI->set_active(true);  // cosmetic: missing controls never lose the choice
  if (SelectionUI) SelectionUI->set_active(false);
  // Stored before the delay begins, so the chosen species is kept even when Escape cancels the
  // load.
  world().prefs().set_int(pref_keys::kDino, CurrentDino);
  invoke("sleep", kSelectionDelay);
}

void DinoMenu::sleep() {
  // An accepted load leaves the overlay up. On a refusal the lines below undo what LoadMainScene
  // switched; the stored species stays.
  if (world().scenes().load_scene(scene_names::kSceneMenu)) return;
  // Without the map selection the choice stays open.
  if (LoadingUI) LoadingUI->set_active(false);
  if (SelectionUI) SelectionUI->set_active(true);
}

void DinoMenu::LoadMainMenu() {
  // Leaving cancels the delayed load, also when it falls due in this very frame.
  cancel_invoke("sleep");
  world().scenes().load_scene(scene_names::kMainMenu);
}

// --- the skin changer --------------------------------------------------------------------

void ChangeSkin::reflect(engine::TypeBuilder<ChangeSkin>& t) {
  t.field("Skin", &ChangeSkin::Skin);
  t.field("Rend", &ChangeSkin::Rend);
  t.field("skinselect", &ChangeSkin::skinselect);
  t.method("SetSkin", &ChangeSkin::SetSkin);
  t.method("NextSkin", &ChangeSkin::NextSkin);
  t.check([](const ChangeSkin& c, std::vector<engine::FieldFault>& out) {
    // More than three entries pass, since SetSkin uses only the first kSkins of either list.
    if (c.Skin.size() < static_cast<std::size_t>(kSkins))
      out.push_back({"Skin", "holds " + std::to_string(c.Skin.size()) + " skins; it needs 3"});
    if (c.Rend.size() < static_cast<std::size_t>(kSkins))
      out.push_back({"Rend", "holds " + std::to_string(c.Rend.size()) + " renderers; it needs 3"});
  });
}

namespace {
bool valid_skin(std::int32_t s) { return s >= 0 && s < ChangeSkin::kSkins; }
}  // namespace

void ChangeSkin::awake() {
  skinselect = world().prefs().get_int(pref_keys::kSkinSelect, 0);
  if (!valid_skin(skinselect)) {
    engine::log::warning("ChangeSkin on \"", transform().path(), "\": stored \"SkinSelect\" ", skinselect,
                         " is outside 0..2; taken as 0");
    // Only the field is corrected. The preferences keep the bad number until NextSkin stores a new
    // one.
    skinselect = 0;
  }
  SetSkin();
}

void ChangeSkin::SetSkin() {
  if (!valid_skin(skinselect)) return;
  const engine::Texture* skin = entry(Skin, skinselect);
  // An index within 0..2 can still miss when the list holds fewer than three skins; the renderers
  // then keep their texture.
  if (!skin) {
    engine::log::warning("ChangeSkin on \"", transform().path(), "\": no skin ", skinselect);
    return;
  }
  // All the renderers get the same skin. The loop stops at the shorter of the list and kSkins: two
  // renderers mean two changes, five mean three.
  for (std::size_t i = 0; i < Rend.size() && i < static_cast<std::size_t>(kSkins); ++i) Rend[i]->texture = *skin;
}

void ChangeSkin::NextSkin() {
  if (!valid_skin(skinselect)) {
    engine::log::warning("ChangeSkin on \"", transform().path(), "\": skin ", skinselect, " is outside 0..2; taken as 0");
    // The reset happens before the step, so a bad value ends at skin 1: 7 becomes 0, then 1.
    skinselect = 0;
  }
  skinselect = (skinselect + 1) % kSkins;
  SetSkin();
  // Other models read this value in their own awake, so one that has already run it keeps its
  // present skin.
  world().prefs().set_int(pref_keys::kSkinSelect, skinselect);
}

}  // namespace talonfell
