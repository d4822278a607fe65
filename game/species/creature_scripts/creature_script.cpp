// The creature scripts' interpreter (creature_script.h).
#include "game/species/creature_scripts/creature_script.h"

#include <stdexcept>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace talonfell {

using bodies_second::FrameStep;
using bodies_second::Step;
using creature_scripts::ScriptRow;

namespace {

// The virtual key codes are the engine's own.
static_assert(static_cast<int>(DinoKey::LeftShift) == static_cast<int>(engine::Key::LeftShift));
static_assert(static_cast<int>(DinoKey::Mouse1) == static_cast<int>(engine::Key::Mouse1));
static_assert(static_cast<int>(DinoKey::Alpha8) == static_cast<int>(engine::Key::Alpha8));

/// The real keys held in this frame. There is no eat controller: an eat
/// value writes its eating value whatever the water, and nothing is consumed.
class HeldKeys final : public bodies_first::KeySource {
 public:
  explicit HeldKeys(const engine::Input& in) : in_(in) {}
  bool key(DinoKey k) override { return in_.get_key(static_cast<engine::Key>(static_cast<int>(k))); }
  const bool* drinking() override {
    static const bool kNever = false;
    return &kNever;
  }

 private:
  const engine::Input& in_;
};

/// The mouse movement axes "Mouse X" and "Mouse Y".
class MouseLook final : public bodies_second::LookSource {
 public:
  explicit MouseLook(const engine::Input& in) : in_(in) {}
  engine::Vector2 look() override { return {in_.get_axis("Mouse X"), in_.get_axis("Mouse Y")}; }

 private:
  const engine::Input& in_;
};

/// The row's keyboard block on its table's steps: a parameter step becomes
/// the chain that writes that parameter.
std::vector<FrameStep> keyboard_of(const ScriptRow& row) {
  const bodies_second::GroundTable& t = *row.table;
  std::vector<FrameStep> out;
  for (const creature_scripts::KeyStep& k : row.keyboard) {
    if (k.step != Step::parameter) {
      out.push_back({k.step});
      continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < t.chains.size() && !found; ++i) {
      if (t.params[t.chains[i].param].name != k.parameter) continue;
      out.push_back({Step::parameter, static_cast<std::uint8_t>(i)});
      found = true;
    }
    if (!found)
      throw std::logic_error(std::string(row.name) + ": the " + std::string(t.word) + " tables write no \"" +
                             std::string(k.parameter) + "\"");
  }
  return out;
}

}  // namespace

StandaloneCreatureScript::StandaloneCreatureScript(const ScriptRow& row)
    : scale(row.scale),
      row_(row),
      steps_(bodies_second::make_ground_steps(*row.table, row.departures)),
      keyboard_(keyboard_of(row)) {}

StandaloneCreatureScript::~StandaloneCreatureScript() = default;

void StandaloneCreatureScript::start() {
  steps_->create(*this);
  transform().set_local_scale({scale, scale, scale});
  rg_ = engine::Ref<engine::Rigidbody>(game_object().get_component<engine::Rigidbody>());
}

void StandaloneCreatureScript::update() {
  const engine::Input& in = world().service<engine::Input>();
  HeldKeys keys(in);
  MouseLook look(in);
  const float dt = world().time().delta_time;
  if (!AI) steps_->run(*this, keys, look, keyboard_, dt);
  steps_->set_scale(scale);
  steps_->run(*this, keys, look, creature_scripts::kMotionSteps, dt);
}

void StandaloneCreatureScript::late_update() {
  const engine::Input& in = world().service<engine::Input>();
  HeldKeys keys(in);
  MouseLook look(in);
  steps_->run(*this, keys, look, row_.table->late, world().time().delta_time);
  // Whether or not the ground ray hit.
  if (row_.rescales) transform().set_local_scale({scale, scale, scale});
  if (engine::Rigidbody* rb = rg_.get()) rb->mass = scale * row_.mass_factor;
}

void StandaloneCreatureScript::on_trigger_stay(engine::Collider& other) {
  steps_->trigger(other, SpeciesBody::Contact::stay);
}

void StandaloneCreatureScript::on_trigger_exit(engine::Collider& other) {
  steps_->trigger(other, SpeciesBody::Contact::exit);
}

}  // namespace talonfell
