// The host calls: each operation's method and strings, the placement
// components, the four controls' calls and the host's replies to them (the
// hiding rule, the mail label, what is dropped and when replies arrive), and
// a host without these methods.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "tests/game/publisher/publisher_fixture.h"

namespace talonfell {
namespace {

using engine::HostMessage;
using engine::ScriptedHost;
using testing::BridgeWorld;
using Call = ScriptedHost::Call;

// --- the static operations ---------------------------------------------------------------

struct Operation {
  const char* what;
  std::function<void()> run;
  Call call;
  friend void PrintTo(const Operation& o, std::ostream* os) { *os << o.what; }
};

// Each row pairs a call with the exact record the host must hold afterwards: the method name and
// its strings in order. The three ShowVideo overloads send one, two and three strings, with
// nothing put in for those left out. The first column also becomes the test's name, so it has to
// be unique and made of letters, digits and underscores.
const Operation kOperations[] = {
    {"ShowADOnPlay", [] { QXADManager::ShowADOnPlay(); }, {"ShowADOnPlay", {}}},
    {"ShowADOnAnyWhere", [] { QXADManager::ShowADOnAnyWhere(); }, {"ShowADOnAnyWhere", {}}},
    {"ShowADOnStart", [] { QXADManager::ShowADOnStart(); }, {"ShowADOnStart", {}}},
    {"ShowADOnPause", [] { QXADManager::ShowADOnPause(); }, {"ShowADOnPause", {}}},
    {"ShowADOnSetting", [] { QXADManager::ShowADOnSetting(); }, {"ShowADOnSetting", {}}},
    {"ShowADOnBack", [] { QXADManager::ShowADOnBack(); }, {"ShowADOnBack", {}}},
    {"ShowADOnFinish", [] { QXADManager::ShowADOnFinish(); }, {"ShowADOnFinish", {}}},
    {"ShowTestNative", [] { QXADManager::ShowTestNative(); }, {"ShowTestNative", {}}},
    {"ShowTestTable", [] { QXADManager::ShowTestTable(); }, {"ShowTestChaPing", {}}},  // as the host names it
    {"VelmarExit", [] { QXADManager::VelmarExit(); }, {"VelmarExit", {}}},
    {"ShowVideo1", [] { QXADManager::ShowVideo("Obj"); }, {"ShowVideo", {"Obj"}}},
    {"ShowVideo2", [] { QXADManager::ShowVideo("Obj", "done"); }, {"ShowVideo", {"Obj", "done"}}},
    {"ShowVideo3", [] { QXADManager::ShowVideo("Obj", "done", "7"); }, {"ShowVideo", {"Obj", "done", "7"}}},
    {"ShowOPPO", [] { QXADManager::ShowOPPO(); }, {"ShowOPPO", {}}},
    {"ShowVIVO", [] { QXADManager::ShowVIVO(); }, {"ShowVIVO", {}}},
    {"Show233", [] { QXADManager::Show233(); }, {"Show233", {}}},
    {"ShowSanXing", [] { QXADManager::ShowSanXing(); }, {"ShowSanXing", {}}},
};

class Operations : public ::testing::TestWithParam<Operation> {};

TEST_P(Operations, CallOneHostMethodWithTheirStrings) {
  BridgeWorld w;
  GetParam().run();
  // The whole list is compared, so an extra call made on the side fails the test as much as a
  // missing one or a wrong string.
  EXPECT_EQ(w.host->calls(), std::vector<Call>{GetParam().call});
}

// Without the method on the host (or without any host) the call returns as
// if it had worked, and nothing is logged.
TEST_P(Operations, SwallowEveryFailureSilently) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  w.host->fail_all();
  GetParam().run();
  // From here on w.host is no longer the host that gets the calls, so the rest of the test looks
  // only at the log.
  w.world.service<engine::HostBridge>().set_host(std::make_unique<engine::NoHost>());
  GetParam().run();
  // The streamed text is evaluated only when the expectation fails, that is with at least one line
  // present, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(QXADManager, Operations, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.what); });

// --- ClickAD and ShowADOnFinish ------------------------------------------------------------

TEST(ClickAD, SendsTheNameOfItsPlacement) {
  BridgeWorld w;
  auto& click = w.make("Ad").add_component<ClickAD>();
  w.create();
  const std::pair<ADClass, const char*> cases[] = {{ADClass::ShowTestNative, "ShowTestNative"},
                                                   {ADClass::ShowTestTable, "ShowTestTable"},  // not "ShowTestChaPing"
                                                   {ADClass::ShowADOnPlay, "ShowADOnPlay"},
                                                   {ADClass::ShowADOnAnyWhere, "ShowADOnAnyWhere"}};
  EXPECT_EQ(click._adtype, ADClass::ShowADOnAnyWhere) << "the default";
  for (auto [value, method] : cases) {
    click._adtype = value;
    click.on_pointer_down({});
    // take_calls returns only what was called since the last take, so each round sees its own
    // press and not those before it.
    EXPECT_EQ(w.take_calls(), std::vector<std::string>{method});
  }
}

TEST(ClickAD, APlacementOutsideTheEnumerationCallsNothing) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  auto& click = w.make("Ad").add_component<ClickAD>();
  w.create();
  for (int bad : {-1, 4, 1000}) {
    click._adtype = static_cast<ADClass>(bad);
    click.on_pointer_down({});
  }
  EXPECT_TRUE(w.host->calls().empty());
  EXPECT_EQ(log.count_containing("is not one of ADClass; nothing called"), 3);
}

TEST(ClickAD, ContentNamesThePlacement) {
  BridgeWorld w;
  w.write("scenes/Ad.json",
          R"({"objects": [{"name": "Ad", "components": [{"type": "ClickAD", "_adtype": "ShowTestTable"}]}]})");
  ASSERT_TRUE(w.world.scenes().load_scene_now("Ad"));
  auto* click = engine::find_object_at(w.world, "/Ad")->get_component<ClickAD>();
  EXPECT_EQ(click->_adtype, ADClass::ShowTestTable);
  // ShowVideo is an operation of QXADManager but not a placement, so the name is refused: the load
  // fails and at least one fault is reported, rather than the component quietly keeping its
  // default.
  w.write("scenes/Bad.json",
          R"({"objects": [{"name": "Ad", "components": [{"type": "ClickAD", "_adtype": "ShowVideo"}]}]})");
  std::vector<engine::ContentError> faults;
  EXPECT_FALSE(w.world.scenes().load_scene_now("Bad", &faults));
  EXPECT_FALSE(faults.empty());
}

TEST(ShowADOnFinish, CallsEachTimeItsObjectIsEnabled) {
  BridgeWorld w;
  engine::GameObject& o = w.make("Finish");
  o.add_component<ShowADOnFinish>();
  w.create();
  // The component calls once when w.create() enables the object and once per switch back on, while
  // switching off adds nothing: 1 + 2 = 3.
  o.set_active(false);
  o.set_active(true);
  o.set_active(false);
  o.set_active(true);
  EXPECT_EQ(w.host->count("ShowADOnFinish"), 3);
}

// --- the four controls ------------------------------------------------------------------------

struct Controls {
  // Makes the controls under the names the host's replies are addressed to. Build this before
  // w.create(), since the controls report to the host when they are enabled there, and keep the
  // order, since one test compares the resulting calls as an ordered list. EmailNum is linked by
  // hand because no scene file does it here.
  explicit Controls(BridgeWorld& w) {
    logout = &w.make("QX_LogOutButton").add_component<CleanPackageData>();
    engine::GameObject& mail = w.make("QX_EmailManager");
    mail_button = &mail.add_component<engine::Button>();
    email = &mail.add_component<EmailManager>();
    label = &w.make("Label", &mail).add_component<engine::Text>();
    email->EmailNum = label;
    more = &w.make("QX_MoreGameManager").add_component<MoreGameManager>();
    policy = &w.make("QX_PolicyManager").add_component<PolicyManager>();
  }
  // Plain pointers into the world: they hold good only while the object concerned exists, so a
  // test that destroys an object must not touch its pointer again.
  CleanPackageData* logout;
  engine::Button* mail_button;
  EmailManager* email;
  engine::Text* label;
  MoreGameManager* more;
  PolicyManager* policy;
};

TEST(Controls, TellTheHostTheirNameAndReplyMethodWhenEnabled) {
  BridgeWorld w;
  Controls c(w);
  w.create();
  // Three strings go out per control: its object's name, the method to answer to and its
  // TestValue, which starts as "1" for the account button and "-1" for the others. The outer
  // parentheses keep the commas inside the braces from being taken as separate macro arguments.
  EXPECT_EQ(w.host->calls(), (std::vector<Call>{{"SetZhuxiao", {"QX_LogOutButton", "setZhuxiao", "1"}},
                                                {"SetEmail", {"QX_EmailManager", "setEmail", "-1"}},
                                                {"SetMoreGame", {"QX_MoreGameManager", "setMoreGame", "-1"}},
                                                {"SetPolicy", {"QX_PolicyManager", "setPolicy", "-1"}}}));
  EXPECT_FALSE(c.mail_button->enabled()) << "the mail label is never clickable";
  // Again on every enabling, with the TestValue as it stands then.
  c.more->TestValue = "5";
  c.more->game_object().set_active(false);
  c.more->game_object().set_active(true);
  EXPECT_EQ(w.host->calls().back(), (Call{"SetMoreGame", {"QX_MoreGameManager", "setMoreGame", "5"}}));
}

TEST(Controls, PointerActionsCallTheirHostMethods) {
  BridgeWorld w;
  Controls c(w);
  w.create();
  // Discards the four calls made on enabling; otherwise they would stand before the three from the
  // pointer.
  w.take_calls();
  c.logout->on_pointer_click({});
  c.more->on_pointer_down({});
  c.policy->on_pointer_down({});
  EXPECT_EQ(w.take_calls(), (std::vector<std::string>{"CleanPackageData", "MoreGame", "Policy"}));
}

// On a host without these methods the account button logs its hints (the
// others stay silent) and nothing else happens.
TEST(Controls, OnAHostWithoutThemOnlyTheAccountButtonSaysSo) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  // The host has to be replaced before w.create(), because the first expected line comes from the
  // call the account button makes when it is enabled; the second comes from the click. Comparing
  // the whole log also shows that the other three controls add no line.
  w.world.service<engine::HostBridge>().set_host(std::make_unique<engine::NoHost>());
  Controls c(w);
  w.create();
  c.more->on_pointer_down({});
  c.policy->on_pointer_down({});
  c.logout->on_pointer_click({});
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "接口：SetZhuxiao(String GameObjectName,String Method,String CallbackValue)没有实现",
                "CleanPackageData\n如果游戏内有需要因此清理的游戏数据，请回调(\"QX_LogOutButton\",\"CleanPackageCallBack\",\"\")"}));
  EXPECT_TRUE(c.logout->game_object().active_self());
}

