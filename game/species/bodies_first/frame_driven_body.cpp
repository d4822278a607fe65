// FrameDrivenBody: the interpreter of the first template's tables
// (frame_driven_body.h). Written once; what differs between species is
// their BodyTable.
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/bodies_first/table_eval.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/prefs.h"
#include "game/play/eat_controller.h"
#include "game/species/shell/body_warnings.h"
#include "game/species/shell/species_controller.h"

namespace talonfell::bodies_first {

using engine::Quaternion;
using engine::Vector3;

namespace {

// Runs one animal from its table. frame() evaluates the flags, parameters, jaw and sounds;
// physics_step() picks one motion row and moves the animal; after_animation() bends the bones over
// the animated pose. The three share st_ and now_, and each reads the animator state anew before
// testing rows against it, since that state may have moved on between them.
class FrameDrivenBody final : public SpeciesBody {
 public:
  explicit FrameDrivenBody(const BodyTable& table)
      : t_(table), clips_(table.clip_fields.size()), bones_(table.bones.size()), reader_(table.state_hashes) {
    // The union of all bones that some bend touches. If it is 0, after_animation stops before it
    // reads the animator.
    for (const Bend& b : t_.bends) bent_bones_ |= b.bones;
  }

  const BodyTable& table() const { return t_; }
  const BodyState& state() const { return st_; }
  BodyState& state() { return st_; }

  // --- creation ------------------------------------------------------------------------------

  void create(SpeciesController& shell) override {
    engine::GameObject& o = shell.game_object();
    // The steps run in the table's order, and a table names only those its species needs. A link
    // whose step is absent stays null, which the later code has to bear.
    for (Create step : t_.creation) {
      switch (step) {
        case Create::character_controller:
          // Dilo keeps the link; nothing uses it.
          if (auto* dilo = dynamic_cast<DiloController*>(&shell))
            dilo->controller = engine::Ref<engine::Component>(o.get_component<engine::CharacterMotor>());
          break;
        case Create::bones: find_bones(shell); break;
        case Create::audio_source:
          source_ = engine::Ref<engine::AudioSource>(o.get_component<engine::AudioSource>());
          if (!source_) warn(shell, "audio source", "no AudioSource on the animal: its sound cues are silent");
          break;
        case Create::animator:
          anim_ = engine::Ref<engine::Animator>(o.get_component<engine::Animator>());
          if (!anim_)
            warn(shell, "animator", "no Animator on the animal: it writes no parameters, sees no state and does not move");
          break;
        case Create::dino_index: shell.CurrentDinoIndex = shell.world().prefs().get_int("Dino", 0); break;
        case Create::find_player: shell.FindPlayerComponents(); break;
      }
    }
  }

  // --- each frame ------------------------------------------------------------------------------

  void frame(SpeciesController& shell) override {
    // Answers hold for one frame only, so a jaw step has to come after the chain whose answer it
    // reads.
    answers_.fill(false);
    // Nothing in the frame step advances the animator: one read serves it.
    now_ = read_state();
    // The order of t_.frame matters: steps pass results to one another through answers_, st_ and
    // the parameters, and a step sees only what earlier ones have written.
    for (const FrameStep& step : t_.frame) {
      switch (step.step) {
        case Step::ai_move:
          if (shell.IsAI) shell.AIMove();
          break;
        case Step::rule: run_rule(shell, t_.rules[step.index]); break;
        case Step::parameter: run_parameter(shell, t_.protocol[step.index]); break;
        case Step::jaw: {
          const Jaw& j = t_.jaw;
          // st_.reset is whatever the last reset step left. If the table puts that step after the
          // jaw, the jaw is blocked by the previous frame's value.
          const bool opens = answers_[j.answer] && !(j.blocked_by_reset && st_.reset) && holds(j.where, now_);
          // Added once per frame without regard to its length. The range is kept by the clamps in
          // after_animation, if the table has one for this variable.
          var(Var::open) += opens ? j.opening : j.closing;
          break;
        }
        case Step::reset: st_.reset = holds(t_.hold, now_); break;
        case Step::balance_decay: {
          float& b = var(Var::balance);
          const float decay = t_.balance_decay;
          // Snapping within one decay step keeps balance from swinging around 0; with a decay of
          // 0.5, a value of 0.3 becomes 0 and not -0.2.
          if (std::fabs(static_cast<double>(b)) <= static_cast<double>(decay)) b = 0.0f;
          else b -= b > 0.0f ? decay : -decay;
          break;
        }
        // The sound cues read animcount, so this step must precede them for them to see this
        // frame's value.
        case Step::clip_frame: st_.animcount = clip_frame(now_); break;
        case Step::sound_cues: sound_cues(shell); break;
        case Step::operation: t_.operations[step.index](shell); break;
      }
    }
  }

