#pragma once
// A small play scene for the species shell: the player (tag "Player") with
// its damage and score controllers, an animator whose state is or is not
// tagged "Normal", the health bar (tag "HealthBar"), the scene controller,
// the meat container, and animals of any species. Animals get a quiet body,
// so the shell's stand-in stays out of the way and each test calls the
// operations itself. The play tests' world serves; its temporary folder is
// also the content folder, holding the fixture's own templates (a meat piece
// and a bar).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/kits/bar_spawner.h"
#include "engine/kits/progress_bar.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/scene/scene_manager.h"
#include "game/play/damage_controller.h"
#include "game/play/eat_controller.h"
#include "game/play/scene_controller.h"
#include "game/play/score_controller.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
// Parameterized cases print species by name.
inline void PrintTo(Species s, std::ostream* os) { *os << short_name(s); }
}  // namespace talonfell

namespace talonfell::testing {

/// A body that does nothing, so each test calls the shell's operations itself.
class QuietBody final : public SpeciesBody {};

inline const SpeciesTraits& traits_of(Species s) { return *all_species_traits()[static_cast<std::size_t>(s)]; }
/// Every species controller class, in roster order.
inline const std::array<Species, kSpeciesCount> kAllSpecies = [] {
  std::array<Species, kSpeciesCount> all{};
  for (int i = 0; i < kSpeciesCount; ++i) all[static_cast<std::size_t>(i)] = static_cast<Species>(i);
  return all;
}();
/// The class with this short name ("Kent", "Bary2").
inline Species species_named(std::string_view name) {
  for (Species s : kAllSpecies)
    if (short_name(s) == name) return s;
  ADD_FAILURE() << "no species " << name;
  return Species::Kent;
}

class ShellTest : public ::testing::Test {
 protected:
  static constexpr int kHealthRange = 100000;  // whole units, so one frame of damage shows

  void SetUp() override {
    saved_content_ = engine::content::dir();
    play_ = std::make_unique<PlayWorld>();
    engine::content::set_dir(play_->dir());
    write("templates/TestMeat.json", R"({"root": {"name": "Meat", "tag": "Meat", "scale": [2, 2, 2]}})");
    write("templates/TestBar.json",
          R"({"root": {"name": "Bar", "components": [{"type": "ProgressBar", "min": 0, "max": 100, "current": 100}]}})");
  }
  void TearDown() override {
    play_.reset();
    engine::content::set_dir(saved_content_);
  }

  engine::World& world() { return play_->world; }

  void write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = play_->dir() / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  /// The player with DamageController, ScoreController and an animator whose
  /// only state carries `state_tag`, and the health bar at `health` (0..1).
  DamageController& add_player(engine::Vector3 at = {}, float health = 1.0f, const char* state_tag = "Attack") {
    engine::GameObject& p = world().create_object("Player");
    p.set_tag("Player");
    p.transform().set_position(at);
    auto& animator = p.add_component<engine::Animator>();
    nlohmann::json controller = {
        {"parameters", nlohmann::json::array()},
        {"layers",
         {{{"name", "Base"},
           {"entry", "Test|Pose"},
           {"states", {{{"name", "Test|Pose"}, {"tag", state_tag}, {"length", 1}, {"loop", true}}}},
           {"transitions", nlohmann::json::array()}}}}};
    animator.set_controller(engine::AnimatorController::from_json(controller, "shell fixture"));
    p.add_component<ScoreController>();
    auto& damage = p.add_component<DamageController>();
    engine::GameObject& bar_object = world().create_object("Health Bar");
    bar_object.set_tag("HealthBar");
    health_ = &bar_object.add_component<engine::ProgressBar>();
    health_->set_range(0, kHealthRange);
    health_->set_value(health);
    damage.HealthBar = engine::Ref<engine::ProgressBar>(*health_);
    engine::GameObject& screen = world().create_object("Game Over");
    screen.set_active(false);
    damage.GameOverScreen = engine::Ref<engine::GameObject>(screen);
    player_ = &p;
    return damage;
  }

