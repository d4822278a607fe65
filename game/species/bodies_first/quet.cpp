// The second flyer's body: one operation, MoveDinosaur, once per frame after
// animation. It writes four animator parameters, switches the gravity of the
// rig's physics body, moves the animal by a direct translation (forward
// scaled by the frame time, the side step per frame), rolls and turns it from
// the touch stick, and plays its half-cycle sounds. No frame counter, no
// physics step, no bends; the same step runs for a computer-controlled Quet,
// whose flags nothing sets.
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/kits/joystick.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/species/bodies_first/bodies.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/bodies_first/quet_body.h"
#include "game/species/shell/species_controller.h"

namespace talonfell {
namespace {

using K = DinoKey;

// Declared in this order; only Smallstep and Ptera_Roar1 are played.
constexpr std::string_view kClipFields[] = {"Smallstep", "Idlecarn", "Ptera_Roar1", "Ptera_Roar2",
                                            "Bite",      "Sniff2",   "Wind",        "Bigstep"};
// Positions in kClipFields: Smallstep is entry 0 and Ptera_Roar1 entry 2. Reordering that list
// without changing these plays the wrong sound.
constexpr std::size_t kSmallstep = 0, kRoar = 2;

// No state name appears in more than one of these three groups, so a frame matches at most one of
// them and half_cycle runs at most once per frame, which its single flag needs. The names are
// repeated in describe and have to be changed there too.
constexpr std::string_view kStepStates[] = {"Quet|Walk", "Quet|Strafe+", "Quet|Strafe-",
                                            "Quet|Walk-", "Quet|Takeoff", "Quet|Run"};
constexpr std::string_view kAttackState = "Quet|FlyAtk";
constexpr std::string_view kGrowlStates[] = {"Quet|StatioGrowl", "Quet|FlightGrowl", "Quet|IdleD",
                                             "Quet|GlideGrowl"};

class QuetBody final : public SpeciesBody {
 public:
  // One slot per name in kClipFields, made at once and never resized, so pointers given out by
  // clip_field stay good for the body's life.
  QuetBody() : clips_(std::size(kClipFields)) {}

  // A missing component is reported but does not stop creation: each later use tests its reference
  // and leaves out only its own part.
  void create(SpeciesController& shell) override {
    engine::GameObject& o = shell.game_object();
    source_ = engine::Ref<engine::AudioSource>(o.get_component<engine::AudioSource>());
    body_ = engine::Ref<engine::Rigidbody>(o.get_component<engine::Rigidbody>());
    anm_ = engine::Ref<engine::Animator>(o.get_component<engine::Animator>());
    if (!source_) warn(shell, "audio source", "no AudioSource on the animal: its sounds are silent");
    if (!body_) warn(shell, "rigid body", "no Rigidbody on the animal: its gravity is never switched");
    if (!anm_) warn(shell, "animator", "no Animator on the animal: it writes no parameters and sees no state");
    // The names must match exactly. Any other scene keeps the member's initial ceiling of 100, the
    // same as the first three.
    const std::string& scene = shell.world().scenes().active_scene().name;
    if (scene == "DesertScene" || scene == "DinoIsland" || scene == "SnowScene") MaxHeight = 100.0f;
    else if (scene == "LargeWorldMain") MaxHeight = 50.0f;
  }

  void after_animation(SpeciesController& shell) override { MoveDinosaur(shell); }

  void describe(const SpeciesController&, BodyContract& c) const override {
    c.needs_animator = true;
    c.needs_audio_source = true;
    c.needs_rigidbody = true;
    // These must agree with kStepStates, kAttackState and kGrowlStates, the names the sounds are
    // matched against.
    c.states = {"Quet|Walk",        "Quet|Strafe+",     "Quet|Strafe-", "Quet|Walk-",      "Quet|Takeoff", "Quet|Run",
                "Quet|FlyAtk",      "Quet|StatioGrowl", "Quet|FlightGrowl", "Quet|IdleD", "Quet|GlideGrowl"};
    // The same six states as kStepStates.
    c.normal_states = {"Quet|Walk", "Quet|Strafe+", "Quet|Strafe-", "Quet|Walk-", "Quet|Takeoff", "Quet|Run"};
    using T = BodyContract::ParameterType;
    c.parameters = {{"Move", T::Int}, {"OnGround", T::Bool}, {"Attack", T::Bool}, {"Idle", T::Int}};
    for (std::string_view f : kClipFields) c.clips.emplace_back(f);
  }

  engine::AudioClip* clip_field(std::size_t index) override { return index < clips_.size() ? &clips_[index] : nullptr; }

  void dump(nlohmann::json& out) const override {
    out["kind"] = "Quet";
    out["soundplayed"] = soundplayed;
    out["MaxHeight"] = MaxHeight;
  }

