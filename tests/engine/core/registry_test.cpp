// Registration: modules may be registered more than once (every test main,
// the runner), so registering again must leave what was built in place.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {
namespace {

class Twice : public Component {
 public:
  int Value = 0;
  static void reflect(TypeBuilder<Twice>& t) { t.field("Value", &Twice::Value).order(-7); }
};

class Intruder : public Component {};

TEST(Registration, RegisteringAgainKeepsTheTypeInfoLiveComponentsHold) {
  Registry& r = Registry::instance();
  r.add<Twice>("Twice");
  World world;
  auto& c = world.create_object("a").add_component<Twice>();
  const TypeInfo* first = c.type_info();
  ASSERT_NE(first, nullptr);
  r.add<Twice>("Twice");
  EXPECT_EQ(r.find("Twice"), first);
  EXPECT_EQ(c.type_info(), first);
  EXPECT_EQ(first->execution_order, -7);
  EXPECT_NE(first->field("Value"), nullptr);
  world.run_frame(0.01f);  // the frame loop reads the kept TypeInfo
}

TEST(Registration, AnotherTypeUnderATakenNameIsRefusedAndTheFirstStays) {
  Registry& r = Registry::instance();
  r.add<Twice>("Twice");
  EXPECT_THROW(r.add<Intruder>("Twice"), std::logic_error);
  ASSERT_NE(r.find("Twice"), nullptr);
  EXPECT_EQ(r.find("Twice")->type, std::type_index(typeid(Twice)));
  // A hand-written builder never replaces a registered type either.
  r.add("Twice", [](TypeInfo& info) { detail::build_type_info<Intruder>(info); });
  EXPECT_EQ(r.find("Twice")->type, std::type_index(typeid(Twice)));
}

TEST(Registration, AnUnregisteredNameCreatesNothing) {
  EXPECT_EQ(Registry::instance().find("NeverRegistered"), nullptr);
  EXPECT_EQ(Registry::instance().create("NeverRegistered"), nullptr);
}

}  // namespace
}  // namespace engine
