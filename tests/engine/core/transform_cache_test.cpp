// World poses answered from the transform cache against a plain walk up the
// parent chain, after every kind of change to a hierarchy.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

#include "tests/engine/core/matrix_expect.h"
#include "tests/engine/math_expect.h"

namespace engine {
namespace {

using test::expect_matrix;
using test::expect_vec;

// Slack for values that the walk and the cache round differently: the walk carries a single point
// up the chain, while the cache multiplies whole matrices. The bit-exact tests further down
// compare with == instead.
constexpr float kTol = 1e-4f;

// --- the reference: every read computed from the local values, nothing kept ---

Vector3 walk_point(const Transform* t, Vector3 p) {
  // Scale, then rotate, then translate, innermost level first; any other order gives another
  // point. H's origin, for example, is (0, 1, 0) in G, becomes (0, 2, 0) by G's scale of 2, is
  // left alone by the turn about Y and ends at (-5, 2, 0) after G's position is added.
  for (; t; t = t->parent()) p = t->local_rotation() * scale(t->local_scale(), p) + t->local_position();
  return p;
}

// Recurses to the root before doing any work of its own, because the outermost transform was
// applied last and has to be undone first.
Vector3 walk_inverse_point(const Transform* t, Vector3 w) {
  Vector3 p = t->parent() ? walk_inverse_point(t->parent(), w) : w;
  // Undoes the steps of walk_point backwards: position, rotation, then scale.
  p = t->local_rotation().inverse() * (p - t->local_position());
  Vector3 s = t->local_scale();
  // An axis scaled to zero has no inverse. Its coordinate reads as 0, so no infinity or NaN gets
  // into the comparison.
  return {s.x != 0 ? p.x / s.x : 0.0f, s.y != 0 ? p.y / s.y : 0.0f, s.z != 0 ? p.z / s.z : 0.0f};
}

// Parents multiply on the left. Scale plays no part, so under a stretched or mirrored parent this
// is the product of the local rotations and not a rotation taken out of the world matrix.
Quaternion walk_rotation(const Transform* t) {
  Quaternion q = t->local_rotation();
  for (t = t->parent(); t; t = t->parent()) q = t->local_rotation() * q;
  return q;
}

// Multiplies the scales axis by axis and ignores the turns between levels. For D in the rig that
// is (1,1,1) x (1,3,1) x (2,1,0.5) x (1,1,1) = (2, 3, 0.5), although the real world matrix also
// shears.
Vector3 walk_scale(const Transform* t) {
  Vector3 s = t->local_scale();
  for (t = t->parent(); t; t = t->parent()) s = scale(t->local_scale(), s);
  return s;
}

// A matrix read off a point mapping: the images of the origin and the axes.
template <class Map>
Matrix4x4 matrix_of(Map map) {
  // Both walks are affine, so four points determine the matrix: the origin's image is the
  // translation column, and each axis image minus that origin is a rotation-and-scale column. The
  // fourth row is not written and keeps what the default constructor gave it.
  Vector3 o = map(Vector3::zero());
  Vector3 axes[3] = {map(Vector3::right()) - o, map(Vector3::up()) - o, map(Vector3::forward()) - o};
  Matrix4x4 m;
  for (int c = 0; c < 3; ++c) {
    m(0, c) = axes[c].x;
    m(1, c) = axes[c].y;
    m(2, c) = axes[c].z;
  }
  m(0, 3) = o.x;
  m(1, 3) = o.y;
  m(2, 3) = o.z;
  return m;
}

// Compares component by component, so q and -q count as different although they turn a vector the
// same way. The cache therefore has to agree on the sign too.
void expect_quat(const Quaternion& a, const Quaternion& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
  EXPECT_NEAR(a.w, b.w, 1e-5f);
}

// Compares each kind of world read with a fresh walk. The reads also fill the cache on the way, so
// a case that calls this between two changes both checks the first change and sets up a filled
// state for the second.
void expect_matches_walk(const Transform& t) {
  SCOPED_TRACE(t.path());
  // Three different sizes and one negative sign, so that swapped axes or a lost sign change the
  // result.
  const Vector3 sample{0.5f, -1.5f, 2};
  expect_vec(t.position(), walk_point(&t, Vector3::zero()), kTol);
  expect_quat(t.rotation(), walk_rotation(&t));
  expect_vec(t.lossy_scale(), walk_scale(&t), kTol);
  expect_vec(t.forward(), walk_rotation(&t) * Vector3::forward(), kTol);
  expect_vec(t.transform_point(sample), walk_point(&t, sample), kTol);
  expect_vec(t.inverse_transform_point(sample), walk_inverse_point(&t, sample), kTol);
  expect_matrix(t.local_to_world_matrix(), matrix_of([&](Vector3 p) { return walk_point(&t, p); }), kTol);
  expect_matrix(t.world_to_local_matrix(), matrix_of([&](Vector3 p) { return walk_inverse_point(&t, p); }), kTol);
}

// Runs a callback from on_destroy.
class DestroyHook : public Component {
 public:
  // May be left empty. The hook passes itself, which lets a callback reach the transform of the
  // object that is being destroyed.
  std::function<void(DestroyHook&)> fn;
  void on_destroy() override {
    if (fn) fn(*this);
  }
};

// Two hierarchies with turned, non-uniformly scaled (so shearing) parents:
//
//   A ── B ── C ── D        G ── H
//   │    └─── E
//   └─── F
struct Rig {
  World world;
  // Plain pointers that do not notice destruction: whoever destroys an object has to erase its
  // name, and those of its descendants, before the map is walked again.
  std::map<std::string, GameObject*> objects;

