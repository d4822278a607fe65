// The virtual keys: every class's key map checked against two independent
// tables (one by class, one by key), the answers and the flags after them, the
// death test per role, the log lines and the food chunk's five seconds.
#include <map>
#include <set>
#include <sstream>

#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

using K = DinoKey;

// The matrix tests walk this list, so a key left out of it is neither compared between the tables
// nor queried. LeftControl, Alpha1 and Mouse1 appear in no table row; they are here to prove that
// an unmapped key stays silent.
constexpr K kEveryKey[] = {K::W, K::S, K::A, K::D, K::E, K::F, K::Space, K::LeftShift, K::LeftControl,
                           K::Alpha1, K::Alpha2, K::Alpha3, K::Alpha4, K::Alpha5, K::Alpha6, K::Alpha7,
                           K::Alpha8, K::Mouse0, K::Mouse1};

// Splits on whitespace and compares whole words later, so "Bary" does not match an entry "Bary2".
// An empty list gives an empty set, which lets a table row leave one of its two class lists blank.
std::set<std::string> names(std::string_view list) {
  std::set<std::string> out;
  std::istringstream in{std::string(list)};
  for (std::string n; in >> n;) out.insert(n);
  return out;
}

// What a key answers in one class.
enum class Role { none, Forward, Backwards, Left, Right, Run, RunElseAttack, Growl, Eat, Sleep, Death, Attack, Jump, Fly };
// The default value stands for a key the class does not map. Both models rely on it: looking up a
// missing key with operator[] yields exactly this answer.
struct Answer {
  Role role = Role::none;
  bool clears = false;  // the query clears the flag it reports
};
using KeyMapModel = std::map<K, Answer>;

// --- the key map by key ------------------------------------------------------------------
struct ByKey {
  // One key may fill several rows, each with its own role, as long as no class is named twice for
  // it: Alpha4 is Eat for Comp, Attack for Arge and Death for Brach. A class named in two rows for
  // the same key would silently take the later one.
  K key;
  Role role;
  std::string_view cleared;   // classes in which the query clears the flag
  std::string_view left_set;  // classes in which it leaves it set
};
const ByKey kByKey[] = {
    {K::Space, Role::Jump, "", "Bary Bary2 Carn Comp Dilo Ovi Raptor Troo"},
    {K::Space, Role::Fly, "", "Ptera Quet"},
    {K::Space, Role::Attack, "Brach", "Spino"},
    {K::Mouse0, Role::Attack, "Anky Bary Bary2 Carn Igua Kent Pachy Ptera Quet Rex Styra Troo",
     "Comp Dilo Dime Ovi Para Raptor Spino Steg Tric"},
    {K::F, Role::Eat, "Quet", ""},
    {K::Alpha2, Role::Eat, "Brach", ""},
    {K::Alpha3, Role::Eat, "Arge Ptera", ""},
    {K::Alpha3, Role::Sleep, "Brach", ""},
    {K::Alpha4, Role::Eat, "Comp Dilo Dime Para Raptor Rex Spino Steg Tric", "Anky Ovi"},
    {K::Alpha4, Role::Attack, "Arge", ""},
    {K::Alpha4, Role::Death, "Brach", ""},
    {K::Alpha5, Role::Eat, "Bary Bary2 Carn Igua Kent Pachy Styra Troo", ""},
    {K::Alpha5, Role::Sleep, "Anky Arge Dime Para Ptera Quet Steg Tric", ""},
    {K::Alpha6, Role::Death, "Anky Arge Dime Para Ptera Quet Steg Tric", ""},
    {K::Alpha6, Role::Sleep, "Comp Dilo Igua Kent Ovi Pachy Raptor Rex Spino Styra", ""},
    {K::Alpha7, Role::Death, "Comp Dilo Igua Kent Ovi Pachy Raptor Rex Spino Styra", ""},
    {K::Alpha7, Role::Sleep, "Bary Bary2 Carn Troo", ""},
    {K::Alpha8, Role::Death, "Bary Bary2 Carn Troo", ""},
};