// --- host replies -----------------------------------------------------------------------------

struct Reply {
  const char* what;
  HostMessage message;
  const char* hidden;  // the object the reply hides; "" for none
  const char* label;   // what the mail label shows afterwards
  friend void PrintTo(const Reply& r, std::ostream* os) { *os << r.what; }
};

// Object, method and value are matched exactly. "-1 " with a trailing space does not hide, so the
// value is compared as text and not as a number, and a method is looked up only on the object
// named: setEmail sent to QX_PolicyManager does not reach QX_EmailManager.
const Reply kReplies[] = {
    {"email_minus_one_hides", {"QX_EmailManager", "setEmail", "-1"}, "QX_EmailManager", ""},
    {"email_fills_the_label", {"QX_EmailManager", "setEmail", "123"}, "", "客服邮箱：123@talonfell.games"},
    {"zhuxiao_one_stays", {"QX_LogOutButton", "setZhuxiao", "1"}, "", ""},
    {"zhuxiao_minus_one_hides", {"QX_LogOutButton", "setZhuxiao", "-1"}, "QX_LogOutButton", ""},
    {"callback_does_nothing", {"QX_LogOutButton", "CleanPackageCallBack", "-1"}, "", ""},
    {"more_game_minus_one_hides", {"QX_MoreGameManager", "setMoreGame", "-1"}, "QX_MoreGameManager", ""},
    {"more_game_other_stays", {"QX_MoreGameManager", "setMoreGame", "0"}, "", ""},
    {"policy_minus_one_hides", {"QX_PolicyManager", "setPolicy", "-1"}, "QX_PolicyManager", ""},
    {"minus_one_with_a_space_stays", {"QX_PolicyManager", "setPolicy", "-1 "}, "", ""},
    {"unknown_object", {"QX_Nobody", "setPolicy", "-1"}, "", ""},
    {"unknown_method", {"QX_PolicyManager", "setPolicyX", "-1"}, "", ""},
    {"method_of_another_control", {"QX_PolicyManager", "setEmail", "-1"}, "", ""},
    {"bridge_object_receives_nothing", {"QX_ADManager", "setEmail", "-1"}, "", ""},
};

