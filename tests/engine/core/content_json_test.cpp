// The content reader's JSON document against parse_json: the same verdict on
// every text, the same values (kinds of number, key order, a repeated key's
// last value) where both read it, and parse_json's own message where not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/content_json.h"

namespace engine {
namespace {

using content::JsonDocument;

// The label also becomes part of the test's name through the lambda below the table, so it has to
// stay unique once its other characters turn into '_'. max_depth goes to both readers, which keeps
// a verdict on depth comparable.
struct Text {
  const char* what;
  std::string text;
  int max_depth = 64;
};
void PrintTo(const Text& c, std::ostream* os) { *os << c.what; }

class SameAsParseJson : public ::testing::TestWithParam<Text> {};

// The reader alone gives parse_json's verdict and, where it reads, the tree
// parse_json builds; parse_document adds parse_json's message to a refusal.
TEST_P(SameAsParseJson, VerdictValuesAndMessage) {
  const Text& c = GetParam();
  const content::ReadLimits limits{.max_depth = c.max_depth};
  std::string expected_error, error;
  const auto expected = content::parse_json(c.text, &expected_error, limits);
  const auto read = JsonDocument::read(c.text, c.max_depth);
  ASSERT_EQ(read.has_value(), expected.has_value()) << expected_error;
  const auto doc = content::parse_document(c.text, &error, limits);
  ASSERT_EQ(doc.has_value(), expected.has_value());
  if (!expected) {
    EXPECT_EQ(error, expected_error);
    return;
  }
  // parse_json's tree is turned into a JsonDocument too, so that both sides of the comparison are
  // of one type.
  const JsonDocument built = JsonDocument::from_json(*expected);
  EXPECT_TRUE(read->root() == built.root()) << expected->dump();
  EXPECT_TRUE(doc->root() == built.root());
}

// deep(64) is 64 lists with the innermost empty; deep(65) is one level beyond the limit that Text
// sets by default.
std::string deep(int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); }

// Several number rows stand on both sides of a limit. 18446744073709551615 is 2^64 - 1 and
// -9223372036854775808 is -2^63, the ends of the 64-bit kinds; one step further the value becomes
// a double. Past 2^53 = 9007199254740992 a double no longer holds every whole number, so
// 9007199254740993.0 has to be rounded as parse_json rounds it. The NUL row passes its length of
// 7, since a plain literal would end at the NUL. The last row has two faults, a stray x and a list
// too deep, and both messages must agree.
INSTANTIATE_TEST_SUITE_P(
    Texts, SameAsParseJson,
    ::testing::Values(
        // What the content files hold.
        Text{"an animator state", R"({"name": "Rex|Die1", "length": 2.0, "loop": false,
             "curves": [{"bone": "Rex/root", "rotation": [{"time": 0, "value": [0, 0, 80]}]}]})"},
        Text{"empty containers", R"({"a": [], "b": {}, "c": [[], {}], "d": ""})"},
        Text{"a scalar alone", "  42 "},
        Text{"a byte order mark first", "\xEF\xBB\xBF{\"a\": 1}"},
        // Numbers keep parse_json's kinds and values.
        Text{"whole numbers", "[0, -0, 7, -7, 18446744073709551615, -9223372036854775808]"},
        Text{"whole numbers past 64 bits", "[18446744073709551616, -9223372036854775809, 123456789012345678901234]"},
        Text{"fractions and exponents", "[1.5, -0.0, 0.1, 1e3, 1E+2, 2e-3, 1.7976931348623157e308, 4.9e-324]"},
        Text{"a number below the smallest double", "[1e-400, -1e-400]"},
        Text{"a number past the largest double", "[1e400]"},
        Text{"short decimals", "[0.0, -0.0, 0.1, 0.2, 0.3, -25.5, 1.2, 3.14159, 0.000001, 100.25, 12345.6789]"},
        Text{"decimals at the edge of exact digits",
             "[9007199254740992.0, 9007199254740993.0, 900719925474099.35, 0.9007199254740993,"
             " 0.1234567890123456789, 1.0000000000000000000001, 0.0000000000000000000001, 0.00000000000000000000001]"},
        Text{"a leading zero", "[01]"},
        Text{"a bare minus", "[-]"},
        Text{"a dot without digits", "[1.]"},
        Text{"an exponent without digits", "[1e+]"},
        Text{"a plus sign", "[+1]"},
        // Strings: escapes decoded, bad bytes refused.
        Text{"escapes", R"(["a\"b\\c\/d\b\f\n\r\t", "\u0041\u00e9\u20ac", "\ud83d\ude00", "x\u0000y"])"},
        Text{"escapes in keys", R"({"k\u00e9y": 1, "k\ty": 2})"},
        Text{"well-formed UTF-8", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"]"},
        Text{"a lone high surrogate", R"(["\ud83d"])"},
        Text{"a high surrogate before a non-surrogate", R"(["\ud83d\u0041"])"},
        Text{"a lone low surrogate", R"(["\ude00"])"},
        Text{"a bad escape", R"(["\x41"])"},
        Text{"a short unicode escape", R"(["\u12"])"},
        Text{"a control character", "[\"a\tb\"]"},
        Text{"an overlong encoding", "[\"\xC0\xAF\"]"},
        Text{"an encoded surrogate", "[\"\xED\xA0\x80\"]"},
        Text{"a code point past U+10FFFF", "[\"\xF4\x90\x80\x80\"]"},
        Text{"a cut-off sequence", "[\"\xE2\x82\"]"},
        Text{"an unterminated string", "[\"abc"},
        // Objects: key order, a repeated key's last value.
        Text{"keys out of order", R"({"b": 1, "a": 2, "c": {"z": 0, "y": 1}})"},
        Text{"a repeated key", R"({"b": 1, "a": 2, "b": [3], "a": {"x": 4}})"},
        Text{"a key that is not a string", R"({1: 2})"},
        Text{"a missing colon", R"({"a" 1})"},
        // Structure.
        Text{"an empty text", ""},
        Text{"only white space", " \n\t\r "},
        Text{"a trailing comma in a list", "[1, 2,]"},
        Text{"a trailing comma in an object", R"({"a": 1,})"},
        Text{"a leading comma", "[,1]"},
        Text{"text after the value", "{} x"},
        Text{"a second value", "[1] [2]"},
        Text{"a comment", "[1] // no"},
        Text{"an unclosed list", "[1, [2]"},
        Text{"a mismatched bracket", "[1}"},
        Text{"literals", "[true, false, null]"},
        Text{"a cut literal", "[tru]"},
        Text{"a literal run on", "[nullnull]"},
        Text{"a NUL outside strings", std::string("[1,\0 2]", 7)},
        Text{"a byte order mark later", "[1, \xEF\xBB\xBF 2]"},
        // Depth: the limit holds exactly.
        Text{"nesting at the limit", deep(64)},
        Text{"nesting past the limit", deep(65)},
        Text{"objects nest too", R"({"a": {"b": {"c": 1}}})", 2},
        Text{"a fault and a too-deep place", "[1, x, [[[]]]]", 2}),
    [](const ::testing::TestParamInfo<Text>& i) {
      // gtest takes letters, digits and '_' in a parameter name. The cast matters because isalnum
      // is undefined for a negative char.
      std::string n;
      for (char c : std::string(i.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// Texts a byte or two away from valid ones, where a reader's edge cases
// lie: each mutant gets the same verdict and, when read, the same tree.
TEST(JsonDocument, MutatedTextsGetParseJsonsVerdict) {
  // The seed touches each kind of value, the 64-bit edges, an escape and a two-byte UTF-8 key. Its
  // deepest list is "value": root object, "keys", item and "value" make 4 levels, the very limit
  // passed below, so an added bracket can tip a mutant over it.
  const std::string seed =
      R"({"name": "Rex|Walk", "length": 1.25, "loop": true, "speed": -0.5e1, "tag": "a\u00e9\n",)"
      R"( "keys": [{"time": 0, "value": [0, 18446744073709551615, -9223372036854775808]}, {}, [], null],)"
      "\"\xC3\xA9\": false}";
  const std::string bytes = "{}[]\":,.-+eE0123456789 \t\n\\u\"tfnx\x7F\x80\xC3\xED\xF0\xEF\xBB\xBF";
  // A fixed start gives the same mutants on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles; dropping 8 of them keeps the
    // remainders taken below from following those cycles.
    return state >> 8;
  };
  int read = 0, refused = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text = seed;
    for (int edits = 1 + static_cast<int>(next() % 2); edits > 0; --edits) {
      // The size cannot be 0 here: two edits take at most two bytes from a much longer seed.
      const std::size_t at = next() % text.size();
      switch (next() % 3) {
        case 0: text[at] = bytes[next() % bytes.size()]; break;
        case 1: text.insert(at, 1, bytes[next() % bytes.size()]); break;
        default: text.erase(at, 1); break;
      }
    }
    const auto expected = content::parse_json(text, nullptr, {.max_depth = 4});
    const auto doc = JsonDocument::read(text, 4);
    ASSERT_EQ(doc.has_value(), expected.has_value()) << text;
    if (expected) {
      ASSERT_TRUE(doc->root() == JsonDocument::from_json(*expected).root()) << text;
      ++read;
    } else {
      ++refused;
    }
  }
  // Both kinds of mutant occur, so both sides of the verdict were compared.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 100);
}

// Decimals of every length around the exact-digit limits read to the same
// double, bit for bit, as the parser behind parse_json reads them.
TEST(JsonDocument, DecimalsReadAsTheParserReadsThem) {
  std::uint32_t state = 777;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    if (i) text += ',';
    if (next() % 4 == 0) text += '-';
    // With 1 to 18 digits before the point and 1 to 25 after it, the total runs from 2 to 43 and
    // crosses the 17 or so that a double can tell apart.
    const int whole_digits = 1 + static_cast<int>(next() % 18), fraction_digits = 1 + static_cast<int>(next() % 25);
    text += static_cast<char>('0' + (whole_digits > 1 ? 1 + next() % 9 : next() % 10));  // no leading zero
    for (int d = 1; d < whole_digits; ++d) text += static_cast<char>('0' + next() % 10);
    text += '.';
    for (int d = 0; d < fraction_digits; ++d) text += static_cast<char>('0' + next() % 10);
  }
  text += ']';
  const auto expected = content::parse_json(text);
  const auto doc = JsonDocument::read(text, 64);
  ASSERT_TRUE(expected && doc);
  ASSERT_EQ(doc->root().size(), expected->size());
  for (std::size_t i = 0; i < expected->size(); ++i) {
    const double want = (*expected)[i].get<double>(), got = doc->root()[i].get<double>();
    // Comparing bytes also sees the sign of zero, which == does not: 0.0 == -0.0 is true.
    ASSERT_EQ(std::memcmp(&want, &got, sizeof(double)), 0) << "item " << i << ": " << (*expected)[i].dump();
  }
}