// Builds one class's map by searching the rows for its short name. The direction, growl and run
// keys sit on the same keys in each class, so they are written here and not in the table; only
// whether the query clears them varies.
KeyMapModel by_key_model(Species s) {
  const std::string me = std::string(short_name(s));
  const bool quet = s == Species::Quet;
  KeyMapModel m;
  m[K::W] = {Role::Forward, quet};
  m[K::S] = {Role::Backwards, quet};
  m[K::A] = {Role::Left, quet};
  m[K::D] = {Role::Right, quet};
  // Growl is the reverse of the direction keys: the query clears it everywhere but in Quet and
  // Ptera, while W, S, A and D are cleared in Quet alone.
  m[K::E] = {Role::Growl, !(quet || s == Species::Ptera)};
  m[K::LeftShift] = {names("Dilo Para Raptor").count(me) ? Role::RunElseAttack : Role::Run, quet};
  for (const ByKey& row : kByKey) {
    // A class in neither list leaves the key as it was, so unmatched rows add no entry. For Anky
    // the Alpha4 row matches left_set and gives Eat with clears = false.
    if (names(row.cleared).count(me)) m[row.key] = {row.role, true};
    if (names(row.left_set).count(me)) m[row.key] = {row.role, false};
  }
  return m;
}

// --- the key map by class -----------------------------------------------------------------
struct ByClass {
  std::string_view cls;
  K eat;
  // Note the opposite sense to attack_cleared below: true here means the flag survives the query,
  // as in Anky and Ovi.
  bool eat_left_set;
  K sleep, death;
  // attack2 is K::None except in Spino, which attacks with both Mouse0 and Space.
  K attack, attack2;
  bool attack_cleared;
  Role space;  // Jump, Fly, Attack (see attack) or none
};
// Filled in separately from kByKey on purpose: a slip in one table shows up as a disagreement with
// the other. A change to a class's keys therefore has to be made in both.
const ByClass kByClass[] = {
    {"Anky", K::Alpha4, true, K::Alpha5, K::Alpha6, K::Mouse0, K::None, true, Role::none},
    {"Arge", K::Alpha3, false, K::Alpha5, K::Alpha6, K::Alpha4, K::None, true, Role::none},
    {"Bary", K::Alpha5, false, K::Alpha7, K::Alpha8, K::Mouse0, K::None, true, Role::Jump},
    {"Bary2", K::Alpha5, false, K::Alpha7, K::Alpha8, K::Mouse0, K::None, true, Role::Jump},
    {"Brach", K::Alpha2, false, K::Alpha3, K::Alpha4, K::Space, K::None, true, Role::Attack},
    {"Carn", K::Alpha5, false, K::Alpha7, K::Alpha8, K::Mouse0, K::None, true, Role::Jump},
    {"Comp", K::Alpha4, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, false, Role::Jump},
    {"Dilo", K::Alpha4, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, false, Role::Jump},
    {"Dime", K::Alpha4, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, false, Role::none},
    {"Igua", K::Alpha5, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, true, Role::none},
    {"Kent", K::Alpha5, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, true, Role::none},
    {"Ovi", K::Alpha4, true, K::Alpha6, K::Alpha7, K::Mouse0, K::None, false, Role::Jump},
    {"Pachy", K::Alpha5, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, true, Role::none},
    {"Para", K::Alpha4, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, false, Role::none},
    {"Ptera", K::Alpha3, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, true, Role::Fly},
    {"Quet", K::F, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, true, Role::Fly},
    {"Raptor", K::Alpha4, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, false, Role::Jump},
    {"Rex", K::Alpha4, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, true, Role::none},
    {"Spino", K::Alpha4, false, K::Alpha6, K::Alpha7, K::Mouse0, K::Space, false, Role::Attack},
    {"Steg", K::Alpha4, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, false, Role::none},
    {"Styra", K::Alpha5, false, K::Alpha6, K::Alpha7, K::Mouse0, K::None, true, Role::none},
    {"Tric", K::Alpha4, false, K::Alpha5, K::Alpha6, K::Mouse0, K::None, false, Role::none},
    {"Troo", K::Alpha5, false, K::Alpha7, K::Alpha8, K::Mouse0, K::None, true, Role::Jump},
};