class Replies : public ::testing::TestWithParam<Reply> {};

TEST_P(Replies, ReachOnlyTheirControl) {
  const Reply& r = GetParam();
  engine::ScopedLogCapture log;
  BridgeWorld w;
  w.write("settings.json", R"({"publisher": {"mail_domain": "@talonfell.games"}})");
  Controls c(w);
  // Puts QX_ADManager in the world, so that the last row names an object that exists, unlike the
  // row for QX_Nobody.
  w.bridge();
  w.create();
  w.host->send(r.message);
  w.frame();
  // The controls are all checked for each reply: the one it hides must be inactive with a single
  // hiding line in the log, and the others active with none. A reply that hides the wrong control
  // therefore fails for both objects.
  for (engine::GameObject* o : {&c.logout->game_object(), &c.email->game_object(), &c.more->game_object(),
                                &c.policy->game_object()}) {
    const bool hide = o->name() == r.hidden;
    EXPECT_EQ(o->active_self(), !hide) << o->name();
    EXPECT_EQ(log.count("隐藏" + o->name()), hide ? 1 : 0) << o->name();
  }
  EXPECT_EQ(c.label->text(), r.label);
}

INSTANTIATE_TEST_SUITE_P(Host, Replies, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.what); });

// A plain TEST may share the name Replies with the fixture class because the parameterised tests
// are registered as "Host/Replies". With an empty instantiation prefix both kinds would fall into
// one suite with different fixtures, which GoogleTest reports as a failure.
TEST(Replies, AnInactiveControlIsNotReached) {
  BridgeWorld w;
  Controls c(w);
  w.create();
  c.email->game_object().set_active(false);
  w.host->send({"QX_EmailManager", "setEmail", "123"});
  // This frame has to run while the object is still inactive; enabling it first would let the
  // reply arrive.
  w.frame();
  c.email->game_object().set_active(true);  // a dropped reply does not come back
  w.frame();
  EXPECT_EQ(c.label->text(), "");
}