  /// One chain of the protocol, from a controller's own operation.
  void run_chain(SpeciesController& shell, std::size_t chain) {
    // Uses the now_ of the last read and records its answer in answers_ like a chain of the table.
    // An index past the end does nothing.
    if (chain < t_.protocol.size()) run_parameter(shell, t_.protocol[chain]);
  }

  // --- each physics step -------------------------------------------------------------------------

  void physics_step(SpeciesController& shell) override {
    const float dt = shell.world().time().delta_time;
    // With the animator missing or disabled there is no state to choose a row by. A table that
    // asks for it lets the animal coast forward, velocity falling to the threshold and then cut to
    // 0.
    if (t_.animator_off.present && !animator_running()) {
      float& v = var(Var::velocity);
      if (static_cast<double>(v) > t_.animator_off.above) v -= t_.animator_off.rate * dt;
      else v = 0.0f;
      translate(shell, {0.0f, 0.0f, v});
      return;
    }
    now_ = read_state();
    // The first row that holds is the only one to run, so a narrow row must stand before a broader
    // one. If no row holds, the animal is not moved and its speeds keep their values.
    for (const MotionRow& row : t_.motion) {
      if (!holds(row.states, now_)) continue;
      run_motion(shell, row, dt);
      return;
    }
  }

  // --- after animation -----------------------------------------------------------------------------

  void after_animation(SpeciesController&) override {
    if (t_.bends_need_animator && !animator_running()) return;
    // Clamping comes first so that the derived values below are computed from limited sources. A
    // derived value is not itself clamped afterwards.
    for (const Clamp& c : t_.clamps) var(c.var) = engine::mathf::clamp(var(c.var), c.lo, c.hi);
    for (const Derived& d : t_.derived) var(d.target) = d.factor * var(d.source);
    if (bent_bones_ == 0) return;
    // The animator has advanced since the last read, and the bend rows must match the pose now
    // shown.
    now_ = read_state();
    // Every angle 0 (an animal going straight, its jaw shut) turns no bone,
    // and a frame after another such frame has no earlier bend to take back.
    const bool turns = any_angle();
    // The frame in which the angles return to 0 still goes on to bend(), because the bones may
    // hold the previous bend. Only the frame after that is skipped.
    if (!turns && !bent_last_frame_) return;
    bend();
    bent_last_frame_ = turns;
  }

  // --- contacts ----------------------------------------------------------------------------------------

  void collision(SpeciesController&, const engine::Collision& c, Contact kind) override {
    // Every matching rule writes, not just the first, and the other object's name must match
    // exactly.
    for (const ContactRule& r : t_.contacts)
      if (r.on == kind && c.other_name == r.other) write(r.write);
  }

  // --- content -------------------------------------------------------------------------------------------

  void describe(const SpeciesController&, BodyContract& c) const override {
    // States are named word|clip and bones word/path, the bones in the same form as in find_bones'
    // warning.
    const std::string word(t_.word);
    c.needs_animator = true;
    c.needs_audio_source = !t_.cues.empty();
    for (std::string_view clip : t_.clips) c.states.push_back(word + "|" + std::string(clip));
    for (std::string_view clip : t_.named_only) c.states.push_back(word + "|" + std::string(clip));
    for (std::string_view clip : t_.normal_clips) c.normal_states.push_back(word + "|" + std::string(clip));
    for (const ParamDecl& p : t_.params)
      c.parameters.push_back({std::string(p.name), p.type == ParamType::Bool ? BodyContract::ParameterType::Bool
                                                                              : BodyContract::ParameterType::Int});
    for (const Bone& b : t_.bones) c.bones.push_back(word + "/" + std::string(b.path));
    for (std::string_view f : t_.clip_fields) c.clips.emplace_back(f);
  }

  engine::AudioClip* clip_field(std::size_t index) override {
    // The pointer stays good as long as the body lives, because clips_ gets its size in the
    // constructor and is never resized.
    return index < clips_.size() ? &clips_[index] : nullptr;
  }