// Turns one row into the same model that by_key_model builds, so the two can be compared key by
// key. It must not read kByKey, or the comparison would prove nothing.
KeyMapModel by_class_model(const ByClass& row) {
  const bool quet = row.cls == "Quet";
  KeyMapModel m;
  m[K::W] = {Role::Forward, quet};
  m[K::S] = {Role::Backwards, quet};
  m[K::A] = {Role::Left, quet};
  m[K::D] = {Role::Right, quet};
  m[K::E] = {Role::Growl, !(quet || row.cls == "Ptera")};
  m[K::LeftShift] = {names("Dilo Para Raptor").count(std::string(row.cls)) ? Role::RunElseAttack : Role::Run, quet};
  // The sign is flipped because the model stores whether the flag is cleared, while the row stores
  // whether it is left set.
  m[row.eat] = {Role::Eat, !row.eat_left_set};
  m[row.sleep] = {Role::Sleep, true};
  m[row.death] = {Role::Death, true};
  m[row.attack] = {Role::Attack, row.attack_cleared};
  // The guard keeps a K::None entry out of the map. Both attack keys share attack_cleared, so
  // Spino's Mouse0 and Space each leave Attack set.
  if (row.attack2 != K::None) m[row.attack2] = {Role::Attack, row.attack_cleared};
  // Role::Attack needs no entry here: Space was already mapped through attack for Brach and
  // through attack2 for Spino. Jump and Fly are left set by the query in each class that has them.
  if (row.space == Role::Jump || row.space == Role::Fly) m[K::Space] = {row.space, false};
  return m;
}

// Both parts must match: two tables that agree on the role but differ on clearing the flag count
// as a disagreement.
bool operator==(const Answer& a, const Answer& b) { return a.role == b.role && a.clears == b.clears; }

TEST(KeyTables, TheTwoTablesAgree) {
  // Catches a row dropped from or added to kByClass, which the loop below would otherwise accept
  // without a word.
  ASSERT_EQ(std::size(kByClass), 23u);
  for (const ByClass& row : kByClass) {
    Species s = species_named(row.cls);
    KeyMapModel a = by_key_model(s), b = by_class_model(row);
    // operator[] fills in the default Answer for a missing key, so a key mapped in only one table
    // fails here, and one missing from both passes. This is why a and b are not const.
    for (K k : kEveryKey) EXPECT_TRUE(a[k] == b[k]) << row.cls << " key " << static_cast<int>(k);
  }
}

// --- behaviour ------------------------------------------------------------------------------

class KeysTest : public ShellTest {
 protected:
  /// The flag `role` reads or reports (Die for the death key); nullptr for none.
  static bool* flag_of(SpeciesController& a, Role role) {
    switch (role) {
      case Role::Forward: return &a.Forward;
      case Role::Backwards: return &a.Backwards;
      case Role::Left: return &a.Left;
      case Role::Right: return &a.Right;
      // Both run roles read Run first. The fallback to Attack in Dilo, Para and Raptor has a test
      // of its own below.
      case Role::Run: case Role::RunElseAttack: return &a.Run;
      case Role::Growl: return &a.Growl;
      case Role::Eat: return &a.Eat;
      case Role::Sleep: return &a.Sleep;
      case Role::Attack: return &a.Attack;
      case Role::Jump: return &a.Jump;
      case Role::Fly: return &a.Fly;
      case Role::Death: return &a.Die;
      case Role::none: return nullptr;
    }
    return nullptr;
  }
  /// Sets the flag (or, for the death key, empties the bar) that `role` reads.
  static void raise(SpeciesController& a, engine::ProgressBar& bar, Role role) {
    // Die is the result of the death test, not its input, so the cause is an empty bar. Setting
    // Die here would make the later check on it pass by itself.
    if (role == Role::Death) bar.set_value(0.0f);
    else if (bool* flag = flag_of(a, role)) *flag = true;
  }
  static bool flag_after(SpeciesController& a, Role role) {
    const bool* flag = flag_of(a, role);
    return flag && *flag;
  }
  // Die is left out so that a test can raise the rest and still see whether a query kills the
  // animal.
  static void raise_everything(SpeciesController& a) {
    a.Forward = a.Backwards = a.Left = a.Right = a.Run = a.Growl = a.Eat = a.Sleep = a.Attack = a.Jump = a.Fly = true;
  }
};

