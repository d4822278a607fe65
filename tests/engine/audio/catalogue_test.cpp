// The clip catalogue as content writes it: every bad entry is skipped with a
// fault naming file, entry and field, and `--check-content` reads the file
// through the same parser.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/content.h"
#include "engine/scene/loader.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// The fault is searched for inside a log line, so a row may give just a part of it; the first row
// includes the file's name.
struct BadClip {
  const char* what;
  std::string entry;  // one entry of "clips"
  std::string fault;
};
void PrintTo(const BadClip& c, std::ostream* os) { *os << c.what; }

class BadClipTest : public ::testing::TestWithParam<BadClip> {};

TEST_P(BadClipTest, IsSkippedWithAFaultNamingEntryAndField) {
  ScopedLogCapture log;
  // The good clip comes first, so the bad entry is clips[1] in each fault, and a result of 1 shows
  // that it did not take its neighbour down with it.
  auto j = nlohmann::json::parse(R"({"clips": [{"name": "_cat_good", "length": 1}, )" + GetParam().entry + "]}");
  EXPECT_EQ(AudioClips::add_catalogue(j, "resources/audio_clips.json"), 1);
  EXPECT_EQ(log.count_containing(GetParam().fault), 1) << ::testing::PrintToString(log.lines());
}

// 1e308 is a valid double but far beyond a float, so it passes the JSON parser and has to be
// caught by the length check. The long name has 300 bytes against a limit of 256.
INSTANTIATE_TEST_SUITE_P(
    Audio, BadClipTest,
    ::testing::Values(
        BadClip{"a length of 1e308", R"({"name": "_cat_inf", "length": 1e308})",
                "resources/audio_clips.json: clips[1]: length: expected a finite number of seconds, 0 or more; skipped"},
        BadClip{"a negative length", R"({"name": "_cat_neg", "length": -1})",
                "clips[1]: length: expected a finite number of seconds"},
        BadClip{"a length that is text", R"({"name": "_cat_text", "length": "2"})",
                "clips[1]: length: expected a finite number of seconds"},
        BadClip{"a name that is a number", R"({"name": 5, "length": 1})",
                "clips[1]: name: expected a name of 1 to 256 bytes; skipped"},
        BadClip{"a name too long", R"({"name": ")" + std::string(300, 'n') + R"(", "length": 1})",
                "clips[1]: name: expected a name of 1 to 256 bytes"},
        BadClip{"an entry that is a list", R"([1, 2])", "clips[1]: a clip is {\"name\": text"}));

// A missing catalogue is no fault, while one without a clips list is. Each expected text is the
// start of a fault, which leaves the wording after "malformed JSON" open.
TEST(AudioCatalogue, CheckContentReadsTheCatalogue) {
  ScopedLogCapture log;
  struct Case {
    const char* text;  // nullptr: no file
    std::vector<std::string> faults;
  } cases[] = {
      {nullptr, {}},
      {R"({"clips": [{"name": "Roar", "length": 2.5}]})", {}},
      {R"({"clips": [{"name": "Roar", "length": 2.5}, {"name": "Huge", "length": 1e39}]})",
       {"resources/audio_clips.json: clips[1]: length: expected a finite number of seconds, 0 or more; skipped"}},
      {R"({"sounds": []})",
       {"resources/audio_clips.json: clips: expected {\"clips\": [{\"name\": ..., \"length\": seconds}]}"}},
      {R"({"clips": [)", {"resources/audio_clips.json: malformed JSON"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(no file)");
    // Made anew in each round, so that a case does not read the file of the one before it.
    test::TempContent content;
    if (c.text) content.write("resources/audio_clips.json", c.text);
    World world;
    std::vector<std::string> all;
    for (auto& e : check_all_content(world)) all.push_back(e.to_string());
    ASSERT_EQ(all.size(), c.faults.size()) << ::testing::PrintToString(all);
    // rfind from position 0 can match only at the start of the line.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].rfind(c.faults[i], 0), 0u) << all[i];
  }
}

}  // namespace
}  // namespace engine