// A document read in place takes the text over, and leaves a refused text as it was.
TEST(JsonDocument, ReadInPlaceTakesTheTextOrLeavesIt) {
  std::string good = R"({"a": [1, "two"]})", bad = R"({"a": [1, "two"})";
  const std::string bad_before = bad;
  const auto doc = JsonDocument::read_in_place(good, 64);
  ASSERT_TRUE(doc);
  // The text has gone into the document, which must keep its strings alive from here on: "two" is
  // read after the caller's string is empty.
  EXPECT_TRUE(good.empty());
  EXPECT_EQ(doc->root().find("a")[1].string(), "two");
  EXPECT_FALSE(JsonDocument::read_in_place(bad, 64));
  EXPECT_EQ(bad, bad_before);
  // take_document has to give the same message for the refused text as parse_json gives for the
  // copy saved before the first attempt.
  std::string error;
  EXPECT_FALSE(content::take_document(bad, &error));
  std::string expected_error;
  content::parse_json(bad_before, &expected_error);
  EXPECT_EQ(error, expected_error);
}

// Three members in the text become two: the second b replaces the first, and a moves ahead of it.
// A key that is not there yields a false value, not an exception.
TEST(JsonDocument, MembersComeInKeyOrderWithTheLastOfARepeatedKey) {
  const auto doc = JsonDocument::read(R"({"b": 1, "a": 2, "b": "three"})", 64);
  ASSERT_TRUE(doc);
  const content::JsonValue root = doc->root();
  ASSERT_EQ(root.size(), 2u);
  EXPECT_EQ(root.key(0), "a");
  EXPECT_EQ(root.key(1), "b");
  EXPECT_EQ(root.find("b").string(), "three");
  EXPECT_FALSE(root.find("c"));
  EXPECT_FALSE(root[0]);  // an object is not a list
}

