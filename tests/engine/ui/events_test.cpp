// Button, toggle and slider events: content listeners, run-time listeners,
// their order, removal, and what a broken listener costs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Probes and run-time listeners write to the same `calls` list, so one comparison covers who was
// called, with what value and in which order.
class Events : public UiTest {
 protected:
  Events() {
    // The probe's label is not its object's name: calls to "/Controller" are listed as "a:..." and
    // calls to "/Other" as "b:...".
    probe(world.create_object("Controller"), "a");
    probe(world.create_object("Other"), "b");
  }
  // The button stands on a root object without a canvas, which is enough because the tests call
  // click() directly instead of sending a pointer.
  Button& button() { return world.create_object("Button").add_component<Button>(); }
  static json listener(const char* target, const char* method) {
    return {{"target", target}, {"component", "Probe"}, {"method", method}};
  }
  // Works on its own copy of the listener and adds the key or replaces its value: "arg" becomes an
  // extra key, while "component" overwrites "Probe".
  static json with(json l, const char* key, json value) {
    l[key] = std::move(value);
    return l;
  }
  static json listener(const char* target, const char* method, json argument) {
    return with(listener(target, method), "argument", std::move(argument));
  }
};

TEST_F(Events, ContentListenersRunInContentOrderThenRunTimeOnesInOrderAdded) {
  Button& b = button();
  // The targets are given both as a path ("/Controller") and as a bare name ("Controller"), and
  // the whole number 2 is accepted for a float. A failed read stops the test here, since the order
  // below would mean nothing without these listeners.
  ASSERT_TRUE(read_field(world, b, "on_click",
                         json::array({listener("/Controller", "ping"), listener("/Other", "take_int", 3),
                                      listener("Controller", "take_text", "高分: "), listener("/Other", "take_float", 2)}))
                  .empty());
  b.on_click.add_listener([&] { calls.push_back("run-time 1"); });
  b.on_click.add_listener([&] { calls.push_back("run-time 2"); });
  b.click();
  EXPECT_THAT(calls, ElementsAre("a:ping", "b:int 3", "a:text 高分: ", "b:float 2", "run-time 1", "run-time 2"));
}

TEST_F(Events, RemovingListenersByTokenAndAllRunTimeOnesKeepsContentListeners) {
  Button& b = button();
  ASSERT_TRUE(read_field(world, b, "on_click", json::array({listener("/Controller", "ping")})).empty());
  ListenerToken first = b.on_click.add_listener([&] { calls.push_back("first"); });
  b.on_click.add_listener([&] { calls.push_back("second"); });

  EXPECT_TRUE(b.on_click.remove_listener(first));
  // A token works once; using it again, or using 0, removes nothing and returns false, so "second"
  // must survive both calls.
  EXPECT_FALSE(b.on_click.remove_listener(first));
  EXPECT_FALSE(b.on_click.remove_listener(0));
  b.click();
  EXPECT_THAT(calls, ElementsAre("a:ping", "second"));

  calls.clear();
  b.on_click.remove_all_listeners();
  // The count covers run-time listeners only: it is 0 although the content listener is still there
  // and answers the next click.
  EXPECT_EQ(b.on_click.listener_count(), 0u);
  b.click();
  EXPECT_THAT(calls, ElementsAre("a:ping"));
}

TEST_F(Events, ListenerChangesDuringACallTakeEffectAsDocumented) {
  Button& b = button();
  // Declared ahead of the first listener, which captures it by reference. The real token is stored
  // before the click, so the listener sees that one and not 0.
  ListenerToken second = 0;
  b.on_click.add_listener([&] {
    calls.push_back("first");
    b.on_click.remove_listener(second);
    b.on_click.add_listener([&] { calls.push_back("added"); });
  });
  second = b.on_click.add_listener([&] { calls.push_back("second"); });
  b.click();
  // "second" was removed before its turn and is skipped in the same call; "added" joined during
  // the call and has to wait for the next one.
  EXPECT_THAT(calls, ElementsAre("first"));
  calls.clear();
  // Clears "first" and the waiting "added", so the next click shows only that the event still
  // works after being changed in the middle of a call.
  b.on_click.remove_all_listeners();
  b.on_click.add_listener([&] { calls.push_back("again"); });
  b.click();
  EXPECT_THAT(calls, ElementsAre("again"));
}

TEST_F(Events, ABrokenListenerCostsOneCallAndIsLoggedOnce) {
  Button& b = button();
  GameObject& doomed = world.create_object("Doomed");
  probe(doomed, "doomed");
  ASSERT_TRUE(read_field(world, b, "on_click", json::array({listener("/Doomed", "ping"), listener("/Controller", "ping")})).empty());
  b.on_click.add_listener([] { throw MissingReferenceError("gone"); });
  b.on_click.add_listener([&] { calls.push_back("after"); });
  // Destroyed only after the read, because a target that does not exist while reading is itself a
  // fault and the listener would be refused.
  world.destroy_immediate(doomed);

  ScopedLogCapture log;
  b.click();
  b.click();
  // On each click the listener behind the dead target and the one behind the thrower still run, so
  // a failure does not end the call.
  EXPECT_THAT(calls, ElementsAre("a:ping", "after", "a:ping", "after"));
  // The thrower fails on both clicks, yet the log holds a single line with this text.
  EXPECT_EQ(log.count_containing("MissingReferenceError in Button.on_click"), 1);
}

