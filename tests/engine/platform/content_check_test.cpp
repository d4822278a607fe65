// The platform's content as `--check-content` reads it (settings, resources)
// and host replies as the bridge takes them: bounded, every field checked,
// every fault named.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/resources.h"
#include "engine/platform/settings.h"
#include "engine/core/content.h"
#include "engine/scene/loader.h"
#include "engine/core/registry.h"
#include "platform_fixture.h"

namespace engine {
namespace {

using PlatformContent = testing::PlatformTest;

// The settings and resource tests write files into the content folder, build a World and compare
// the faults that check_all_content returns, turned into strings here, with the messages expected.
// The host reply tests go another way: they queue messages on a ScriptedHost, run a frame, then
// look at what a Receiver component got and what was logged. Settings keys, resource types, file
// checks and receivers are registered outside the World, so a new World does not undo them.
std::vector<std::string> checked(World& world) {
  std::vector<std::string> out;
  for (auto& e : check_all_content(world)) out.push_back(e.to_string());
  return out;
}

// --- settings.json ---------------------------------------------------------------

struct BadSettings {
  const char* what;
  std::string text;
  std::string fault;  // the start of the one fault
};
// GoogleTest finds this overload by the argument's namespace. Without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const BadSettings& c, std::ostream* os) { *os << c.what; }

// PlatformTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadSettingsTest : public testing::PlatformTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(BadSettingsTest, IsOneFaultNamingSectionAndKey) {
  write_content("settings.json", GetParam().text);
  World world;
  auto all = checked(world);
  // This has to be an ASSERT because the next line reads all[0]. A size of 1 also means that a bad
  // value is not reported twice, say once for its type and once for its range.
  ASSERT_EQ(all.size(), 1u) << ::testing::PrintToString(all);
  // rfind with position 0 can match only at the start, so this is a prefix test. The expected text
  // may stop early: "expected a positive number of seconds" also accepts a message that goes on
  // with "from 0.001 to 1".
  EXPECT_EQ(all[0].rfind(GetParam().fault, 0), 0u) << all[0];
}

// Each text holds one mistake. 1e39 is a valid JSON number but lies above the largest float, about
// 3.4e38, so it would not stay finite as a float. In the ignore list [8, 9] is good and only [40,
// 1] is at fault. The last text is well formed, with 100 arrays inside one object making 101
// levels, so only the depth limit can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingsTest,
    ::testing::Values(
        BadSettings{"a time step of 1e308", R"({"time": {"fixed_delta_time": 1e308}})",
                    "settings.json: time: fixed_delta_time: expected a positive number of seconds"},
        BadSettings{"a time step of 0", R"({"time": {"maximum_delta_time": 0}})",
                    "settings.json: time: maximum_delta_time: expected a positive number of seconds"},
        // A step this small never ends a frame (it is lost in the rounding of the accumulated time).
        BadSettings{"a time step of 1e-30", R"({"time": {"fixed_delta_time": 1e-30}})",
                    "settings.json: time: fixed_delta_time: expected a positive number of seconds from 0.001 to 1"},
        BadSettings{"a catch-up cap of 1e39", R"({"time": {"maximum_delta_time": 1e39}})",
                    "settings.json: time: maximum_delta_time: expected a positive number of seconds from 0.001 to 1"},
        BadSettings{"a catch-up cap of 2 s", R"({"time": {"maximum_delta_time": 2}})",
                    "settings.json: time: maximum_delta_time: expected a positive number of seconds from 0.001 to 1"},
        BadSettings{"a gravity of 1e39", R"({"physics": {"gravity": [0, -1e39, 0]}})",
                    "settings.json: physics: gravity: expected [x, y, z] of finite numbers"},
        BadSettings{"an ignored layer of 40", R"({"physics": {"ignore": [[8, 9], [40, 1]]}})",
                    "settings.json: physics: ignore: expected a list of layer pairs"},
        BadSettings{"a reachability of maybe", R"({"device": {"reachability": "maybe"}})",
                    "settings.json: device: reachability: expected \"not_reachable\", \"carrier\""},
        BadSettings{"a screenshots folder outside", R"({"device": {"screenshots_folder": "../up"}})",
                    "settings.json: device: screenshots_folder: expected a folder inside the data folder"},
        BadSettings{"a culture that is a number", R"({"device": {"culture": 7}})",
                    "settings.json: device: culture: expected a string"},
        BadSettings{"a sign-in of yes", R"({"social": {"sign_in": "yes"}})",
                    "settings.json: social: sign_in: expected true or false"},
        BadSettings{"a misspelt section", R"({"socail": {"board": "x"}})", "settings.json: socail: unknown section"},
        BadSettings{"a misspelt key", R"({"social": {"bord": "x"}})", "settings.json: social: bord: unknown key"},
        BadSettings{"a section that is a number", R"({"device": 5})",
                    "settings.json: device: expected an object of keys"},
        BadSettings{"a list", R"([1, 2])", "settings.json: expected an object of sections"},
        BadSettings{"malformed", R"({"time": )", "settings.json: malformed JSON"},
        BadSettings{"nested 100 deep", R"({"time": )" + std::string(100, '[') + std::string(100, ']') + "}",
                    "settings.json: JSON nested deeper than 64 levels"}));

