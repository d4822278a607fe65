// The stand-in body: what a species' body does with the control record,
// without bones, animation or motion. It serves every species whose body is
// not built yet, so decisions, bites and deaths work in the maps.
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "game/play/scene_flow.h"
#include "game/species/roster.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"

namespace talonfell {
namespace {

class StandInBody final : public SpeciesBody {
 public:
  // Arge looks its links up when first enabled, the others before their first frame.
  explicit StandInBody(Creation when) : when_(when) {}
  Creation creation() const override { return when_; }

  // The generic animator the stand-in drives: its idle, which the survival
  // model and the cameras test for "Normal", and the attack it raises.
  void describe(const SpeciesController& shell, BodyContract& c) const override {
    const std::string word(row(shell.traits().species).word);
    c.needs_animator = true;
    c.states = {word + "|Idle", word + "|Attack"};
    c.normal_states = {word + "|Idle"};
    c.parameters = {{"Attack", BodyContract::ParameterType::Bool}};
  }

  // CurrentDinoIndex from "Dino" and the first lookup of the links, in the
  // species that do so.
  void create(SpeciesController& shell) override {
    animator_ = engine::Ref<engine::Animator>(shell.game_object().get_component<engine::Animator>());
    const BodyRules& c = shell.traits().body_rules;
    if (c.stores_dino_index) shell.CurrentDinoIndex = shell.world().prefs().get_int(pref_keys::kDino, 0);
    if (c.lookup != CreationLookup::none) shell.FindPlayerComponents();
  }

  // A thinking computer-controlled animal decides, and the requests are
  // consumed as a body consumes them (the death key first, so a bar at 0
  // kills), so bites repeat and dead animals stop. The computer-controlled
  // Pachy, Arge, Ptera and Quet stand still, as their bodies do.
  void frame(SpeciesController& shell) override {
    const SpeciesTraits& t = shell.traits();
    if (shell.IsAI && !t.decisions.thinks) return;
    if (shell.IsAI) shell.AIMove();
    const KeyMap& k = t.keys;
    shell.GetKey(k.death);
    const bool attacking = shell.GetKey(k.attack.key);
    if (attacking && !k.attack.clears) shell.Attack = false;
    // The generic animator's attack: a blow lands only outside "Normal" states.
    if (engine::Animator* a = animator_.get(); a && has_attack_parameter(*a)) a->set_bool("Attack", attacking);
    if (shell.GetKey(DinoKey::E) && k.growl_left_set) shell.Growl = false;
    shell.GetKey(k.sleep);
    if (shell.GetKey(k.eat.key) && !k.eat.clears) shell.Eat = false;
    if (t.body_rules.clears_jump) shell.Jump = false;
    if (shell.Die) {
      if (!t.body_rules.dead_keeps_forward) shell.Forward = false;
      shell.Backwards = shell.Left = shell.Right = shell.Run = false;
      shell.Growl = shell.Eat = shell.Sleep = shell.Attack = false;
    }
  }

 private:
  // Species' own animators (with their bodies) need not have it.
  static bool has_attack_parameter(engine::Animator& a) {
    for (int i = 0; i < a.parameter_count(); ++i)
      if (a.parameter_name(i) == "Attack") return a.parameter_type(i) == engine::ParameterType::boolean;
    return false;
  }

  Creation when_;
  engine::Ref<engine::Animator> animator_;
};

}  // namespace

const BodyKind kStandInBody{"stand-in", [](const SpeciesTraits& traits) -> std::unique_ptr<SpeciesBody> {
                              const bool at_enable = traits.body_rules.lookup == CreationLookup::first_enable;
                              return std::make_unique<StandInBody>(at_enable ? SpeciesBody::Creation::first_enable
                                                                             : SpeciesBody::Creation::at_start);
                            }};

}  // namespace talonfell
