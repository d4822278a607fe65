// Entry point of the UI tests: registers the module's component types and the
// tests' Probe, then runs them.
#include <gtest/gtest.h>

#include "engine/ui/register.h"
#include "tests/engine/ui/ui_fixture.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  engine::register_ui(engine::Registry::instance());
  engine::Registry::instance().add<engine::test::Probe>("Probe");
  return RUN_ALL_TESTS();
}