TEST_F(PlatformContent, GoodAndMissingSettingsPassAndDeclaredKeysAreAccepted) {
  World world;
  EXPECT_TRUE(checked(world).empty()) << "no settings.json is no fault";
  write_content("settings.json", R"({"comment": "ok", "time": {"fixed_delta_time": 0.02},
      "physics": {"gravity": [0, -9.81, 0], "ignore": [[8, 9]]},
      "device": {"culture": "en-US", "reachability": true, "screenshots_folder": "shots/today"},
      "social": {"board": "main", "sign_in": false}})");
  EXPECT_TRUE(checked(world).empty());
  write_content("settings.json", R"({"probe": {"level": 3}})");
  // The dotted name gives section and key. Until this call the file just written has an unknown
  // section; afterwards the function decides whether the value passes, and 3 is a whole number.
  settings::declare("probe.level", "a whole number", [](const nlohmann::json& v) { return v.is_number_integer(); });
  EXPECT_TRUE(checked(world).empty());
  // Declaring the same key again with another test turns the unchanged 3 into a fault. The text
  // given here becomes the end of the message, after "expected".
  settings::declare("probe.level", "a string", [](const nlohmann::json& v) { return v.is_string(); });
  EXPECT_EQ(checked(world), std::vector<std::string>{"settings.json: probe: level: expected a string"});
}

TEST_F(PlatformContent, SettingsOverTheReadLimitsReadAsMissing) {
  // The brackets balance: two objects around 100 arrays make 102 levels, so the text is refused
  // for its depth and not for its syntax.
  write_content("settings.json", R"({"social": {"board": )" + std::string(100, '[') + std::string(100, ']') + "}}");
  ScopedLogCapture log;
  EXPECT_FALSE(settings::get("social.board"));
  // The two counts belong together: the depth message is logged once, and a further line with
  // "settings: " in it would raise this count to 2.
  EXPECT_EQ(log.count_containing("settings: "), 1);
  EXPECT_EQ(log.count_containing("nested deeper than 64 levels"), 1);
}

// --- resources -------------------------------------------------------------------

struct Checked {
  int value = 0;
  // The text thrown here is what the content check puts after "data is not a CheckedNumber: ".
  static Checked from_json(const nlohmann::json& j) {
    if (!j.is_number_integer()) throw std::runtime_error("expected a whole number");
    return {j.get<int>()};
  }
};

TEST_F(PlatformContent, CheckContentLoadsEveryResourceButFilesOtherChecksOwn) {
  // The type has to be known before the check runs, or good.json would be reported for its type
  // name as well.
  Resources::instance().add<Checked>("CheckedNumber");
  write_content("resources/good.json", R"({"type": "CheckedNumber", "data": 1})");
  write_content("resources/sub/bad.json", R"({"type": "CheckedNumber", "data": "one"})");
  write_content("resources/stranger.json", R"({"type": ")" + std::string(5000, 'T') + R"(", "data": 1})");
  write_content("resources/owned.json", R"({"entries": []})");
  // owned.json has neither type nor data. Giving the file a check of its own keeps the resource
  // check off it, and this one reports nothing.
  content::register_file_check("resources/owned.json", [](std::vector<ContentError>&) {});
  World world;
  auto all = checked(world);
  // The entry is taken back before the first ASSERT, since a failed ASSERT leaves the test at once
  // and would keep it registered for later tests.
  content::register_file_check("resources/owned.json", nullptr);
  ASSERT_EQ(all.size(), 2u) << ::testing::PrintToString(all);
  // The 70 characters are 55 of fixed text and 15 of the 5000 Ts, so the exact place where the
  // name is cut stays open.
  EXPECT_EQ(all[0].substr(0, 70), "resources/stranger.json: type: no resource type named \"TTTTTTTTTTTTTTT");
  EXPECT_LT(all[0].size(), 200u) << "the type name is cut";
  EXPECT_EQ(all[1], "resources/sub/bad.json: data: data is not a CheckedNumber: expected a whole number");
}

