#pragma once
// The stand-alone creature scripts of the creature pack: `arge_cs`,
// `carn_cs`, `igua_cs`, `kent_cs`, `pachy_cs`, `styra_cs` and `troo_cs`.
// Each runs the ground-aligned body of the species of its name, on that
// species' own tables (bodies_second), without a control shell: no record,
// no computer control, no bars, no death. Its keys are the real keyboard and
// mouse, held in this frame (a query consumes nothing), and everything the
// controller splits between the frame and the physics step runs once a
// frame on the frame time:
//
//   start        the table's bones and components, then local scale := scale
//   update       the keyboard block (skipped while `AI`), then motion,
//                clip frame and sound cues
//   late_update  the table's late step, then local scale := scale (not
//                kent_cs) and the rigid body's mass := scale x mass factor
//   triggers     the water check
//
// One interpreter (StandaloneCreatureScript) and one row per member
// (scripts.cpp) naming only what the member does otherwise than its
// species' controller. Nothing in the game refers to a script.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"
#include "game/species/bodies_second/ground_aligned_body.h"

namespace talonfell::creature_scripts {

/// A step of a member's keyboard block; a parameter step names its parameter
/// (the species' chain that writes it).
struct KeyStep {
  bodies_second::Step step = bodies_second::Step::parameter;
  std::string_view parameter = {};
};

/// One member of the family.
struct ScriptRow {
  std::string_view name;                    // its component type
  const bodies_second::GroundTable* table;  // its species' tables
  bodies_first::List<KeyStep, 8> keyboard;  // each frame unless `AI`, in the member's order
  bodies_second::Departures departures;     // the look's factors and signs, cue swaps, velY moves
  float scale = 0.25f;                      // the construction value of `scale`
  bool health = true;                       // carries `Health` (100) and `infos`, which no step reads
  float mass_factor = 20.0f;                // mass := scale x this, after animation
  bool rescales = true;                     // local scale := scale after animation too (kent_cs: only at creation)
};

inline constexpr std::size_t kScriptCount = 7;
/// The members in the design's order: arge_cs, carn_cs, igua_cs, kent_cs, pachy_cs, styra_cs, troo_cs.
extern const std::array<ScriptRow, kScriptCount> kScripts;

/// The steps that run every frame after the keyboard block, `AI` or not.
inline constexpr bodies_second::FrameStep kMotionSteps[] = {
    {bodies_second::Step::motion}, {bodies_second::Step::clip_frame}, {bodies_second::Step::sound_cues}};

}  // namespace talonfell::creature_scripts

namespace talonfell {

/// The interpreter of the family; each member is a ScriptOf<its row>.
class StandaloneCreatureScript : public engine::Component {
 public:
  float Health = 100.0f;  // scene data; no step reads it
  float scale;            // the rig's size and every translation's factor
  std::string infos;      // scene data; no step reads it
  bool AI = false;        // scene data: the keyboard block is skipped from the next frame

  explicit StandaloneCreatureScript(const creature_scripts::ScriptRow& row);
  ~StandaloneCreatureScript() override;

  void start() override;
  void update() override;
  void late_update() override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

  const creature_scripts::ScriptRow& row() const { return row_; }
  bodies_second::GroundState& body_state() { return steps_->state(); }
  const bodies_second::GroundState& body_state() const { return steps_->state(); }
  /// What the script needs of its object's content (its species' contract).
  void describe(BodyContract& c) const { steps_->describe(c); }

  /// The storage of the species' clip field `index` (nullptr beyond them).
  engine::AudioClip* clip_field(std::size_t index) { return steps_->clip_field(index); }

 protected:
  template <class T>
  static void reflect_script(engine::TypeBuilder<T>& t, const creature_scripts::ScriptRow& row);

 private:
  const creature_scripts::ScriptRow& row_;
  std::unique_ptr<bodies_second::GroundSteps> steps_;
  std::vector<bodies_second::FrameStep> keyboard_;  // the row's keyboard block on the table's chains
  engine::Ref<engine::Rigidbody> rg_;
};

/// The member of row `Member` of kScripts.
template <std::size_t Member>
class ScriptOf final : public StandaloneCreatureScript {
 public:
  ScriptOf() : StandaloneCreatureScript(creature_scripts::kScripts[Member]) {}
  static void reflect(engine::TypeBuilder<ScriptOf>& t) { reflect_script(t, creature_scripts::kScripts[Member]); }
};

using arge_cs = ScriptOf<0>;
using carn_cs = ScriptOf<1>;
using igua_cs = ScriptOf<2>;
using kent_cs = ScriptOf<3>;
using pachy_cs = ScriptOf<4>;
using styra_cs = ScriptOf<5>;
using troo_cs = ScriptOf<6>;

// Fields in declared order: the clip fields of the species' body, then
// `Health`, `scale`, `infos` (carn_cs: `scale` alone) and `AI`.
template <class T>
void StandaloneCreatureScript::reflect_script(engine::TypeBuilder<T>& t, const creature_scripts::ScriptRow& row) {
  const auto& clips = row.table->clip_fields;
  for (std::size_t i = 0; i < clips.size(); ++i)
    t.template field_at<engine::AudioClip>(std::string(clips[i]), [i](T& s) { return s.steps_->clip_field(i); });
  if (row.health) t.template field<float>("Health", static_cast<float T::*>(&StandaloneCreatureScript::Health));
  t.template field<float>("scale", static_cast<float T::*>(&StandaloneCreatureScript::scale));
  if (row.health) t.template field<std::string>("infos", static_cast<std::string T::*>(&StandaloneCreatureScript::infos));
  t.template field<bool>("AI", static_cast<bool T::*>(&StandaloneCreatureScript::AI));
  t.dump([](const T& s, nlohmann::json& out) { s.steps_->dump(out["body"]); });
}

}  // namespace talonfell