  void dump(nlohmann::json& out) const override {
    out["kind"] = t_.word;
    out["velocity"] = st_.var(Var::velocity);
    out["jumpforce"] = st_.var(Var::jumpforce);
    out["balance"] = st_.var(Var::balance);
    out["open"] = st_.var(Var::open);
    out["animcount"] = st_.animcount;
    out["soundplayed"] = st_.soundplayed;
    out["isdead"] = st_.isdead;
  }

 private:
  float& var(Var v) { return st_.vars[static_cast<std::size_t>(v)]; }

  void warn(SpeciesController& shell, const std::string& what, const std::string& message) {
    warn_once(shell, t_.word, what, message);
  }

  void find_bones(SpeciesController& shell) {
    // Bone paths are relative to the child named by the table's word. If that child is missing,
    // every bone counts as missing.
    engine::Transform* root = shell.transform().find(t_.word);
    std::string missing;
    for (std::size_t i = 0; i < t_.bones.size(); ++i) {
      engine::Transform* bone = root ? root->find(t_.bones[i].path) : nullptr;
      // A missing bone is stored as null and not skipped, so that slot i still belongs to bone i
      // of the table.
      bones_.bone(i) = engine::Ref<engine::Transform>(bone);
      if (!bone) missing += (missing.empty() ? "" : ", ") + std::string(t_.word) + "/" + std::string(t_.bones[i].path);
    }
    // One warning names all missing bones. The list is part of the key, so animals lacking
    // different bones are reported separately.
    if (!missing.empty()) warn(shell, "bones:" + missing, "no bone at " + missing + "; the body leaves it alone");
  }

  bool animator_running() const {
    const engine::Animator* a = anim_.get();
    return a && a->enabled();
  }

  StateNow read_state() { return reader_.read(anim_.get()); }

  void write(const ParamWrite& w) { params_.write(anim_.get(), w); }

  void run_rule(SpeciesController& shell, const StepRule& r) {
    // The loop ends at Flag::Die, so it relies on Die being the last flag and on the values having
    // no gaps; a flag added after it would not be tested.
    for (unsigned i = 0; i <= static_cast<unsigned>(Flag::Die); ++i) {
      const Flag f = static_cast<Flag>(i);
      if (r.if_set.has(f) && !flag_of(shell, f)) return;
      if (r.if_clear.has(f) && flag_of(shell, f)) return;
    }
    if (!holds(r.when, now_)) return;
    for (const ParamWrite& w : r.writes) write(w);
    // Flags are cleared only when the rule has fired, after its writes. A rule that returned early
    // leaves them for later steps.
    clear_flags(shell, r.clears);
  }

  void run_parameter(SpeciesController& shell, const Parameter& p) {
    ShellKeys keys(shell);
    // The qualified name is needed because the member run_chain would hide the free function. An
    // answer is only ever set to true here, so several chains on one parameter combine as an OR.
    // The parameter's index must be below 16, the size of answers_.
    if (bodies_first::run_chain(keys, p, now_, anim_.get(), params_, [&](Flags f) { clear_flags(shell, f); }))
      answers_[p.param] = true;
  }

  void sound_cues(SpeciesController& shell) {
    // The cues work on a copy; soundplayed and isdead are carried back, while animcount belongs to
    // the clip_frame step.
    CueState cs{st_.animcount, st_.soundplayed, st_.isdead};
    run_cues(t_.cues, now_, cs, t_.death_threshold, [&](const Cue& cue) { play(shell, cue); },
             [&](Flags f) { clear_flags(shell, f); });
    st_.soundplayed = cs.soundplayed;
    st_.isdead = cs.isdead;
  }

  // The draws happen whether or not the animal has an audio source, so the
  // shared generator's sequence does not depend on the content.
  void play(SpeciesController& shell, const Cue& cue) {
    engine::RandomSource& random = shell.world().random();
    // A cue that keeps the pitch draws one random number, the others two. Moving or skipping a
    // draw would shift every later result of the shared generator.
    const float pitch = cue.keeps_pitch ? 0.0f : random.range(cue.pitch_lo, cue.pitch_hi);
    const float volume = random.range(cue.volume_lo, cue.volume_hi);
    engine::AudioSource* source = source_.get();
    // This test must stay after both draws for the sequence to be independent of the content.
    if (!source || cue.clip >= clips_.size()) return;
    if (!cue.keeps_pitch) source->pitch = pitch;
    source->play_one_shot(clips_[cue.clip], volume);
  }

