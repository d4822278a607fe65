// The creature core (shared.h): creation, the per-frame step (clip counter,
// upkeep, death countdown), the keyboard and mouse for the selected creature,
// the look targets and the slots.
#include "game/species/creature_core/shared.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/camera.h"
#include "game/species/creature_core/manager.h"
#include "game/species/shell/body_warnings.h"

namespace talonfell {

using engine::Key;
using engine::Vector3;
namespace mathf = engine::mathf;

namespace {
constexpr float kRadToDeg = 57.29578f;
// The exact zero vector means "no target" in vectorTGT, so the comparison has no tolerance: a
// point very near the origin still counts as a target.
bool is_zero(Vector3 v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

void shared::reflect(engine::TypeBuilder<shared>& t) {
  t.field("manager", &shared::manager);
  t.field("blood", &shared::blood);
  t.field("BodySkin", &shared::BodySkin,
          {{"SkinA", skinselect::SkinA}, {"SkinB", skinselect::SkinB}, {"SkinC", skinselect::SkinC}});
  static constexpr std::array<std::string_view, 16> kEyes = {
      "Type0", "Type1", "Type2",  "Type3",  "Type4",  "Type5",  "Type6",  "Type7",
      "Type8", "Type9", "Type10", "Type11", "Type12", "Type13", "Type14", "Type15"};
  t.field("EyesSkin", &shared::EyesSkin, kEyes);
  t.field("AnimSpeed", &shared::AnimSpeed);
  t.field("Health", &shared::Health);
  t.field("Water", &shared::Water);
  t.field("Food", &shared::Food);
  t.field("Fatigue", &shared::Fatigue);
  t.field("DamageMultiplier", &shared::DamageMultiplier);
  t.field("ArmorMultiplier", &shared::ArmorMultiplier);
  t.field("AI", &shared::AI);
  t.field("nextPath", &shared::nextPath);
  t.field("IsActive", &shared::IsActive);
  t.field("IsVisible", &shared::IsVisible);
  t.field("IsDead", &shared::IsDead);
  t.field("IsOnGround", &shared::IsOnGround);
  t.field("IsOnWater", &shared::IsOnWater);
  t.field("IsInWater", &shared::IsInWater);
  t.field("IsConstrained", &shared::IsConstrained);
  t.field("OnLevitation", &shared::OnLevitation);
  t.field("CanAttack", &shared::CanAttack);
  t.field("CanFly", &shared::CanFly);
  t.field("CanSwim", &shared::CanSwim);
  t.field("CanJump", &shared::CanJump);
  t.field("IsCrouching", &shared::IsCrouching);
  t.field("IsJumping", &shared::IsJumping);
  t.field("IsAttacking", &shared::IsAttacking);
  t.field("HasSideAttack", &shared::HasSideAttack);
  t.field("currframe", &shared::currframe);
  t.field("lastframe", &shared::lastframe);
  t.field("lastHit", &shared::lastHit);
  t.field("delta", &shared::delta);
  t.field("spineX_T", &shared::spineX_T);
  t.field("spineY_T", &shared::spineY_T);
  t.field("crouch_T", &shared::crouch_T);
  t.field("crouch_max", &shared::crouch_max);
  t.field("yaw_max", &shared::yaw_max);
  t.field("pitch_max", &shared::pitch_max);
  t.field("ang_t", &shared::ang_t);
  t.field("waterY", &shared::waterY);
  t.field("behaviorCount", &shared::behaviorCount);
  t.field("withersSize", &shared::withersSize);
  t.field("rndIdle", &shared::rndIdle);
  t.field("loop", &shared::loop);
  t.field("behavior", &shared::behavior);
  t.field("regime", &shared::regime);
  t.field("specie", &shared::specie);
  t.field("objectTGT", &shared::objectTGT);
  t.field("lookTGT", &shared::lookTGT);
  t.field("vectorTGT", &shared::vectorTGT);
  t.field("fixedHeadPos", &shared::fixedHeadPos);
  t.field("scale", &shared::scale);
  t.method("SetScale", &shared::SetScale);
  t.method("SetAI", &shared::SetAI);
}

// The key holds the kind of fault but not the creature, so creatures with the same fault share one
// key and the message names the one that reported it.
void shared::warn(const std::string& what, const std::string& message) {
  if (world().service<BodyWarnings>().first_time("creature core:" + what))
    engine::log::warning("creature core on \"", game_object().transform().path(), "\": ", message);
}

// The result can still be null after the warning, so callers must test it.
talonfell::manager* shared::manager_or_warn() {
  talonfell::manager* m = manager.get();
  if (!m) warn("manager", "no manager on the main camera: the creature takes no input and leaves no list");
  return m;
}

// --- creation ------------------------------------------------------------------------------

void shared::start() {
  // 1. The manager on the main camera.
  if (engine::Camera* cam = engine::Camera::main(world()))
    manager = engine::Ref<talonfell::manager>(cam->game_object().get_component<talonfell::manager>());
  if (!manager) warn("manager", "no manager on the main camera: the creature takes no input and leaves no list");
  // 2. The rig root: the object's first child.
  if (engine::Transform* first = transform().child(0)) {
    // The tag and the name of the rig root are kept as words. The name is also the prefix of the
    // sleep state.
    regime = first->game_object().tag();
    specie = first->game_object().name();
  } else {
    warn("rig root", "the object has no child: no rig root, no species word");
  }
  // Hashed once here, so that GetUserInputs can compare the current state by number on each call.
  // It must follow the reading of specie, or the hash would belong to another name.
  sleep_hash_ = engine::animator_hash(specie + "|Sleep");
  // 3. The parts on the same object.
  anm = engine::Ref<engine::Animator>(game_object().get_component<engine::Animator>());
  body = engine::Ref<engine::Rigidbody>(game_object().get_component<engine::Rigidbody>());
  // The list has to be complete before SetScale runs, because SetScale measures the rig of its
  // first animator.
  rend.clear();
  for (engine::Animator* a : game_object().get_components_in_children<engine::Animator>(true))
    rend.emplace_back(a);
  // 4.-6.
  SetScale(transform().local_scale().x);
  SetMaterials(static_cast<int>(BodySkin), static_cast<int>(EyesSkin));
  // A random start between upkeep rounds keeps creatures created together from all doing their
  // upkeep in the same frame.
  loop = world().random().range(0, 100);
  // 7. Capabilities from the names of parameters 0, 1 and 2.
  engine::Animator* a = anm.get();
  if (!a) {
    warn("animator", "no Animator on the creature: it has no capabilities and writes no parameters");
    return;
  }
  if (a->parameter_count() < 3)
    warn("parameters", "its animator has fewer than three parameters: the missing ones name no capability");
  // The capability flags are only switched on here, so one already set by the scene stays set.
  if (a->parameter_name(0) == "Attack") CanAttack = true;
  // At most one of flying, swimming and jumping is granted by this chain. "Pitch" as parameter 1
  // means flight and is tested first; as parameter 2 it means swimming.
  if (a->parameter_name(1) == "Pitch") CanFly = true;
  else if (a->parameter_name(2) == "Pitch") CanSwim = true;
  else if (a->parameter_name(1) == "OnGround") CanJump = true;
}

// The scale is applied before anything is measured, so withersSize and the bounds are world sizes
// of the resized creature. One number goes to all three axes, which makes a non-uniform scale
// uniform at start.
void shared::SetScale(float resize) {
  transform().set_local_scale({resize, resize, resize});
  engine::Transform* root = transform().child(0);
  engine::Transform* bone = root ? root->child(0) : nullptr;
  // The distance from the object's origin to the first bone under the rig root; 0 when there is no
  // such bone.
  withersSize = bone ? (bone->position() - transform().position()).magnitude() : 0.0f;
  // The first skinned body's bounds: the box around its rig's bones as posed.
  engine::Animator* first = rend.empty() ? nullptr : rend.front().get();
  const engine::Rig* rig = first ? first->runtime_rig() : nullptr;
  if (!rig) {
    warn("skinned body", "no animator with a rig on the creature: its scale (bounds) is zero");
    scale = Vector3{};
    return;
  }
  // The first bone found seeds both corners. Starting from zero vectors instead would pull the
  // world origin into the box.
  bool any = false;
  Vector3 lo, hi;
  engine::Transform& top = first->transform();
  for (const engine::RigBone& b : rig->bones()) {
    const engine::Transform* t = top.find(b.path);
    // A rig bone without a matching transform in the scene is left out of the box.
    if (!t) continue;
    const Vector3 p = t->position();
    lo = any ? Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
    hi = any ? Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
    any = true;
  }
  // Half the box's size, not its full size: bones reaching from x = -1 to x = 3 give 2. If no bone
  // was found the result is zero.
  scale = any ? (hi - lo) * 0.5f : Vector3{};
}

void shared::SetMaterials(int, int) {}

// Switching off also clears what the behaviour was after. With behaviorCount at 0 the next
// GetUserInputs names the behaviour "Player" again.
void shared::SetAI(bool UseAI) {
  AI = UseAI;
  if (!UseAI) {
    vectorTGT = Vector3{};
    objectTGT = {};
    objectCOL = {};
    behaviorCount = 0.0f;
  }
}

// --- each frame ------------------------------------------------------------------------------

void shared::update() {
  // The steps depend on their order. Upkeep can take the last of Health, so Health is tested again
  // rather than with an else, and the countdown starts in that same frame. The clamps come last:
  // they bring an overdrawn reserve back to exactly 0, the value that upkeep compares with.
  clip_counter();
  if (Health > 0.0f) upkeep();
  if (Health <= 0.0f) death_countdown();
  Health = mathf::clamp(Health, 0.0f, 100.0f);
  Water = mathf::clamp(Water, 0.0f, 100.0f);
  Food = mathf::clamp(Food, 0.0f, 100.0f);
  Fatigue = mathf::clamp(Fatigue, 0.0f, 100.0f);
}

// 15 counts per clip cycle; the frame after a 15, and every frame past a
// transition's half, is 0 with lastframe -1. Halves round to even (14.5 is 14).
void shared::clip_counter() {
  engine::Animator* a = anm.get();
  const float p = a ? a->transition_info(0).normalized_time : 0.0f;
  // A count of 15 is thus held for one update only. The transition test restarts the count for the
  // incoming clip without waiting for the old one to finish.
  if (currframe == 15.0f || p > 0.5f) {
    currframe = 0.0f;
    lastframe = -1.0f;
    return;
  }
  // Without an animator the clip time reads as 0, so the count is 0 too.
  const float nt = a ? a->current_state_info(0).normalized_time() : 0.0f;
  // Only the fraction of the clip time counts: 2.4 cycles leave 0.4, which is frame 6. The
  // rounding reaches 15 only in the last thirtieth of a cycle.
  currframe = mathf::round_half_even(mathf::fmod(nt, 1.0f) * 15.0f);
}

void shared::upkeep() {
  // Counting from 0 to 100 takes 100 frames and the next one does the work, so a round comes every
  // 101 frames. In that frame loop is back at 0, which TargetLooking also uses as its moment to
  // let go of an old look target.
  if (loop < 100) {
    ++loop;
    return;
  }
  // One empty reserve is enough to turn healing into loss, and several empty ones cost no more
  // than one. The comparison with exactly 0 relies on the clamps in update.
  if (Water == 0.0f || Food == 0.0f || Fatigue == 0.0f) Health -= 0.1f;
  else if (Health < 100.0f) Health += 0.1f;
  engine::Animator* a = anm.get();
  // Reserves are spent only while the creature moves. A swimmer has fatigue and water refilled at
  // this point, so moving costs it food alone.
  if (a && a->get_integer("Move") != 0) {
    engine::RandomSource& rnd = world().random();
    Food -= rnd.range(0.0f, 0.5f);
    if (CanSwim) {
      Fatigue = 100.0f;
      Water = 100.0f;
    } else {
      Fatigue -= rnd.range(0.0f, 0.5f);
      Water -= rnd.range(0.0f, 0.5f);
    }
  }
  loop = 0;
}

// One count a frame from 0 to -5000, exactly: a countdown set to a fraction
// by the scene never reaches -5000 and the creature stays.
void shared::death_countdown() {
  // Emptying the reserves each frame undoes anything eaten or drunk since the last one.
  Fatigue = Water = Food = 0.0f;
  behavior = "Dead";
  // A positive count left by an earlier behaviour is first cut to 0, which costs one frame. The
  // equality test works because whole numbers of this size are exact in a float. The count then
  // rests at the limit, so removal runs again on later frames if the object still exists.
  if (behaviorCount > 0.0f) behaviorCount = 0.0f;
  else if (behaviorCount == kRemovalCount) removal();
  else behaviorCount -= 1.0f;
}

// The selection moves down only when the dying creature is listed at or
// before it; the object tagged "Player" is never destroyed (the play scene
// would lose its player), so its rig stays in its death state.
void shared::removal() {
  if (talonfell::manager* m = manager_or_warn()) {
    auto& list = m->creaturesList;
    // The entry is found by object identity. On a repeated call the creature is no longer listed,
    // so neither the selection nor the list changes again.
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const engine::Ref<engine::GameObject>& o) { return o.get() == &game_object(); });
    if (it != list.end()) {
      const int i = static_cast<int>(it - list.begin());
      // In a list A, B, C with C selected (2), the death of B (1) moves the selection to 1, which
      // is still C after the erase. If the first creature dies while selected, the index stays 0
      // and the next creature takes over.
      if (m->selected >= i && m->selected >= 1) --m->selected;
      list.erase(it);
    }
  }
  // This comes after the list is updated, so a dead player object can no longer be selected even
  // though it stays in the scene.
  if (game_object().compare_tag("Player")) return;
  world().destroy(game_object());
}

// --- the keyboard and mouse --------------------------------------------------------------------

bool shared::under_control() {
  talonfell::manager* m = manager_or_warn();
  // A manager switched off or a free camera is a normal state and gives no warning, unlike the bad
  // index below.
  if (!m || !m->UseManager || m->CameraMode == 0) return false;
  const int n = static_cast<int>(m->creaturesList.size());
  // The index must be checked before it is used, since scene data can hold any number.
  if (m->selected < 0 || m->selected >= n) {
    warn("selected", "the manager's selected is not an index of its creaturesList: no creature is under control");
    return false;
  }
  // Control goes by identity, so at most one object at a time is under control. An entry that
  // refers to nothing matches no creature.
  return m->creaturesList[static_cast<std::size_t>(m->selected)].get() == &game_object();
}

void shared::GetUserInputs(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep, int rise) {
  engine::Animator* a = anm.get();
  if (!a) {
    warn("animator", "no Animator on the creature: it has no capabilities and writes no parameters");
    return;
  }
  // 1. Behaviour bookkeeping.
  if (behavior == "Sleep" && a->get_integer("Move") != 0) {
    behavior = "Player";
  } else if (behaviorCount <= 0.0f) {
    // The target is dropped once the count has run out. While the count is positive, each call
    // takes 1 off it and leaves the behaviour and target alone.
    objectTGT = {};
    behaviorCount = 0.0f;
    behavior = "Player";
  } else {
    behaviorCount -= 1.0f;
  }
  // 2. The control test.
  if (!under_control()) {
    // Without control the inputs are set to rest, so a creature that was deselected in mid-stride
    // does not keep walking. At AnimSpeed 0 or below the parameters are left as they were.
    if (AnimSpeed > 0.0f) {
      a->set_float("Turn", 0.0f);
      a->set_integer("Move", 0);
      a->set_integer("Idle", 0);
      if (CanAttack) a->set_bool("Attack", false);
      if (CanSwim || CanFly) a->set_float("Pitch", 0.0f);
    }
    return;
  }
  const engine::Input& in = world().service<engine::Input>();
  // 3. Run and attack.
  const bool run = in.get_key(Key::LeftShift);
  if (CanAttack) a->set_bool("Attack", in.get_mouse_button(0));
  // 4. Crouch.
  if (IsOnGround && in.get_key(Key::LeftControl)) {
    // The depth follows the creature's scale. Releasing the key only clears the flag here;
    // TargetLooking then sets crouch_T again.
    crouch_T = crouch_max * transform().local_scale().x;
    IsCrouching = true;
  } else {
    IsCrouching = false;
  }
  // 5. Pitch.
  if (CanFly || CanSwim) {
    // The keys jump straight to full pitch, 1 or -1, with Control winning over Space. The fallback
    // is computed by the caller before the keys are looked at.
    auto pitch_by_keys = [&](float otherwise) {
      if (in.get_key(Key::LeftControl)) return 1.0f;
      if (in.get_key(Key::Space)) return -1.0f;
      return otherwise;
    };
    if (in.get_mouse_button(1)) {
      const float mx = in.get_axis("Mouse X");
      // The raw mouse movement is tripled and then limited, so 0.2 asks for 0.6 and anything from
      // a third upward asks for a full turn. Turn approaches that by ang_t per call instead of
      // jumping.
      const float target = mx == 0.0f ? 0.0f : mathf::clamp(3.0f * in.get_axis_raw("Mouse X"), -1.0f, 1.0f);
      a->set_float("Turn", mathf::lerp_angle(a->get_float("Turn"), target, ang_t));
      // The mouse steers pitch only in "Move" 3. That is the value from before this call's
      // movement step, which runs further down. In other moves, or with no vertical mouse motion,
      // the keys decide and pitch otherwise eases back to level.
      if (in.get_axis("Mouse Y") != 0.0f && a->get_integer("Move") == 3)
        a->set_float("Pitch", mathf::lerp_angle(a->get_float("Pitch"),
                                                mathf::clamp(3.0f * in.get_axis_raw("Mouse Y"), -1.0f, 1.0f), ang_t));
      else
        a->set_float("Pitch", pitch_by_keys(mathf::lerp_angle(a->get_float("Pitch"), 0.0f, ang_t)));
    } else {
      // Without the right button pitch drops to exactly 0 at once. The swimming case in movement
      // compares with exactly 0, so pitch has to be settled before movement runs.
      a->set_float("Pitch", pitch_by_keys(0.0f));
    }
  }
  // 6.-8.
  movement(run);
  actions(idle1, idle2, idle3, idle4, eat, drink, sleep, rise);
  // Rest is earned by the sleep clip actually playing, not by the key, so falling asleep and
  // waking up give nothing. Once fatigue is full, health stops rising here too.
  if (a->current_state_info(0).full_path_hash() == sleep_hash_ && Fatigue < 100.0f) {
    behavior = "Sleep";
    Fatigue += 0.05f;
    if (Health < 100.0f) Health += 0.05f;
  }
}

// d is the heading error in degrees. At 150 a walking creature gets the -10 step and a running one
// slows to 1; at 90 they get 1 and 2. Exactly 135 still counts as ahead.
int shared::ground_move(float d, bool run) {
  if (run) return d > 135.0f || d < -135.0f ? 1 : 2;
  return d > 135.0f ? -10 : d < -135.0f ? 10 : 1;
}

// The movement table's twelve cases, first that applies.
void shared::movement(bool run) {
  // The pointer is not tested: the caller, GetUserInputs, has already returned if there is no
  // animator.
  engine::Animator& a = *anm.get();
  const engine::Input& in = world().service<engine::Input>();
  const float h = in.get_axis("Horizontal"), v = in.get_axis("Vertical");
  const bool none = h == 0.0f && v == 0.0f;
  const bool airborne = CanFly && !IsOnGround;
  const bool rmb = in.get_mouse_button(1);
  const float mouse_x = in.get_axis("Mouse X");
  const float cam_yaw = manager ? manager->transform().euler_angles().y : 0.0f;
  const float own_yaw = transform().euler_angles().y;
  auto heading = [&] {
    // atan2(h, v) is 0 for a forward press and 90 for a press to the right, so the keys are read
    // relative to the camera's yaw. The result is also stored in the member delta, which changes
    // only in the cases that ask for a heading.
    delta = mathf::delta_angle(cam_yaw, own_yaw + std::atan2(h, v) * -kRadToDeg);
    return delta;
  };
  auto move = [&](int value) { a.set_integer("Move", value); };
  // Turn moves toward its target by the share ang_t on each call, so the target is reached
  // gradually.
  auto turn = [&](float target) { a.set_float("Turn", mathf::lerp_angle(a.get_float("Turn"), target, ang_t)); };

  // Jumping stands first so that it works with or without a direction key. It needs ground
  // contact, so holding Space in the air falls through to the other cases.
  if (CanJump && IsOnGround && in.get_key(Key::Space)) {  // 1
    move(3);
  } else if (none && airborne && !CanSwim) {  // 2
    move(0);
    turn(0.0f);
  } else if (none && CanSwim) {  // 3, 4
    // With no direction key a pitched swimmer still moves, which is how the pitch keys alone take
    // it up or down. With the right button held pitch only eases toward level and may stay
    // slightly off 0, so the button itself stops the movement.
    if (a.get_float("Pitch") == 0.0f || rmb) move(0);
    else move(run ? 2 : 1);
    turn(0.0f);
  } else if (none && !HasSideAttack) {  // 5, 6: on the ground
    if (rmb) {
      // The creature steps round in place, following the side to which the mouse moves.
      move(mouse_x > 0.0f ? -10 : mouse_x < 0.0f ? 10 : 0);
      turn(mathf::clamp(mouse_x, -1.0f, 1.0f));
    } else {
      move(0);
      turn(0.0f);
    }
  } else if (none) {  // 7
    delta = mathf::delta_angle(cam_yaw, own_yaw);
    // GetUserInputs has already set "Attack" from the mouse button in this call, so a side step
    // starts in the same frame as the attack.
    const bool attack = a.get_bool("Attack");
    if (delta > -135.0f && delta < 0.0f && attack) move(10);
    else if (delta > 0.0f && delta < 135.0f && attack) move(-10);
    else move(0);
    turn(0.0f);
  } else if (airborne || CanSwim) {  // 8, 9
    if (rmb) {
      // Forward and backward are tested before the sides, so a diagonal press counts as forward or
      // backward.
      move(v < 0.0f ? -1 : v > 0.0f ? 3 : h > 0.0f ? -10 : h < 0.0f ? 10 : 0);
    } else {
      // The two speeds are swapped between the kinds: the run key gives 2 to a swimmer but 1 to a
      // flyer, and without it they get 1 and 2.
      move(run ? (CanSwim ? 2 : 1) : (CanSwim ? 1 : 2));
      // An error of 15 degrees already asks for full turn, where the ground case below needs 45.
      turn(mathf::clamp(heading() / -15.0f, -1.0f, 1.0f));
    }
  } else if (HasSideAttack) {  // 10: the first rung answers a forward press without the run key
    if (v > 0.0f && !run) move(1);
    else if (v > 0.0f) move(2);
    else if (h > 0.0f) move(-10);
    else if (h < 0.0f) move(10);
  } else if (rmb) {  // 11
    if (!run && v > 0.0f) move(1);
    else if (v > 0.0f) move(2);
    else if (v < 0.0f) move(-1);
    else if (h > 0.0f) move(-10);
    else if (h < 0.0f) move(10);
    a.set_float("Turn", mathf::lerp_angle(a.get_float("Turn"), mouse_x, ang_t));
  } else {  // 12
    const float d = heading();
    move(ground_move(d, run));
    // The sign is reversed and the size limited: an error of -22.5 asks for Turn 0.5, and -45 or
    // beyond asks for 1.
    turn(mathf::clamp(d / -45.0f, -1.0f, 1.0f));
  }
}

void shared::actions(int idle1, int idle2, int idle3, int idle4, int eat, int drink, int sleep, int rise) {
  engine::Animator& a = *anm.get();
  const engine::Input& in = world().service<engine::Input>();
  // One action at most runs per call, in the order E, F, Q, Space. The key tested first wins when
  // several are held.
  if (in.get_key(Key::E)) {
    // The draw happens only on the frame of the press, so one idle plays for as long as the key is
    // held. Two positive idles give a draw between 1 and 2, so the idles in use must fill the
    // first arguments without gaps. With none, 1 is taken.
    if (in.get_key_down(Key::E)) {
      int n = 0;
      for (int idle : {idle1, idle2, idle3, idle4}) n += idle > 0 ? 1 : 0;
      rndIdle = n == 0 ? 1 : world().random().range(1, n + 1);
    }
    const std::array<int, 4> idles = {idle1, idle2, idle3, idle4};
    // rndIdle is also a reflected field, so its range is checked before it becomes an index.
    if (rndIdle >= 1 && rndIdle <= 4) a.set_integer("Idle", idles[static_cast<std::size_t>(rndIdle - 1)]);
  } else if (in.get_key(Key::F)) {
    if (is_zero(vectorTGT)) FindPlayerFood();
    const bool released = in.get_key_up(Key::F);
    // Water comes before food: a creature standing in it drinks even if it has a food target.
    if (IsOnWater) {
      a.set_integer("Idle", drink);
      if (Water < 100.0f) {
        Water += 0.05f;
        behavior = "Drink";
      }
      if (Health < 25.0f) Health += 0.05f;
      // While drinking, its own position serves as a non-zero mark, so the food search above is
      // not repeated on each call.
      vectorTGT = released ? Vector3{} : transform().position();
    } else if (!is_zero(vectorTGT)) {
      a.set_integer("Idle", eat);
      behavior = "Eat";
      if (Food < 100.0f) Food += 0.05f;
      if (Water < 25.0f) Water += 0.05f;
      if (Health < 25.0f) Health += 0.05f;
      if (released) vectorTGT = Vector3{};
    } else if (talonfell::manager* m = manager.get()) {
      m->message = 1;
    }
  } else if (in.get_key(Key::Q)) {
    a.set_integer("Idle", sleep);
    // Sleep is only for a standing creature: if "Move" is not 0, the idle written just above is
    // withdrawn again.
    if (a.get_integer("Move") != 0) a.set_integer("Idle", 0);
  } else if (rise != 0 && in.get_key(Key::Space)) {
    a.set_integer("Idle", rise);
  } else {
    a.set_integer("Idle", 0);
    // With no action key held the food target is forgotten, so the next press of F searches
    // afresh.
    vectorTGT = Vector3{};
  }
}

// --- look targets ----------------------------------------------------------------------------

void shared::TargetLooking(float spineX, float spineY, float /*crouch*/) {
  engine::Animator* a = anm.get();
  if (!a) return;
  // Matching the end of the word lets any behaviour that finishes in "Hunt" or "Contest" fix the
  // gaze on its target. In other behaviours the last look target is kept until an upkeep round
  // brings loop to 0.
  const auto ends_with = [&](std::string_view suffix) {
    return behavior.size() >= suffix.size() && behavior.compare(behavior.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  // 1. The target.
  if (objectTGT && (ends_with("Hunt") || behavior == "Battle" || ends_with("Contest") || behavior == "Eat"))
    lookTGT = objectTGT;
  else if (lookTGT && loop == 0)
    lookTGT = {};
  const float turn = a->get_float("Turn");
  engine::RandomSource& rnd = world().random();
  if (engine::GameObject* target = lookTGT.get()) {
    // 3. Toward the target.
    Vector3 aim = target->transform().position();
    // For a creature with a rigid body the gaze goes to its centre of mass instead of its origin.
    if (target->compare_tag("Creature"))
      if (const auto* rb = target->get_component<engine::Rigidbody>()) aim = rb->world_center_of_mass();
    const Vector3 r = engine::Quaternion::look_rotation(aim - fixedHeadPos).euler_angles();
    const Vector3 own = transform().euler_angles();
    // The angle is scaled to the head's range, not cut off: with yaw_max 30 a target 75 degrees
    // off gives 30 x 75 / 150 = 15, and 150 degrees gives the full 30. An angle beyond that
    // exceeds yaw_max. The divisors need yaw_max to differ from 180 and pitch_max from 90.
    spineX_T = -(yaw_max * mathf::delta_angle(r.y, own.y) / (180.0f - yaw_max));
    spineY_T = pitch_max * mathf::delta_angle(r.x, own.x) / (90.0f - pitch_max);
  } else if (mathf::round_half_even_to_int(turn * 100.0f) == 0) {
    // 2. Looking about while not turning: a new target once the head has reached the last.
    if (mathf::round_half_even_to_int(spineX * 100.0f) == mathf::round_half_even_to_int(spineX_T * 100.0f))
      spineX_T = rnd.range(-yaw_max, yaw_max);
    // Yaw and pitch are compared separately in hundredths, so each axis gets its new random goal
    // when it arrives. The pitch goal keeps to half the range.
    if (mathf::round_half_even_to_int(spineY * 100.0f) == mathf::round_half_even_to_int(spineY_T * 100.0f))
      spineY_T = rnd.range(-0.5f * pitch_max, 0.5f * pitch_max);
  } else {
    // While turning, the head looks level and into the turn: Turn 0.5 with yaw_max 30 gives 15.
    spineY_T = 0.0f;
    spineX_T = turn * yaw_max;
  }
  // 4. The idle crouch.
  const int move = a->get_integer("Move");
  // A standing creature sinks and rises between 0 and half its scaled crouch depth, at 0.25 units
  // a second. With crouch_max 1 and scale 1 that is 2 seconds down and 2 up. During a deliberate
  // crouch neither branch applies, so the depth set by GetUserInputs stands.
  if (move == 0 && !IsCrouching)
    crouch_T = mathf::ping_pong(static_cast<float>(world().time().time) * 0.25f,
                                crouch_max * transform().local_scale().x * 0.5f);
  else if (move != 0 && !IsCrouching)
    crouch_T = 0.0f;
  // 5. The playback speed.
  a->speed = (IsOnGround && !OnLevitation && !IsAttacking && IsCrouching) ? AnimSpeed / 1.5f : AnimSpeed;
}

// --- slots -------------------------------------------------------------------------------------

bool shared::FindPlayerFood() { return false; }

void shared::ManageCollision(const engine::Collision&, float, float, std::vector<engine::Ref<engine::AudioSource>>&,
                             const engine::AudioClip&, const engine::AudioClip&, const engine::AudioClip&,
                             const engine::AudioClip&) {}

void shared::SpawnBlood(const engine::Collision& col, std::vector<engine::Ref<engine::AudioSource>>& source,
                        const engine::AudioClip& pain, float size) {
  // lastHit limits the sound only: hits that arrive while it is not 0 are silent but can still
  // draw blood. It is set to 64 even if there was no source to play on.
  if (lastHit == 0.0f) {
    if (engine::AudioSource* s = source.empty() ? nullptr : source.front().get()) {
      s->pitch = world().random().range(1.0f, 1.5f);
      s->play_one_shot(pain, 1.0f);
    } else {
      warn("audio source 0", "no audio source 0: the pain sound is not played");
    }
    lastHit = 64.0f;
  }
  // An empty template name means no blood effect. A collision without contacts has no point to
  // place it at, and front() on the empty list would be undefined.
  if (blood.empty() || col.contacts.empty()) return;
  engine::GameObject* b = world().scenes().instantiate(engine::TemplateRef{blood}, col.contacts.front().point,
                                                       engine::Quaternion::euler(-90.0f, 0.0f, 0.0f));
  if (!b) return;
  // A size of 10 gives the effect its unit scale, and 5 gives half of it.
  b->transform().set_local_scale(Vector3{1.0f, 1.0f, 1.0f} * (size / 10.0f));
  world().destroy(*b, 1.0f);
}

void shared::GetGroundAlt(bool, float) {}

void shared::ik_slot() {
  talonfell::manager* m = manager_or_warn();
  if (!m) return;
  // The request is tested before it is cleared. As UseIK is then off, further calls post nothing
  // until it is switched on again.
  if (m->UseIK) m->message = 2;
  m->UseIK = false;
}

void shared::LargeBipedIK(engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*,
                          engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*) {
  ik_slot();
}
void shared::SmallBipedIK(engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*,
                          engine::Transform*, engine::Transform*, engine::Transform*, engine::Transform*) {
  ik_slot();
}
void shared::QuadIK() { ik_slot(); }
void shared::ConvexQuadIK() { ik_slot(); }
void shared::FlyingIK() { ik_slot(); }

// The notice is posted only if autonomy was on, and clearing the flag keeps it from being posted
// again on the next call. The flag is cleared even when there is no manager to carry the notice.
void shared::AICore(int, int, int, int, int, int, int) {
  if (AI)
    if (talonfell::manager* m = manager_or_warn()) m->message = 2;
  AI = false;
}

}  // namespace talonfell
