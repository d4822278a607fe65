#pragma once
// A small world for the first template's bodies: an animal of a species
// with its own body and, by choice, an animator running a test controller,
// a rig and an audio source. The test controller holds every state the body
// tests and its parameters; the int "Go" = i + 1 enters the body's state i at
// once from any state, "Fade" = i + 1 over one second. The test drives the
// animator (`animate`) and calls the body's entry points through the
// controller's callbacks, so each step sees exactly the state it sets up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/bodies_second/ground_aligned_body.h"
#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {

struct BodyOptions {
  bool animator = true;
  bool rig = true;
  bool audio = true;
  bool ai = false;
  bool rigidbody = false;  // a dynamic Rigidbody on the animal (the flyers switch its gravity)
  bool no_rigidbody = false;  // a ground-aligned body left without its rigid body
  /// Bind rotation (Euler degrees) of every bone of the test rig.
  engine::Vector3 bind{12.0f, -20.0f, 7.0f};
  /// Bones of the contract the rig leaves out.
  std::vector<std::string> missing_bones;
};

class BodyTest : public ShellTest {
 protected:
  /// An animal of `s` with its body, as options say; created (its creation steps run).
  SpeciesController& add(Species s, BodyOptions o = {}) {
    engine::GameObject& obj = world().create_object(std::string(short_name(s)));
    obj.set_active(false);
    auto* c = dynamic_cast<SpeciesController*>(obj.add_component(traits_of(s).class_name()));
    EXPECT_NE(c, nullptr);
    c->IsAI = o.ai;
    contract_ = {};
    c->body().describe(*c, contract_);
    const Dressed d = dress(obj, contract_, o, bodies_second::ground_state(c->body()) != nullptr);
    animator_ = d.animator;
    source_ = d.source;
    rigidbody_ = d.rigidbody;
    for (std::size_t i = 0; i < contract_.clips.size(); ++i) {
      engine::AudioClips::add({contract_.clips[i], 0.5f});
      c->body().clip_field(i)->name = contract_.clips[i];
    }
    obj.set_active(true);
    world().run_frame(0.0f);  // the creation steps (and a first frame in the controller's first state)
    shell_ = c;
    // Each test starts from the body's defaults, with nothing played.
    if (auto* first = bodies_first::frame_driven_state(c->body())) *first = {};
    if (auto* second = bodies_second::ground_state(c->body())) *second = {};
    if (source_) source_->clear_played();
    return *c;
  }

  SpeciesController& shell() { return *shell_; }
  engine::Animator& animator() { return *animator_; }
  engine::AudioSource& source() { return *source_; }
  bodies_first::BodyState& state() { return *bodies_first::frame_driven_state(shell_->body()); }
  bodies_second::GroundState& ground() { return *bodies_second::ground_state(shell_->body()); }
  engine::Rigidbody* rigidbody() { return rigidbody_; }
  const BodyContract& contract() const { return contract_; }

  std::string word() const { return std::string(row(shell_->species()).word); }
  std::string full(const std::string& clip) const { return word() + "|" + clip; }
  int index_of(const std::string& clip) const {
    for (std::size_t i = 0; i < contract_.states.size(); ++i)
      if (contract_.states[i] == full(clip)) return static_cast<int>(i);
    ADD_FAILURE() << "the body tests no state " << clip;
    return 0;
  }

  /// Enters `clip` at once (normalized time 0), then plays it for `nt` of its one-second length.
  void enter(const std::string& clip, float nt = 0.0f) {
    animator_->set_integer("Go", index_of(clip) + 1);
    animator_->set_integer("Fade", 0);
    animate(0.0f);
    if (nt != 0.0f) animate(nt);
    ASSERT_TRUE(animator_->current_state_info(0).is_name(full(clip)));
  }
  /// Starts a one-second transition into `clip` and plays `seconds` of it.
  void fade_to(const std::string& clip, float seconds) {
    animator_->set_integer("Fade", index_of(clip) + 1);
    animator_->set_integer("Go", 0);
    animate(seconds);
  }
  /// The animation phase alone, `seconds` long.
  void animate(float seconds) {
    world().time().delta_time = seconds;
    world().service<engine::AnimationSystem>().run(engine::Phase::animate);
  }
  /// The body's frame step, after-animation step and physics step, one each.
  void frame() { shell_->update(); }
  void after_animation() { shell_->late_update(); }
  void physics(float step = 0.02f) {
    world().time().delta_time = step;
    shell_->fixed_update();
  }