  // Compared with the local y position each frame. quet_max_height hands out its address, so it
  // can change after creation.
  float MaxHeight = 100.0f;  // scene units; private: chosen by the map at creation
  // One flag for every sounding state, not one per clip; see half_cycle for how it is set and
  // cleared.
  bool soundplayed = false;

 private:
  void warn(SpeciesController& shell, const std::string& what, const std::string& message) {
    bodies_first::warn_once(shell, "Quet", what, message);
  }

  void set_int(const char* name, int v) {
    if (engine::Animator* a = anm_.get()) a->set_integer(name, v);
  }
  void set_bool(const char* name, bool v) {
    if (engine::Animator* a = anm_.get()) a->set_bool(name, v);
  }

  // The order matters: the Die block drops the flags before the keys and Fly are read for
  // movement, the side step must be settled before it is used for the turn, and the sounds come
  // last because they alone need the animator. "Move" may be written several times; the last write
  // stands.
  void MoveDinosaur(SpeciesController& shell) {
    engine::Transform& t = shell.transform();
    set_int("Move", 0);
    // Gravity follows the mode, and is on above the ceiling (the local height).
    if (engine::Rigidbody* b = body_.get()) {
      // Flying turns gravity off, then the height test can turn it on again. With a ceiling of 50,
      // a flying animal at 50 still floats and at 50.1 is pulled down.
      b->use_gravity = !shell.Fly;
      if (t.local_position().y > MaxHeight) b->use_gravity = true;
    }
    const bool space = shell.GetKey(K::Space);
    // The parameter is false only while Space answers and the animal is not dying, so a death with
    // Space held still reports the ground.
    set_bool("OnGround", !(space && !shell.Die));
    if (shell.Die) {
      // Forward is not in either list. Gravity was already set from the old Fly above, so the
      // cleared flag reaches it on the next frame.
      shell.Fly = shell.Backwards = shell.Left = shell.Right = false;
      shell.Growl = shell.Eat = shell.Run = shell.Sleep = shell.Attack = false;
    }

    float forwardSpeed = 0.0f, sideStep = 0.0f;
    // W wins over S, which is then not asked. Forward sends 2 both in the air and on the ground
    // and differs only in speed; backwards is -15 in both.
    if (shell.GetKey(K::W)) {
      if (shell.Fly) {
        forwardSpeed = 50.0f;
      } else {
        engine::log::info("Walk");
        forwardSpeed = 20.0f;
      }
      set_int("Move", 2);
    } else if (shell.GetKey(K::S)) {
      set_int("Move", -1);
      forwardSpeed = -15.0f;
    } else {
      set_int("Move", 0);
    }
    // While flying D steps left and A right; on the ground the reverse.
    if (shell.GetKey(K::D)) {
      if (shell.Fly) {
        sideStep = -0.1f;
      } else {
        // Replaces the value W or S has just set, but leaves the speed alone: W with D on the
        // ground sends -10 while the animal goes forward at 20 and sideways at once. In the air
        // "Move" keeps the W or S value.
        set_int("Move", -10);
        sideStep = 0.1f;
      }
    } else if (shell.GetKey(K::A)) {
      if (shell.Fly) {
        sideStep = 0.1f;
      } else {
        set_int("Move", 10);
        sideStep = -0.1f;
      }
    }
    if (shell.GetKey(K::Mouse0)) {
      engine::log::info("Attack");
      set_bool("Attack", true);
    } else {
      set_bool("Attack", false);
    }
    // The first key that answers decides, in the order F, 5, E, 6; those after it are not asked in
    // this frame.
    int idle = 0;
    if (shell.GetKey(K::F)) idle = 5;
    else if (shell.GetKey(K::Alpha5)) idle = 6;
    else if (shell.GetKey(K::E)) idle = 3;
    else if (shell.GetKey(K::Alpha6)) idle = -1;
    set_int("Idle", idle);

    // Forward is a speed: 20 over a frame of 0.02 s gives 0.4 units. The side step is already a
    // distance, so 0.1 per frame is 6 units a second at 60 frames.
    t.translate({sideStep, 0.0f, forwardSpeed * shell.world().time().delta_time});
    roll_and_turn(shell, sideStep);

    engine::Animator* a = anm_.get();
    // By now the animal has moved and turned; without an animator only the sounds and the growl's
    // end are lost.
    if (!a) return;
    const engine::AnimatorStateInfo state = a->current_state_info(0);
    for (std::string_view s : kStepStates)
      if (state.is_name(s)) {
        half_cycle(state, kSmallstep, 0.1f);
        break;
      }
    engine::log::info("Anim:", state);
    if (state.is_name(kAttackState)) {
      engine::log::info("attack count: ", cycle_fraction(state));
      half_cycle(state, kRoar, 0.75f);
    }
    for (std::string_view s : kGrowlStates)
      if (state.is_name(s)) {
        engine::log::info("Growl attack count: ", cycle_fraction(state));
        // True just on the frame the roar is due, so the Growl request stays up through the first
        // half of the clip and is dropped once.
        if (half_cycle(state, kRoar, 0.75f)) shell.Growl = false;
        break;
      }
  }

