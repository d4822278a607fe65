// The host bridge: calls that never throw, and answers delivered between
// frames only to registered receivers on active objects.
#include "engine/platform/host_bridge.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {
namespace {

// The fixture puts a ScriptedHost behind a World's HostBridge and tests both directions. Outgoing
// calls are checked through the host's record, the return value and last_error(). Incoming
// messages are queued with send, answer or post and reach a component only when frame() runs.
// MailLabel and Bystander reflect the same method, but the fixture registers only MailLabel as a
// receiver, so registration alone decides which of them is reached.
class MailLabel : public Component {
 public:
  std::vector<std::string> got;
  void setEmail(std::string v) { got.push_back(std::move(v)); }
  static void reflect(TypeBuilder<MailLabel>& t) { t.method("setEmail", &MailLabel::setEmail); }
};

// Has the same method, but never declared itself a receiver.
class Bystander : public Component {
 public:
  std::vector<std::string> got;
  void setEmail(std::string v) { got.push_back(std::move(v)); }
  static void reflect(TypeBuilder<Bystander>& t) { t.method("setEmail", &Bystander::setEmail); }
};

// A host that fails with something that is not a std::exception.
class ThrowsAnything : public Host {
 public:
  // An int slips past a handler for std::exception, so the bridge needs a catch-all to turn this
  // into a false result.
  void call(std::string_view, std::span<const std::string>) override { throw 42; }
};

class Bridge : public ::testing::Test {
 protected:
  Bridge() {
    // The types are registered for every test in the fixture, so adding them again must do no
    // harm.
    Registry::instance().add<MailLabel>("MailLabel");
    Registry::instance().add<Bystander>("Bystander");
    HostBridge::register_receiver("MailLabel", "setEmail");
    auto h = std::make_unique<ScriptedHost>();
    // The pointer is taken before the move, because the bridge owns the host afterwards. A test
    // that sets another host must not use it any more.
    host = h.get();
    bridge().set_host(std::move(h));
  }
  HostBridge& bridge() { return world.service<HostBridge>(); }
  // Each call creates a new object, even when the name is already taken; the test with three
  // objects of one name relies on this.
  MailLabel& label_on(const std::string& name) { return world.create_object(name).add_component<MailLabel>(); }
  void frame() { world.run_frame(1.0f / 60.0f); }
  World world;
  ScriptedHost* host = nullptr;
};

TEST_F(Bridge, CallsReachTheHostWithTheirStringsInOrder) {
  const std::string value = "-1";
  EXPECT_TRUE(bridge().call("ShowADOnPlay"));
  EXPECT_TRUE(bridge().call("ShowVideo", "QX_Video"));
  // Literals, a temporary string and a named one are mixed here; the host must record them all as
  // plain strings in the order given.
  EXPECT_TRUE(bridge().call("ShowVideo", "QX_Video", std::string("done")));
  EXPECT_TRUE(bridge().call("SetEmail", "QX_EmailManager", "setEmail", value));
  using Call = ScriptedHost::Call;
  EXPECT_EQ(host->calls(), (std::vector<Call>{{"ShowADOnPlay", {}},
                                              {"ShowVideo", {"QX_Video"}},
                                              {"ShowVideo", {"QX_Video", "done"}},
                                              {"SetEmail", {"QX_EmailManager", "setEmail", "-1"}}}));
}

TEST_F(Bridge, AFailingHostReturnsFalseAndNeverThrows) {
  struct Case {
    const char* what;
    // The bridge takes ownership of its host, so each case builds a new one.
    std::function<std::unique_ptr<Host>()> make;
  } cases[] = {
      {"no host", [] { return std::make_unique<NoHost>(); }},
      {"every call fails",
       [] {
         auto h = std::make_unique<ScriptedHost>();
         h->fail_all();
         return h;
       }},
      {"the method is missing",
       [] {
         auto h = std::make_unique<ScriptedHost>();
         h->fail("ShowADOnPlay");
         return h;
       }},
      {"a fault that is no std::exception", [] { return std::make_unique<ThrowsAnything>(); }},
  };
  for (auto& c : cases) {
    bridge().set_host(c.make());
    ScopedLogCapture log;
    // Starting from true means that the check below passes only if call() really returned false,
    // not if it threw before the assignment.
    bool ok = true;
    EXPECT_NO_THROW(ok = bridge().call("ShowADOnPlay")) << c.what;
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(bridge().last_error(), "") << c.what;
    EXPECT_TRUE(log.lines().empty()) << c.what << ": failures are the caller's to log";
    // Failure logging is off by default. It is switched on for one call and off again, because the
    // next case uses the same bridge and expects an empty log.
    bridge().log_failures = true;
    EXPECT_FALSE(bridge().call("ShowADOnPlay"));
    EXPECT_EQ(log.count_containing("host call failed: ShowADOnPlay()"), 1) << c.what;
    bridge().log_failures = false;
  }
  // Other methods of a host that lacks one still work.
  auto h = std::make_unique<ScriptedHost>();
  h->fail("Policy");
  bridge().set_host(std::move(h));
  EXPECT_FALSE(bridge().call("Policy"));
  EXPECT_TRUE(bridge().call("MoreGame"));
  // The error left by "Policy" is cleared by the call that succeeded after it.
  EXPECT_EQ(bridge().last_error(), "");
}

TEST_F(Bridge, TheDesktopStandInAcceptsAndLogs) {
  // A new World is used because the fixture's bridge has already been given a ScriptedHost; this
  // one keeps its default host.
  World w;
  ScopedLogCapture log;
  EXPECT_TRUE(w.service<HostBridge>().call("SetPolicy", "QX_PolicyManager", "setPolicy", "-1"));
  EXPECT_EQ(log.count("host call: SetPolicy(QX_PolicyManager, setPolicy, -1)"), 1);
}

TEST_F(Bridge, AnAnswerInsideTheCallArrivesAtTheNextFrame) {
  MailLabel& label = label_on("QX_EmailManager");
  // The answer is scripted to be sent from within the SetEmail call, the moment when the caller is
  // still in the middle of its own work.
  host->answer("SetEmail", {"QX_EmailManager", "setEmail", "123"});
  ASSERT_TRUE(bridge().call("SetEmail", "QX_EmailManager", "setEmail", "-1"));
  EXPECT_TRUE(label.got.empty()) << "never delivered inside the call";
  // A posted message joins the same queue behind the host's answer, so "123" is delivered before
  // "posted".
  bridge().post({"QX_EmailManager", "setEmail", "posted"});
  EXPECT_TRUE(label.got.empty());
  frame();
  EXPECT_EQ(label.got, (std::vector<std::string>{"123", "posted"}));
  frame();
  EXPECT_EQ(label.got.size(), 2u) << "delivered once";
}

TEST_F(Bridge, AnswersNobodyReceivesAreDroppedAndLogged) {
  MailLabel& hidden = label_on("QX_Hidden");
  // This label has the right type and method, so being inactive is the one reason left to drop its
  // message.
  hidden.game_object().set_active(false);
  Bystander& bystander = world.create_object("QX_Bystander").add_component<Bystander>();
  // The object must exist with a working label; otherwise the setPolicy case would be dropped for
  // a missing object instead of a missing method.
  label_on("QX_EmailManager");
  struct Case {
    HostMessage message;
    const char* reason;
  } cases[] = {
      {{"QX_Nobody", "setEmail", "1"}, "no object of that name"},
      {{"QX_Hidden", "setEmail", "1"}, "the object is inactive"},
      {{"QX_Bystander", "setEmail", "1"}, "no receiver on the object"},
      {{"QX_EmailManager", "setPolicy", "1"}, "no component type receives this method"},
  };
  for (auto& c : cases) {
    host->send(c.message);
    ScopedLogCapture log;
    frame();
    EXPECT_EQ(log.count_containing(std::string("host message dropped (") + c.reason + ")"), 1) << c.reason;
  }
  EXPECT_TRUE(bystander.got.empty());
  // Dropped means gone: waking the hidden label later brings nothing.
  hidden.game_object().set_active(true);
  frame();
  EXPECT_TRUE(hidden.got.empty());
}

TEST_F(Bridge, TheFirstActiveObjectOfThatNameReceives) {
  MailLabel& asleep = label_on("QX_EmailManager");
  // The first object of the name is asleep, so the search must pass over it and stop at the
  // second; the third shows that only one object receives.
  asleep.game_object().set_active(false);
  MailLabel& awake = label_on("QX_EmailManager");
  MailLabel& later = label_on("QX_EmailManager");
  bridge().post({"QX_EmailManager", "setEmail", "a@b"});
  frame();
  EXPECT_TRUE(asleep.got.empty());
  EXPECT_EQ(awake.got, std::vector<std::string>{"a@b"});
  EXPECT_TRUE(later.got.empty());
}

TEST_F(Bridge, ReceiversCanBeRegisteredByTypeInfo) {
  const TypeInfo* t = Registry::instance().find("Bystander");
  ASSERT_NE(t, nullptr);
  HostBridge::register_receiver(*t, "setEmail");
  Bystander& b = world.create_object("QX_Bystander").add_component<Bystander>();
  bridge().post({"QX_Bystander", "setEmail", "now"});
  frame();
  // The receiver list is static and outlives this World. Left in place, the entry would let
  // Bystander receive in the test that expects its message to be dropped.
  HostBridge::unregister_receiver("Bystander", "setEmail");
  EXPECT_EQ(b.got, std::vector<std::string>{"now"});
  EXPECT_FALSE(HostBridge::is_receiver("Bystander", "setEmail"));
}

}  // namespace
}  // namespace engine