TEST(JsonDocument, NumbersKeepTheirKinds) {
  const auto doc = JsonDocument::read("[1, -1, 1.0, 18446744073709551616]", 64);
  ASSERT_TRUE(doc);
  const content::JsonValue v = doc->root();
  EXPECT_TRUE(v[0].is_number_unsigned());
  EXPECT_TRUE(v[1].is_number_integer() && !v[1].is_number_unsigned());
  EXPECT_TRUE(v[2].is_number_float());
  EXPECT_TRUE(v[3].is_number_float());
  EXPECT_EQ(v[1].get<std::int64_t>(), -1);
  // Conversion goes by value, not by kind: 1.0 counts as the whole number 1. 18446744073709551616,
  // or 2^64, is whole as well but does not fit an int, while a float has ample range for it.
  int whole = 0;
  EXPECT_TRUE(content::whole_number(v[2], whole));
  EXPECT_EQ(whole, 1);
  float f = 0;
  EXPECT_TRUE(content::finite_number(v[3], f));
  EXPECT_FALSE(content::whole_number(v[3], whole));
}

// Every file the game ships reads into the same tree by both readers.
TEST(JsonDocument, EveryContentFileReadsAsParseJsonReadsIt) {
  // Counts the files compared, read or refused, since a folder without JSON would otherwise pass
  // with nothing checked. The folder comes from a macro the build has to define.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(TALONFELL_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    // Binary mode keeps the bytes, line ends included, as they are on disk.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto expected = content::parse_json(text.str());
    const auto read = JsonDocument::read(text.str(), 64);
    // Agreement is what counts: a file that both readers refuse passes here.
    ASSERT_EQ(read.has_value(), expected.has_value()) << e.path();
    if (expected) {
      EXPECT_TRUE(read->root() == JsonDocument::from_json(*expected).root()) << e.path();
    }
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(JsonDocument, ValuesBuiltInCodeCarryOverWithoutRecursion) {
  nlohmann::json deep_list = nlohmann::json::array();
  // Each round wraps the list once, so 20000 lists of one item lie around an empty one. Moving
  // avoids a copy of the whole chain per round.
  for (int i = 0; i < 20000; ++i) deep_list = nlohmann::json::array({std::move(deep_list)});
  // No depth limit is passed here, so 20000 levels, far beyond the 64 used for text, have to carry
  // over; a conversion that called itself per level would need as many stack frames.
  const JsonDocument doc = JsonDocument::from_json(deep_list);
  content::JsonValue v = doc.root();
  int levels = 0;
  // Stops at the empty innermost list, whose size is 0.
  for (; v.size() == 1; v = v[0]) ++levels;
  EXPECT_EQ(levels, 20000);
}

}  // namespace
}  // namespace engine
