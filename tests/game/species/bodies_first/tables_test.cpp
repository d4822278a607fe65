// The first template's twelve tables (the six bipeds, the six quadrupeds) as content sees them: the states they list are the
// ones their rows test, their clip fields are fields of the controllers
// (first, in the declared order, stored in the body), and the shipped rigs
// and animals carry what the bodies need.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/dump.h"
#include "engine/scene/scene_manager.h"
#include "game/content/content_checks.h"
#include "game/species/bodies_first/frame_driven_body.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"
#include "tests/engine/temp_content.h"
#include "tests/game/play/play_fixture.h"

namespace talonfell {
inline void PrintTo(Species s, std::ostream* os) { *os << short_name(s); }
}  // namespace talonfell

namespace talonfell::testing {
namespace {

using namespace bodies_first;

const Species kSix[] = {Species::Rex, Species::Spino, Species::Raptor, Species::Dilo, Species::Ovi, Species::Comp};
const Species kQuadrupeds[] = {Species::Tric, Species::Steg, Species::Anky, Species::Dime, Species::Para, Species::Brach};

const SpeciesTraits& traits(Species s) { return *all_species_traits()[static_cast<std::size_t>(s)]; }

class SixBodies : public ::testing::TestWithParam<Species> {};

// The contract lists a state only when a row of the tables tests it, and
// every state a row tests is listed (rows name clips only from the list).
TEST_P(SixBodies, ListsExactlyTheStatesItsRowsTest) {
  const auto body = traits(GetParam()).body->make(traits(GetParam()));
  const BodyTable* t = frame_driven_table(*body);
  ASSERT_NE(t, nullptr);
  std::uint64_t tested = 0;
  auto add = [&](const StateTest& s) { tested |= s.current | s.next; };
  for (const StepRule& r : t->rules) add(r.when.state);
  for (const Parameter& p : t->protocol) {
    add(p.skipped_in);
    add(p.otherwise_kept_in);
    for (const ChainRow& r : p.rows) add(r.test.unless);
  }
  add(t->jaw.where.state);
  add(t->hold);
  for (const CueRow& r : t->cues) {
    add(r.states);
    for (const Cue& c : r.cues) add(c.when.state);
  }
  for (const MotionRow& r : t->motion) {
    add(r.states);
    for (const Steering& s : r.steering) add(s.when.state);
    for (const SpeedRule& s : r.speed) add(s.when.state);
  }
  for (const Bend& b : t->bends) add(b.when.state);
  for (std::size_t i = 0; i < t->clips.size(); ++i)
    EXPECT_TRUE((tested >> i) & 1u) << t->word << "|" << t->clips[i] << " is listed and no row tests it";
  // The states the species names that no row tests are in the contract (content has them), not in the rows' list.
  BodyContract contract;
  const std::unique_ptr<engine::Component> made = engine::Registry::instance().create(traits(GetParam()).class_name());
  body->describe(*dynamic_cast<SpeciesController*>(made.get()), contract);
  EXPECT_EQ(contract.states.size(), t->clips.size() + t->named_only.size());
  for (std::string_view clip : t->named_only) {
    EXPECT_EQ(std::find(t->clips.begin(), t->clips.end(), clip), t->clips.end()) << clip;
    EXPECT_NE(std::find(contract.states.begin(), contract.states.end(), std::string(t->word) + "|" + std::string(clip)),
              contract.states.end())
        << clip;
  }
  for (std::size_t i = 0; i < t->clips.size(); ++i)
    EXPECT_EQ(t->state_hashes[i], engine::animator_hash(std::string(t->word) + "|" + std::string(t->clips[i])));
}

// The clip fields come before the record's, in the body's declared order,
// and their storage is the body's.
TEST_P(SixBodies, ItsClipFieldsAreTheControllersFirstFields) {
  const SpeciesTraits& tr = traits(GetParam());
  const engine::TypeInfo* type = engine::Registry::instance().find(tr.class_name());
  ASSERT_NE(type, nullptr);
  const auto clips = tr.body->clip_fields;
  ASSERT_FALSE(clips.empty());
  ASSERT_GT(type->fields.size(), clips.size());
  for (std::size_t i = 0; i < clips.size(); ++i) {
    EXPECT_EQ(type->fields[i].name, clips[i]);
    EXPECT_EQ(type->fields[i].kind, engine::FieldKind::asset);
  }
  EXPECT_EQ(type->fields[clips.size()].name, "HealthBar") << "then the record's, as before";

  std::unique_ptr<engine::Component> made = engine::Registry::instance().create(tr.class_name());
  auto* shell = dynamic_cast<SpeciesController*>(made.get());
  ASSERT_NE(shell, nullptr);
  shell->body().clip_field(clips.size() - 1)->name = "Bite";
  EXPECT_EQ(type->fields[clips.size() - 1].write(*shell), "Bite");
  EXPECT_TRUE(type->fields[0].write(*shell).is_null());
}

// The shipped player rig and computer-controlled animal: the animator poses
// the species' rig, an audio source plays the cues, a character motor keeps
// the animal on the ground, every clip field names a catalogued clip, and
// the content check of the body's contract finds nothing.
TEST_P(SixBodies, ItsShippedAnimalsCarryWhatTheBodyNeeds) {
  const std::filesystem::path saved = engine::content::dir();
  {
    PlayWorld play;
    const SpeciesRow& r = row(GetParam());
    for (std::string_view name : {r.player_template, r.ai_template}) {
      SCOPED_TRACE(std::string(name));
      engine::GameObject* o = play.world.scenes().instantiate({std::string(name)});
      ASSERT_NE(o, nullptr);
      auto* shell = o->get_component<SpeciesController>();
      ASSERT_NE(shell, nullptr);
      const auto* animator = o->get_component<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      EXPECT_EQ(animator->rig.name, r.word);
      EXPECT_NE(o->get_component<engine::AudioSource>(), nullptr);
      const auto* motor = o->get_component<engine::CharacterMotor>();
      ASSERT_NE(motor, nullptr);
      EXPECT_FLOAT_EQ(motor->center.y, motor->height / 2) << "the foot at the rig's root";
      const auto clips = traits(GetParam()).body->clip_fields;
      for (std::size_t i = 0; i < clips.size(); ++i) {
        const engine::AudioClip* clip = shell->body().clip_field(i);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, clips[i]);
        const engine::AudioClipInfo* info = engine::AudioClips::find(clip->name);
        ASSERT_NE(info, nullptr) << clip->name;
        EXPECT_GT(info->length, 0.0f);
      }
      std::vector<engine::ContentError> faults;
      check_species_rig(*shell, std::string(name), faults);
      EXPECT_TRUE(faults.empty()) << faults.front().to_string();
      // The dump writes the clip fields as content does, and the body's state.
      const nlohmann::json dumped = engine::dump_object(*o);
      bool found = false;
      for (const auto& c : dumped["components"])
        if (c["type"] == r.controller) {
          EXPECT_EQ(c["fields"][std::string(clips[0])], std::string(clips[0]));
          EXPECT_EQ(c["runtime"]["body"]["kind"], r.word);
          found = true;
        }
      EXPECT_TRUE(found);
    }
  }
  engine::content::set_dir(saved);
}

INSTANTIATE_TEST_SUITE_P(Bipeds, SixBodies, ::testing::ValuesIn(kSix),
                         [](const auto& info) { return std::string(short_name(info.param)); });
INSTANTIATE_TEST_SUITE_P(Quadrupeds, SixBodies, ::testing::ValuesIn(kQuadrupeds),
                         [](const auto& info) { return std::string(short_name(info.param)); });

// Steg's and Anky's turns into the attack run until 0.8 of their state and
// then stand: in the shipped content they are one-shots that lead on at
// their end, so the animal does not stand in them for good.
TEST(QuadrupedContent, TheTurningAttacksEnd) {
  const std::filesystem::path saved = engine::content::dir();
  {
    PlayWorld play;
    for (Species s : {Species::Steg, Species::Anky}) {
      const SpeciesRow& r = row(s);
      SCOPED_TRACE(std::string(r.word));
      engine::GameObject* o = play.world.scenes().instantiate({std::string(r.ai_template)});
      ASSERT_NE(o, nullptr);
      const engine::AnimatorController* c = o->get_component<engine::Animator>()->runtime_controller();
      ASSERT_NE(c, nullptr);
      const engine::AnimatorLayer& layer = c->layers()[0];
      for (const char* clip : {"Stand1ToAttackA", "Stand1ToAttackB"}) {
        const int i = layer.find_state(std::string(r.word) + "|" + clip);
        ASSERT_GE(i, 0) << clip;
        EXPECT_FALSE(layer.states[static_cast<std::size_t>(i)].loop) << clip;
        bool leads_on = false;
        for (int t : layer.states[static_cast<std::size_t>(i)].transitions) {
          const engine::AnimatorTransition& tr = layer.transitions[static_cast<std::size_t>(t)];
          leads_on = leads_on || (tr.has_exit_time && tr.exit_time <= 1.0f && tr.conditions.empty());
        }
        EXPECT_TRUE(leads_on) << clip << " leads on at its end";
      }
    }
  }
  engine::content::set_dir(saved);
}

// A clip field that names no catalogued clip refuses the template, naming the field.
TEST(BodyClipFields, AnUnknownClipIsAFaultOfTheField) {
  engine::test::TempContent content;
  content.write("resources/audio_clips.json", R"({"clips": [{"name": "Bigstep", "length": 0.5}]})");
  content.write("templates/T.json", R"({"root": {"name": "T", "components": [
      {"type": "RexController", "Bigstep": "Bigstep", "Bite": "Crunch"}]}})");
  engine::World world;
  engine::ScopedLogCapture log;
  EXPECT_EQ(world.scenes().instantiate({"T"}), nullptr);
  EXPECT_EQ(log.count_containing("RexController.Bite: no audio_clip named \"Crunch\""), 1) << log.lines().size();
}

}  // namespace
}  // namespace talonfell::testing