// Every class, every key: with its flag set the key answers true and leaves
// the flag as the tables say; with it clear it answers false; a key the class
// does not map answers false with every flag raised.
TEST_F(KeysTest, EveryClassAnswersItsKeyMap) {
  add_player();
  for (const ByClass& row : kByClass) {
    Species s = species_named(row.cls);
    KeyMapModel model = by_class_model(row);
    // New animals are made for each key, so a flag raised or cleared by one query cannot affect
    // the next.
    for (K key : kEveryKey) {
      SCOPED_TRACE(std::string(row.cls) + " key " + std::to_string(static_cast<int>(key)));
      const Answer expected = model.count(key) ? model[key] : Answer{};
      if (expected.role == Role::none) {
        SpeciesController& a = add_animal(s, false);
        // The bar is linked so that a wrongly mapped death key would have something to read.
        a.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
        raise_everything(a);
        EXPECT_FALSE(a.GetKey(key));
        // An unmapped key must be free of side effects too: it may neither use up a raised flag
        // nor set Die.
        EXPECT_TRUE(a.Forward && a.Growl && a.Eat && a.Sleep && a.Attack && a.Run && !a.Die);
        continue;
      }
      // Flag raised.
      SpeciesController& up = add_animal(s, true);
      // This animal is computer-controlled, so the death key reads its own bar; emptying that one
      // leaves the player's bar alone for the following keys.
      raise(up, *up.AIHealthBar, expected.role);
      EXPECT_TRUE(up.GetKey(key));
      // The death key reports by setting Die, so its clears value is not used. For the others the
      // flag must end as the opposite of clears: Kent's Eat is false after the query, Anky's stays
      // true.
      if (expected.role == Role::Death) EXPECT_TRUE(up.Die);
      else EXPECT_EQ(flag_after(up, expected.role), !expected.clears);
      // Flag clear.
      SpeciesController& down = add_animal(s, true);
      EXPECT_FALSE(down.GetKey(key));
      // A query that answers false must not raise the flag either. For the death key this shows
      // that an animal with a bar that is not empty stays alive.
      EXPECT_FALSE(flag_after(down, expected.role));
    }
  }
}

TEST_F(KeysTest, LeftShiftAnswersAttackInDiloParaAndRaptor) {
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    // Only Attack is raised and Run stays clear, so a true answer can come only from the fallback.
    // In the other classes LeftShift must ignore Attack.
    a.Attack = true;
    bool expected = s == Species::Dilo || s == Species::Para || s == Species::Raptor;
    EXPECT_EQ(a.GetKey(K::LeftShift), expected) << std::string(short_name(s));
    EXPECT_TRUE(a.Attack) << std::string(short_name(s));  // never cleared by this query
  }
}

TEST_F(KeysTest, GrowlIsAnsweredOnceExceptInTheFlyers) {
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    // One request, two queries: the first may use the flag up, and only the second tells the
    // classes apart. Kent answers true then false, Quet true twice.
    a.DoGrowl();
    EXPECT_TRUE(a.GetKey(K::E));
    EXPECT_EQ(a.GetKey(K::E), s == Species::Ptera || s == Species::Quet) << std::string(short_name(s));
  }
}

// The death key reads the bar of the animal's role: exactly 0 kills, 0.01 does not.
TEST_F(KeysTest, DeathKeyPerRoleAtZeroAndJustAbove) {
  add_player();
  struct Case {
    bool ai;
    float bar;
    bool dies;
  } cases[] = {{false, 0.0f, true}, {false, 0.01f, false}, {true, 0.0f, true}, {true, 0.01f, false}};
  for (Species s : kAllSpecies)
    for (const Case& c : cases) {
      SpeciesController& a = add_animal(s, c.ai);
      // Linked in both roles, so a computer-controlled animal has the player's bar within reach
      // and must still go by its own.
      a.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
      (c.ai ? *a.AIHealthBar : health_bar()).set_value(c.bar);
      const bool answer = a.GetKey(traits_of(s).keys.death);
      EXPECT_EQ(answer, c.dies) << std::string(short_name(s)) << " ai " << c.ai << " bar " << c.bar;
      EXPECT_EQ(a.Die, c.dies);
      // The player's bar is shared by all cases. Without the refill, the zero set by the first
      // case would still be there when the computer-controlled cases and the next class run.
      health_bar().set_value(1.0f);
    }
}

TEST_F(KeysTest, AComputerControlledAnimalAsksOnlyItsOwnBar) {
  // The player's bar is empty from the start and is linked to the animal below, so the false
  // answer comes from the animal's role and not from a missing link.
  add_player(/*at=*/{}, /*health=*/0.0f);
  SpeciesController& a = add_animal(Species::Kent, true);
  a.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
  EXPECT_FALSE(a.GetKey(K::Alpha7));  // the player's empty bar is not its own
  a.AIHealthBar.reset();
  EXPECT_FALSE(a.GetKey(K::Alpha7));  // no own bar: never dead by key
  // Same key and same empty bar as above, now in the player's role: without the link the answer is
  // false, and once linked it turns true.
  SpeciesController& p = add_animal(Species::Kent, false);
  EXPECT_FALSE(p.GetKey(K::Alpha7));  // a player animal without its bar link
  p.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
  EXPECT_TRUE(p.GetKey(K::Alpha7));
  EXPECT_TRUE(p.GetKey(K::Alpha7));  // and again on every query
}