// The host answers from inside the call: the answer waits for the next
// frame, so the control is still whole when its enabling returns.
TEST(Replies, AReplySentInsideTheCallArrivesNextFrame) {
  BridgeWorld w;
  // Set up before w.create(), since SetEmail is called while the controls are being enabled in
  // there.
  w.host->answer("SetEmail", {"QX_EmailManager", "setEmail", "-1"});
  Controls c(w);
  w.create();
  EXPECT_TRUE(c.email->game_object().active_self()) << "not inside the call";
  w.frame();
  EXPECT_FALSE(c.email->game_object().active_self());
}

TEST(Replies, AReplyAfterTheControlIsDestroyedReachesNothing) {
  BridgeWorld w;
  Controls c(w);
  w.bridge();
  w.create();
  w.frame();
  // Proves the reference was set, so the null checked below comes from the destruction and not
  // from a bridge that was never there.
  ASSERT_NE(QXADManager::_instance.get(), nullptr);
  w.world.destroy(c.email->game_object());
  w.world.destroy(*engine::find_object_at(w.world, "/QX_ADManager"));
  w.frame();
  EXPECT_EQ(QXADManager::_instance.get(), nullptr);
  w.host->send({"QX_EmailManager", "setEmail", "123"});
  w.frame();  // dropped: no object of that name
}

// --- the mail label -------------------------------------------------------------------------

struct MailCase {
  const char* what;
  std::string value;
  std::string shown;  // after "客服邮箱：", before the domain
  friend void PrintTo(const MailCase& m, std::ostream* os) { *os << m.what; }
};

// Control characters are dropped without a space in their place, and the limit counts bytes, not
// characters. The byte FF cannot occur in UTF-8 and becomes U+FFFD, the three bytes EF BF BD. The
// literals there are split before "b" because b is a hex digit and would otherwise be read as part
// of the escape.
const MailCase kMailCases[] = {
    {"tags_show_as_sent", "<color=red>a</color>", "<color=red>a</color>"},
    {"controls_removed", "12\n3\t4", "1234"},
    {"bounded", std::string(500, '9'), std::string(EmailManager::kMaxShownBytes, '9')},
    // 22 three-byte characters are 66 bytes: 21 fit, none is cut in half.
    {"cut_between_characters", [] { std::string s; for (int i = 0; i < 22; ++i) s += "邮"; return s; }(),
     [] { std::string s; for (int i = 0; i < 21; ++i) s += "邮"; return s; }()},
    {"broken_bytes_replaced", "a\xff" "b", "a\xEF\xBF\xBD" "b"},
};

class MailLabel : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailLabel, ShowsTheHostsTextAsPlainBoundedText) {
  BridgeWorld w;
  w.write("settings.json", R"({"publisher": {"mail_domain": "@talonfell.games"}})");
  Controls c(w);
  w.create();
  c.email->setEmail(GetParam().value);
  EXPECT_TRUE(c.label->is_plain());
  EXPECT_EQ(c.label->text(), "客服邮箱：" + GetParam().shown + "@talonfell.games");
  // With markup in force the color tags of the first row would be missing from the displayed text,
  // and the two strings would differ.
  EXPECT_EQ(c.label->displayed_text(), c.label->text());
}

INSTANTIATE_TEST_SUITE_P(Host, MailLabel, ::testing::ValuesIn(kMailCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(MailLabel, WithoutALabelTheReplyIsWarned) {
  engine::ScopedLogCapture log;
  BridgeWorld w;
  Controls c(w);
  // Undoes the link the Controls constructor made, before creation, so that the control starts
  // without a label.
  c.email->EmailNum = nullptr;
  w.create();
  c.email->setEmail("123");
  EXPECT_EQ(log.count_containing("no label (EmailNum)"), 1);
}

}  // namespace
}  // namespace talonfell