  // --- motion --------------------------------------------------------------------------------------------

  bool turns(SpeciesController& shell, const Turn& t) {
    switch (t.by) {
      case Turn::By::none: return false;
      case Turn::By::key: return shell.GetKey(t.key);
      case Turn::By::always: return true;
    }
    return false;
  }

  void steer(SpeciesController& shell, const Steering& s) {
    // The first turn wins when both apply, so two opposite keys held together do not cancel.
    const Turn* turn = turns(shell, s.first) ? &s.first : turns(shell, s.second) ? &s.second : nullptr;
    if (!turn) return;
    // The lean is added even in states where turn_only then prevents the rotation.
    var(Var::balance) += turn->push;
    if (!holds(s.turn_only, now_.nt)) return;
    engine::Transform& tr = shell.transform();
    // Turns about the animal's own axis by the full angle in each physics step, without scaling by
    // time.
    tr.set_local_rotation(tr.local_rotation() * Quaternion::angle_axis(turn->angle, turn->axis));
  }

  /// Runs one speed rule; whether it held (for the `otherwise` rules after it).
  bool run_speed(const SpeedRule& r, float dt) {
    // What counts as held differs. A rule with a condition holds whenever the condition does, even
    // with the speed already at its target. One without a condition holds only if it changed the
    // speed: at 0.5 with an up_to target of 0.5 it answers false, and a following `otherwise` rule
    // gets its turn.
    const bool conditioned = !trivial(r.when);
    if (conditioned && !holds(r.when, now_)) return false;
    float& v = var(r.var);
    const double d = v;
    switch (r.kind) {
      case SpeedRule::Kind::up_to: {
        const bool below = r.single ? v < static_cast<float>(r.target) : d < r.target;
        if (below) v += r.rate * dt;
        return conditioned || below;
      }
      case SpeedRule::Kind::down_to: {
        // The two comparisons differ at the target itself. 0.1 stored as a float is slightly more
        // than the double 0.1, so the double test still sees it as above and takes off another
        // step, while the single test sees them as equal.
        const bool above = r.single ? v > static_cast<float>(r.target) : d > r.target;
        if (above) v -= r.rate * dt;
        return conditioned || above;
      }
      case SpeedRule::Kind::set: v = static_cast<float>(r.target); return true;
      case SpeedRule::Kind::add: v += r.rate * dt; return true;
    }
    return false;
  }

  void run_motion(SpeciesController& shell, const MotionRow& row, float dt) {
    // The row's parameters are written in every step in which it is chosen, before any steering or
    // speed.
    for (const ParamWrite& w : row.writes) write(w);
    const Steering* steering = nullptr;
    // Only the first steering entry that holds is used, even if its turn then finds no key
    // pressed.
    for (const Steering& s : row.steering)
      if (holds(s.when, now_)) {
        steering = &s;
        break;
      }
    if (steering && !steering->with_speed_rule) steer(shell, *steering);

    bool chain_held = false, steering_rule = false;
    for (const SpeedRule& r : row.speed) {
      // A rule without `otherwise` starts a new chain. With A, otherwise B, otherwise C, plain D:
      // if A held, B and C are skipped and D still runs.
      if (!r.otherwise) chain_held = false;
      else if (chain_held) continue;
      const bool held = run_speed(r, dt);
      chain_held = chain_held || held;
      if (held && r.steers) steering_rule = true;
    }
    // Speed-gated steering turns in the steps whose marked rule applied; the
    // turn and the speed are independent, so its place after the speed rules
    // changes nothing but lets it see which rule applied.
    if (steering && steering->with_speed_rule && steering_rule) steer(shell, *steering);

    auto axis = [this](const Axis& a) { return a.sign == 0 ? 0.0f : static_cast<float>(a.sign) * var(a.var); };
    // Comes last, so the animal moves with the speeds this very step has just computed.
    translate(shell, {axis(row.x), axis(row.y), axis(row.z)});
  }

  void translate(SpeciesController& shell, Vector3 d) {
    // An animal with no speed leaves its transform untouched.
    if (d == Vector3::zero()) return;
    shell.transform().translate(d * t_.translation_scale);
  }

  // --- bends -----------------------------------------------------------------------------------------------

