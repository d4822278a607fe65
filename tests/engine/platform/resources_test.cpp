// Named resources: loading into registered types, and a clear fault for
// every way a resource can be wrong.
#include "engine/platform/resources.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "platform_fixture.h"

namespace engine {
namespace {

// A small stand-in for the publisher's name lists: named lists of names.
struct NameLists {
  bool PrintNames = true;
  std::vector<std::vector<std::string>> Lists;
  // Two kinds of failure leave here: at() and get() throw the JSON library's exceptions when
  // "Lists" is absent or holds something other than lists of strings, while a wrong count throws a
  // runtime_error with its own text. EveryFaultIsNamed expects both to arrive as wrong_shape. A
  // missing "PrintNames" is no fault and reads as true.
  static NameLists from_json(const nlohmann::json& j) {
    NameLists n;
    n.PrintNames = j.value("PrintNames", true);
    n.Lists = j.at("Lists").get<std::vector<std::vector<std::string>>>();
    if (n.Lists.size() != 3) throw std::runtime_error("expected 3 lists, found " + std::to_string(n.Lists.size()));
    return n;
  }
};

// The second registered type, whose data is a bare number rather than an object. A string such as
// "one" makes get<int>() throw, which CheckAllReportsEachBadFile relies on.
struct Other {
  int value = 0;
  static Other from_json(const nlohmann::json& j) { return {j.get<int>()}; }
};

class ResourcesTest : public testing::PlatformTest {
 protected:
  // GoogleTest builds a new fixture for each test, but Resources::instance() is shared by the
  // whole process, so these adds are repeated and must stay harmless the second time. The name
  // given here is what a file's "type" must say: "OtherThing", not the C++ name Other.
  ResourcesTest() {
    res().add<NameLists>("NameLists");
    res().add<Other>("OtherThing");
  }
  Resources& res() { return Resources::instance(); }
};

TEST_F(ResourcesTest, LoadsANamedResourceIntoItsType) {
  // The name "btnManager" stands for resources/btnManager.json under the content folder.
  // PrintNames is false because true is the default and would not show that the field was read;
  // the empty middle list still counts towards the three required.
  write_content("resources/btnManager.json",
                R"({"type": "NameLists", "data": {"PrintNames": false, "Lists": [["Attack"], [], ["Back", "Menu"]]}})");
  auto lists = res().load<NameLists>("btnManager");
  ASSERT_TRUE(lists);
  EXPECT_FALSE(lists->PrintNames);
  ASSERT_EQ(lists->Lists.size(), 3u);
  EXPECT_EQ(lists->Lists[2], (std::vector<std::string>{"Back", "Menu"}));
  // Folders in names, and loading by whatever type the file names.
  write_content("resources/a/b.json", R"({"type": "OtherThing", "data": 7})");
  // load_any gives the value without its C++ type, so the cast below is valid just because the
  // type's name was compared first. The ASSERT stops the test before a null type is dereferenced.
  auto any = res().load_any("a/b");
  ASSERT_NE(any.type, nullptr);
  EXPECT_EQ(any.type->name, "OtherThing");
  EXPECT_EQ(static_cast<const Other*>(any.value.get())->value, 7);
}

TEST_F(ResourcesTest, EveryFaultIsNamed) {
  write_content("resources/broken.json", R"({"type": "NameLists", "data": )");
  write_content("resources/bare.json", R"({"Lists": [[], [], []]})");
  write_content("resources/unknown.json", R"({"type": "NoSuchType", "data": {}})");
  write_content("resources/other.json", R"({"type": "OtherThing", "data": 3})");
  write_content("resources/two.json", R"({"type": "NameLists", "data": {"Lists": [[], []]}})");
  write_content("resources/numbers.json", R"({"type": "NameLists", "data": {"Lists": [[1], [], []]}})");
  // Each row pairs the kind of fault with a piece of its message. "broken" ends in the middle of
  // its JSON, while "bare" is valid JSON without the type and data wrapper. "other" is a good
  // resource asked for as the wrong type. "two" shows the text thrown by from_json carried
  // through, and "numbers" fails inside the JSON conversion because 1 is not a string.
  struct Case {
    const char* name;
    ResourceError::Kind kind;
    const char* says;
  } cases[] = {
      {"absent", ResourceError::Kind::missing, "no such file"},
      {"broken", ResourceError::Kind::malformed, "malformed JSON"},
      {"bare", ResourceError::Kind::wrong_shape, "expected an object {\"type\""},
      {"unknown", ResourceError::Kind::unknown_type, "no resource type named \"NoSuchType\""},
      {"other", ResourceError::Kind::wrong_type, "holds a \"OtherThing\", not a \"NameLists\""},
      {"two", ResourceError::Kind::wrong_shape, "expected 3 lists, found 2"},
      {"numbers", ResourceError::Kind::wrong_shape, "data is not a NameLists"},
      {"", ResourceError::Kind::bad_name, "is empty"},
      {"../settings", ResourceError::Kind::bad_name, "\"..\" step"},
      {"/etc/passwd", ResourceError::Kind::bad_name, "is absolute"},
      {"a//b", ResourceError::Kind::bad_name, "empty"},
  };
  for (auto& c : cases) {
    try {
      res().load<NameLists>(c.name);
      // Reached when load did not throw; the failure is recorded and the loop goes on to the
      // remaining names.
      ADD_FAILURE() << c.name << " loaded";
    } catch (const ResourceError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      // Names refused as bad_name are exempt, so their messages may describe the name in another
      // form.
      if (c.kind != ResourceError::Kind::bad_name) {
        EXPECT_NE(std::string(e.what()).find("resource \"" + std::string(c.name) + "\""), std::string::npos)
            << "the fault names the resource: " << e.what();
      }
    }
  }
}

// A name may hold any bytes but '\\', NUL and bad steps; its file's path is
// in the message, shown as safely as the name: escaped and cut.
TEST_F(ResourcesTest, AFaultAboutAStrangeNameIsOneLineOfText) {
  const std::string names[] = {"\xFF\xFE{", "a\x1b[2Jb", "line\nbreak", std::string(200, 'n')};
  for (const std::string& name : names) {
    // The JSON is cut short on purpose: a malformed fault, rather than bad_name or missing, proves
    // that the strange name was accepted and its file was found and read.
    write_content("resources/" + name + ".json", "{\"type\": ");
    try {
      res().load_any(name);
      ADD_FAILURE() << "loaded";
    } catch (const ResourceError& e) {
      const std::string what = e.what();
      EXPECT_EQ(e.kind(), ResourceError::Kind::malformed) << what;
      EXPECT_TRUE(text::utf8_valid(what)) << what;
      EXPECT_EQ(what.find_first_of("\x1b\n"), std::string::npos) << what;
      EXPECT_LT(what.size(), 1000u) << what;
    }
  }
  std::vector<ContentError> faults;
  // Unlike load, check collects its faults in the vector instead of throwing. The content folder
  // starts empty for each test, so the four files written above account for the four faults.
  res().check(faults);
  EXPECT_EQ(faults.size(), std::size(names));
  for (const ContentError& f : faults) {
    const std::string line = f.to_string();
    EXPECT_TRUE(text::utf8_valid(line)) << line;
    EXPECT_EQ(line.find_first_of("\x1b\n"), std::string::npos) << line;
  }
}

TEST_F(ResourcesTest, TryLoadLogsAndGivesNothing) {
  ScopedLogCapture log;
  std::string error;
  // The same fault goes two ways, into the error string and into the log, where it must appear
  // once; the caller sees a null pointer instead of an exception.
  EXPECT_EQ(res().try_load<NameLists>("absent", &error), nullptr);
  EXPECT_NE(error.find("no such file"), std::string::npos);
  EXPECT_EQ(log.count_containing("resource \"absent\""), 1);
}

TEST_F(ResourcesTest, CheckAllReportsEachBadFile) {
  write_content("resources/good.json", R"({"type": "OtherThing", "data": 1})");
  write_content("resources/deep/bad.json", R"({"type": "OtherThing", "data": "one"})");
  write_content("resources/notes.txt", "not a resource");
  // Names are relative to the resources folder, with forward slashes and without ".json";
  // notes.txt is therefore not listed. A file is listed whatever its content, so the bad one
  // appears here and is found out by check_all.
  EXPECT_EQ(Resources::names(), (std::vector<std::string>{"deep/bad", "good"}));
  auto faults = res().check_all();
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("resource \"deep/bad\""), std::string::npos) << faults[0];
}

TEST_F(ResourcesTest, ResourceFieldsAreCheckedAgainstTheFiles) {
  write_content("resources/btnManager.json", R"({"type": "OtherThing", "data": 1})");
  // The check goes by file name, whatever type the file holds. It needs the asset kind that main
  // registers through register_platform before the tests run; the second name is misspelt to show
  // that a typing error is caught.
  EXPECT_TRUE(content::asset_exists(ResourceAsset::kind, "btnManager"));
  EXPECT_FALSE(content::asset_exists(ResourceAsset::kind, "btnManagr"));
}

}  // namespace
}  // namespace engine
