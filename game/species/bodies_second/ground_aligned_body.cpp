// GroundAlignedBody: the interpreter of the second template's tables
// (ground_aligned_body.h). Written once; what differs between species is
// their GroundTable.
#include "game/species/bodies_second/ground_aligned_body.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/platform/prefs.h"
#include "game/play/eat_controller.h"
#include "game/play/scene_flow.h"
#include "game/species/shell/species_controller.h"

namespace talonfell::bodies_second {

using bodies_first::Cue;
using bodies_first::StateNow;
using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {

// Stands in when no look source has been set, so that look can call through a reference without a
// null test. The one static object serves all bodies.
LookSource& no_look() {
  static LookSource none;
  return none;
}

// Tells a condition that was filled in from an empty one. An exception left empty in a table must
// not count as one that holds, or it would block the turn it belongs to.
bool any_set(const Condition& c) { return !bodies_first::trivial(c); }

/// The component the steps run for: its object, transform and world, and
/// the control record when a species controller drives them (none for a
/// creature script, whose steps read and clear no record).
struct Host {
  engine::Component& self;
  SpeciesController* shell = nullptr;
};

// How far above a body sunk under the ground its surface is looked for, units.
constexpr float kSurfaceSearchHeight = 10000.0f;

// One class serves both kinds of driver: the species shell through SpeciesBody and a creature
// script through GroundSteps. Both end in the private run, which walks a list of steps over st_
// and now_. Creation has to come first, since it finds the bones and components; until then the
// references are empty and the steps that need them do nothing.
class GroundAlignedBody final : public SpeciesBody, public GroundSteps {
 public:
  // Keeps a reference to the table, which must outlive the body. The bones of all bend rows are
  // merged into one mask here, so bend need not gather them each frame. Departures are resolved
  // last, once the members they fill exist.
  explicit GroundAlignedBody(const GroundTable& table, const Departures* departures = nullptr)
      : t_(table), clips_(table.clip_fields.size()), bones_(table.bones.size()), reader_(table.state_hashes),
        look_cfg_(departures ? departures->look : table.look), scale_(table.scale) {
    for (const BendRow& b : t_.bends) bent_bones_ |= b.bones;
    if (departures) resolve(*departures);
  }

  const GroundTable& table() const { return t_; }
  GroundState& state() override { return st_; }
  const GroundState& state() const { return st_; }
  void set_look(LookSource* look) { look_ = look; }

  // --- creation ------------------------------------------------------------------------------

  void create(SpeciesController& shell) override { create(Host{shell, &shell}, t_.creation); }

  // Follows the table's order. Missing components and bones are reported and left empty, and
  // creation goes on. Steps that need the shell are skipped for a host without one.
  void create(const Host& h, const List<Create, 6>& steps) {
    engine::GameObject& o = h.self.game_object();
    for (Create step : steps) {
      switch (step) {
        case Create::find_player:
          if (h.shell) h.shell->FindPlayerComponents();
          break;
        case Create::bones: find_bones(h); break;
        case Create::components:
          source_ = engine::Ref<engine::AudioSource>(o.get_component<engine::AudioSource>());
          anim_ = engine::Ref<engine::Animator>(o.get_component<engine::Animator>());
          rg_ = engine::Ref<engine::Rigidbody>(o.get_component<engine::Rigidbody>());
          if (!source_) warn(h, "audio source", "no AudioSource on the animal: its sound cues are silent");
          if (!anim_)
            warn(h, "animator", "no Animator on the animal: it writes no parameters, sees no state and does not move");
          if (!rg_)
            warn(h, "rigid body", "no Rigidbody on the animal: it is never made kinematic, and still follows the ground");
          break;
        // Reads the saved choice of animal, 0 when nothing is stored.
        case Create::dino_index:
          if (h.shell) h.shell->CurrentDinoIndex = h.self.world().prefs().get_int(pref_keys::kDino, 0);
          break;
        // Resets the transform's own scale; scale_, the factor on translations, is separate and
        // stays as it was.
        case Create::unit_scale: h.self.transform().set_local_scale(Vector3::one()); break;
      }
    }
  }

  // --- the water check ---------------------------------------------------------------------------

  void trigger(SpeciesController&, engine::Collider& other, Contact kind) override { trigger(other, kind); }

  // Works from stay and exit: stay says the body is in the water, exit that it has left, and enter
  // adds nothing that the next stay will not report.
  void trigger(engine::Collider& other, Contact kind) override {
    if (kind == Contact::enter || other.game_object().name() != "Water") return;
    const bool in = kind == Contact::stay;
    st_.onwater = in;
    // Playback speed also scales the distance in translate, so the feet and the ground covered
    // slow together: velZ 0.3 at scale 1 moves 0.225 units in water.
    if (engine::Animator* a = anim_.get()) a->speed = in ? 0.75f : 1.0f;
  }

  // --- each frame --------------------------------------------------------------------------------

  void frame(SpeciesController& shell) override {
    // A table may leave the frame and physics phases of a computer-driven animal undone. The late
    // phase has no such test, so that animal still gets its late steps.
    if (t_.inert_when_ai && shell.IsAI) return;
    bodies_first::ShellKeys keys(shell);
    // Every step list is preceded by a fresh read, because the steps judge states by now_ and not
    // by the animator.
    now_ = read_state();
    run(Host{shell, &shell}, keys, t_.frame, shell.world().time().delta_time);
  }

  // Nothing in a step advances the animator: one read of its state serves the step.
  void physics_step(SpeciesController& shell) override {
    if (t_.inert_when_ai && shell.IsAI) return;
    bodies_first::ShellKeys keys(shell);
    now_ = read_state();
    run(Host{shell, &shell}, keys, t_.physics, shell.world().time().delta_time);
  }

  // Reads the state again, since the animator may have moved on since the physics step.
  void after_animation(SpeciesController& shell) override {
    bodies_first::ShellKeys keys(shell);
    now_ = read_state();
    run(Host{shell, &shell}, keys, t_.late, shell.world().time().delta_time);
  }

  // --- a driver without the control shell --------------------------------------------------------

  // The record's steps (the links, the index) have no record to work on.
  void create(engine::Component& self) override { create(Host{self}, t_.creation); }

  // The driver's own entry: it chooses the step list and supplies the keys and look source that
  // the shell would otherwise provide. No record is at hand, so steps such as die_clear and
  // flag_moves do nothing here.
  void run(engine::Component& self, KeySource& keys, LookSource& look, std::span<const FrameStep> steps,
           float dt) override {
    now_ = read_state();
    // The caller's look source is borrowed for this call alone and the former one put back, so no
    // pointer to it stays behind.
    LookSource* const saved = look_;
    look_ = &look;
    run(Host{self}, keys, steps, dt);
    look_ = saved;
  }

  void set_scale(float s) override { scale_ = s; }

  // --- content ----------------------------------------------------------------------------------

  void describe(const SpeciesController&, BodyContract& c) const override { describe(c); }

  // States what the animal's content must contain, derived from the same table the steps run on,
  // so the two cannot drift apart. A state reads "Carn|Walk" and a bone "Carn/root/spine0".
  void describe(BodyContract& c) const override {
    const std::string word(t_.word);
    c.needs_animator = true;
    // A table with neither cues nor timed one-shots plays nothing, so it asks for no audio source.
    c.needs_audio_source = !t_.cues.empty() || !t_.timed.empty();
    c.needs_rigidbody = true;
    for (std::string_view clip : t_.clips) c.states.push_back(word + "|" + std::string(clip));
    for (std::string_view clip : t_.normal_clips) c.normal_states.push_back(word + "|" + std::string(clip));
    for (const ParamDecl& p : t_.params)
      c.parameters.push_back({std::string(p.name), p.type == bodies_first::ParamType::Bool
                                                       ? BodyContract::ParameterType::Bool
                                                       : BodyContract::ParameterType::Int});
    for (const Bone& b : t_.bones) c.bones.push_back(word + "/" + std::string(b.path));
    for (std::string_view f : t_.clip_fields) c.clips.emplace_back(f);
    for (std::size_t i = 0; i < t_.clips.size(); ++i) {
      // The one is widened before the shift because clip numbers pass 31: Carn's "SleepLoop" is
      // bit 42, beyond what an int can hold.
      const std::uint64_t bit = std::uint64_t{1} << i;
      if (t_.kinematic.current & bit) c.kinematic_states.push_back(word + "|" + std::string(t_.clips[i]));
    }
  }

  // The pointer leads into clips_, which keeps its size from construction on, so it stays good for
  // the life of the body. An index past the end gives null.
  engine::AudioClip* clip_field(std::size_t index) override {
    return index < clips_.size() ? &clips_[index] : nullptr;
  }

  void dump(nlohmann::json& out) const override {
    out["kind"] = t_.word;
    out["spineYaw"] = st_.field(Field::spineYaw);
    out["spinePitch"] = st_.field(Field::spinePitch);
    out["balance"] = st_.field(Field::balance);
    out["ang"] = st_.field(Field::ang);
    out["velZ"] = st_.field(Field::velZ);
    out["velY"] = st_.field(Field::velY);
    out["animcount"] = st_.animcount;
    out["reset"] = st_.reset;
    out["soundplayed"] = st_.soundplayed;
    out["onwater"] = st_.onwater;
    out["isdead"] = st_.isdead;
  }

 private:
  float& f(Field x) { return st_.field(x); }

  // The key is the species word and the kind of fault, not the animal, so a herd sharing one fault
  // does not fill the log.
  void warn(const Host& h, const std::string& what, const std::string& message) {
    const std::string where = h.self.game_object().transform().path();
    if (h.self.world().service<bodies_first::BodyWarnings>().first_time(std::string(t_.word) + ":" + what))
      engine::log::warning(t_.word, " body on \"", where, "\": ", message);
  }

  // Paths start at the child named by the species word. Without that child all bones count as
  // missing. The gaps are gathered into one message, and the missing list is part of its key, so a
  // rig with other gaps is reported separately.
  void find_bones(const Host& h) {
    engine::Transform* root = h.self.transform().find(t_.word);
    std::string missing;
    for (std::size_t i = 0; i < t_.bones.size(); ++i) {
      engine::Transform* bone = root ? root->find(t_.bones[i].path) : nullptr;
      bones_.bone(i) = engine::Ref<engine::Transform>(bone);
      if (!bone) missing += (missing.empty() ? "" : ", ") + std::string(t_.word) + "/" + std::string(t_.bones[i].path);
    }
    if (!missing.empty()) warn(h, "bones:" + missing, "no bone at " + missing + "; the body leaves it alone");
  }

  StateNow read_state() { return reader_.read(anim_.get()); }

  /// The integer parameter `param` (an index of the table's) as the animator holds it; 0 without one.
  int reads(int param) { return param < 0 ? 0 : params_.read_integer(anim_.get(), static_cast<std::size_t>(param)); }
  // Looks up "State" for speed rules that test it. Bary's table has "Move" instead and gets -1,
  // which reads turns into 0.
  int state_param() const {
    for (std::size_t i = 0; i < t_.params.size(); ++i)
      if (t_.params[i].name == "State") return static_cast<int>(i);
    return -1;
  }

  void clear(const Host& h, Flags fl) {
    if (h.shell) bodies_first::clear_flags(*h.shell, fl);
  }

  // Runs the steps strictly in table order on one snapshot of the state. A later step sees the
  // fields an earlier one changed, so the order in the tables is part of the behaviour.
  void run(const Host& h, KeySource& keys, std::span<const FrameStep> steps, float dt) {
    for (const FrameStep& s : steps) {
      switch (s.step) {
        case Step::ai_move:
          if (h.shell && h.shell->IsAI) h.shell->AIMove();
          break;
        case Step::die_clear:
          if (h.shell && h.shell->Die) clear(h, t_.death_cleared);
          break;
        case Step::parameter: {
          // The step's index picks a chain, not a parameter; the chain itself names the parameter
          // it writes.
          const Parameter& chain = t_.chains[s.index];
          // A held value (Troo's "Idle" 100) is not replaced by the chain's default.
          const bool held = t_.hold >= 0 && chain.param == t_.hold && reads(t_.hold) == t_.hold_value;
          bodies_first::run_chain(keys, chain, now_, anim_.get(), params_,
                                  [&](Flags fl) { clear(h, fl); }, !held);
          break;
        }
        case Step::steer: steer(keys); break;
        case Step::look: look(keys); break;
        case Step::reset: st_.reset = bodies_first::holds(t_.rest, now_); break;
        case Step::motion: motion(h, dt); break;
        case Step::clip_frame: st_.animcount = bodies_first::clip_frame(now_); break;
        case Step::sound_cues: sound_cues(h); break;
        // A table that runs this step needs a roll_divisor other than 0. For Carn, yaw 20 and
        // pitch 12 give 240 / 24 = 10.
        case Step::roll: f(Field::spineRoll) = f(Field::spineYaw) * f(Field::spinePitch) / t_.roll_divisor; break;
        case Step::balance:
          // Eases toward a multiple of the turn, so the body leans in and out gradually. With
          // Carn's numbers, ang 2 gives a target of 16, and from 0 the first step reaches 0.8.
          f(Field::balance) = mathf::lerp(f(Field::balance), f(Field::ang) * t_.balance_factor, t_.balance_rate);
          break;
        case Step::clamps:
          for (const Clamp& c : t_.clamps) f(c.field) = mathf::clamp(f(c.field), c.lo, c.hi);
          break;
        case Step::bends: bend(); break;
        case Step::rigid_body: rigid_body(); break;
        case Step::ground: ground(h, dt); break;
        case Step::flag_moves:
          if (h.shell) flag_moves(*h.shell, keys);
          break;
        case Step::forward_in:
          // Moves by the velZ that the last flag_moves left, so Bary's forward speed is chosen in
          // the physics step and spent here, while a moving state plays.
          if (bodies_first::holds(t_.moving, now_)) {
            engine::log::info("Animation Found!!");
            translate(h.self, Translate::forward);
          }
          break;
        case Step::timed_cues: timed_cues(); break;
      }
    }
  }

  // --- the physics step --------------------------------------------------------------------------

  void steer(KeySource& keys) {
    // The target stays 0 for a standing animal, so it does not turn on the spot by the keys. Here
    // velZ is still the previous step's, and A wins over D. At Carn's rate, ang goes from 0 to
    // -0.1 and then to -0.195 while A is held.
    float target = 0.0f;
    const float v = f(Field::velZ);
    if (keys.key(DinoKey::A) && v != 0.0f) target = t_.steering.a_target;
    else if (keys.key(DinoKey::D) && v != 0.0f) target = t_.steering.d_target;
    f(Field::ang) = mathf::lerp(f(Field::ang), target, t_.steering.rate);
  }

  void look(KeySource& keys) {
    const Look& l = look_cfg_;
    if (keys.key(DinoKey::Mouse1) && !st_.reset) {
      // The keep mode leaves the angles as they are while the button is held: no mouse movement is
      // added and no decay runs.
      if (l.mode == Look::Mode::keep) return;
      const engine::Vector2 axes = (look_ ? *look_ : no_look()).look();
      f(Field::spineYaw) += axes.x * l.yaw_factor;
      f(Field::spinePitch) -= axes.y * l.pitch_factor;
      return;
    }
    // Without the button, or in a rest state, the spine returns to straight by a fraction per
    // step: at a decay of 0.05 a yaw of 20 goes to 19 and then 18.05.
    f(Field::spineYaw) = mathf::lerp(f(Field::spineYaw), 0.0f, l.decay);
    f(Field::spinePitch) = mathf::lerp(f(Field::spinePitch), 0.0f, l.decay);
  }

  /// Runs one speed rule; whether it applied.
  bool speed_rule(const SpeedRule& r, float dt) {
    if (!bodies_first::holds(r.when, now_)) return false;
    // The parameter test reads what the animator holds now, so a State written earlier in the same
    // step counts.
    if (r.tests_state && reads(state_param_) != r.state) return false;
    float& v = f(r.field);
    const double d = r.single ? static_cast<double>(v) : v;
    // The target's precision decides equality. A float speed of 0.3 is slightly more than the
    // double 0.3, so it counts as above the target, while under single both sides round alike and
    // are equal.
    const double target = r.single ? static_cast<double>(static_cast<float>(r.target)) : r.target;
    switch (r.kind) {
      // A step is not cut short at the target, so the speed can end up to one step beyond it: at
      // 0.5 per second and dt 0.02, 0.295 becomes 0.305. Being exactly on the target counts as not
      // applied.
      case SpeedRule::Kind::toward:
        if (d < target) v += r.up * dt;
        else if (d > target) v -= r.down * dt;
        else return false;
        return true;
      case SpeedRule::Kind::up:
        // Inclusive lets a speed that equals the target take one more step, where the plain form
        // would report that it did not apply.
        if (!(d < target || (r.inclusive && d == target))) return false;
        v += r.up * dt;
        return true;
      case SpeedRule::Kind::down:
        if (!(d > target || (r.inclusive && d == target))) return false;
        v -= r.down * dt;
        return true;
      case SpeedRule::Kind::set: v = static_cast<float>(r.target); return true;
      case SpeedRule::Kind::add: v += r.up * dt; return true;
      // Here up is the share of the remaining distance taken per step and is not multiplied by dt,
      // unlike in the kinds above.
      case SpeedRule::Kind::lerp: v = mathf::lerp(v, static_cast<float>(r.target), r.up); return true;
    }
    return false;
  }

  // The first row whose states hold does the whole work and ends the search, so row order settles
  // overlaps. While Carn blends from "Walk" to "Run", both rows match and the walking one, which
  // comes first, is used.
  void motion(const Host& h, float dt) {
    for (std::size_t i = 0; i < t_.motion.size(); ++i) {
      const MotionRow& row = t_.motion[i];
      if (!bodies_first::holds(row.states, now_)) continue;
      turn(h.self, row.turn);
      bool applied = false;
      for (const SpeedRule& r : row.speed) {
        // applied holds the outcome of the last rule that was evaluated, so an otherwise rule is
        // the else of the one before it. For Carn's "Step1+" at normalized time 0.7 the
        // speeding-up rule is out of its window, so the rule after it sets the speed to 0.
        if (r.otherwise && applied) continue;
        applied = speed_rule(r, dt);
      }
      // Ends the row without moving; the turn and speed changes above have already taken effect.
      if (!bodies_first::holds(row.translate_when, now_)) return;
      // A driver's departure replaces the row's translation as a whole, so the animal is not moved
      // twice.
      if (const RowMove* m = row_move(i)) lift(h.self, row.translate, m->by);
      else translate(h.self, row.translate);
      return;
    }
  }

  // The two exceptions are independent, and either one stops the turn.
  void turn(engine::Component& self, const Turn& t) {
    if (t.by == Turn::By::none || !bodies_first::holds(t.when, now_)) return;
    if (any_set(t.unless) && bodies_first::holds(t.unless, now_)) return;
    if (any_set(t.unless_also) && bodies_first::holds(t.unless_also, now_)) return;
    const float degrees = t.by == Turn::By::fixed ? t.degrees : f(Field::ang);
    engine::Transform& tr = self.transform();
    // Multiplying on the right turns about the body's own up axis, so a tilted animal turns within
    // its slope. The sign flips the steering for backward steps: ang 2 with sign -1 turns by -2
    // degrees.
    tr.set_rotation(tr.rotation() * Quaternion::angle_axis(degrees, {0.0f, static_cast<float>(t.sign), 0.0f}));
  }

  // Without an animator the factor is 1, which leaves distances as the table gives them.
  float playback_speed() const {
    const engine::Animator* a = anim_.get();
    return a ? a->speed : 1.0f;
  }

  void translate(engine::Component& self, Translate how) {
    if (how == Translate::none) return;
    // velZ is a distance per call: no dt enters here. Sideways moves use the same field along x,
    // which is why the strafing rows set velZ too.
    const float d = f(Field::velZ) * scale_ * playback_speed();
    const Vector3 by = how == Translate::forward ? Vector3{0.0f, 0.0f, d}
                       : how == Translate::left  ? Vector3{-d, 0.0f, 0.0f}
                                                 : Vector3{d, 0.0f, 0.0f};
    if (by != Vector3::zero()) self.transform().translate(by);
  }

  /// A driver's translation by velY in place of the row's own (RowMove).
  void lift(engine::Component& self, Translate row, Lift by) {
    const float v = f(Field::velZ) * scale_, y = f(Field::velY);
    Vector3 d;
    switch (by) {
      case Lift::side: {
        const float x = v * playback_speed();
        d = {row == Translate::left ? -x : row == Translate::right ? x : 0.0f, y, 0.0f};
        break;
      }
      case Lift::forward: d = {0.0f, y * scale_, v * playback_speed()}; break;
      case Lift::forward_steady: d = {0.0f, y * scale_, v}; break;
    }
    if (d != Vector3::zero()) self.transform().translate(d);
  }

  // Driver tables count rows from 1 while motion counts from 0, so index 0 matches row 1. Null
  // means the row's own translation stands.
  const RowMove* row_move(std::size_t row) const {
    for (const RowMove& m : moves_)
      if (m.row == row + 1) return &m;
    return nullptr;
  }

  void sound_cues(const Host& h) {
    // The cue runner works on a copy. What it leaves in soundplayed and isdead is stored
    // afterwards and carried into the next step; animcount goes in but is not taken back.
    bodies_first::CueState cs{st_.animcount, st_.soundplayed, st_.isdead};
    bodies_first::run_cues(t_.cues, now_, cs, t_.death_threshold, [&](const Cue& cue) { play(h.self, cue); },
                           [&](Flags fl) { clear(h, fl); });
    st_.soundplayed = cs.soundplayed;
    st_.isdead = cs.isdead;
  }

  // The draws happen whether or not the animal has an audio source, so the
  // shared generator's sequence does not depend on the content.
  void play(engine::Component& self, const Cue& cue) {
    engine::RandomSource& random = self.world().random();
    // A cue that keeps the pitch skips this draw, so the number of draws depends on the cue alone.
    const float pitch = cue.keeps_pitch ? 0.0f : random.range(cue.pitch_lo, cue.pitch_hi);
    const float volume = random.range(cue.volume_lo, cue.volume_hi);
    std::size_t clip = cue.clip;
    if (cue.clip == kStepClip) clip = st_.onwater ? t_.step_water : t_.step_land;
    else if (cue.clip == kFallClip) clip = st_.onwater ? t_.fall_water : t_.fall_land;
    // Swaps are matched by the cue's address and not its contents, so two equal cues in different
    // rows stay apart. A swap is applied after the water choice and overrides it.
    for (const auto& [swapped, to] : swaps_)
      if (swapped == &cue) clip = to;
    engine::AudioSource* source = source_.get();
    // Comes after the draws on purpose. The range test also drops a marker or slot number for
    // which the table has no clip.
    if (!source || clip >= clips_.size()) return;
    if (!cue.keeps_pitch) source->pitch = pitch;
    source->play_one_shot(clips_[clip], volume);
  }

  /// Finds each swapped cue in the tables once; a departure that names no cue
  /// of its row is a fault of the driver's own table.
  void resolve(const Departures& d) {
    // A view and not a copy: the departures' row moves have to outlive this body.
    moves_ = d.row_moves;
    auto field = [&](std::string_view name) {
      for (std::size_t i = 0; i < t_.clip_fields.size(); ++i)
        if (t_.clip_fields[i] == name) return static_cast<std::uint8_t>(i);
      throw std::logic_error(std::string(t_.word) + ": no clip field " + std::string(name));
    };
    for (const CueSwap& s : d.cue_swaps) {
      // Rows count from 1, so 0 is refused as well as a number past the end. The throw leaves the
      // constructor, and no body with half its departures comes to exist.
      if (s.row < 1 || s.row > t_.cues.size())
        throw std::logic_error(std::string(t_.word) + ": no cue row " + std::to_string(s.row));
      const std::uint8_t from = field(s.from), to = field(s.to);
      const Cue* found = nullptr;
      // Both clip and frame must match. If several cues of the row do, the last one is taken.
      for (const Cue& c : t_.cues[s.row - 1].cues)
        if (c.clip == from && bodies_first::has_frame({c.frames.begin(), c.frames.size()}, s.frame)) found = &c;
      if (!found)
        throw std::logic_error(std::string(t_.word) + ": cue row " + std::to_string(s.row) + " plays no " +
                               std::string(s.from) + " on frame " + std::to_string(s.frame));
      swaps_.emplace_back(found, to);
    }
    for (const RowMove& m : moves_)
      if (m.row < 1 || m.row > t_.motion.size())
        throw std::logic_error(std::string(t_.word) + ": no motion row " + std::to_string(m.row));
  }

  // --- the computer-only body's own steps --------------------------------------------------------

  void yaw(engine::Component& shell, float degrees) {
    engine::Transform& tr = shell.transform();
    tr.set_rotation(tr.rotation() * Quaternion::angle_axis(degrees, {0.0f, 1.0f, 0.0f}));
  }

  // The first row that holds decides and the rest are not looked at, so Bary runs when both Run
  // and Forward are set. A table normally closes with an always row to write the idle value.
  void flag_moves(SpeciesController& shell, KeySource& keys) {
    for (const FlagMove& row : t_.flag_moves) {
      bool holds = false;
      switch (row.when) {
        case FlagMove::When::run: holds = shell.Run; break;
        case FlagMove::When::forward: holds = shell.Forward; break;
        case FlagMove::When::key_s: holds = keys.key(DinoKey::S); break;
        case FlagMove::When::left: holds = shell.Left; break;
        case FlagMove::When::right: holds = shell.Right; break;
        case FlagMove::When::always: holds = true; break;
      }
      if (!holds) continue;
      params_.write(anim_.get(), {static_cast<std::uint8_t>(t_.move), row.move});
      // Set before the sideways translation below, which moves by it. The always row of Bary keeps
      // the old speed.
      if (!row.keeps_vel) f(Field::velZ) = row.vel;
      // Right first, then Left: with both set the two turns cancel.
      for (const auto& [on, turn] : {std::pair{shell.Right, row.right}, std::pair{shell.Left, row.left}}) {
        if (!on || !turn.turns) continue;
        // A turn that does not set ang uses what an earlier row left there: Bary's plain Left row
        // turns by the last angle chosen while running, walking or backing.
        if (turn.sets) f(Field::ang) = turn.ang;
        yaw(shell, f(Field::ang));
      }
      translate(shell, row.side);
      return;
    }
  }

  // No frame latch is used here. A source that is already playing something blocks the cue, so it
  // is not started again on every frame of its window.
  void timed_cues() {
    engine::AudioSource* source = source_.get();
    for (const TimedCue& c : t_.timed) {
      if ((c.states.current & now_.current) == 0 || !bodies_first::holds(c.window, now_.nt)) continue;
      if (!source || source->is_playing() || c.clip >= clips_.size()) continue;
      source->play_one_shot(clips_[c.clip], c.volume);
    }
  }

  // --- the late step -----------------------------------------------------------------------------

  float value(const Expr& e) const {
    return e.p * st_.field(Field::spinePitch) + e.y * st_.field(Field::spineYaw) +
           e.roll * st_.field(Field::spineRoll) + e.b * st_.field(Field::balance);
  }

  void bend() {
    // A table without bend rows, such as Bary's, stops here.
    if (bent_bones_ == 0) return;
    bool turns = false;
    for (const BendRow& row : t_.bends)
      turns = turns || value(row.x) != 0.0f || value(row.y) != 0.0f || value(row.z) != 0.0f;
    // A frame whose angles are all 0 after another such frame turns nothing.
    if (!turns && !bent_last_frame_) return;
    // The bender is told the bones first, then takes the rows in table order, and the result is
    // written at commit.
    bones_.begin(bent_bones_);
    for (const BendRow& row : t_.bends) bones_.apply(row.bones, Quaternion::euler(value(row.x), value(row.y), value(row.z)));
    bones_.commit();
    // Remembering this buys one more pass after the angles return to 0, so the bones are not left
    // at their last bend.
    bent_last_frame_ = turns;
  }

  // The body is moved through its transform, so its physical velocity is zeroed in each late step.
  // Kinematic follows the current state alone, not the one being blended to.
  void rigid_body() {
    engine::Rigidbody* rg = rg_.get();
    if (!rg) return;
    const bool kinematic = (t_.kinematic.current & now_.current) != 0;
    if (rg->is_kinematic != kinematic) rg->is_kinematic = kinematic;
    rg->set_velocity(Vector3::zero());
    if (!rg->freeze_rotation()) rg->set_freeze_rotation(true);
  }

  void ground(const Host& h, float dt) {
    const GroundAlign& g = t_.ground;
    // While the hold parameter has its value, the whole step is skipped: no height, tilt or
    // sliding.
    if (g.hold >= 0 && reads(g.hold) == g.hold_value) return;
    engine::Transform& tr = h.self.transform();
    const Vector3 up = tr.up();
    engine::RaycastHit hit;
    const auto& physics = h.self.world().service<engine::PhysicsWorld>();
    constexpr float far = std::numeric_limits<float>::infinity();
    // Triggers (water volumes) never block the ray.
    if (!physics.raycast(tr.position() + up, -up, far, hit, g.mask, engine::QueryTriggers::ignore)) {
      // Pushed more than a unit under the ground (a neighbour's weight can do
      // it), the ray from just above the body starts below the surface and
      // finds nothing, and left so the body would sink for ever. The surface
      // straight above it, when there is one, is the ground it returns to.
      const Vector3 at = tr.position();
      if (!physics.raycast({at.x, at.y + kSurfaceSearchHeight, at.z}, Vector3::down(), far, hit, g.mask,
                           engine::QueryTriggers::ignore) ||
          hit.point.y <= at.y)
        return;
    }
    Vector3 p = tr.position();
    if (!bodies_first::holds(g.keeps_height, now_)) {
      // Closes a share of the gap per step, which smooths bumps. A state in keeps_height leaves
      // the height alone but is still tilted and slid below.
      p.y = mathf::lerp(p.y, hit.point.y, g.height_rate);
      tr.set_position(p);
    }
    bool on_ground = true;
    if (g.onground >= 0) {
      // Compares in tenths of a unit, after the easing above: 0.04 above the ground rounds to 0
      // and counts as standing, 0.06 rounds to 1 and does not. A body below the surface counts as
      // standing.
      on_ground = mathf::round_half_even(10.0f * p.y - 10.0f * hit.point.y) <= 0.0f;
      params_.write(anim_.get(), {static_cast<std::uint8_t>(g.onground), on_ground ? 1 : 0});
    }
    if (on_ground) {
      // Rolled onto its side (right parallel to the normal) there is no
      // heading to keep: the rotation stays rather than snapping the heading to 0.
      const Vector3 forward = engine::cross(tr.right(), hit.normal);
      if (forward.sqr_magnitude() > 1e-12f)
        tr.set_rotation(engine::lerp(tr.rotation(), Quaternion::look_rotation(forward, hit.normal), g.rotation_rate));
    } else {
      // Off the ground the animal levels out and keeps its heading.
      tr.set_rotation(engine::lerp(tr.rotation(), Quaternion::euler(0, tr.euler_angles().y, 0), g.rotation_rate));
    }
    const Vector3 e = tr.euler_angles();
    // Euler angles may come as 350 where -10 is meant; delta_angle folds them to the short way
    // round, giving 10 here, so both tilts can be compared with the slope.
    const double px = mathf::delta_angle(e.x, 0.0f), rz = mathf::delta_angle(e.z, 0.0f);
    if (px > g.slope || px < -g.slope || rz > g.slope || rz < -g.slope) {
      // The slide grows with the tilt and shrinks with g.slide, which must not be 0. It is the one
      // translation here that is scaled by dt. The push on ang takes its sign from the sideways
      // drift and acts on turns in the next physics step.
      const float dz = dt * (static_cast<float>(px) / -g.slide);
      const float dx = dt * (static_cast<float>(rz) / g.slide);
      f(Field::ang) = mathf::lerp(f(Field::ang), dx > 0.0f ? g.ang_push : -g.ang_push, g.ang_rate);
      tr.translate({dx, 0.0f, dz});
    }
  }

  // Declared first because params_ and state_param_ are initialized from it, and members are
  // initialized in declaration order.
  const GroundTable& t_;
  GroundState st_;
  // The snapshot taken at the start of the current step list; it is stale between lists.
  StateNow now_;
  std::vector<engine::AudioClip> clips_;
  bodies_first::BoneBender bones_;
  std::uint64_t bent_bones_ = 0;
  bool bent_last_frame_ = false;
  engine::Ref<engine::Animator> anim_;
  engine::Ref<engine::AudioSource> source_;
  engine::Ref<engine::Rigidbody> rg_;
  bodies_first::StateReader reader_;
  bodies_first::AnimatorParams params_{t_.params};
  // Not owned. Null means no_look supplies the axes.
  LookSource* look_ = nullptr;
  Look look_cfg_;
  float scale_;  // every translation's factor
  std::vector<std::pair<const Cue*, std::uint8_t>> swaps_;  // a cue of the tables and the clip played instead
  std::span<const RowMove> moves_;
  int state_param_ = state_param();
};

}  // namespace

std::unique_ptr<SpeciesBody> make_ground_aligned_body(const GroundTable& table) {
  return std::make_unique<GroundAlignedBody>(table);
}

// Both arguments are kept by reference or view, so neither may be a temporary that ends before the
// steps do.
std::unique_ptr<GroundSteps> make_ground_steps(const GroundTable& table, const Departures& departures) {
  return std::make_unique<GroundAlignedBody>(table, &departures);
}

// Null when the body is of another kind. The class is local to this file, so callers reach its
// state through these functions.
const GroundState* ground_state(const SpeciesBody& body) {
  const auto* b = dynamic_cast<const GroundAlignedBody*>(&body);
  return b ? &b->state() : nullptr;
}

GroundState* ground_state(SpeciesBody& body) {
  auto* b = dynamic_cast<GroundAlignedBody*>(&body);
  return b ? &b->state() : nullptr;
}

const GroundTable* ground_table(const SpeciesBody& body) {
  const auto* b = dynamic_cast<const GroundAlignedBody*>(&body);
  return b ? &b->table() : nullptr;
}

// Does nothing for a body of another kind. The source is borrowed and has to stay alive until it
// is replaced or set to null.
void set_look_source(SpeciesBody& body, LookSource* look) {
  if (auto* b = dynamic_cast<GroundAlignedBody*>(&body)) b->set_look(look);
}

}  // namespace talonfell::bodies_second