TEST_F(Events, AButtonThatIsNotInteractableIgnoresClicks) {
  Button& b = button();
  b.on_click.add_listener([&] { calls.push_back("clicked"); });
  // Three conditions block a click: the interactable flag, the component's enabled flag and the
  // object's active flag. Each is switched off with the other two on, so every silent click tests
  // one condition.
  b.interactable = false;
  b.click();
  b.interactable = true;
  b.set_enabled(false);
  b.click();
  b.game_object().set_active(false);
  b.set_enabled(true);
  b.click();
  EXPECT_TRUE(calls.empty());
  b.game_object().set_active(true);
  // With everything on again the click arrives, which shows that the listener was working and the
  // empty list above came from the blocked clicks.
  b.click();
  EXPECT_THAT(calls, ElementsAre("clicked"));
}

TEST_F(Events, ListenerFieldsRefuseWhatCannotBeCalled) {
  world.create_object("Plain");
  struct Case {
    const char* what;
    json value;
    // A part of the expected text, searched for within the fault, so the long path below needs to
    // match only in its beginning.
    const char* fault;
  };
  // The numeric cases sit at or beyond the edge of their type: 2147483648 is one more than the
  // largest 32-bit int, 2.5 would lose its fraction, and 1e39 is above a float's maximum of about
  // 3.4e38.
  const Case cases[] = {
      {"not a list", json::object(), "expected a list of listeners"},
      {"unknown type", json::array({with(listener("/Controller", "ping"), "component", "Nope")}),
       "no component type \"Nope\""},
      {"unknown method", json::array({listener("/Controller", "pong")}), "Probe has no callable method \"pong\""},
      {"argument of the wrong type", json::array({listener("/Controller", "take_int", "three")}), "the method takes an int"},
      {"fractional int", json::array({listener("/Controller", "take_int", 2.5)}), "the method takes an int"},
      {"an int of 2^31", json::array({listener("/Controller", "take_int", 2147483648LL)}), "the method takes an int"},
      {"an int of 1e300", json::array({listener("/Controller", "take_int", 1e300)}), "the method takes an int"},
      {"a float of 1e39", json::array({listener("/Controller", "take_float", 1e39)}), "the method takes a float"},
      {"argument for a method without one", json::array({listener("/Controller", "ping", 1)}), "the method takes nothing"},
      {"value of a click", json::array({with(listener("/Controller", "take_bool"), "dynamic", true)}),
       "this event carries no value"},
      {"unknown key", json::array({with(listener("/Controller", "ping"), "arg", 1)}),
       "unknown key \"arg\""},
      {"missing method", json::array({with(listener("/Controller", "ping"), "method", "")}), "\"method\" must be a non-empty string"},
      {"missing object", json::array({listener("/Nowhere", "ping")}), "dangling listener target \"/Nowhere\""},
      {"object without the component", json::array({listener("/Plain", "ping")}), "listener target \"/Plain\" has no Probe"},
      // Content strings in faults are escaped and cut, never copied as they are.
      {"a key with a line break", json::array({with(listener("/Controller", "ping"), "a\nb", 1)}),
       "unknown key \"a\\nb\""},
      {"a method with an escape sequence", json::array({listener("/Controller", "\x1b[2J")}),
       "Probe has no callable method \"\\u{001B}[2J\""},
      {"a type with a line break", json::array({with(listener("/Controller", "ping"), "component", "P\nQ")}),
       "no component type \"P\\nQ\""},
      {"a long missing object", json::array({listener(("/" + std::string(5000, 'o')).c_str(), "ping")}),
       "dangling listener target \"/ooooo"},
  };
  for (const Case& c : cases) {
    // A new button for each case, so nothing read for an earlier one can affect the result.
    Button& b = button();
    auto faults = read_field(world, b, "on_click", c.value);
    // Must stop the test on failure, as the checks below index faults[0].
    ASSERT_EQ(faults.size(), 1u) << c.what;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
    // A fault has to stay on one line even when the content string in it has a line break, and
    // under 400 characters even when the path in it has 5001.
    EXPECT_EQ(faults[0].find('\n'), std::string::npos) << c.what << ": " << faults[0];
    EXPECT_LT(faults[0].size(), 400u) << c.what;
  }
}

TEST_F(Events, ListenersWriteBackAsTheyWereRead) {
  Button& b = button();
  json in = json::array({listener("/Controller", "ping"), listener("/Other", "take_int", 7), listener("/Other", "take_text", "x")});
  ASSERT_TRUE(read_field(world, b, "on_click", in).empty());
  // Equality covers the whole list, so a default written out as an extra key, or an argument that
  // changed its type, would fail here.
  EXPECT_EQ(b.type_info()->field("on_click")->write(b), in);
}

