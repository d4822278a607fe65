// The device service: date forms, settings, reachability, quit and URLs.
#include "engine/platform/device.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/log.h"
#include "platform_fixture.h"

namespace engine {
namespace {

// Device is reached as a service of a World and checked through its return values, the captured
// log and, for URLs, a recording spawner. Settings tests write settings.json before they first ask
// a World for its Device, so that the values are there to be read. Tests that try several settings
// build a new World for each, because the fixture's World lives for the whole test. Values set on
// the Device by code win over the settings.
class DeviceTest : public testing::PlatformTest {
 protected:
  World world;
};

TEST_F(DeviceTest, ShortDateFollowsTheCulture) {
  // The fields are year, month, day, hour, minute, second and weekday, with Sunday as 0, so 1 is a
  // Monday. Month 3 and day 4 differ and have one digit, which shows both the order and the zero
  // padding of a form.
  const LocalDateTime pi_day{2024, 3, 4, 15, 9, 26, 1};
  // Both "en-US" and the locale spelling "en_US.UTF-8" must lead to the same form, and an unknown
  // or empty culture ends at the invariant one.
  struct Case {
    const char* culture;
    const char* expected;
  } cases[] = {
      {"en-US", "3/4/2024"},       {"en_US.UTF-8", "3/4/2024"}, {"en-GB", "04/03/2024"},
      {"de-DE", "04.03.2024"},     {"de_AT", "04.03.2024"},     // a region not listed takes its language's form
      {"ja-JP", "2024/03/04"},     {"zh-CN", "2024/3/4"},       {"C", "03/04/2024"},  // the invariant culture
      {"xx-YY", "03/04/2024"},     {"", "03/04/2024"},
  };
  Device& d = world.service<Device>();
  for (auto& c : cases) {
    d.set_culture(c.culture);
    EXPECT_EQ(d.short_date(pi_day), c.expected) << c.culture;
  }
}

TEST_F(DeviceTest, DatePatternTokens) {
  // Day 7 tells "d" from "dd", and 2009 shows that "yy" keeps its leading zero: "09", not "9".
  const LocalDateTime d{2009, 11, 7, 0, 0, 0, 6};
  EXPECT_EQ(Device::format_date("d/M/yy", d), "7/11/09");
  EXPECT_EQ(Device::format_date("dd.MM.yyyy", d), "07.11.2009");
  EXPECT_EQ(Device::format_date("yyyy-MM-dd", d), "2009-11-07");
}

TEST_F(DeviceTest, CultureAndReachabilityComeFromTheSettings) {
  write_content("settings.json", R"({"device": {"culture": "de-DE", "reachability": "carrier"}})");
  Device& d = world.service<Device>();
  EXPECT_EQ(d.culture(), "de-DE");
  EXPECT_EQ(d.reachability(), NetworkReachability::carrier);
  // The clock is replaced so that short_date() without an argument, which takes its day from the
  // Device, gives a fixed result in the German form read from the settings.
  d.set_clock([] { return LocalDateTime{2025, 12, 24, 18, 0, 0, 3}; });
  EXPECT_EQ(d.short_date(), "24.12.2025");
  EXPECT_EQ(d.now().month, 12);
}

TEST_F(DeviceTest, WithoutACultureSettingTheSystemLocaleDecides) {
  // LC_ALL outranks the other locale variables, so the result does not hang on the machine's LANG.
  const char* saved = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  std::string keep = saved ? saved : "";
  setenv("LC_ALL", "de_CH.UTF-8", 1);
  World w;
  // The Device has to be asked for while LC_ALL still holds the test value. The variable is put
  // back on the next lines, before culture() is read, so the locale must have been taken by then.
  Device& d = w.service<Device>();
  if (saved) setenv("LC_ALL", keep.c_str(), 1);
  else unsetenv("LC_ALL");
  // The encoding suffix is dropped and the underscore becomes a hyphen.
  EXPECT_EQ(d.culture(), "de-CH");
  EXPECT_EQ(d.short_date({2024, 3, 4, 0, 0, 0, 1}), "04.03.2024");
}

TEST_F(DeviceTest, NetworkIsNotReachableUnlessTheSettingsSaySo) {
  struct Case {
    const char* settings;
    NetworkReachability expected;
  } cases[] = {
      {R"({"device": {}})", NetworkReachability::not_reachable},
      {R"({"device": {"reachability": "local_area"}})", NetworkReachability::local_area},
      {R"({"device": {"reachability": true}})", NetworkReachability::local_area},
      {R"({"device": {"reachability": "wifi"}})", NetworkReachability::not_reachable},  // unknown: warned
  };
  for (auto& c : cases) {
    write_content("settings.json", c.settings);
    // A new World brings a new Device, which reads the file written for this case.
    World w;
    EXPECT_EQ(w.service<Device>().reachability(), c.expected) << c.settings;
  }
}

TEST_F(DeviceTest, SystemMemoryIsReportedInMegabytes) {
  int mb = Device::system_memory_mb();
  EXPECT_GT(mb, 16);
  EXPECT_LT(mb, 64 * 1024 * 1024) << "megabytes, not bytes or kilobytes";
  // memory_mb() is what the game sees and can be fixed; the static function reports the machine.
  EXPECT_EQ(world.service<Device>().memory_mb(), mb) << "without a setting the game sees the machine";
}

TEST_F(DeviceTest, DatesReadOnlyAsRealCalendarDays) {
  // An empty date means that the text is refused. Accepted days get noon as their time and a
  // computed weekday: 2024-03-14 is a Thursday, 4. Beyond the calendar the shape is strict:
  // "2024-1-5" lacks its zeros, and "+024-01-05" has the right length but a sign in place of a
  // digit.
  struct Case {
    const char* text;
    std::optional<LocalDateTime> date;
  } cases[] = {
      {"2024-03-14", LocalDateTime{2024, 3, 14, 12, 0, 0, 4}},
      {"1970-01-01", LocalDateTime{1970, 1, 1, 12, 0, 0, 4}},
      {"2000-02-29", LocalDateTime{2000, 2, 29, 12, 0, 0, 2}},  // a leap year by the 400 rule
      {"2024-12-31", LocalDateTime{2024, 12, 31, 12, 0, 0, 2}},
      {"0001-01-01", LocalDateTime{1, 1, 1, 12, 0, 0, 1}},
      {"1900-02-29", std::nullopt},  // not a leap year
      {"2023-02-29", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"2024-1-5", std::nullopt},
      {"2024/01/05", std::nullopt},
      {"2024-01-05 ", std::nullopt},
      {"+024-01-05", std::nullopt},
      {"", std::nullopt},
  };
  // Comparing optionals covers both outcomes at once, since an empty one equals only another empty
  // one.
  for (auto& c : cases) EXPECT_EQ(Device::parse_date(c.text), c.date) << c.text;
}

// A run that depends on the date or the memory repeats when both are fixed:
// by the settings, or by set_date / set_memory_mb (the command line), which
// win over the settings.
TEST_F(DeviceTest, DateAndMemoryAreFixedBySettingsOrByTheRunner) {
  write_content("settings.json", R"({"device": {"date": "2024-12-24", "memory_mb": 256}})");
  World w;
  Device& d = w.service<Device>();
  // The extra parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(d.now(), (LocalDateTime{2024, 12, 24, 12, 0, 0, 2}));
  EXPECT_EQ(d.memory_mb(), 256);
  d.set_date(Device::parse_date("2025-04-01"));
  d.set_memory_mb(8192);
  EXPECT_EQ(d.now().month, 4);
  EXPECT_EQ(d.memory_mb(), 8192);
  d.set_date(std::nullopt);
  // 0 means that no size is fixed, just as an empty date means that no date is.
  d.set_memory_mb(0);
  EXPECT_GE(d.now().year, 2024) << "back to the system clock";
  // The reset goes past the settings too: the result is the machine's memory, not the 256 in the
  // file.
  EXPECT_EQ(d.memory_mb(), Device::system_memory_mb());
}

TEST_F(DeviceTest, BadDateOrMemorySettingsAreWarnedAndIgnored) {
  // Each text has one bad value. 1099511627776 is 2^40, a whole number that does not fit a 32-bit
  // int and would become 0 if cut to its low 32 bits.
  const char* cases[] = {
      R"({"device": {"date": "2024-02-30"}})", R"({"device": {"date": 20241224}})",
      R"({"device": {"memory_mb": 0}})",       R"({"device": {"memory_mb": "lots"}})",
      R"({"device": {"memory_mb": 1.5}})",     R"({"device": {"memory_mb": 1099511627776}})",
  };
  for (const char* settings : cases) {
    write_content("settings.json", settings);
    // The capture starts before the Device exists, so a warning is counted whether it comes at
    // creation or at a later read.
    ScopedLogCapture log;
    World w;
    Device& d = w.service<Device>();
    EXPECT_EQ(d.memory_mb(), Device::system_memory_mb()) << settings;
    EXPECT_GE(d.now().year, 2024) << settings;
    // One warning is expected although both the memory and the date have been read by now.
    EXPECT_EQ(log.count_containing("settings: \"device."), 1) << settings;
  }
}

TEST_F(DeviceTest, QuitEndsTheLoopAfterTheFrame) {
  EXPECT_FALSE(world.quit_requested());
  // quit() returns normally and leaves a request on the World.
  world.service<Device>().quit();
  EXPECT_TRUE(world.quit_requested());
}

class OpenUrl : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A new Device is headless and would not reach the spawner, so this must be switched off
    // first.
    device().set_headless(false);
    // The spawner stands in for starting a process: it records the argument list and reports
    // success, so no browser opens during the tests.
    device().set_spawner([this](const std::vector<std::string>& argv) {
      spawned.push_back(argv);
      return true;
    });
  }
  Device& device() { return world.service<Device>(); }
  std::vector<std::vector<std::string>> spawned;
};