  void roll_and_turn(SpeciesController& shell, float sideStep) {
    // Looked up by name when the reference is empty, then kept; if the stick is absent the search
    // repeats each frame, but the keys go on moving the animal.
    engine::Joystick* stick = stick_.get();
    if (!stick) {
      stick = engine::Joystick::find(shell.world(), "Joystick");
      stick_ = engine::Ref<engine::Joystick>(stick);
    }
    if (!stick) {
      warn(shell, "joystick", "no joystick named \"Joystick\": the animal neither rolls nor turns by the stick");
      return;
    }
    engine::Transform& t = shell.transform();
    float rollAngle = std::fmod(t.local_euler_angles().z, 360.0f);
    // Brings the angle to a signed one so it can be compared with the limits: 350 becomes -10,
    // while 180 stays 180.
    if (rollAngle > 180.0f) rollAngle -= 360.0f;
    const bodies_first::QuetTurn turn = bodies_first::quet_roll_and_turn(stick->horizontal(), rollAngle, shell.Fly, sideStep);
    if (turn.log) engine::log::info(turn.log);
    // Leaves the rotation untouched when there is nothing to add.
    if (turn.yaw == 0.0f && turn.roll == 0.0f) return;
    engine::Vector3 e = t.euler_angles();
    e.y += turn.yaw;
    e.z += turn.roll;
    t.set_euler_angles(e);
  }

  // The whole part of the normalized time counts finished loops, so 3.7 gives 0.7.
  static float cycle_fraction(const engine::AnimatorStateInfo& s) { return std::fmod(s.normalized_time(), 1.0f); }

  /// Once per looped cycle, on the first frame past its middle; whether it played.
  bool half_cycle(const engine::AnimatorStateInfo& state, std::size_t clip, float volume) {
    // With fractions 0.48, 0.52 and 0.6 on successive frames, the first re-arms the flag, the
    // second plays and the third is silent. The flag outlives a change of state: a clip entered
    // past its middle after another has sounded stays silent until its fraction is seen at 0.5 or
    // below.
    const float fraction = cycle_fraction(state);
    if (fraction <= 0.5f) {
      soundplayed = false;
      return false;
    }
    if (soundplayed) return false;
    if (engine::AudioSource* s = source_.get()) s->play_one_shot(clips_[clip], volume);
    // Set and reported even without an audio source, so a silent animal still ends its growl.
    soundplayed = true;
    return true;
  }

  std::vector<engine::AudioClip> clips_;
  engine::Ref<engine::AudioSource> source_;
  engine::Ref<engine::Rigidbody> body_;
  engine::Ref<engine::Animator> anm_;
  engine::Ref<engine::Joystick> stick_;
};

}  // namespace

namespace bodies_first {

// With a side step of 0.1 spinSign is about -1, and with none it is 0, so the stick alone gives no
// yaw. In the dead band a roll below -1 rises by a degree a frame and one above 0 falls by a
// degree; between them nothing is added, and that gap lets the animal come to rest: from 0.5 it
// goes to -0.5 and stays.
QuetTurn quet_roll_and_turn(float stick_x, float roll_angle, bool fly, float side_step) {
  const float spinSign = -10.0f * side_step;
  // It matters at the edge: the float nearest 0.4 is slightly larger than the double 0.4, so a
  // stick at 0.4f counts as pushed.
  const double x = stick_x;  // the bounds are compared in double precision
  if (x >= -0.4 && x <= 0.4) {
    if (roll_angle < -1.0f) return {2.0f * spinSign, 1.0f};
    if (roll_angle > 0.0f) return {2.0f * spinSign, -1.0f};
    return {};
  }
  if (x > 0.4) {
    if (!fly) return {-spinSign, 0.0f, "Less then 0"};
    // Flying, each frame adds half a degree of bank while the roll is above -20. From -19.8 it
    // reaches -20.3 and stops there, so the limit may be passed by less than one step. The last
    // branch mirrors this toward 20.
    return {spinSign, roll_angle > -20.0f ? -0.5f : 0.0f, "Less then 0"};
  }
  if (!fly) return {-spinSign, 0.0f, "More then 0"};
  return {spinSign, roll_angle < 20.0f ? 0.5f : 0.0f, "More then 0"};
}

}  // namespace bodies_first

const BodyKind kQuetBody{"Quet", [](const SpeciesTraits&) -> std::unique_ptr<SpeciesBody> {
                           return std::make_unique<QuetBody>();
                         },
                         kClipFields};

// Points at the live member, so a write changes the ceiling from the next frame on. Null for a
// body that is not Quet's.
float* quet_max_height(SpeciesBody& body) {
  auto* b = dynamic_cast<QuetBody*>(&body);
  return b ? &b->MaxHeight : nullptr;
}

}  // namespace talonfell
