// Each species' BodyAnimatorProtocol: the keys a frame asks, in order (a
// query may consume its flag, so the order is behaviour), and the parameters
// it writes, for the flags and links of each case.
#include <map>

#include "game/play/eat_controller.h"
#include "tests/game/species/bodies_first/body_fixture.h"

namespace talonfell::testing {
namespace {

using K = DinoKey;
// Picks what the body finds in MyEatController. With none the link is reset, and the other two
// attach an EatController whose drinking flag is false or true. For Rex with Eat set, drinking
// gives Idle 5 while none leaves Idle unwritten, though both clear the flag.
enum class Link { none, eating, drinking };

// The two halves are checked with different strictness. The query list must match in full, while
// params covers just the names a row lists, so a parameter left out of the row may hold any value
// without failing it.
struct Expect {
  // Repeats count. An idle Spino asks Space three times in one frame, so a body change that caches
  // an answer or skips a second question fails here even when the parameters come out the same.
  std::vector<K> queries;             // this frame's key queries, in order
  std::map<std::string, int> params;  // bools as 0 and 1
};

// Rows fill this by position, so the field order is part of the table: a field inserted in the
// middle shifts the meaning of each value after it. Add new ones at the end, where rows that stop
// early get the default. That is also why some rows spell out {}, Link::none, false just to reach
// the flag lists.
struct ProtocolCase {
  const char* what;
  Species s;
  // The state matters as much as the flags. With Idle preset to 99, Rex writes 0 in Walk, but in
  // StandSwitch+ it stops asking after E and leaves the 99.
  const char* state;                  // the current state
  // Pointers to members let a row name flags as data. The test sets them once and never touches
  // them again, so whatever is still set on the second frame was left there by the body.
  std::vector<bool SpeciesController::*> flags;  // set before the first frame
  Expect first;
  // A value the body would not write, such as 99, tells the two outcomes apart: if 99 is also
  // expected afterwards the parameter was not written, and if 0 is expected the body must have
  // written it. Without a preset, an expected 0 could not be told from a parameter already at 0.
  std::map<std::string, int> preset;  // parameters written before (to see what is not written)
  Link link = Link::none;
  bool empty_bar = false;             // the player's health bar at 0
  // Holds requests that must survive the frame, such as Sleep while Eat is served first, and also
  // flags the frame itself raises: Die is in no row's starting flags, yet the empty-bar rows
  // expect it here.
  std::vector<bool SpeciesController::*> left_set;  // still set after the first frame
  std::vector<bool SpeciesController::*> cleared;   // clear after it
  // Left empty, no second frame is run. Nothing is changed between the frames, so this shows what
  // the leftover flags lead to: a Raptor with Eat and Sleep set gives Idle 4, then 6, because the
  // first frame cleared only Eat. The second frame's key queries are not compared.
  std::map<std::string, int> then;    // the parameters after a second frame
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
  // failure would show the struct as raw bytes.
  friend void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << short_name(c.s) << ": " << c.what; }
};

using C = SpeciesController;
// The full list for a frame with no flag set. Set flags cut it: W answered by Forward drops S, A
// and D, and an eat request ends it at Alpha4. Rows where that happens write their list out.
const std::vector<K> kRexNothing = {K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4, K::Alpha6, K::Alpha7};

// The quadrupeds ask the same keys in the same order (Anky's AttackOn asks Mouse0 at its place).
const std::vector<K> kQuadNothing = {K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4, K::Alpha5, K::Alpha6};
// The tail from Alpha2 on is a chain that stops at the first request met. Eat ends it at Alpha2
// with Idle 2, attack at Space with Idle 3, and sleep at Alpha3 with Idle 4. Hence eat and attack
// together give 2, then 3.
const std::vector<K> kBrachNothing = {K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha2, K::Space, K::Alpha3, K::Alpha4};

// Each row becomes one test. Read a row as flags in, then queries and parameters out. For Steg
// with Attack, Forward and Run, W is answered, so S, A and D are not asked; State is 3 and Attack
// 1. Attack is then cleared while the other two stay, so the second frame gives State 3 and Attack
// 0. The shared key lists are copied in while this array is initialised, so they must be defined
// above it.
const ProtocolCase kCases[] = {
    // --- Rex: "State", "Attack", "Growl", "Idle" ---
    {"nothing asked for", Species::Rex, "Walk", {},
     {kRexNothing, {{"State", 0}, {"Attack", 0}, {"Growl", 0}, {"Idle", 0}}}, {{"Idle", 99}}},
    {"running", Species::Rex, "Walk", {&C::Forward, &C::Run},
     {{K::LeftShift, K::W, K::Mouse0, K::E, K::Alpha4, K::Alpha6, K::Alpha7}, {{"State", 3}}}},
    {"an attack is 1 for exactly one frame", Species::Rex, "Walk", {&C::Attack},
     {kRexNothing, {{"Attack", 1}}}, {}, Link::none, false, {}, {&C::Attack}, {{"Attack", 0}}},
    {"no idle write in Stand1A", Species::Rex, "Stand1A", {}, {kRexNothing, {{"Idle", 4}}}, {{"Idle", 4}}},
    {"StandSwitch+ neither asks nor writes Idle", Species::Rex, "StandSwitch+", {&C::Sleep},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E}, {{"Idle", 99}}}, {{"Idle", 99}}, Link::none, false,
     {&C::Sleep}},
    {"eating while drinking", Species::Rex, "Walk", {&C::Eat},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4}, {{"Idle", 5}}}, {}, Link::drinking, false,
     {}, {&C::Eat}},
    {"eating without the eat controller", Species::Rex, "Walk", {&C::Eat},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4}, {{"Idle", 99}}}, {{"Idle", 99}}, Link::none,
     false, {}, {&C::Eat}},
    {"an empty bar", Species::Rex, "Walk", {}, {kRexNothing, {{"Idle", 7}}}, {}, Link::none, true, {&C::Die}},

    // --- Spino: a pending attack is "State" 2 with W, 100 without ---
    {"nothing asked for", Species::Spino, "Walk", {},
     {{K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Space, K::Space, K::E, K::Alpha4, K::Alpha6, K::Alpha7},
      {{"State", 0}, {"Attack", 0}}}},
    {"an attack while walking: State 2, then 1", Species::Spino, "Walk", {&C::Attack, &C::Forward},
     {{K::Space, K::W, K::Space, K::Mouse0, K::E, K::Alpha4, K::Alpha6, K::Alpha7}, {{"State", 2}, {"Attack", 1}}},
     {}, Link::none, false, {&C::Forward}, {&C::Attack}, {{"State", 1}, {"Attack", 0}}},
    {"an attack standing: State 100", Species::Spino, "Walk", {&C::Attack},
     {{K::Space, K::W, K::LeftShift, K::W, K::S, K::A, K::D, K::Space, K::Space, K::Mouse0, K::E, K::Alpha4, K::Alpha6,
       K::Alpha7},
      {{"State", 100}, {"Attack", 1}}}},

    // --- Raptor: "Attack", then the jump gate or "State", "Idle", "Growl" ---
    {"nothing asked for", Species::Raptor, "Walk", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha4, K::Alpha6, K::Alpha7, K::E},
      {{"Onground", 1}, {"Attack", 0}, {"State", 0}, {"Idle", 0}, {"Growl", 0}}},
     {{"Onground", 0}}},
    {"an attack with W: State 1", Species::Raptor, "Walk", {&C::Attack, &C::Forward},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::Alpha4, K::Alpha6, K::Alpha7, K::E}, {{"Attack", 1}, {"State", 1}}},
     {}, Link::none, false, {}, {&C::Attack}},
    {"eat and sleep: 4, then 6", Species::Raptor, "Walk", {&C::Eat, &C::Sleep},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha4, K::E}, {{"Idle", 4}}}, {}, Link::none,
     false, {&C::Sleep}, {&C::Eat}, {{"Idle", 6}}},
    {"a jump starts: no State write", Species::Raptor, "StandA", {&C::Jump},
     {{K::Mouse0, K::Space, K::Alpha4, K::Alpha6, K::Alpha7, K::E}, {{"Onground", 0}, {"State", 99}}},
     {{"State", 99}, {"Onground", 1}}, Link::none, false, {}, {&C::Jump}},
    {"an empty bar", Species::Raptor, "Walk", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha4, K::Alpha6, K::Alpha7, K::E},
      {{"Idle", -1}}},
     {}, Link::none, true, {&C::Die}},

    // --- Dilo: the death key first, and it overrides ---
    {"nothing asked for", Species::Dilo, "Walk", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::Alpha6, K::E},
      {{"Idle", 0}}}},
    {"death overrides the frame", Species::Dilo, "Walk", {&C::Forward, &C::Run, &C::Attack, &C::Eat, &C::Sleep},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::Alpha7, K::E},
      {{"Onground", 1}, {"Attack", 0}, {"State", 0}, {"Idle", -1}}},
     {{"Onground", 0}}, Link::eating, true, {&C::Die, &C::Eat, &C::Sleep}},
    {"eating without the eat controller", Species::Dilo, "Walk", {&C::Eat},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::E}, {{"Idle", 99}}},
     {{"Idle", 99}}, Link::none, false, {}, {&C::Eat}},

    // --- Ovi: "Attack" 2 with LeftShift; its eat key leaves Eat set ---
    {"nothing asked for", Species::Ovi, "Walk", {},
     {{K::Mouse0, K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::Alpha6, K::E},
      {{"Attack", 0}, {"Idle", 0}}}},
    {"a running attack is 2", Species::Ovi, "Run", {&C::Attack, &C::Run},
     {{K::Mouse0, K::LeftShift, K::Space, K::LeftShift, K::W, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::Alpha6,
       K::E},
      {{"Attack", 2}, {"State", 0}}},
     {}, Link::none, false, {&C::Run}, {&C::Attack}},
    {"eating without the eat controller keeps the request", Species::Ovi, "Walk", {&C::Eat, &C::Sleep},
     {{K::Mouse0, K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::E},
      {{"Idle", 99}}},
     {{"Idle", 99}}, Link::none, false, {&C::Eat, &C::Sleep}, {}, {{"Idle", 99}}},
    {"eating with it", Species::Ovi, "Walk", {&C::Eat},
     {{K::Mouse0, K::Mouse0, K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha7, K::Alpha4, K::E},
      {{"Idle", 4}}},
     {}, Link::eating, false, {}, {&C::Eat}},

    // --- Comp: "State", "Idle", "Growl", "Attack"; the death key last ---
    {"nothing asked for", Species::Comp, "Walk", {},
     {{K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha4, K::Alpha6, K::Alpha7, K::E, K::Mouse0, K::Mouse0},
      {{"State", 0}, {"Idle", 0}, {"Growl", 0}, {"Attack", 0}}}},
    {"eat and sleep: 4, then 6", Species::Comp, "Walk", {&C::Eat, &C::Sleep},
     {{K::Space, K::LeftShift, K::W, K::S, K::A, K::D, K::Alpha4, K::E, K::Mouse0, K::Mouse0}, {{"Idle", 4}}}, {},
     Link::eating, false, {&C::Sleep}, {&C::Eat}, {{"Idle", 6}}},
    {"a running attack is 2", Species::Comp, "Run", {&C::Attack, &C::Run},
     {{K::Space, K::LeftShift, K::W, K::W, K::S, K::A, K::D, K::Alpha4, K::Alpha6, K::Alpha7, K::E, K::Mouse0,
       K::LeftShift},
      {{"State", 0}, {"Attack", 2}}},
     {}, Link::none, false, {&C::Run}, {&C::Attack}},

    // --- Tric: "Attack" 2, cleared by the body ---
    {"nothing asked for", Species::Tric, "Walk", {},
     {kQuadNothing, {{"State", 0}, {"Attack", 0}, {"Growl", 0}, {"Idle", 0}}}, {{"Idle", 99}, {"Attack", 99}}},
    {"an attack is 2 for exactly one frame", Species::Tric, "Walk", {&C::Attack},
     {kQuadNothing, {{"Attack", 2}}}, {}, Link::none, false, {}, {&C::Attack}, {{"Attack", 0}}},
    {"LeftShift without W is State 0", Species::Tric, "Walk", {&C::Run},
     {{K::LeftShift, K::W, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4, K::Alpha5, K::Alpha6}, {{"State", 0}}},
     {}, Link::none, false, {&C::Run}},
    {"backing up is State -1", Species::Tric, "Walk", {&C::Backwards},
     {{K::LeftShift, K::W, K::S, K::Mouse0, K::E, K::Alpha4, K::Alpha5, K::Alpha6}, {{"State", -1}}}},
    {"eat and sleep: 4, then 5", Species::Tric, "Walk", {&C::Eat, &C::Sleep},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4}, {{"Idle", 4}}}, {}, Link::none, false,
     {&C::Sleep}, {&C::Eat}, {{"Idle", 5}}},
    {"an empty bar", Species::Tric, "Walk", {}, {kQuadNothing, {{"Idle", 6}}}, {}, Link::none, true, {&C::Die}},

    // --- Steg: a bool "Attack" the body clears ---
    {"nothing asked for", Species::Steg, "Walk", {},
     {kQuadNothing, {{"State", 0}, {"Attack", 0}, {"Growl", 0}, {"Idle", 0}}}},
    {"an attack is true for exactly one frame", Species::Steg, "Walk", {&C::Attack, &C::Forward, &C::Run},
     {{K::LeftShift, K::W, K::Mouse0, K::E, K::Alpha4, K::Alpha5, K::Alpha6}, {{"State", 3}, {"Attack", 1}}}, {},
     Link::none, false, {&C::Forward, &C::Run}, {&C::Attack}, {{"State", 3}, {"Attack", 0}}},
    {"a growl is consumed", Species::Steg, "Walk", {&C::Growl}, {kQuadNothing, {{"Growl", 1}}}, {}, Link::none,
     false, {}, {&C::Growl}, {{"Growl", 0}}},

    // --- Anky: AttackOn writes "Attack" in the same place; the body clears Eat ---
    {"nothing asked for", Species::Anky, "Walk", {},
     {kQuadNothing, {{"State", 0}, {"Attack", 0}, {"Growl", 0}, {"Idle", 0}}}, {{"Attack", 1}}},
    {"an attack is true for exactly one frame", Species::Anky, "Walk", {&C::Attack},
     {kQuadNothing, {{"Attack", 1}}}, {}, Link::none, false, {}, {&C::Attack}, {{"Attack", 0}}},
    {"the body clears the eat request its key leaves set", Species::Anky, "Walk", {&C::Eat, &C::Sleep},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4}, {{"Idle", 4}}}, {}, Link::none, false,
     {&C::Sleep}, {&C::Eat}, {{"Idle", 5}}},
    {"an empty bar", Species::Anky, "Walk", {}, {kQuadNothing, {{"Idle", 6}}}, {}, Link::none, true, {&C::Die}},

    // --- Dime: a bool "Attack" the body clears ---
    {"an attack is true for exactly one frame", Species::Dime, "Walk", {&C::Attack},
     {kQuadNothing, {{"State", 0}, {"Attack", 1}, {"Idle", 0}}}, {}, Link::none, false, {}, {&C::Attack},
     {{"Attack", 0}}},
    {"turning right is State -10", Species::Dime, "Walk", {&C::Right}, {kQuadNothing, {{"State", -10}}}},

    // --- Para: "Rise" for an attack; LeftShift answers a pending one ---
    {"nothing asked for", Species::Para, "Walk", {}, {kQuadNothing, {{"State", 0}, {"Rise", 0}, {"Idle", 0}}}},
    {"an attack with W: State 3 and Rise, then State 1", Species::Para, "Walk", {&C::Attack, &C::Forward},
     {{K::LeftShift, K::W, K::Mouse0, K::E, K::Alpha4, K::Alpha5, K::Alpha6}, {{"State", 3}, {"Rise", 1}}}, {},
     Link::none, false, {&C::Forward}, {&C::Attack}, {{"State", 1}, {"Rise", 0}}},
    {"eat and sleep: 4, then 5", Species::Para, "Walk", {&C::Eat, &C::Sleep},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::Mouse0, K::E, K::Alpha4}, {{"Idle", 4}}}, {}, Link::none, false,
     {&C::Sleep}, {&C::Eat}, {{"Idle", 5}}},

    // --- Brach: the attack is "Idle" 3, after eating; its death writes State and Growl first ---
    {"nothing asked for", Species::Brach, "Walk", {}, {kBrachNothing, {{"State", 0}, {"Growl", 0}, {"Idle", 0}}},
     {{"Idle", 99}}},
    {"an attack is Idle 3 for exactly one frame", Species::Brach, "Walk", {&C::Attack},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha2, K::Space}, {{"Idle", 3}}}, {}, Link::none, false, {},
     {&C::Attack}, {{"Idle", 0}}},
    {"eat and attack: 2, then 3", Species::Brach, "Walk", {&C::Eat, &C::Attack},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha2}, {{"Idle", 2}}}, {}, Link::none, false, {&C::Attack},
     {&C::Eat}, {{"Idle", 3}}},
    {"sleep is Idle 4", Species::Brach, "Walk", {&C::Sleep},
     {{K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha2, K::Space, K::Alpha3}, {{"Idle", 4}}}, {}, Link::none,
     false, {}, {&C::Sleep}},
    {"death writes State 0 and Growl false, then Idle 5", Species::Brach, "Walk", {&C::Forward, &C::Growl},
     {{K::LeftShift, K::W, K::E, K::Alpha2, K::Space, K::Alpha3, K::Alpha4}, {{"State", 0}, {"Growl", 0}, {"Idle", 5}}},
     {}, Link::none, true, {&C::Die}},

    // --- Ptera: "Attack", "Fly", "State" (LeftShift asked before W and alone), "Growl", "Idle";
    // in the air the steering keys ---
    {"nothing asked for, on the ground", Species::Ptera, "StandA", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha3, K::Alpha5, K::Alpha6},
      {{"Attack", 0}, {"Fly", 0}, {"State", 0}, {"Growl", 0}, {"Idle", 0}}},
     {{"Onground", 1}}},
    {"nothing asked for, in the air", Species::Ptera, "Flight", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha3, K::Alpha5, K::Alpha6, K::A, K::D,
       K::LeftShift, K::Space},
      {{"State", 0}}},
     {{"Onground", 0}}},
    {"flying and diving forward: 3", Species::Ptera, "Flight", {&C::Fly, &C::Run, &C::Forward},
     {{K::Mouse0, K::Space, K::LeftShift, K::W, K::E, K::Alpha3, K::Alpha5, K::Alpha6, K::A, K::D, K::LeftShift,
       K::A, K::D, K::LeftShift, K::Space},
      {{"Fly", 1}, {"State", 3}}},
     {{"Onground", 0}}, Link::none, false, {&C::Fly, &C::Run, &C::Forward}},
    {"a growl is left set; eat and sleep: 3, then 5", Species::Ptera, "StandA", {&C::Growl, &C::Eat, &C::Sleep},
     {{K::Mouse0, K::Space, K::LeftShift, K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha3},
      {{"Growl", 1}, {"Idle", 3}}},
     {{"Onground", 1}}, Link::none, false, {&C::Growl, &C::Sleep}, {&C::Eat}, {{"Idle", 5}}},
    {"an empty bar: 6", Species::Ptera, "StandA", {},
     {{K::Mouse0, K::Space, K::LeftShift, K::LeftShift, K::W, K::S, K::A, K::D, K::E, K::Alpha3, K::Alpha5, K::Alpha6},
      {{"Idle", 6}}},
     {{"Onground", 1}}, Link::none, true, {&C::Die}},
};

