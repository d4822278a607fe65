// The Bary rig on the creature core (bary_rig.h): rows, cues and the late step.
#include "game/species/creature_core/bary_rig.h"

#include <initializer_list>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/species/creature_core/shared.h"
#include "game/species/shell/body_warnings.h"

namespace talonfell::creature_core {

using engine::Quaternion;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {

// Classifies the playing clip into a numbered motion row, and lets that row decide flags, movement
// and sound. Clips are handled as indices into kBaryClipNames, found from a state's hash at run
// time and from its name while compiling. At each physics step begin_physics picks the row and
// sets the core's flags, and cues later plays the sounds of that same row. The reset flag it
// leaves behind tells late_step whether to relax the spine or follow a look target. Bones, sources
// and the core are held as references that may be empty, so each use checks them first.
bool any_of(int c, std::initializer_list<int> clips) {
  for (int x : clips)
    if (c == x) return true;
  return false;
}

// Clips by name, resolved while compiling.
constexpr int Idle1A = clip("Idle1A"), Idle2A = clip("Idle2A"), Die1 = clip("Die1"), Die2 = clip("Die2"),
              Step1p = clip("Step1+"), Step2p = clip("Step2+"), ToIdle1C = clip("ToIdle1C"),
              ToIdle2B = clip("ToIdle2B"), ToIdle2D = clip("ToIdle2D"), ToEatA = clip("ToEatA"),
              ToEatC = clip("ToEatC"), StepAtk1 = clip("StepAtk1"), StepAtk2 = clip("StepAtk2"), Walk = clip("Walk"),
              WalkGrowl = clip("WalkGrowl"), Run = clip("Run"), RunGrowl = clip("RunGrowl"),
              WalkAtk1 = clip("WalkAtk1"), WalkAtk2 = clip("WalkAtk2"), Step1m = clip("Step1-"),
              Step2m = clip("Step2-"), ToSleep2 = clip("ToSleep2"), Strafe1m = clip("Strafe1-"),
              Strafe2p = clip("Strafe2+"), Strafe1p = clip("Strafe1+"), Strafe2m = clip("Strafe2-"),
              EatA = clip("EatA"), EatB = clip("EatB"), EatC = clip("EatC"), Sleep = clip("Sleep"),
              ToSleep1 = clip("ToSleep1"), ToIdle2A = clip("ToIdle2A"), Idle1B = clip("Idle1B"),
              Idle1C = clip("Idle1C"), Idle2B = clip("Idle2B"), Idle2C = clip("Idle2C"), Idle2D = clip("Idle2D"),
              IdleAtk1 = clip("IdleAtk1"), IdleAtk2 = clip("IdleAtk2"), Die1m = clip("Die1-"),
              Die2m = clip("Die2-");

// A cue name and the value of the core's currframe at which it is due.
struct CueAt {
  std::string_view cue;
  int frame;
};

}  // namespace

// The order of the tests is part of the table, as several clips appear in more than one row.
// ToSleep2 at t 0.5 gives row 5, but at 0.9 it fails the 0.8 limit and falls through to row 11. A
// next clip of Idle1A or Idle2A gives row 1 whatever is playing, so blending to idle ends movement
// and attack at once.
int motion_row(int cur, int next, float t) {
  const double d = t;
  if (any_of(next, {Idle1A, Idle2A}) || any_of(cur, {Idle1A, Idle2A, Die1, Die2})) return 1;
  // The second half of a step or transition clip, which row_motion keeps in place. StepAtk1 at
  // 0.55 stops here, although the row 4 test below would accept it too.
  if (any_of(cur, {Step1p, Step2p, ToIdle1C, ToIdle2B, ToIdle2D, ToEatA, ToEatC, StepAtk1, StepAtk2}) && d > 0.5)
    return 2;
  // The first half of the same step clips travels like a walk. At exactly 0.5 neither half
  // matches, and a clip such as Step1+ ends in row 20.
  if (any_of(cur, {Walk, WalkGrowl}) ||
      (any_of(cur, {Step1p, Step2p, ToIdle2B, ToIdle1C, ToIdle2D, ToEatA, ToEatC}) && d < 0.5))
    return 3;
  if (any_of(cur, {Run, RunGrowl, WalkAtk1, WalkAtk2}) || (any_of(cur, {StepAtk1, StepAtk2}) && d < 0.6)) return 4;
  if (any_of(cur, {Step1m, Step2m, ToSleep2}) && d < 0.8) return 5;
  if (any_of(cur, {Strafe1m, Strafe2p})) return 6;
  if (any_of(cur, {Strafe1p, Strafe2m})) return 7;
  if (cur == EatA) return 8;
  if (any_of(cur, {EatB, EatC})) return 9;
  if (cur == Sleep) return 10;
  if (any_of(cur, {ToSleep1, ToSleep2})) return 11;
  if (cur == ToIdle2A) return 12;
  if (cur == Idle1B) return 13;
  if (cur == Idle1C) return 14;
  if (cur == Idle2B) return 15;
  if (cur == Idle2C) return 16;
  if (cur == Idle2D) return 17;
  if (any_of(cur, {IdleAtk1, IdleAtk2})) return 18;
  if (any_of(cur, {Die1m, Die2m})) return 19;
  return 20;
}

// Rows not listed fall to the default and neither turn nor move the animal. Rows 6 and 7 are the
// ones that set the strafe flag, which makes the body replace its speed before it translates.
RowMotion row_motion(int row) {
  switch (row) {
    case 3: return {TurnRule::on_flags, Translation::forward};
    case 4:
    case 5: return {TurnRule::always, Translation::forward};
    case 6: return {TurnRule::none, Translation::right, true};
    case 7: return {TurnRule::none, Translation::left, true};
    case 18: return {TurnRule::always, Translation::none};
    default: return {};
  }
}

// Gives the same index that clip() gives for the name, because the hashes are built from the same
// list. That is what allows the result to be compared with constants such as Walk.
int BaryRig::clip_of(const engine::AnimatorStateInfo& s) {
  if (s.empty()) return -1;
  const std::uint64_t h = s.full_path_hash();
  for (std::size_t i = 0; i < kBaryStateHashes.size(); ++i)
    if (kBaryStateHashes[i] == h) return static_cast<int>(i);
  return -1;
}

void BaryRig::warn(engine::Component& owner, const std::string& what, const std::string& message) {
  // The key holds the fault and not the animal, so a second animal with the same fault in the same
  // world logs nothing. The path in the message belongs to the first one.
  if (owner.world().service<BodyWarnings>().first_time("Bary core body:" + what))
    engine::log::warning("Bary body on \"", owner.game_object().transform().path(), "\": ", message);
}

// --- creation and contact --------------------------------------------------------------------

void BaryRig::create(engine::Component& owner) {
  engine::GameObject& o = owner.game_object();
  std::string missing;
  // A bone that is not found leaves an empty reference at its index, so the later bones still line
  // up with the Bone enum. All missing paths are gathered into one warning.
  for (std::size_t i = 0; i < kBoneCount; ++i) {
    engine::Transform* b = o.transform().find(kBaryBones[i].path);
    bones[i] = engine::Ref<engine::Transform>(b);
    if (!b) missing += (missing.empty() ? "" : ", ") + std::string(kBaryBones[i].path);
  }
  if (!missing.empty()) warn(owner, "bones:" + missing, "no bone at " + missing + "; the body leaves it alone");
  // Emptied first so that a second creation does not append the same sources again and shift their
  // meaning: the cues address them by position, 0 and 1.
  source.clear();
  for (engine::AudioSource* s : o.get_components<engine::AudioSource>()) source.emplace_back(s);
  core = engine::Ref<talonfell::shared>(o.get_component<talonfell::shared>());
  if (!core) warn(owner, "core", "no creature core (shared) on the animal: it neither moves nor sounds nor looks about");
  // An absent rigid body is stored as an empty reference without a warning.
  body = engine::Ref<engine::Rigidbody>(o.get_component<engine::Rigidbody>());
  anm = engine::Ref<engine::Animator>(o.get_component<engine::Animator>());
  if (!anm) warn(owner, "animator", "no Animator on the animal: it writes no parameters and sees no state");
}

void BaryRig::contact(engine::Component& owner, const engine::Collision& c) {
  // The upper bound is exclusive, so pick is 0 to 3. Added to Bary1 at index 11 it reaches Bary4
  // at 14, which holds only while the four stay next to each other in the Clip enum. The number is
  // drawn even when there is no core.
  const int pick = owner.world().random().range(0, 4);
  const engine::AudioClip& growl = clips[static_cast<std::size_t>(Clip::Bary1) + static_cast<std::size_t>(pick)];
  if (talonfell::shared* s = core.get())
    s->ManageCollision(c, 12.0f, 5.0f, source, growl, clips[static_cast<std::size_t>(Clip::Hit_jaw)],
                       clips[static_cast<std::size_t>(Clip::Hit_head)], clips[static_cast<std::size_t>(Clip::Hit_tail)]);
}

// --- the physics step ------------------------------------------------------------------------

BaryRig::Step BaryRig::begin_physics(engine::Component&) {
  // Cleared before the guard, so the late step does not go on relaxing from an old row when no row
  // can be found.
  reset = false;
  talonfell::shared* s = core.get();
  engine::Animator* a = anm.get();
  if (!s || !a) return {};
  // Both flags start false at each step and are raised again only by the row that holds now. An
  // attack that blends into Idle1A therefore stops counting as one with the first step that sees
  // that next clip.
  s->IsAttacking = false;
  s->IsConstrained = false;
  const engine::AnimatorStateInfo now = a->current_state_info(0);
  // Braced initialisation fills the fields in declared order, with row 0 as a placeholder until
  // motion_row has the other three values.
  Step step{0, clip_of(now), clip_of(a->next_state_info(0)), now.normalized_time()};
  step.row = motion_row(step.cur, step.next, step.t);
  const int c = step.cur;
  switch (step.row) {
    case 1:
      // Row 1 also covers plain idling, so the clip is checked again: only the two death clips
      // relax the spine and constrain the animal.
      if (any_of(c, {Die1, Die2})) reset = s->IsConstrained = true;
      break;
    case 4:
      // Run and RunGrowl share this row without attacking. StepAtk1 past 0.5 is in row 2, so its
      // attack flag is already down again.
      if (any_of(c, {WalkAtk1, WalkAtk2, StepAtk1, StepAtk2})) s->IsAttacking = true;
      break;
    case 8:
    case 9:
    case 15:
    case 17: reset = true; break;
    case 10:
    // Sleeping and the way into it relax the body and constrain it. Eating, Idle2B and Idle2D
    // above only relax it.
    case 11: reset = s->IsConstrained = true; break;
    case 18: s->IsAttacking = true; break;
    // The Die1- and Die2- clips constrain the animal but leave reset false, so the late step goes
    // on following the look target.
    case 19: s->IsConstrained = true; break;
    default: break;
  }
  return step;
}

void BaryRig::cues(engine::Component& owner, const Step& step) {
  talonfell::shared* s = core.get();
  if (!s || step.row == 0) return;
  // The row is kept from the start of the step while the clip is read again for rows 3 and 4. If
  // the state has changed in between, the sounds follow the new clip within the old row: row 3
  // then takes its last branch for anything but Walk and WalkGrowl, and row 4 may stay silent.
  int c = step.cur;
  if (step.row == 3 || step.row == 4)
    if (engine::Animator* a = anm.get()) c = clip_of(a->current_state_info(0));
  auto play = [&](std::initializer_list<CueAt> list) {
    for (const CueAt& q : list) PlaySound(owner, q.cue, q.frame);
  };
  switch (step.row) {
    case 1:
      // The "Die" cue sets IsDead, so the death sounds are not repeated while the animal stays in
      // its death clip.
      if (s->IsDead) break;
      if (c == Die1) play({{"Atk", 2}, {"Die", 12}});
      else if (c == Die2) play({{"Atk", 2}, {"Die", 10}});
      break;
    // Each list is offered in full at every step, and PlaySound drops the entries whose frame is
    // not the current one.
    case 2: play({{"Step", 9}}); break;
    case 3:
      if (c == WalkGrowl) play({{"Growl", 1}, {"Step", 6}, {"Step", 13}});
      else if (c == Walk) play({{"Step", 6}, {"Step", 13}});
      else play({{"Step", 8}, {"Step", 12}});
      break;
    case 4:
      if (c == RunGrowl) play({{"Growl", 1}, {"Step", 6}, {"Step", 13}});
      else if (c == Run) play({{"Step", 6}, {"Step", 13}});
      else if (any_of(c, {StepAtk1, StepAtk2})) play({{"Atk", 2}, {"Bite", 5}});
      else if (any_of(c, {WalkAtk1, WalkAtk2})) play({{"Atk", 2}, {"Step", 6}, {"Bite", 10}, {"Step", 13}});
      break;
    case 5: play({{"Step", 12}}); break;
    case 6:
    case 7: play({{"Step", 6}, {"Step", 13}}); break;
    case 8: play({{"Eat", 4}, {"Bite", 5}}); break;
    case 10: play({{"Sleep", 2}}); break;
    case 12: play({{"Sniff", 1}}); break;
    case 13: play({{"Growl", 2}}); break;
    case 14: play({{"Sniff", 4}, {"Sniff", 7}, {"Sniff", 10}}); break;
    case 15: play({{"Bite", 4}, {"Bite", 6}, {"Bite", 8}}); break;
    case 16: play({{"Growl", 2}}); break;
    case 17: play({{"Atk", 2}}); break;
    case 18: play({{"Atk", 1}, {"Step", 3}, {"Bite", 6}}); break;
    case 19:
      play({{"Growl", 3}});
      // Cleared at each step of this row, whether or not the growl played, so that a later death
      // can sound again.
      s->IsDead = false;
      break;
    // Rows 9, 11 and 20 have no sounds.
    default: break;
  }
}

engine::AudioSource* BaryRig::source_at(engine::Component& owner, std::size_t i) {
  // An index past the end and a reference that has gone empty are treated alike. The index is part
  // of the warning's key, so sources 0 and 1 are reported separately.
  engine::AudioSource* src = i < source.size() ? source[i].get() : nullptr;
  if (!src) warn(owner, "audio source " + std::to_string(i), "no audio source " + std::to_string(i) +
                                                                 " on the animal: the cues it plays are silent");
  return src;
}

void BaryRig::PlaySound(engine::Component& owner, std::string_view cue, int frame) {
  talonfell::shared* s = core.get();
  // currframe can hold one value over several physics steps, and lastframe makes the cue play on
  // the first of them only. With currframe 6 and lastframe 5 a cue at 6 plays and sets lastframe
  // to 6, and the next step at 6 is silent. Because lastframe is shared, two cues listed for the
  // same frame would give only the first.
  if (!s || s->currframe != static_cast<float>(frame) || cue.empty() || s->lastframe == s->currframe) return;
  engine::RandomSource& rnd = owner.world().random();
  auto clip_of_field = [&](Clip c) -> const engine::AudioClip& { return clips[static_cast<std::size_t>(c)]; };
  // The pitch is drawn and set before the clip plays, and stays set; the
  // draws happen whether or not the source exists.
  auto play = [&](std::size_t entry, float pitch_lo, float pitch_hi, const engine::AudioClip* c, float volume) {
    const float pitch = rnd.range(pitch_lo, pitch_hi);
    if (engine::AudioSource* src = source_at(owner, entry)) {
      src->pitch = pitch;
      if (c) src->play_one_shot(*c, volume);
    }
  };
  if (cue == "Step") {
    // Being in water is tested before being on it, and ground comes last. With none of the three
    // set there is no clip, yet the pitch is still set and the frame still counts as used.
    const engine::AudioClip* c = s->IsInWater    ? &clip_of_field(Clip::Waterflush)
                                 : s->IsOnWater  ? &clip_of_field(Clip::Largesplash)
                                 : s->IsOnGround ? &clip_of_field(Clip::Bigstep)
                                                 : nullptr;
    // Not done through play, because a random volume passed as an argument would be drawn before
    // the pitch and change the order of the random sequence.
    const float pitch = rnd.range(0.75f, 1.25f);
    const float volume = rnd.range(0.25f, 0.5f);
    if (engine::AudioSource* src = source_at(owner, 1)) {
      src->pitch = pitch;
      if (c) src->play_one_shot(*c, volume);
    }
  } else if (cue == "Bite") {
    play(1, 0.5f, 0.75f, &clip_of_field(Clip::Bite), 2.0f);
  } else if (cue == "Die") {
    play(1, 1.0f, 1.25f, &clip_of_field(s->IsOnWater ? Clip::Largesplash : Clip::Largestep), 1.0f);
    // Set even when source 1 is missing, so death does not depend on having sound.
    s->IsDead = true;
  } else if (cue == "Eat") {
    play(0, 1.0f, 1.25f, &clip_of_field(Clip::Swallow), 0.5f);
  } else if (cue == "Sniff") {
    play(0, 1.0f, 1.25f, &clip_of_field(Clip::Sniff1), 0.5f);
  } else if (cue == "Sleep") {
    play(0, 0.75f, 1.25f, &clip_of_field(Clip::Idlecarn), 0.25f);
  } else if (cue == "Atk") {
    // The integer draw gives 0 or 1, so each clip has an even chance. It is taken before the pitch
    // draw inside play, and the volume follows the choice.
    const bool four = rnd.range(0, 2) == 0;
    play(0, 0.75f, 1.75f, &clip_of_field(four ? Clip::Bary4 : Clip::Bary3), four ? 0.6f : 0.5f);
  } else if (cue == "Growl") {
    const bool two = rnd.range(0, 2) == 0;
    play(0, 1.0f, 1.25f, &clip_of_field(two ? Clip::Bary2 : Clip::Bary1), 1.0f);
  } else {
    return;  // an unknown cue: nothing, and lastframe stays
  }
  // Reached for every known cue, including one whose source was missing, so a cue is not tried
  // again on the next step at the same frame.
  s->lastframe = s->currframe;
}

// --- after animation ---------------------------------------------------------------------------

void BaryRig::late_step(engine::Component& owner) {
  talonfell::shared* s = core.get();
  // An inactive animal skips everything below, including the AI and input calls at the end.
  if (!s || !s->IsActive) return;
  engine::Animator* a = anm.get();
  engine::Transform& self = owner.transform();
  const float scale = self.local_scale().x;
  // 1. The core's limits.
  s->crouch_max = MAXCROUCH;
  // Written again each frame, so the rig's constants replace any other value the core's limits
  // held.
  s->ang_t = ANGT;
  s->yaw_max = MAXYAW;
  s->pitch_max = MAXPITCH;
  // 2. Look and crouch.
  if (s->lastHit != 0.0f) {
    // lastHit is both the countdown and the angle in degrees: from 10 the head's child is turned
    // by 9, then 8, down to 0. The spine angles hold their values meanwhile, since neither of the
    // other branches runs.
    s->lastHit -= 1.0f;
    engine::Transform* head = bone(Bone::Head);
    engine::Transform* under = head ? head->child(0) : nullptr;
    if (under) under->set_rotation(under->rotation() * Quaternion::euler(s->lastHit, 0.0f, 0.0f));
    else warn(owner, "head child", "no child under the head: the hit reaction does not nod it");
    // With a weight of 1 the lerp lands on its target at once, so a hit drops the body straight to
    // 2.5 times its scale. The branches below ease it back afterwards.
    crouch = mathf::lerp(crouch, scale * 5.0f * 0.5f, 1.0f);
  } else if (reset) {
    // Takes 2.5% off what remains per frame, so a spineX of 20 goes to 19.5 and then to about
    // 19.01.
    if (a) a->set_float("Turn", mathf::lerp(a->get_float("Turn"), 0.0f, 0.025f));
    spineX = mathf::lerp(spineX, 0.0f, 0.025f);
    spineY = mathf::lerp(spineY, 0.0f, 0.025f);
    crouch = mathf::lerp(crouch, 0.0f, 0.025f);
  } else {
    s->TargetLooking(spineX, spineY, crouch);
    // The _T targets are read after TargetLooking has run. The spine closes 2.5% of the gap per
    // frame and the crouch 7.5%.
    spineX = mathf::lerp(spineX, s->spineX_T, 0.025f);
    spineY = mathf::lerp(spineY, s->spineY_T, 0.025f);
    crouch = mathf::lerp(crouch, s->crouch_T, 0.075f);
  }
  // 3. The head's position for the core.
  if (engine::Transform* head = bone(Bone::Head)) s->fixedHeadPos = head->position();
  // 4., 5. Bends, on the pose this frame's animation gave (without an
  // animator nothing re-poses the bones, so they are left alone).
  if (a) {
    // With spineX 10 and spineY 5 this is a rotation of -5, 2 and -10 degrees. The middle term
    // vanishes when either angle is 0. The head position stored above does not include this
    // frame's bend.
    const Quaternion look = Quaternion::euler(-spineY, spineY * spineX / 25.0f, -spineX);
    // Listed from parent to child, and each bone inherits the turn of those before it, so the look
    // adds up along the chain and the head carries seven shares. This is why the angle per bone
    // can stay small.
    for (Bone b : {Bone::Spine0, Bone::Spine1, Bone::Spine2, Bone::Neck0, Bone::Neck1, Bone::Neck2, Bone::Head})
      if (engine::Transform* t = bone(b)) t->set_rotation(t->rotation() * look);
    // The goal is 25 degrees at full "Turn", approached by 2.5% per frame: from 0 the first step
    // gives 0.625. It runs after all three branches above, so the tail also straightens while
    // reset eases "Turn" to 0.
    tailX = mathf::lerp(tailX, a->get_float("Turn") * 25.0f, 0.025f);
    const Quaternion curl = Quaternion::euler(0.0f, 0.0f, tailX);
    for (Bone b : {Bone::Tail2, Bone::Tail3, Bone::Tail4, Bone::Tail5, Bone::Tail6})
      if (engine::Transform* t = bone(b)) t->set_rotation(t->rotation() * curl);
  }
  // 6., 7. The slots.
  s->LargeBipedIK(bone(Bone::Right_Hips), bone(Bone::Right_Leg), bone(Bone::Right_Foot0), bone(Bone::Right_Foot1),
                  bone(Bone::Left_Hips), bone(Bone::Left_Leg), bone(Bone::Left_Foot0), bone(Bone::Left_Foot1));
  // Uses the crouch eased earlier in this same step, so it has to stay after the look and crouch
  // branches.
  s->GetGroundAlt(false, crouch);
  // 8. Autonomy, death or input.
  if (s->AI && s->Health != 0.0f) {
    s->AICore(1, 2, 3, 4, 5, 6, 7);
  } else if (s->Health == 0.0f) {
    // Reached by AI and player animals alike, as the AI branch asks for non-zero health. Neither
    // AICore nor GetUserInputs runs here, so the late step leaves these parameters as written. The
    // -1 is the value the controller's body also writes for Alpha8.
    if (a) {
      a->set_bool("Attack", false);
      a->set_integer("Move", 0);
      a->set_integer("Idle", -1);
    }
  } else {
    s->GetUserInputs(1, 2, 3, 4, 5, 6, 7, 0);
  }
}

// --- content -----------------------------------------------------------------------------------

void BaryRig::describe(BodyContract& out) {
  out.needs_animator = true;
  out.needs_audio_source = true;
  // The prefix makes "Walk" into "Bary|Walk". The lists are appended to whatever the contract
  // already holds, while the parameters below replace its contents.
  for (std::string_view c : kBaryClipNames) out.states.push_back("Bary|" + std::string(c));
  for (std::string_view c : kBaryNormalClips) out.normal_states.push_back("Bary|" + std::string(c));
  using P = BodyContract::ParameterType;
  // Parameter 0 is "Attack" and 1 and 2 are neither "Pitch" nor "OnGround":
  // the core gives the rig its attack and no flight, swimming or jump.
  out.parameters = {{"Attack", P::Bool}, {"Move", P::Int}, {"Idle", P::Int}, {"Turn", P::Float}, {"State", P::Int}};
  for (const BoneField& b : kBaryBones) out.bones.emplace_back(b.path);
  for (std::string_view c : kBaryClipFields) out.clips.emplace_back(c);
}

void BaryRig::dump(nlohmann::json& out) const {
  // The controller's body adds "ang" and "velZ" to the same object, so names used here must differ
  // from those.
  out["crouch"] = crouch;
  out["spineX"] = spineX;
  out["spineY"] = spineY;
  out["tailX"] = tailX;
  out["reset"] = reset;
}

}  // namespace talonfell::creature_core