  /// The clips the source started since the last call, in order.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const engine::PlayedSound& p : source_->played()) out.emplace_back(p.clip);
    source_->clear_played();
    return out;
  }

  /// What `dress` gave an object.
  struct Dressed {
    engine::Animator* animator = nullptr;
    engine::AudioSource* source = nullptr;
    engine::Rigidbody* rigidbody = nullptr;
  };
  /// Gives `obj` what a body of `contract` needs, as options say: an animator
  /// running the test controller of its states, the test rig, the rigid body
  /// (`ground_aligned`: the ground-aligned bodies' own) and an audio source.
  Dressed dress(engine::GameObject& obj, const BodyContract& contract, const BodyOptions& o, bool ground_aligned) {
    Dressed d;
    if (o.animator) {
      d.animator = &obj.add_component<engine::Animator>();
      d.animator->set_controller(engine::AnimatorController::from_json(test_controller(contract), "body fixture"));
      if (o.rig) d.animator->set_rig(engine::Rig::from_json(test_rig(contract, o), "body fixture rig"));
    }
    if (o.rigidbody || (ground_aligned && !o.no_rigidbody)) d.rigidbody = &obj.add_component<engine::Rigidbody>();
    if (o.audio) {
      d.source = &obj.add_component<engine::AudioSource>();
      d.source->play_on_awake = false;
    }
    return d;
  }

  int integer(const char* name) { return animator_->get_integer(name); }
  bool boolean(const char* name) { return animator_->get_bool(name); }
  engine::Transform* bone(const std::string& path_below_word) {
    return shell_->transform().find(word() + "/" + path_below_word);
  }

 private:
  static nlohmann::json test_controller(const BodyContract& contract_) {
    using nlohmann::json;
    json params = json::array({{{"name", "Go"}, {"type", "int"}}, {{"name", "Fade"}, {"type", "int"}}});
    for (const BodyContract::Parameter& p : contract_.parameters)
      params.push_back({{"name", p.name}, {"type", p.type == BodyContract::ParameterType::Bool ? "bool" : "int"}});
    json states = json::array(), transitions = json::array();
    for (std::size_t i = 0; i < contract_.states.size(); ++i) {
      states.push_back({{"name", contract_.states[i]}, {"length", 1}, {"loop", true}});
      const int n = static_cast<int>(i) + 1;
      transitions.push_back({{"from", "*"}, {"to", contract_.states[i]},
                             {"conditions", {{{"parameter", "Go"}, {"mode", "equals"}, {"value", n}}}}});
      transitions.push_back({{"from", "*"}, {"to", contract_.states[i]}, {"duration", 1.0},
                             {"conditions", {{{"parameter", "Fade"}, {"mode", "equals"}, {"value", n}}}}});
    }
    return {{"parameters", params},
            {"layers", {{{"name", "Base"}, {"states", states}, {"transitions", transitions}}}}};
  }

  static nlohmann::json test_rig(const BodyContract& contract_, const BodyOptions& o) {
    using nlohmann::json;
    json top = json::array();
    for (const std::string& path : contract_.bones) {
      bool left_out = false;
      for (const std::string& m : o.missing_bones) left_out = left_out || path.find(m) == 0;
      if (left_out) continue;
      json* level = &top;
      std::size_t start = 0;
      while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        json* found = nullptr;
        for (json& b : *level)
          if (b["name"] == name) found = &b;
        if (!found) {
          level->push_back({{"name", name}, {"rotation", {o.bind.x, o.bind.y, o.bind.z}}, {"children", json::array()}});
          found = &level->back();
        }
        level = &(*found)["children"];
        start = end + 1;
      }
    }
    return {{"bones", top}};
  }

  BodyContract contract_;
  SpeciesController* shell_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::AudioSource* source_ = nullptr;
  engine::Rigidbody* rigidbody_ = nullptr;
};

}  // namespace talonfell::testing