// BodyTest supplies the fixture, so the row comes in through WithParamInterface; TestWithParam
// would bring a second ::testing::Test base.
class ProtocolTest : public BodyTest, public ::testing::WithParamInterface<ProtocolCase> {
 protected:
  // The observer appends here in both frames and nothing empties it, so it equals the first
  // frame's list only until the second frame runs.
  std::vector<K> asked;
  // The type comes from the body's contract, not from the row, so rows can write bools and
  // integers alike as plain numbers. It is used only after the test has added the species.
  bool is_bool(const std::string& name) const {
    for (const BodyContract::Parameter& p : contract().parameters)
      if (p.name == name) return p.type == BodyContract::ParameterType::Bool;
    // This function returns a value, which rules out FAIL and the ASSERT macros, as they need a
    // void function. ADD_FAILURE marks the test failed and carries on, so a misspelt name in a row
    // is reported instead of passing unnoticed.
    ADD_FAILURE() << "the body writes no parameter " << name;
    return false;
  }
  // Bools are widened to 0 or 1 before comparing, so Steg's Attack matches 1 when true. EXPECT
  // lets the loop go on, so one run reports each mismatch, and the suffix tells which frame it
  // belongs to.
  void check_params(const std::map<std::string, int>& want, const char* when) {
    for (const auto& [name, value] : want)
      EXPECT_EQ(is_bool(name) ? static_cast<int>(boolean(name.c_str())) : integer(name.c_str()), value)
          << name << " " << when;
  }
};

