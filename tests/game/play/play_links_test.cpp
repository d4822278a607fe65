// The kept lookup of a component on a tagged object answers as the fresh
// lookup does, through the changes that could make a kept answer stale.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/play/play_links.h"
#include "tests/engine/step_cases.h"

namespace talonfell {
namespace {

using engine::GameObject;

class Marker : public engine::Component {};
class Other : public engine::Component {};

// A case is a list of steps: those of tests/engine/step_cases.h, and
//   "add a Marker"    a component added to a (Marker or Other)
//   "drop a Marker"   a's first Marker destroyed (at the end of a frame, run then)
using LinkCase = engine::test::StepCase;

class KeptComponentWithTag : public ::testing::TestWithParam<LinkCase> {};

TEST_P(KeptComponentWithTag, AnswersAsAFreshLookupAfterEveryStep) {
  engine::World world;
  static constexpr engine::TagKey kTarget{"Target"};
  play::ComponentWithTag<Marker> kept;
  std::map<std::string, GameObject*> named;
  for (const char* step : GetParam().steps) {
    SCOPED_TRACE(step);
    const engine::test::StepWords w = engine::test::words_of(step);
    if (w.op == "add") {
      if (w.b == "Marker") named.at(w.a)->add_component<Marker>();
      else named.at(w.a)->add_component<Other>();
    } else if (w.op == "drop" && w.b == "Marker") {
      world.destroy(*named.at(w.a)->get_component<Marker>());
      world.run_frame(1.0f / 60.0f);
    } else {
      ASSERT_TRUE(engine::test::apply_object_step(world, named, w)) << "unknown step";
    }
    EXPECT_EQ(kept.find(world, kTarget), play::component_with_tag<Marker>(world, kTarget));
    // Asked twice in a row, as every animal of a frame asks.
    EXPECT_EQ(kept.find(world, kTarget), play::component_with_tag<Marker>(world, kTarget));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Play, KeptComponentWithTag,
    ::testing::Values(
        LinkCase{"none_then_one_added", {"new a", "tag a Target", "add a Other", "add a Marker", "add a Marker"}},
        LinkCase{"the_found_one_destroyed_gives_the_next",
                 {"new a", "tag a Target", "add a Marker", "add a Other", "add a Marker", "drop a Marker",
                  "drop a Marker"}},
        LinkCase{"the_tag_finds_another_object",
                 {"new a", "new b", "add a Marker", "add b Marker", "tag b Target", "tag a Target", "off a", "on a",
                  "tag a Untagged"}},
        LinkCase{"the_object_destroyed_and_its_slot_reused",
                 {"new a", "tag a Target", "add a Marker", "kill a", "new b", "tag b Target", "new c", "add c Marker",
                  "tag c Target", "kill b"}}),
    engine::test::step_case_name);

}  // namespace
}  // namespace talonfell
