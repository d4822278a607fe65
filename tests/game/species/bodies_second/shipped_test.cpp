// The shipped player rigs and computer-controlled animals of the
// ground-aligned species carry what their body needs: the animator on the
// species' rig, an audio source, a dynamic rigid body with its rotation
// frozen, a capsule above the rig's origin off the ground layer, every clip
// field catalogued, and nothing the content check of the body's contract
// finds; Troo's "Idle" does not start at its held value.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "game/content/content_checks.h"
#include "game/species/shell/species_controller.h"
#include "game/species/shell/species_traits.h"
#include "tests/game/play/play_fixture.h"
#include "tests/game/species/shell_fixture.h"

namespace talonfell::testing {
namespace {

class GroundBodyContent : public ::testing::TestWithParam<Species> {};

TEST_P(GroundBodyContent, ItsShippedAnimalsCarryWhatTheBodyNeeds) {
  const std::filesystem::path saved = engine::content::dir();
  {
    PlayWorld play;
    const SpeciesRow& r = row(GetParam());
    std::vector<std::string_view> names = {r.ai_template};
    if (!r.player_template.empty()) names.push_back(r.player_template);
    for (std::string_view name : names) {
      SCOPED_TRACE(std::string(name));
      engine::GameObject* o = play.world.scenes().instantiate({std::string(name)});
      ASSERT_NE(o, nullptr);
      auto* shell = o->get_component<SpeciesController>();
      ASSERT_NE(shell, nullptr);
      const auto* animator = o->get_component<engine::Animator>();
      ASSERT_NE(animator, nullptr);
      EXPECT_EQ(animator->rig.name, r.word);
      EXPECT_NE(o->get_component<engine::AudioSource>(), nullptr);
      const auto* rg = o->get_component<engine::Rigidbody>();
      ASSERT_NE(rg, nullptr);
      EXPECT_FALSE(rg->is_kinematic);
      EXPECT_TRUE(rg->freeze_rotation());
      EXPECT_NE(o->layer(), engine::kGroundLayer);
      const auto* capsule = o->get_component<engine::CapsuleCollider>();
      ASSERT_NE(capsule, nullptr);
      EXPECT_GE(capsule->center.y - capsule->radius, 0.0f) << "above the rig's origin, where the ground is";
      for (std::size_t i = 0; i < traits_of(GetParam()).body->clip_fields.size(); ++i) {
        const engine::AudioClip* clip = shell->body().clip_field(i);
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(engine::AudioClips::find(clip->name), nullptr) << clip->name;
      }
      std::vector<engine::ContentError> faults;
      check_species_rig(*shell, std::string(name), faults);
      EXPECT_TRUE(faults.empty()) << faults.front().to_string();
      auto controller = engine::AnimatorController::load(animator->controller.name);
      ASSERT_TRUE(controller);
      const int idle = controller->find_parameter("Idle");
      if (idle >= 0) {
        EXPECT_NE(controller->parameters()[static_cast<std::size_t>(idle)].default_integer, 100);
      }
    }
  }
  engine::content::set_dir(saved);
}

INSTANTIATE_TEST_SUITE_P(Species, GroundBodyContent,
                         ::testing::Values(Species::Carn, Species::Kent, Species::Styra, Species::Igua, Species::Pachy,
                                           Species::Arge, Species::Troo, Species::Bary),
                         [](const ::testing::TestParamInfo<Species>& i) { return std::string(short_name(i.param)); });

}  // namespace
}  // namespace talonfell::testing
