// The time settings of content/settings.json as a run takes them: a value
// outside 0.001..1 s is refused with a warning and the default kept, so a
// tiny step cannot stall a frame (1e-30 is lost in the rounding of the
// accumulated time and the step loop never ended) and an endless catch-up
// cap cannot become infinity.
#include <gtest/gtest.h>

#include "run_talonfell.h"

namespace {

struct BadTime {
  const char* what;
  std::string settings;
  std::string warning;
};
void PrintTo(const BadTime& c, std::ostream* os) { *os << c.what; }

class TimeSettings : public ::testing::TestWithParam<BadTime> {};

TEST_P(TimeSettings, AreRefusedAndTheDefaultKept) {
  e2e::ScratchDir dir("time_settings");
  const auto content = e2e::content_with(dir, "settings.json", GetParam().settings);
  auto r = e2e::run_talonfell({"--headless", "--content-dir", content.string(), "--scene", "Sample", "--frames", "3",
                               "--data-dir", (dir / "data").string()},
                              dir / "dump.json");
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find(GetParam().warning), std::string::npos) << r.output;
  EXPECT_EQ(r.dump["frame"], 3);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TimeSettings,
    ::testing::Values(
        BadTime{"a fixed step of 1e-30", R"({"time": {"fixed_delta_time": 1e-30}})",
                "setting time.fixed_delta_time must be a positive number of seconds from 0.001 to 1; kept 0.02"},
        BadTime{"a fixed step of 1e-5", R"({"time": {"fixed_delta_time": 1e-5}})",
                "setting time.fixed_delta_time must be a positive number of seconds from 0.001 to 1; kept 0.02"},
        BadTime{"a catch-up cap of 1e39", R"({"time": {"maximum_delta_time": 1e39}})",
                "setting time.maximum_delta_time must be a positive number of seconds from 0.001 to 1; kept"},
        BadTime{"a catch-up cap of 0", R"({"time": {"maximum_delta_time": 0}})",
                "setting time.maximum_delta_time must be a positive number of seconds from 0.001 to 1; kept"}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