  /// The scene controller with the player's type and diet; it is switched
  /// off after its creation so it reads no input.
  SceneController& add_scene_controller(SceneController::DinoType type, SceneController::DinoDiet diet) {
    engine::GameObject& o = world().create_object("Scene Controller");
    o.set_tag("SceneController");
    auto& scene = o.add_component<SceneController>();
    scene.set_enabled(false);
    scene.CurrentDinoType = type;
    scene.CurrentDinoDiet = diet;
    return scene;
  }

  engine::GameObject& add_meat_container(engine::Vector3 at = {}, engine::Vector3 scale = engine::Vector3::one()) {
    engine::GameObject& o = world().create_object("Meat Container");
    o.set_tag("MeatContainer");
    o.transform().set_position(at);
    o.transform().set_local_scale(scale);
    return o;
  }

  /// An animal of species `s` with a quiet body (or its own: the stand-in); a computer-controlled one gets its own bar (`own_bar`,
  /// 0..1, in a range of 100 units).
  SpeciesController& add_animal(Species s, bool ai, engine::Vector3 at = {}, float own_bar = 1.0f,
                                bool with_body = true) {
    return add_animal_with(s, ai, at, own_bar, with_body ? std::make_unique<QuietBody>() : nullptr);
  }
  /// The same animal running the stand-in body, whatever body its species has.
  SpeciesController& add_stand_in(Species s, bool ai, engine::Vector3 at = {}, float own_bar = 1.0f) {
    return add_animal_with(s, ai, at, own_bar, kStandInBody.make(traits_of(s)));
  }
  /// `body` replaces the species' own (none: its own).
  SpeciesController& add_animal_with(Species s, bool ai, engine::Vector3 at, float own_bar,
                                     std::unique_ptr<SpeciesBody> body) {
    engine::GameObject& o = world().create_object(std::string(short_name(s)));
    o.transform().set_position(at);
    o.set_active(false);  // the body attaches before the controller is first enabled
    auto* c = dynamic_cast<SpeciesController*>(o.add_component(traits_of(s).class_name()));
    EXPECT_NE(c, nullptr) << traits_of(s).class_name() << " is not registered";
    if (body) c->set_body(std::move(body));
    c->IsAI = ai;
    o.set_active(true);
    if (ai) {
      engine::GameObject& b = world().create_object("Own Bar");
      b.transform().set_parent(&o.transform());
      auto& bar = b.add_component<engine::ProgressBar>();
      bar.set_range(0, 100);
      bar.set_value(own_bar);
      c->AIHealthBar = engine::Ref<engine::ProgressBar>(bar);
    }
    return *c;
  }

  /// Scripts the shared generator; returns it for counting draws.
  engine::ScriptedRandom& script_random(std::initializer_list<float> draws, float fallback = 0.9f) {
    auto r = std::make_unique<engine::ScriptedRandom>(fallback);
    for (float v : draws) r->push(v);
    engine::ScriptedRandom& ref = *r;
    world().set_random(std::move(r));
    return ref;
  }

  /// Runs the creation frame (start of every component), then sets the
  /// frame time the damage calls read and the scene time.
  void begin(double scene_time = 10.0, float frame_seconds = 0.02f) {
    world().run_frame(0.0f);
    world().time().time = scene_time;
    world().time().delta_time = frame_seconds;
  }
  /// Loads a scene of the fixture's content folder holding nothing (to set the scene name).
  void enter_scene(const std::string& name) {
    write("scenes/" + name + ".json", R"({"objects": []})");
    ASSERT_TRUE(world().scenes().load_scene_now(name));
  }

  float health() const { return health_->value(); }
  engine::ProgressBar& health_bar() { return *health_; }
  engine::GameObject& player() { return *player_; }

 private:
  std::filesystem::path saved_content_;
  std::unique_ptr<PlayWorld> play_;
  engine::ProgressBar* health_ = nullptr;
  engine::GameObject* player_ = nullptr;
};

}  // namespace talonfell::testing