  Rig() {
    struct Node {
      const char* name;
      const char* parent;
      Vector3 position, euler, scale;
    } nodes[] = {
        {"A", nullptr, {1, 2, 3}, {0, 30, 0}, {1, 1, 1}},
        {"B", "A", {0, 1, 2}, {20, 0, 45}, {2, 1, 0.5f}},
        {"C", "B", {1, 0, 0}, {0, 90, 0}, {1, 3, 1}},
        {"D", "C", {0, 0, 1}, {10, 20, 30}, {1, 1, 1}},
        {"E", "B", {-1, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"F", "A", {0, 0, -2}, {0, 0, 90}, {1, 1, 1}},
        {"G", nullptr, {-5, 0, 0}, {0, -90, 0}, {2, 2, 2}},
        {"H", "G", {0, 1, 0}, {45, 0, 0}, {1, 2, 1}},
    };
    std::vector<GameObject*> made;
    for (const Node& n : nodes) {
      // The parent is looked up among the objects built so far, so the table has to list parents
      // before their children. A child placed first would make at() throw.
      GameObject& o = world.build_object(n.name, n.parent ? &(*this)[n.parent] : nullptr);
      o.transform().set_local_position(n.position);
      o.transform().set_local_euler_angles(n.euler);
      o.transform().set_local_scale(n.scale);
      objects[n.name] = &o;
      made.push_back(&o);
    }
    // Creation runs once for the whole batch, after the parents are linked and the local values
    // are set.
    world.run_creation(made);
  }
  // Uses at(), so a misspelled or erased name throws instead of adding a null entry that would be
  // dereferenced here.
  Transform& operator[](const std::string& name) { return objects.at(name)->transform(); }
  GameObject& object(const std::string& name) { return *objects.at(name); }
};

// One change to a fresh rig and its expected effect. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores. A survivor that is absent from
// moved must keep its version.
struct Case {
  const char* name;
  std::function<void(Rig&)> change;
  std::vector<std::string> moved;  // whose pose_version must change
  std::vector<std::string> gone;   // destroyed by the change
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Which caches are filled before the change.
enum class Warm { everything, nothing, roots_only, leaves_only, one_chain };
const char* warm_name(Warm w) {
  switch (w) {
    case Warm::everything: return "every cache filled";
    case Warm::nothing: return "no cache filled";
    case Warm::roots_only: return "only the roots filled";
    case Warm::leaves_only: return "only the leaves filled";
    case Warm::one_chain: return "only A to D filled";
  }
  return "";
}

class TransformCache : public ::testing::TestWithParam<Case> {};

// Each fill pattern gets its own rig, because the change alters the hierarchy for good. The order
// is fill, change, forget the destroyed objects, then compare all survivors with the walk.
TEST_P(TransformCache, ReadsMatchTheWalkAfterTheChange) {
  const Case& c = GetParam();
  for (Warm warm : {Warm::everything, Warm::nothing, Warm::roots_only, Warm::leaves_only, Warm::one_chain}) {
    SCOPED_TRACE(warm_name(warm));
    Rig rig;
    std::map<std::string, std::uint64_t> before;
    for (auto& [name, o] : rig.objects) {
      const Transform& t = o->transform();
      // The one-chain pattern reads D alone; D's world pose depends on C, B and A, so the branches
      // E and F and the tree under G are not asked for.
      bool read = warm == Warm::everything || (warm == Warm::roots_only && !t.parent()) ||
                  (warm == Warm::leaves_only && t.child_count() == 0) || (warm == Warm::one_chain && name == "D");
      if (!read) continue;
      // The results are dropped; the calls are made to fill the forward and the inverse values.
      // The version is noted after them, so whatever the fill does to it is not taken for an
      // effect of the change.
      t.position();
      t.world_to_local_matrix();
      before[name] = t.pose_version();
    }
    // Some cases ask for something that is refused, and refusals can warn. The capture is in place
    // before the change so that expected messages stay out of the test output.
    ScopedLogCapture quiet;
    c.change(rig);
    // Has to come before the loops below, which would otherwise follow pointers to destroyed
    // objects.
    for (const std::string& g : c.gone) rig.objects.erase(g);
    for (auto& [name, o] : rig.objects) expect_matches_walk(o->transform());
    // Only this pattern noted a version for every object. In the others before[name] would insert
    // a 0 and the comparison would mean nothing.
    if (warm != Warm::everything) continue;
    for (auto& [name, o] : rig.objects) {
      bool moved = std::find(c.moved.begin(), c.moved.end(), name) != c.moved.end();
      // Checks both directions: a listed object must have a new version, and an unlisted one must
      // have the old. With an empty list, as for SiblingOrder, no survivor may change.
      EXPECT_EQ(o->transform().pose_version() != before[name], moved) << name << " pose_version";
    }
  }
}

// Both lists include the subtree's own root. They stand above kCases because its entries copy
// them, and globals of one file are initialized in the order they are defined.
const std::vector<std::string> kUnderA = {"A", "B", "C", "D", "E", "F"};
const std::vector<std::string> kUnderB = {"B", "C", "D", "E"};

// A change to an object counts as a move of that object and its descendants. Moving C, for
// example, lists C and D but neither its parent B nor its sibling E.
const Case kCases[] = {
    {"LocalPositionOfAMiddleBone", [](Rig& r) { r["B"].set_local_position({3, -1, 0.5f}); }, kUnderB, {}},
    {"LocalRotationOfAMiddleBone", [](Rig& r) { r["B"].set_local_rotation(Quaternion::euler(5, 60, -10)); }, kUnderB,
     {}},
    {"LocalScaleOfAMiddleBone", [](Rig& r) { r["B"].set_local_scale({0.25f, 4, 1}); }, kUnderB, {}},
    {"LocalEulerAnglesOfALeaf", [](Rig& r) { r["D"].set_local_euler_angles({0, 0, 15}); }, {"D"}, {}},
    {"WorldPositionUnderAShearedParent", [](Rig& r) { r["C"].set_position({4, 4, 4}); }, {"C", "D"}, {}},
    {"WorldRotationUnderAShearedParent", [](Rig& r) { r["C"].set_rotation(Quaternion::euler(0, 0, 30)); },
     {"C", "D"}, {}},
    {"WorldEulerAngles", [](Rig& r) { r["E"].set_euler_angles({90, 0, 0}); }, {"E"}, {}},
    {"WorldPositionAndRotationOfALeaf",
     [](Rig& r) { r["D"].set_position_and_rotation({0, 0, 0}, Quaternion::euler(0, 45, 0)); }, {"D"}, {}},
    {"TranslateInSelfSpace", [](Rig& r) { r["C"].translate({0, 0, 2}); }, {"C", "D"}, {}},
    {"TranslateInWorldSpace", [](Rig& r) { r["C"].translate_world({1, 0, 0}); }, {"C", "D"}, {}},
    {"RotateInSelfSpace", [](Rig& r) { r["C"].rotate({0, 30, 0}); }, {"C", "D"}, {}},
    {"RotateAboutWorldAxes", [](Rig& r) { r["C"].rotate_world({0, 30, 0}); }, {"C", "D"}, {}},
    {"RotateAroundAPoint", [](Rig& r) { r["C"].rotate_around({1, 1, 1}, Vector3::up(), 90); }, {"C", "D"}, {}},
    {"LookAt", [](Rig& r) { r["C"].look_at({10, 0, 0}); }, {"C", "D"}, {}},
    {"TheRootTwoLevelsAboveALeaf", [](Rig& r) { r["A"].set_local_position({-2, 0, 7}); }, kUnderA, {}},
    {"TheRootTurned", [](Rig& r) { r["A"].set_rotation(Quaternion::euler(0, 0, 90)); }, kUnderA, {}},
    // The second change meets a subtree already marked: it must still reach the leaves.
    {"TheMiddleThenTheRoot",
     [](Rig& r) {
       r["B"].set_local_position({0, 5, 0});
       r["A"].set_local_scale({3, 1, 1});
     },
     kUnderA, {}},
    {"TheRootThenTheMiddle",
     [](Rig& r) {
       // The reverse order: A's change already covers B's subtree, so B's own change adds no name
       // to the list, yet the next read has to show both.
       r["A"].set_local_scale({3, 1, 1});
       r["B"].set_local_rotation(Quaternion::euler(0, 10, 0));
     },
     kUnderA, {}},
    {"TheRootReadThenTheMiddle",
     [](Rig& r) {
       r["A"].set_local_position({0, 0, 0});
       // Leaves a filled parent above stale children. The move of C then starts from an object
       // that was itself not refilled since A moved.
       r["B"].position();  // fills A and B only
       r["C"].set_local_position({0, 2, 0});
     },
     kUnderA, {}},
    // A child changed after its parent was read, then filled again, then
    // the parent changed: the child is reached every time.
    {"AChildMovedAfterItsParentThenTheParent",
     [](Rig& r) {
       r["C"].set_local_position({0, 0, 4});
       expect_matches_walk(r["D"]);
       r["C"].set_local_rotation(Quaternion::euler(0, 15, 0));
       expect_matches_walk(r["D"]);
       r["B"].set_local_scale({1, 2, 1});
     },
     kUnderB, {}},
    {"ALeafReadBetweenTwoMovesOfTheRoot",
     [](Rig& r) {
       r["A"].set_local_position({0, 1, 0});
       // E needs only A and B, so C, D and F go into the second move of A without having been
       // read. The read of F then leaves a different part of the tree behind for the turn.
       expect_matches_walk(r["E"]);
       r["A"].set_local_position({0, 2, 0});
       expect_matches_walk(r["F"]);
       r["A"].set_local_rotation(Quaternion::euler(0, 0, 5));
     },
     kUnderA, {}},
    // The chain read under its new parent, moved back, and read again: each
    // parent it left must no longer reach it, each new one must (every read
    // in between checked as it is made).
    {"AChainReparentedBackAndForth",
     [](Rig& r) {
       // Passing false keeps the local values, so C and D take a new world pose under H. In the
       // end all eight names are listed: C and D by the new parent, G and H by their own moves,
       // and the rest by the final move of A.
       r["C"].set_parent(&r["H"], false);
       expect_matches_walk(r["D"]);
       r["G"].set_local_position({0, 3, 0});
       expect_matches_walk(r["D"]);
       r["C"].set_parent(&r["B"], false);
       expect_matches_walk(r["D"]);
       r["H"].set_local_position({9, 9, 9});
       expect_matches_walk(r["D"]);
       r["A"].set_local_position({0, 0, 1});
     },
     {"A", "B", "C", "D", "E", "F", "G", "H"}, {}},
    {"AnInactiveSubtreeMovedWithItsRoot",
     [](Rig& r) {
       // Being inactive must not shield a subtree from its root's move: B to E are still expected
       // to follow A.
       r.object("B").set_active(false);
       expect_matches_walk(r["D"]);
       r["A"].set_local_position({5, 0, 0});
     },
     kUnderA, {}},
    {"AChildDestroyedThenItsParentMoved",
     [](Rig& r) {
       expect_matches_walk(r["D"]);
       expect_matches_walk(r["E"]);
       // C and D are filled at this point, and so is B above them. B's later move has to reach E
       // and no longer go to the two objects that are gone.
       r.world.destroy_immediate(r.object("C"));
       r["B"].set_local_position({0, 0, 3});
     },
     {"B", "E"}, {"C", "D"}},
    {"ParentKeepingTheWorldPose", [](Rig& r) { r["C"].set_parent(&r["H"], true); }, {"C", "D"}, {}},
    {"ParentWithoutKeepingThePose", [](Rig& r) { r["C"].set_parent(&r["H"], false); }, {"C", "D"}, {}},
    {"UnparentKeepingTheWorldPose", [](Rig& r) { r["C"].set_parent(nullptr, true); }, {"C", "D"}, {}},
    {"UnparentWithoutKeepingThePose", [](Rig& r) { r["C"].set_parent(nullptr, false); }, {"C", "D"}, {}},
    {"ASubtreeUnderAnotherRoot", [](Rig& r) { r["B"].set_parent(&r["G"], true); }, kUnderB, {}},
    {"ALeafUnderAShearedParent", [](Rig& r) { r["F"].set_parent(&r["C"], true); }, {"F"}, {}},
    {"AReparentedSubtreeThenItsNewRootMoved",
     [](Rig& r) {
       // After this B hangs below H, so G's move carries B to E along. A and F, the part left
       // behind, have to keep their versions.
       r["B"].set_parent(&r["H"], false);
       r["G"].set_local_position({0, 0, 9});
     },
     {"B", "C", "D", "E", "G", "H"}, {}},
    {"ACycleRefused", [](Rig& r) { r["A"].set_parent(&r["D"]); }, {}, {}},
    {"SiblingOrder", [](Rig& r) { r["E"].set_sibling_index(0); }, {}, {}},
    {"AMiddleBoneDestroyed", [](Rig& r) { r.world.destroy_immediate(r.object("C")); }, {}, {"C", "D"}},
    {"ARootDestroyed", [](Rig& r) { r.world.destroy_immediate(r.object("A")); }, {}, kUnderA},
    {"ADyingBoneReadsItsPose",
     [](Rig& r) {
       // D dies as part of B's subtree, and its pose still has to come out right through its
       // parents while on_destroy runs.
       r.object("D").add_component<DestroyHook>().fn = [](DestroyHook& h) { expect_matches_walk(h.transform()); };
       r.world.destroy_immediate(r.object("B"));
     },
     {}, kUnderB},
    // Destruction batches are fixed when they start: moving objects in or out
    // of a dying subtree from its callbacks is refused.
    {"ADyingChildMovedOutIsRefused",
     [](Rig& r) {
       // If the move went through, D would outlive its batch as a child of H. Refused, it is
       // destroyed with C and H stays without children.
       r.object("D").add_component<DestroyHook>().fn = [&r](DestroyHook& h) { h.transform().set_parent(&r["H"]); };
       r.world.destroy_immediate(r.object("C"));
       EXPECT_EQ(r["H"].child_count(), 0u);
     },
     {}, {"C", "D"}},
    {"ALiveObjectMovedIntoADyingOneIsRefused",
     [](Rig& r) {
       // Here the new parent is the dying C. H has to stay under G with its version unchanged,
       // which the empty moved list checks.
       r.object("C").add_component<DestroyHook>().fn = [&r](DestroyHook& h) { r["H"].set_parent(&h.transform()); };
       r.world.destroy_immediate(r.object("C"));
       EXPECT_EQ(r["H"].parent(), &r["G"]);
     },
     {}, {"C", "D"}},
    {"ALiveObjectMovedElsewhereDuringADestruction",
     [](Rig& r) {
       // Neither F nor H belongs to the dying subtree, so this move is allowed even from inside
       // the callback, and F's version changes.
       r.object("C").add_component<DestroyHook>().fn = [&r](DestroyHook&) { r["F"].set_parent(&r["H"]); };
       r.world.destroy_immediate(r.object("C"));
       EXPECT_EQ(r["F"].parent(), &r["H"]);
     },
     {"F"}, {"C", "D"}},
    {"AnObjectBuiltUnderADyingOneGoesToTheRoot",
     [](Rig& r) {
       GameObject* late = nullptr;
       // Captures late by reference, which works because destroy_immediate runs the callback
       // before it returns. The new object is not in rig.objects, so its pose is checked here and
       // not by the common loop.
       r.object("C").add_component<DestroyHook>().fn = [&](DestroyHook& h) {
         late = &r.world.build_object("late", &h.transform());
       };
       r.world.destroy_immediate(r.object("C"));
       // Leaves this lambda on failure, before the lines below dereference the pointer.
       ASSERT_NE(late, nullptr);
       EXPECT_EQ(late->transform().parent(), nullptr);
       EXPECT_EQ(r["B"].child_count(), 1u);  // E
       expect_matches_walk(late->transform());
     },
     {}, {"C", "D"}},
};

INSTANTIATE_TEST_SUITE_P(EveryChange, TransformCache, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(TransformCacheRuns, ReadsDoNotChangeWhatLaterReadsGive) {
  // The same changes with reads after every one, and with reads only at the
  // end, give the same bits: a cache entry depends on the local values alone.
  Rig eager, lazy;
  // Equal seeds give both rigs the same draws, hence the same 200 changes.
  SeededRandom rng_e(7), rng_l(7);
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
  auto step = [&](Rig& r, SeededRandom& rng) {
    // The upper bound is excluded: 0 to 8 yields the indices 0 to 7 of the eight names, and 0 to 4
    // below yields cases 0 to 3, the last one landing in default.
    Transform& t = r[names[rng.range(0, 8)]];
    Vector3 v{rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f)};
    switch (rng.range(0, 4)) {
      case 0: t.set_local_position(v); break;
      case 1: t.set_local_rotation(Quaternion::euler(v * 30.0f)); break;
      case 2: t.set_position(v); break;
      default: t.set_rotation(Quaternion::euler(v * 30.0f)); break;
    }
  };
  for (int i = 0; i < 200; ++i) {
    step(eager, rng_e);
    step(lazy, rng_l);
    // Fills the whole eager rig after each step. The lazy rig is left to whatever its setters
    // compute for themselves, so its caches go stale in many combinations.
    for (const char* n : names) eager[n].local_to_world_matrix();
  }
  for (const char* n : names) {
    EXPECT_EQ(eager[n].local_to_world_matrix(), lazy[n].local_to_world_matrix()) << n;
    EXPECT_EQ(eager[n].rotation(), lazy[n].rotation()) << n;
    // Local positions are compared too, since set_position derives them from the parent's world
    // values: a differing bit there would be stored and carried into later steps.
    EXPECT_EQ(eager[n].local_position(), lazy[n].local_position()) << n;
  }
}

// The world values as the cache computes them, level by level from the
// root, with nothing kept: a read must give these bits exactly.
struct Exact {
  Matrix4x4 matrix;
  Quaternion rotation;
  Vector3 scale;
};
Exact exact_world(const Transform& t) {
  const Matrix4x4 own = Matrix4x4::trs(t.local_position(), t.local_rotation(), t.local_scale());
  if (!t.parent()) return {own, t.local_rotation(), t.local_scale()};
  const Exact p = exact_world(*t.parent());
  // The parent's finished world value goes on the left, giving (A*B)*C. Float products are not
  // associative, so A*(B*C), the order in which walk_rotation multiplies, can differ in the last
  // bits and would fail an exact comparison.
  return {p.matrix * own, p.rotation * t.local_rotation(), scale(p.scale, t.local_scale())};
}

TEST(TransformCacheRuns, RandomChangesAndPartialReadsGiveTheExactWorldValues) {
  // Moves, re-parenting, activation changes and destruction in random order,
  // each followed by reads of a random few transforms (so some caches are
  // filled and others not when the next change comes); every read, and every
  // transform at the end, must give the bits computed from the local values.
  ScopedLogCapture quiet;  // refused cycles warn
  // Fixed seeds, so a failing run can be repeated from the seed and step in its message.
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Rig rig;
    SeededRandom rng(static_cast<std::uint64_t>(seed));
    std::vector<std::string> names;
    for (auto& [name, o] : rig.objects) names.push_back(name);
    // Captures names by reference and so follows the shorter list after a destruction. The list
    // never becomes empty, because a destruction that would leave fewer than three names is
    // skipped.
    auto pick = [&]() -> Transform& { return rig[names[static_cast<std::size_t>(rng.range(0, static_cast<int>(names.size())))]]; };
    for (int step = 0; step < 300; ++step) {
      Transform& t = pick();
      Vector3 v{rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f), rng.range(-3.0f, 3.0f)};
      switch (rng.range(0, 9)) {
        case 0: t.set_local_position(v); break;
        case 1: t.set_local_rotation(Quaternion::euler(v * 30.0f)); break;
        // With v between -3 and 3 each factor lies between 0.4 and 1.6. It never reaches zero, so
        // world setters further down the tree can divide by it.
        case 2: t.set_local_scale({1 + v.x * 0.2f, 1 + v.y * 0.2f, 1 + v.z * 0.2f}); break;
        case 3: t.set_position(v); break;
        case 4: t.set_rotation(Quaternion::euler(v * 30.0f)); break;
        // The picked parent may be t itself or one of its descendants. Such a request is refused
        // with a warning and leaves the tree as it was.
        case 5: t.set_parent(rng.range(0, 4) == 0 ? nullptr : &pick(), rng.range(0, 2) == 0); break;
        case 6: t.game_object().set_active(!t.game_object().active_self()); break;
        case 7:
          if (rng.range(0, 6) == 0) {
            // Destroys the subtree and forgets every name in it, while a
            // few transforms are left.
            std::vector<std::string> kept;
            for (const std::string& n : names)
              if (!rig[n].is_child_of(t)) kept.push_back(n);
            // Leaves the switch, not the loop: nothing is destroyed, and the reads for this step
            // still take place.
            if (kept.size() < 3) break;
            // is_child_of also holds for t itself, hence the extra comparison; t's own entry is
            // erased through its object's name. These lookups need live objects, so they come
            // before destroy_immediate.
            for (const std::string& n : names)
              if (rig[n].is_child_of(t) && &rig[n] != &t) rig.objects.erase(n);
            rig.objects.erase(t.game_object().name());
            rig.world.destroy_immediate(t.game_object());
            names = kept;
          }
          break;
        default: t.translate(v * 0.1f); break;
      }
      // Zero to three reads. Steps without a read let stale state pile up before the next change.
      for (int reads = rng.range(0, 4); reads > 0; --reads) {
        const Transform& r = pick();
        const Exact want = exact_world(r);
        // ASSERT ends the test at once, so the message names the first read that differed and not
        // its later consequences.
        ASSERT_EQ(r.local_to_world_matrix(), want.matrix) << r.path() << " at step " << step;
        ASSERT_EQ(r.rotation(), want.rotation) << r.path() << " at step " << step;
        ASSERT_EQ(r.lossy_scale(), want.scale) << r.path() << " at step " << step;
      }
    }
    for (const std::string& n : names) {
      const Exact want = exact_world(rig[n]);
      EXPECT_EQ(rig[n].local_to_world_matrix(), want.matrix) << n;
      EXPECT_EQ(rig[n].position(), want.matrix.translation()) << n;
    }
  }
}

// Memory of an object destroyed inside a callback lives until the callback
// returns; its transform, detached from its parent, reads as a root.
class DestroysC : public Component {
 public:
  Rig* rig = nullptr;
  void update() override {
    Transform& c = (*rig)["C"];
    // Fills the cache while C still hangs under B. After the destruction this value is out of
    // date, so a read that still used it would fail the walk below.
    c.position();
    rig->world.destroy_immediate(c.game_object());
    EXPECT_EQ(c.parent(), nullptr);
    expect_matches_walk(c);
    expect_matches_walk((*rig)["D"]);
    ran = true;
  }
  // Shows that update() ran; without it the test would pass even if none of the checks above were
  // reached.
  bool ran = false;
};

TEST(TransformCacheRuns, ADestroyedObjectReadsAsDetachedUntilItsMemoryGoes) {
  Rig rig;
  // Sits on G, in the other tree, so destroying C does not destroy the component whose update() is
  // running.
  auto& d = rig.object("G").add_component<DestroysC>();
  d.rig = &rig;
  rig.world.run_frame(0.01f);
  EXPECT_TRUE(d.ran);
}

TEST(TransformCacheRuns, WorldSettersLandWhereAsked) {
  struct Parent {
    const char* name;
    Vector3 euler, scale;
  } parents[] = {
      {"plain", {0, 0, 0}, {1, 1, 1}},
      {"turned", {30, 120, -45}, {1, 1, 1}},
      {"stretched", {0, 0, 0}, {3, 0.5f, 2}},
      {"turned and stretched", {30, 120, -45}, {3, 0.5f, 2}},
      {"mirrored", {0, 45, 0}, {-1, 1, 1}},
  };
  for (const Parent& p : parents) {
    SCOPED_TRACE(p.name);
    World world;
    GameObject& root = world.create_object("root");
    root.transform().set_local_position({1, 2, 3});
    root.transform().set_local_euler_angles(p.euler);
    root.transform().set_local_scale(p.scale);
    GameObject& mid = world.build_object("mid", &root.transform());
    // A turn below a stretched root makes the leaf's parent space sheared, so the setters cannot
    // get by with undoing one scale and one rotation.
    mid.transform().set_local_euler_angles({0, 0, 20});
    GameObject& leaf = world.build_object("leaf", &mid.transform());
    world.run_creation({&mid, &leaf});
    Transform& t = leaf.transform();
    t.set_position({-4, 5, 6});
    expect_vec(t.position(), {-4, 5, 6}, kTol);
    t.set_rotation(Quaternion::euler(10, 20, 30));
    // World rotation leaves scale out, so the requested turn can be reached even under the
    // mirrored parent with its scale of -1.
    EXPECT_TRUE(approximately(t.rotation(), Quaternion::euler(10, 20, 30), 1e-4f)) << t.rotation();
    expect_vec(t.position(), {-4, 5, 6}, kTol);  // turning in place does not move it
    // The product is the identity only if both matrices belong to the pose after the last setter.
    // None of the scales is zero, so an inverse exists.
    expect_matrix(t.local_to_world_matrix() * t.world_to_local_matrix(), Matrix4x4::identity(), kTol);
  }
}

}  // namespace
}  // namespace engine