TEST_F(KeysTest, CarnLogsEveryQueryItsFlagKeysDoNotAnswer) {
  add_player();
  struct Case {
    K key;
    bool raise;  // the key's flag
    bool answer;
    const char* line;  // nullptr: nothing logged
  } cases[] = {
      {K::W, true, true, nullptr},
      {K::W, false, false, "Die?: W"},
      {K::Alpha5, true, true, nullptr},
      {K::Mouse0, true, true, "Die?: Mouse0"},  // tested after the death test
      {K::Mouse0, false, false, "Die?: Mouse0"},
      {K::Alpha8, false, false, "Die?: Alpha8"},
      {K::Alpha1, false, false, "Die?: Alpha1"},
  };
  for (const Case& c : cases) {
    // A fresh Carn for each case, since W, Alpha5 and Mouse0 act on flags and a death would set
    // Die.
    SpeciesController& a = add_animal(Species::Carn, false);
    a.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
    // The three flags are raised together although each case asks one key, so a flag belonging to
    // another key must not change the answer or the log.
    a.Forward = a.Eat = a.Attack = c.raise;
    // Created inside the loop so that each case sees only its own lines; the exact comparison
    // below would fail on leftovers from an earlier one.
    engine::ScopedLogCapture log;
    EXPECT_EQ(a.GetKey(c.key), c.answer) << static_cast<int>(c.key);
    if (c.line) EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    else EXPECT_TRUE(log.lines().empty());
  }
  engine::ScopedLogCapture log;
  // The same query with Forward clear logs "Die?: W" for a player animal in the second case above.
  add_animal(Species::Carn, true).GetKey(K::W);
  EXPECT_TRUE(log.lines().empty()) << "a computer-controlled Carn logs nothing";
}

TEST_F(KeysTest, ArgeLogsDieBeforeThePlayersDeath) {
  add_player(/*at=*/{}, /*health=*/0.0f);
  SpeciesController& player = add_animal(Species::Arge, false);
  player.HealthBar = engine::Ref<engine::ProgressBar>(health_bar());
  // Given an empty bar of its own, so both animals die by the same key and the single log line is
  // what separates the roles.
  SpeciesController& ai = add_animal(Species::Arge, true, {}, 0.0f);
  engine::ScopedLogCapture log;
  EXPECT_TRUE(player.GetKey(K::Alpha6));
  EXPECT_TRUE(ai.GetKey(K::Alpha6));
  EXPECT_EQ(log.count("Die"), 1);
}

TEST_F(KeysTest, PteraLogsItsAttackAnswer) {
  SpeciesController& a = add_animal(Species::Ptera, false);
  a.Attack = true;
  engine::ScopedLogCapture log;
  EXPECT_TRUE(a.GetKey(K::Mouse0));
  EXPECT_FALSE(a.Attack);
  EXPECT_EQ(log.count("Attack"), 1);
}

// --- the food chunk ------------------------------------------------------------------------------

class FoodChunkTest : public ShellTest {
 protected:
  // The chunk starts hidden, so finding it active later proves that the eat query showed it.
  // Parenting it to the animal places it under the controller's own object.
  engine::GameObject& add_chunk(SpeciesController& a) {
    engine::GameObject& chunk = world().create_object("Food Chunk");
    chunk.transform().set_parent(&a.transform());
    chunk.set_active(false);
    a.FoodChunk = engine::Ref<engine::GameObject>(chunk);
    return chunk;
  }
  // Steps of 0.25 s add up exactly in a float, and the small margin stops an extra frame at the
  // end: 1.75 s runs 7 frames. The tests check a quarter second either side of a due time, not on
  // it.
  void run_seconds(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.25f) world().run_frame(0.25f);
  }
};

