// Text from outside (a damaged file, a command line) made safe for one log line.
#include "engine/core/text.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PrintableText, EscapesWhatWouldBreakOrForgeALogLine) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "plain text"},
      {"Grüße, 恐竜 🦖", "Grüße, 恐竜 🦖"},  // well-formed UTF-8 stays
      {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
      {"a\\n is not a newline", "a\\\\n is not a newline"},  // so an escape cannot be forged
      {std::string("nul\0byte", 8), "nul\\u{0000}byte"},
      {"\x1b[2Jcleared", "\\u{001B}[2Jcleared"},
      {"del\x7f", "del\\u{007F}"},
      {"next line\xc2\x85", "next line\\u{0085}"},       // a C1 control
      {"ltr\xe2\x80\xaeoverride", "ltr\\u{202E}override"},  // turns the rest of the line around
      {"bad \xff\xfe bytes", "bad \\xFF\\xFE bytes"},
      {"cut \xe6\x81", "cut \\xE6\\x81"},
      {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
  };
  for (auto& c : cases) EXPECT_EQ(text::printable(c.in), c.out) << c.in;
}

// Whatever a caller puts in a log message, each sink gets well-formed text
// whose only control characters are the line feeds of a message of several
// lines: an unsafe line is escaped, a safe one kept as it is.
TEST(LogLines, AnUnsafeLineReachesEverySinkEscaped) {
  ScopedLogCapture log;
  log::warning("a\\b \"safe\" Grüße");
  log::warning("two\nlines");
  log::warning("forged\rline \x1b[2J \xff\nand a clean one");
  log::warning(std::string(10000, '\x01'));
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0], "a\\b \"safe\" Grüße");
  EXPECT_EQ(log.lines()[1], "two\nlines") << "the game's own two-line messages keep their line break";
  EXPECT_EQ(log.lines()[2], "forged\\rline \\u{001B}[2J \\xFF\nand a clean one");
  EXPECT_TRUE(text::line_safe(log.lines()[3]));
  EXPECT_LT(log.lines()[3].size(), 8 * log::kMaxUnsafeLineBytes + 64) << "at most the bound's bytes, escaped";
  EXPECT_NE(log.lines()[3].find("more bytes)"), std::string::npos);
  EXPECT_FALSE(text::line_safe("a\tb"));
  EXPECT_TRUE(text::line_safe("a\\tb"));
}

TEST(PrintableText, IsBoundedAndCutBetweenCharacters) {
  EXPECT_EQ(text::printable(std::string(500, 'a'), 10), "aaaaaaaaaa\u2026(490 more bytes)");
  EXPECT_EQ(text::printable("abcdefgh", 8), "abcdefgh") << "exactly the bound: nothing cut";
  // "ü" is two bytes: at a bound of 4 it does not fit after "abc".
  EXPECT_EQ(text::printable("abcüd", 4), "abc\u2026(3 more bytes)");
  EXPECT_TRUE(text::utf8_valid(text::printable("\xff\xff\xff", 2)));
}

// Names quoted in error messages are the same safe text, in quotes, with a
// shorter default bound.
TEST(PrintableText, QuotedNamesAreSafeAndShort) {
  EXPECT_EQ(text::quoted("W\nX"), "\"W\\nX\"");
  EXPECT_EQ(text::quoted(std::string(60, 'a')), "\"" + std::string(48, 'a') + "\u2026(12 more bytes)\"");
}

}  // namespace
}  // namespace engine
