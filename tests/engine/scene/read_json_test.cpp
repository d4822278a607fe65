// content::read_json and parse_json: bounded depth and size, errors that
// name the file and quote nothing at length.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/content.h"
#include "tests/engine/temp_content.h"

namespace engine {
namespace {

// Each case reads one text under given limits twice, from a file with read_json and directly with
// parse_json, and both must agree. An empty error means the text must read; otherwise both
// messages must contain the given part, and the file's must also begin with its path. A separate
// test covers malformed text of great length and a file that does not exist.
struct Bounded {
  const char* what;
  std::string text;
  content::ReadLimits options;
  const char* error;  // "" when the text reads
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Bounded.
// It prints the short description in place of the struct's raw bytes.
void PrintTo(const Bounded& c, std::ostream* os) { *os << c.what; }

class ReadJson : public ::testing::TestWithParam<Bounded> {};

// The same text through a file and as text: the same verdict, the file named.
TEST_P(ReadJson, BoundsDepthAndSize) {
  const Bounded& c = GetParam();
  test::TempContent content;
  content.write("case.json", c.text);
  std::string file_error, text_error;
  auto from_file = content::read_json("case.json", &file_error, c.options);
  auto from_text = content::parse_json(c.text, &text_error, c.options);
  if (*c.error == '\0') {
    EXPECT_TRUE(from_file.has_value()) << file_error;
    EXPECT_TRUE(from_text.has_value()) << text_error;
    return;
  }
  EXPECT_FALSE(from_file.has_value());
  EXPECT_FALSE(from_text.has_value());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test: the
  // path has to come first.
  EXPECT_EQ(file_error.rfind((content.dir() / "case.json").string() + ": ", 0), 0u) << file_error;
  EXPECT_NE(file_error.find(c.error), std::string::npos) << file_error;
  EXPECT_NE(text_error.find(c.error), std::string::npos) << text_error;
}

// Without inner the innermost pair is empty: deep(3) gives "[[[]]]", six bytes and three levels.
std::string deep(std::size_t levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadJson,
    ::testing::Values(
        Bounded{"64 levels read", deep(64), {}, ""},
        Bounded{"65 levels are refused", deep(65), {}, "nested deeper than 64 levels at line 1, column 65"},
        Bounded{"10000 levels are refused", deep(10000), {}, "nested deeper than 64 levels at line 1, column 65"},
        Bounded{"objects count",
                R"({"a": {"b": {"c": 1}}})",
                {.max_depth = 2},
                "nested deeper than 2 levels at line 1, column 13"},
        Bounded{"the line is counted",
                "{\n \"a\":\n  [[1]]}",
                {.max_depth = 2},
                "nested deeper than 2 levels at line 3, column 4"},
        // A text both malformed and too deep is refused for its depth,
        // wherever the fault lies.
        Bounded{"a fault before a too-deep place",
                "[1, x, " + deep(3) + "]",
                {.max_depth = 2},
                "nested deeper than 2 levels at line 1, column 9"},
        Bounded{"a fault after a too-deep place",
                "[" + deep(3) + ", x]",
                {.max_depth = 2},
                "nested deeper than 2 levels at line 1, column 3"},
        Bounded{"a fault within the bound", "[[1], x]", {.max_depth = 2}, "malformed JSON: "},
        Bounded{"brackets in strings do not count", R"(["[[[[", "\"[[[["])", {.max_depth = 1}, ""},
        Bounded{"a deeper bound", deep(100), {.max_depth = 100}, ""},
        Bounded{"size at the bound", "[1, 2]", {.max_bytes = 6}, ""},
        Bounded{"size past the bound", "[1, 2] ", {.max_bytes = 6}, "7 bytes is over the limit of 6"}),
    [](const ::testing::TestParamInfo<Bounded>& i) {
      std::string n;
      // Test names may hold only letters, digits and underscores, so "64 levels read" becomes
      // "64_levels_read". Descriptions must still differ after this, as names have to be unique.
      // The cast matters because isalnum is undefined for negative values.
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST(ReadJsonErrors, MalformedTextIsQuotedShortly) {
  std::string error;
  // An unterminated string of a megabyte: the parser's own message would quote all of it.
  EXPECT_FALSE(content::parse_json("[\"" + std::string(1 << 20, 'x'), &error).has_value());
  EXPECT_EQ(error.rfind("malformed JSON: ", 0), 0u) << error.substr(0, 200);
  // The bound covers the whole message, prefix included, against an input of over a million
  // characters.
  EXPECT_LT(error.size(), 300u);
  test::TempContent content;
  EXPECT_FALSE(content::read_json("missing.json", &error).has_value());
  // The same string still held the previous message, so full equality also shows that read_json
  // replaces the text and does not append.
  EXPECT_EQ(error, "cannot open " + (content.dir() / "missing.json").string());
}

}  // namespace
}  // namespace engine