TEST_F(PlatformContent, ResourceFieldsTakeFolderNamesButNeverLeaveTheFolder) {
  Resources::instance().add<Checked>("CheckedNumber");
  write_content("resources/a/b.json", R"({"type": "CheckedNumber", "data": 1})");
  // This file makes "../settings" lead to something that exists, so the refusal below cannot be
  // put down to a missing file.
  write_content("settings.json", R"({})");
  EXPECT_TRUE(content::asset_exists(ResourceAsset::kind, "a/b"));
  EXPECT_FALSE(content::asset_exists(ResourceAsset::kind, "../settings"));
  // The path would resolve to a/b, which exists inside the folder, and is refused all the same.
  EXPECT_FALSE(content::asset_exists(ResourceAsset::kind, "a/../a/b"));
}

// --- host replies ------------------------------------------------------------------

class Receiver : public Component {
 public:
  std::vector<std::string> got;
  void take(std::string v) { got.push_back(std::move(v)); }
  // Reflection ties the member function to the name "take" that a host message carries.
  static void reflect(TypeBuilder<Receiver>& t) { t.method("take", &Receiver::take); }
};

/// Registers Receiver as a component and a receiver of "take"; the host
/// reply tests call it first.
void register_receiver() {
  // Two separate steps: the registry learns the type and its reflected methods, and the bridge
  // learns which of those methods the host may reach. Both tests below call this, so repeating it
  // in one process must do no harm.
  Registry::instance().add<Receiver>("Receiver");
  HostBridge::register_receiver("Receiver", "take");
}

TEST(HostReplies, MalformedOrOversizedAnswersAreDroppedWithAShortReason) {
  register_receiver();
  World world;
  auto& receiver = world.create_object("Mail").add_component<Receiver>();
  auto host = std::make_unique<ScriptedHost>();
  // The bridge takes ownership of the host, so a reference is kept for sending. It is good only
  // while the bridge holds this host.
  ScriptedHost& h = *host;
  world.service<HostBridge>().set_host(std::move(host));
  struct Case {
    HostMessage m;
    const char* reason;
  } cases[] = {
      {{"", "take", "v"}, "the object name is empty or over 256 bytes"},
      {{std::string(300, 'o'), "take", "v"}, "the object name is empty or over 256 bytes"},
      {{"Mail", "", "v"}, "the method name is empty or over 128 bytes"},
      {{"Mail", std::string(200, 'm'), "v"}, "the method name is empty or over 128 bytes"},
      {{"Mail", "take", std::string(100000, 'v')}, "the value is 100000 bytes, over 65536"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ScopedLogCapture log;
    h.send(c.m);
    world.run_frame(0.02f);
    // got is not cleared between cases, so a delivery in an earlier case would show here too.
    EXPECT_TRUE(receiver.got.empty());
    // The closing bracket is part of the search, so the reason must match to its end.
    ASSERT_EQ(log.count_containing(std::string("host message dropped (") + c.reason + ")"), 1)
        << ::testing::PrintToString(log.lines());
    // The longest input is 100000 bytes, so this bound shows that names and values are not copied
    // whole into the log.
    for (auto& line : log.lines()) EXPECT_LT(line.size(), 400u);
  }
  // 65536 bytes is the largest value accepted; the refusal above says "over 65536".
  h.send({"Mail", "take", std::string(65536, 'v')});
  world.run_frame(0.02f);
  ASSERT_EQ(receiver.got.size(), 1u) << "a value at the limit is delivered";
}

TEST(HostReplies, AFloodOfAnswersIsCutToTheLimit) {
  register_receiver();
  World world;
  auto& receiver = world.create_object("Mail").add_component<Receiver>();
  auto host = std::make_unique<ScriptedHost>();
  // The messages are queued before the bridge has the host, so the first frame finds all 5000
  // waiting.
  for (int i = 0; i < 5000; ++i) host->send({"Mail", "take", std::to_string(i)});
  world.service<HostBridge>().set_host(std::move(host));
  ScopedLogCapture log;
  world.run_frame(0.02f);
  ASSERT_EQ(receiver.got.size(), 1024u);
  // Values count from 0, so "1023" is message 1024: the oldest are kept and the rest are cut.
  EXPECT_EQ(receiver.got.back(), "1023");
  // One line stands for the whole cut, 5000 - 1024 = 3976 messages, instead of one line for each.
  EXPECT_EQ(log.count_containing("the host sent 5000 messages at once; the 3976 after the first 1024 are dropped"), 1);
}

}  // namespace
}  // namespace engine