TEST_F(FoodChunkTest, ShowsForFiveSecondsAndTheOldestRoutineHidesIt) {
  SpeciesController& a = add_animal(Species::Kent, false);
  engine::GameObject& chunk = add_chunk(a);
  a.DoEat();
  EXPECT_TRUE(a.GetKey(K::Alpha5));
  EXPECT_FALSE(a.Eat);
  EXPECT_TRUE(chunk.active_self());
  run_seconds(3.0f);
  EXPECT_TRUE(chunk.active_self());
  // The second request comes at 3 s, so its hide is due at 8 s while the first one stays due at 5
  // s. A new request does not extend or cancel the older routine.
  a.DoEat();
  EXPECT_TRUE(a.GetKey(K::Alpha5));  // shown again, a second routine
  run_seconds(1.75f);
  EXPECT_TRUE(chunk.active_self()) << "4.75 s after the first request";
  run_seconds(0.5f);
  EXPECT_FALSE(chunk.active_self()) << "the first routine hides it 2 s after the second request";
  // Shown again by hand at 5.25 s, because a chunk already hidden could not reveal the second hide
  // at 8 s.
  chunk.set_active(true);
  run_seconds(2.5f);
  EXPECT_TRUE(chunk.active_self()) << "7.75 s: the second routine has not ended";
  run_seconds(0.5f);
  EXPECT_FALSE(chunk.active_self()) << "8.25 s: the second routine hides it";
}

// The hides belong to the controller: switched off before they are due, they
// never happen; after it is back on, a new request hides again.
TEST_F(FoodChunkTest, ASwitchedOffControllerDropsItsPendingHides) {
  SpeciesController& a = add_animal(Species::Kent, false);
  // Not a child of the animal, so its active state depends only on what the controller does to it.
  engine::GameObject& chunk = world().create_object("Loose Chunk");
  a.FoodChunk = engine::Ref<engine::GameObject>(chunk);
  a.DoEat();
  EXPECT_TRUE(a.GetKey(K::Alpha5));
  run_seconds(1.0f);
  a.set_enabled(false);
  // 6 s have now passed since the request; a hide that had survived the switch-off would have
  // fallen due at 5 s.
  run_seconds(5.0f);
  EXPECT_TRUE(chunk.active_self());
  a.set_enabled(true);
  a.DoEat();
  EXPECT_TRUE(a.GetKey(K::Alpha5));
  // Also rules out a hide that was merely paused: with 4 s left at the switch-off it would fire 4
  // s after the restart, before this check at 4.75 s.
  run_seconds(4.75f);
  EXPECT_TRUE(chunk.active_self());
  run_seconds(0.5f);
  EXPECT_FALSE(chunk.active_self());
}

TEST_F(FoodChunkTest, TheChunkPerClassAndWhileDrinking) {
  engine::GameObject& eater = world().create_object("Eat Controller");
  auto& eat = eater.add_component<EatController>();
  // Only the drinking value of this component matters here; one instance is linked to each animal
  // and changed between rounds.
  eat.set_enabled(false);
  for (bool drinking : {false, true})
    for (Species s : kAllSpecies) {
      eat.drinking = drinking;
      SpeciesController& a = add_animal(s, false);
      a.MyEatController = engine::Ref<EatController>(eat);
      engine::GameObject& chunk = add_chunk(a);
      a.DoEat();
      EXPECT_TRUE(a.GetKey(traits_of(s).keys.eat.key)) << std::string(short_name(s));
      // Rex, Raptor and Spino hold the chunk back while drinking, and Arge does not show it at
      // all. So Rex shows it only when not drinking and Kent in both rounds, yet the eat key
      // answers true in each case.
      bool gated = s == Species::Rex || s == Species::Raptor || s == Species::Spino;
      bool shown = s != Species::Arge && !(drinking && gated);
      EXPECT_EQ(chunk.active_self(), shown) << std::string(short_name(s)) << " drinking " << drinking;
    }
}

TEST_F(FoodChunkTest, WithoutAChunkTheEatKeyStillAnswers) {
  for (Species s : kAllSpecies) {
    SpeciesController& a = add_animal(s, false);
    a.DoEat();
    EXPECT_TRUE(a.GetKey(traits_of(s).keys.eat.key)) << std::string(short_name(s));
    // Anky and Ovi are the two rows with eat_left_set in kByClass; a missing chunk must not change
    // how the flag is treated.
    EXPECT_EQ(a.Eat, s == Species::Anky || s == Species::Ovi) << std::string(short_name(s));
  }
}

}  // namespace
}  // namespace talonfell::testing