TEST_F(Events, PersistentListenersFromCodeAreCheckedLikeContent) {
  Button& b = button();
  GameObject& controller = *world.find("Controller");
  ScopedLogCapture log;
  // A refusal returns false and is logged rather than thrown. It also leaves nothing behind: the
  // click below reaches the take_int listener alone.
  EXPECT_FALSE(b.on_click.add_persistent_listener(controller, "Probe", "pong"));
  EXPECT_EQ(log.count_containing("refused: Probe has no callable method \"pong\""), 1);
  EXPECT_TRUE(b.on_click.add_persistent_listener(controller, "Probe", "take_int", 4));
  b.click();
  EXPECT_THAT(calls, ElementsAre("a:int 4"));
}

class Toggles : public Events {
 protected:
  // The starting value is set silently before the group and the listener are attached, so building
  // a toggle neither switches others in the group nor adds to `calls`. The listener keeps its own
  // copy of the name, because the string passed in may be a temporary that is gone by the time the
  // event fires.
  Toggle& toggle(const std::string& name, bool on, ToggleGroup* group = nullptr) {
    Toggle& t = world.create_object(name).add_component<Toggle>();
    t.set_without_notify(on);
    t.group = group;
    t.on_value_changed.add_listener([this, name](bool v) { calls.push_back(name + (v ? " on" : " off")); });
    return t;
  }
};

TEST_F(Toggles, ValueChangedFiresWhenCodeChangesTheValueAndOnlyThen) {
  Toggle& t = toggle("T", false);
  ASSERT_TRUE(read_field(world, t, "on_value_changed",
                         json::array({with(listener("/Controller", "take_bool"), "dynamic", true),
                                      listener("/Other", "ping")}))
                  .empty());
  t.set_is_on(true);
  // Sets the value it already has, so no event follows.
  t.set_is_on(true);
  // Changes the value without an event, which makes the next set_is_on(true) a real change that is
  // reported again.
  t.set_without_notify(false);
  EXPECT_FALSE(t.is_on());
  t.set_is_on(true);
  t.set_is_on(false);
  // Three reported changes (on, on, off) with three listeners each give nine entries. The
  // "dynamic" listener receives the new value, while ping is called without it.
  EXPECT_THAT(calls, ElementsAre("a:bool true", "b:ping", "T on", "a:bool true", "b:ping", "T on", "a:bool false",
                                 "b:ping", "T off"));
}

TEST_F(Toggles, AGroupKeepsOneToggleOn) {
  ToggleGroup& g = world.create_object("Group").add_component<ToggleGroup>();
  Toggle& a = toggle("A", true, &g);
  Toggle& b = toggle("B", false, &g);
  Toggle& loose = toggle("Loose", true);

  b.set_is_on(true);
  // Switching B on switches A off, and A's event comes first. Loose is on as well but belongs to
  // no group, so it is left alone.
  EXPECT_THAT(calls, ElementsAre("A off", "B on"));
  EXPECT_FALSE(a.is_on());
  EXPECT_TRUE(loose.is_on());

  calls.clear();
  b.on_pointer_click(PointerEvent{});  // the one that is on stays on
  EXPECT_TRUE(b.is_on());
  // The flag lifts the rule for later clicks, so the same click that was ignored above now leaves
  // the group with none on. The list holds "B off" once, so the ignored click reported nothing.
  g.allow_switch_off = true;
  b.on_pointer_click(PointerEvent{});
  EXPECT_FALSE(g.any_on());
  EXPECT_THAT(calls, ElementsAre("B off"));
}

TEST_F(Events, SlidersKeepTheirValueInRangeAndReportChanges) {
  struct Case {
    float min, max;
    bool whole;
    float set, expect;
  };
  // Whole numbers round a half to the even neighbour: 4.5 becomes 4 and 5.5 becomes 6. A range
  // written backwards (10 to 2) still limits 12 to 10, and a NaN ends at the minimum, 0, instead
  // of being stored.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 3, 1},   {0, 1, false, -2, 0}, {2, 10, true, 4.5f, 4},
      {2, 10, true, 5.5f, 6},      {10, 2, false, 12, 10}, {0, 5, true, NAN, 0},
  };
  for (const Case& c : cases) {
    Slider& s = world.create_object("Slider").add_component<Slider>();
    s.min_value = c.min;
    s.max_value = c.max;
    s.whole_numbers = c.whole;
    s.set_value(c.set);
    EXPECT_EQ(s.value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
  }
  Slider& s = world.create_object("Size").add_component<Slider>();
  s.max_value = 4;
  ASSERT_TRUE(read_field(world, s, "on_value_changed",
                         json::array({with(listener("/Controller", "take_float"), "dynamic", true)}))
                  .empty());
  // Half of the range 0 to 4 is 2, reported once. The set_value(2) after it changes nothing and
  // the 3 is set silently, so the list below has one entry while the normalized value is 3 / 4 =
  // 0.75.
  s.set_normalized_value(0.5f);
  s.set_value(2);
  s.set_value_without_notify(3);
  EXPECT_FLOAT_EQ(s.normalized_value(), 0.75f);
  EXPECT_THAT(calls, ElementsAre("a:float 2"));
}

}  // namespace
}  // namespace engine::test
