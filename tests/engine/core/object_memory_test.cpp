// Game objects and components come from the object blocks: in creation
// order, whatever else the heap hands out meanwhile; a block goes back once
// its last object has; alignments and sizes the blocks do not take come from
// the heap; under AddressSanitizer freed objects read as poisoned.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_memory.h"
#include "engine/core/sanitizer.h"
#include "engine/core/world.h"

namespace engine {
namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ObjectMemory, ObjectsBuiltTogetherLieTogetherInCreationOrder) {
  World world;
  // A rig's bones, built while the heap serves other things of about their
  // size (the loader's strings and lists).
  std::vector<GameObject*> bones;
  std::vector<std::unique_ptr<char[]>> others;
  Transform* parent = nullptr;
  for (int i = 0; i < 30; ++i) {
    GameObject& bone = world.build_object("bone " + std::to_string(i), parent);
    bones.push_back(&bone);
    parent = &bone.transform();
    others.push_back(std::make_unique<char[]>(sizeof(GameObject)));
  }
  // Each next to the one before: only a block's end may come between two.
  int apart = 0;
  for (std::size_t i = 1; i < bones.size(); ++i)
    if (address(bones[i]) != address(bones[i - 1]) + sizeof(GameObject)) ++apart;
  EXPECT_LE(apart, 1);
  for (GameObject* b : bones) EXPECT_EQ(address(&b->transform()) % 64, 0u) << b->name();
}

TEST(ObjectMemory, ABlockGoesBackWithItsLastObject) {
  World world;
  const std::size_t before = object_memory::blocks_held();
  // Enough objects for a few blocks, one of them kept.
  const std::size_t count = 4 * object_memory::kBlockBytes / sizeof(GameObject);
  std::vector<GameObject*> made;
  for (std::size_t i = 0; i < count; ++i) made.push_back(&world.create_object("o"));
  EXPECT_GE(object_memory::blocks_held(), before + 3);
  GameObject* kept = made[count / 2];
  kept->set_name("kept");
  for (GameObject* o : made)
    if (o != kept) world.destroy_immediate(*o);
  // The kept object's block stays, and one emptied block is kept for reuse.
  EXPECT_LE(object_memory::blocks_held(), before + 3);
  EXPECT_EQ(kept->name(), "kept");
  world.destroy_immediate(*kept);
  EXPECT_LE(object_memory::blocks_held(), before + 2);
}

struct alignas(128) WideComponent : Component {
  float lanes[32] = {};
};
struct HugeComponent : Component {
  char bytes[object_memory::kMaxPooled + 1] = {};
};

TEST(ObjectMemory, OverAlignedAndHugeComponentsWork) {
  World world;
  GameObject& o = world.create_object("o");
  auto& wide = o.add_component<WideComponent>();
  auto& huge = o.add_component<HugeComponent>();
  EXPECT_EQ(address(&wide) % 128, 0u);
  wide.lanes[31] = 1.0f;
  huge.bytes[object_memory::kMaxPooled] = 'x';
  EXPECT_EQ(o.get_component<HugeComponent>()->bytes[object_memory::kMaxPooled], 'x');
  world.destroy(wide);
  world.destroy_immediate(o);
}

TEST(ObjectMemory, FreedObjectsArePoisonedForAddressSanitizer) {
#ifndef TF_ADDRESS_SANITIZER
  GTEST_SKIP() << "only under AddressSanitizer";
#else
  World world;
  GameObject& o = world.create_object("o");
  auto& c = o.add_component<WideComponent>();
  const void* object = &o;
  const void* component = &c;
  EXPECT_FALSE(__asan_address_is_poisoned(object));
  EXPECT_FALSE(__asan_address_is_poisoned(component));
  world.destroy_immediate(o);
  EXPECT_TRUE(__asan_address_is_poisoned(object));
  EXPECT_TRUE(__asan_address_is_poisoned(component));
#endif
}

}  // namespace
}  // namespace engine