  static float angle_of(const Angle& a, const BodyState& s) { return a.factor == 0.0f ? 0.0f : a.factor * s.var(a.var); }

  // Tests the same rows under the same conditions as bend(). The two must agree, or a bend could
  // be skipped or left in place. All four angles are looked at whatever the row's kind.
  bool any_angle() const {
    for (const Bend& row : t_.bends) {
      if (!holds(row.when, now_)) continue;
      for (const Angle* a : {&row.x, &row.y, &row.z, &row.angle})
        if (angle_of(*a, st_) != 0.0f) return true;
    }
    return false;
  }

  /// Each bend acts on this frame's animated pose. A bone that nothing has
  /// posed since the body's last bend (no animator, the animator switched
  /// off, a bone its rig does not pose) still holds that bend: it is taken
  /// back to the pose it had before it, so bends never compound.
  void bend() {
    // begin() and commit() must enclose the apply calls, and begin() gets every bone that any row
    // may bend, so a bone whose row no longer holds is handled too.
    bones_.begin(bent_bones_);
    // Unlike the motion rows, every bend row that holds is applied, in the table's order, so one
    // bone can take several turns.
    for (const Bend& row : t_.bends) {
      if (!holds(row.when, now_)) continue;
      bones_.apply(row.bones, row.kind == Bend::Kind::euler
                                  ? Quaternion::euler(angle_of(row.x, st_), angle_of(row.y, st_), angle_of(row.z, st_))
                                  : Quaternion::angle_axis(angle_of(row.angle, st_), row.axis));
    }
    bones_.commit();
  }

  // Held by reference: the table must outlive the body. It also has to be declared before params_,
  // whose initializer reads it.
  const BodyTable& t_;
  BodyState st_;
  // Overwritten by each of the three steps, so it must be read anew before rows are tested in a
  // new one.
  StateNow now_;
  std::array<bool, 16> answers_{};  // this frame's chain answers, by parameter
  std::vector<engine::AudioClip> clips_;
  BoneBender bones_;
  std::uint64_t bent_bones_ = 0;
  bool bent_last_frame_ = false;  // some bone holds a bend that is not identity
  engine::Ref<engine::Animator> anim_;
  engine::Ref<engine::AudioSource> source_;
  StateReader reader_;
  AnimatorParams params_{t_.params};
};

}  // namespace

std::unique_ptr<SpeciesBody> make_frame_driven_body(const BodyTable& table) {
  return std::make_unique<FrameDrivenBody>(table);
}

// Does nothing for another kind of body. A body that wraps a frame-driven one is not looked into
// here, unlike in frame_driven_state.
void run_chain(SpeciesBody& body, SpeciesController& shell, std::size_t chain) {
  if (auto* b = dynamic_cast<FrameDrivenBody*>(&body)) b->run_chain(shell, chain);
}

// A body built around a frame-driven one (Ptera's) answers with the one it runs.
const BodyState* frame_driven_state(const SpeciesBody& body) {
  // Follows frame_driven_part() inwards until it meets a FrameDrivenBody, and gives null when the
  // chain ends without one, so callers must test the result.
  if (const auto* b = dynamic_cast<const FrameDrivenBody*>(&body)) return &b->state();
  const SpeciesBody* inner = body.frame_driven_part();
  return inner ? frame_driven_state(*inner) : nullptr;
}

BodyState* frame_driven_state(SpeciesBody& body) {
  // Casting const away is sound here because the body came in as non-const; it saves a second copy
  // of the search.
  return const_cast<BodyState*>(frame_driven_state(static_cast<const SpeciesBody&>(body)));
}

const BodyTable* frame_driven_table(const SpeciesBody& body) {
  if (const auto* b = dynamic_cast<const FrameDrivenBody*>(&body)) return &b->table();
  const SpeciesBody* inner = body.frame_driven_part();
  return inner ? frame_driven_table(*inner) : nullptr;
}

void warn_once(SpeciesController& shell, std::string_view word, const std::string& what, const std::string& message) {
  const std::string where = shell.game_object().transform().path();
  // The key holds the word and the subject but not the animal's path, so a second animal with the
  // same trouble shares it, and the logged path is that of the one that reported first.
  if (shell.world().service<BodyWarnings>().first_time(std::string(word) + ":" + what))
    engine::log::warning(word, " body on \"", where, "\": ", message);
}

}  // namespace talonfell::bodies_first