TEST_F(OpenUrl, OnlyHttpAndHttpsAreStarted) {
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.com/talonfell", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Page", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com/a", false},
      {"https:example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nsecond line", false},
      {"", false},
      {"-https://example.com", false},
      {"xhttps://example.com", false},
  };
  for (auto& c : cases) {
    spawned.clear();
    ScopedLogCapture log;
    EXPECT_EQ(device().open_url(c.url), c.opened) << c.url;
    EXPECT_EQ(spawned.size(), c.opened ? 1u : 0u) << c.url;
    // A refusal is logged once, and an accepted URL logs none.
    EXPECT_EQ(log.count_containing("open url refused"), c.opened ? 0 : 1) << c.url;
  }
}

TEST_F(OpenUrl, ShellMetacharactersStayInOneArgument) {
  // The text has no space or control character, so it is accepted, yet it is full of characters
  // that a shell would act on.
  const std::string url = "https://example.com/?q=$(touch${IFS}/tmp/x);rm|cat&`id`'\"<>*";
  ASSERT_TRUE(device().open_url(url));
  ASSERT_EQ(spawned.size(), 1u);
  // The list has two elements, the program and the unchanged URL, so nothing has split or quoted
  // the text on the way.
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(OpenUrl, HeadlessLogsAndStartsNothing) {
  // The fixture has already switched its own Device out of headless mode, so the default can be
  // seen only in a new World.
  World fresh;
  EXPECT_TRUE(fresh.service<Device>().headless()) << "nothing is started until a window says so";
  device().set_headless(true);
  ScopedLogCapture log;
  // Headless mode still answers true, so the caller goes on as if the page had opened.
  EXPECT_TRUE(device().open_url("https://example.com/more"));
  EXPECT_TRUE(spawned.empty());
  EXPECT_EQ(log.count("open url (headless, not started): https://example.com/more"), 1);
}

TEST_F(OpenUrl, AFailedStartIsReported) {
  // This replaces the spawner from SetUp. The URL itself is good, so the call gets as far as the
  // start and logs "failed" rather than "refused".
  device().set_spawner([](const std::vector<std::string>&) { return false; });
  ScopedLogCapture log;
  EXPECT_FALSE(device().open_url("https://example.com"));
  EXPECT_EQ(log.count_containing("open url failed"), 1);
}

}  // namespace
}  // namespace engine
