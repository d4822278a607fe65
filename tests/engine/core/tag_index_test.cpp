// The tag index answers as a scan of every object would: the first active
// object with a tag and every active one, in creation order, through
// activation (of the object or a parent), re-tagging, destruction and the
// reuse of a destroyed object's handle slot.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/step_cases.h"

namespace engine {
namespace {

const std::vector<std::string> kTags = {"Untagged", "Player", "Meat", "Herbavore"};

/// What a scan of every object answers: the active objects with the tag, in
/// creation order.
std::vector<GameObject*> scanned(const World& world, const std::string& tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : world.all_objects())
    if (o->tag() == tag && o->active_in_hierarchy()) out.push_back(o);
  return out;
}

/// Every lookup by tag against the scan, for every tag.
void expect_answers_as_scan(const World& world) {
  for (const std::string& tag : kTags) {
    SCOPED_TRACE("tag " + tag);
    const std::vector<GameObject*> want = scanned(world, tag);
    EXPECT_EQ(world.find_all_with_tag(tag), want);
    std::vector<GameObject*> walked;
    world.for_each_with_tag(tag, [&](GameObject& o) { walked.push_back(&o); });
    EXPECT_EQ(walked, want);
    GameObject* first = want.empty() ? nullptr : want.front();
    EXPECT_EQ(world.find_with_tag(tag), first);
    EXPECT_EQ(world.find_with_tag(TagKey(tag)), first);
  }
}

// A case is a list of steps (tests/engine/step_cases.h: new, tag, off, on,
// kill, drop, frame).
using TagCase = test::StepCase;

class TagIndexCases : public ::testing::TestWithParam<TagCase> {};

TEST_P(TagIndexCases, AnswersAsAScanAfterEveryStep) {
  World world;
  std::map<std::string, GameObject*> named;
  for (const char* step : GetParam().steps) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(test::apply_object_step(world, named, test::words_of(step))) << "unknown step";
    expect_answers_as_scan(world);
  }
}

INSTANTIATE_TEST_SUITE_P(
    World, TagIndexCases,
    ::testing::Values(
        TagCase{"first_active_moves_as_objects_are_shown_and_hidden",
                {"new a", "new b", "new c", "tag a Player", "tag b Player", "tag c Player", "off a", "off b",
                 "on a", "off a", "off c", "on c", "on b", "on a", "off b"}},
        TagCase{"objects_tagged_out_of_creation_order_answer_in_creation_order",
                {"new a", "new b", "new c", "new d", "tag d Meat", "tag b Meat", "tag a Meat", "tag c Meat",
                 "tag b Player", "tag b Meat", "off c", "tag c Player", "tag c Meat", "on c"}},
        TagCase{"a_hidden_parent_hides_its_tagged_children",
                {"new p", "new c under p", "new d under c", "tag c Meat", "tag d Meat", "off p", "off c", "on p",
                 "on c", "off d", "off p", "on d", "tag d Player", "on p"}},
        TagCase{"an_object_tagged_while_hidden_is_found_once_shown",
                {"new a", "new b", "off b", "tag b Player", "tag a Player", "off a", "on b", "on a"}},
        TagCase{"destroyed_objects_leave_and_their_slots_serve_new_ones",
                {"new a", "new b", "new c", "tag a Meat", "tag b Meat", "tag c Meat", "kill a", "new d",
                 "tag d Meat", "off d", "kill c", "new e", "tag e Meat", "on d", "kill d", "kill b", "new f",
                 "tag f Meat"}},
        TagCase{"a_destroyed_parent_takes_its_tagged_children",
                {"new p", "new c under p", "new q", "new d under q", "tag c Player", "tag d Player", "tag q Player",
                 "kill p", "drop q", "frame", "new e", "tag e Player"}},
        TagCase{"an_object_queued_for_destruction_answers_until_the_frame_ends",
                {"new a", "new b", "tag a Herbavore", "tag b Herbavore", "drop a", "off b", "on b", "frame"}}),
    test::step_case_name);

// Many objects shown, hidden, re-tagged and destroyed in a seeded order, so
// that lists fill with gaps and are swept, objects join lists in the middle,
// and slots are reused.
TEST(TagIndex, AnswersAsAScanThroughAShuffleOfChanges) {
  World world;
  std::mt19937 random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<GameObject*> live;
  int made = 0;
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::size_t what = live.size() < 8 ? 0 : pick(10);
    if (what < 3) {
      Transform* parent = what == 2 ? &live[pick(live.size())]->transform() : nullptr;
      GameObject& o = world.build_object("o" + std::to_string(made++), parent);
      o.set_tag(kTags[pick(kTags.size())]);
      world.run_creation({&o});
      live.push_back(&o);
    } else if (what < 5) {
      live[pick(live.size())]->set_tag(kTags[pick(kTags.size())]);
    } else if (what < 9) {
      GameObject* o = live[pick(live.size())];
      o->set_active(!o->active_self());
    } else {
      world.destroy_immediate(*live[pick(live.size())]);
      live = world.all_objects();
    }
    expect_answers_as_scan(world);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace engine