// Joining the names with spaces lets one string comparison check order, count and repeats, and a
// failure prints two readable sequences. The cast relies on DinoKey values being the same numbers
// as engine::Key.
std::string names(const std::vector<K>& keys) {
  std::string out;
  for (K k : keys) out += std::string(out.empty() ? "" : " ") + engine::key_name(static_cast<engine::Key>(k));
  return out;
}

// The setup order matters: species, links, state, presets, flags, observer, and only then the
// frame. All checks on the first frame have to come before the second, which changes the flags,
// the parameters and the recorded keys.
TEST_P(ProtocolTest, AsksItsKeysInOrderAndWrites) {
  const ProtocolCase& c = GetParam();
  if (c.empty_bar) add_player();
  SpeciesController& shell = add(c.s);
  if (c.empty_bar) {
    // The shell is pointed at the fixture's own bar, so the zero set on the next line is what the
    // body reads in its first frame.
    shell.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
    health_bar().set_value(0.0f);
  }
  if (c.link != Link::none) {
    // Bound by reference so that drinking is set on the attached component itself, not on a copy.
    auto& eat = shell.game_object().add_component<EatController>();
    eat.drinking = c.link == Link::drinking;
    shell.MyEatController = engine::Ref<EatController>(eat);
  } else {
    // Cleared explicitly, so these rows start without a link whatever add() may have set up.
    shell.MyEatController.reset();
  }
  // Entered before the presets are written, so that the presets have the last word on the
  // parameters when the frame starts.
  enter(c.state);
  for (const auto& [name, value] : c.preset) {
    // The setter has to match the parameter's type. A preset of 1 makes Anky's bool Attack true,
    // while 99 for Tric's Attack goes in as an integer.
    if (is_bool(name)) animator().set_bool(name, value != 0);
    else animator().set_integer(name, value);
  }
  for (auto flag : c.flags) shell.*flag = true;
  // Installed last, so queries made during the setup are not recorded. The callback's bool is
  // ignored: only which keys are asked, and when, is compared.
  shell.observe_key_queries([this](K k, bool) { asked.push_back(k); });
  frame();
  EXPECT_EQ(names(asked), names(c.first.queries));
  check_params(c.first.params, "after the first frame");
  // Both flag lists describe the state between the two frames, so they are checked before the
  // second one can consume anything more.
  for (auto flag : c.left_set) EXPECT_TRUE(shell.*flag) << "left set";
  for (auto flag : c.cleared) EXPECT_FALSE(shell.*flag) << "cleared";
  if (!c.then.empty()) {
    frame();
    check_params(c.then, "after the second frame");
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// other characters become underscores: "eat and sleep: 4, then 6" ends up as
// eat_and_sleep__4__then_6. The species prefix lets several species share a description, but two
// rows of one species must differ in more than punctuation.
INSTANTIATE_TEST_SUITE_P(EverySpecies, ProtocolTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = std::string(short_name(info.param.s)) + "_";
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold for non-ASCII text.
  for (char ch : std::string(info.param.what)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

}  // namespace
}  // namespace talonfell::testing
