// text::clip and text::quoted: what an error message may show of a text
// that came from a file or a player.
#include <gtest/gtest.h>

#include "engine/core/text.h"

namespace engine {
namespace {

TEST(TextClip, KeepsShortTextsAndCutsLongOnesBetweenCodePoints) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  };
  const Case cases[] = {
      {"Shiftt", 48, "Shiftt"},
      {std::string(60, 'a'), 48, std::string(48, 'a') + "..."},
      {"ab\xE9\xAB\x98", 4, "ab..."},           // the 3-byte 高 does not fit: cut before it
      {"ab\xE9\xAB\x98", 5, "ab\xE9\xAB\x98"},  // it fits
      {"a\nb\tc\x01", 48, "a\\nb\\tc\\x01"},
      {std::string("a\xFF") + "b", 48, std::string("a\xEF\xBF\xBD") + "b"},  // an ill-formed byte shows as U+FFFD
      {"", 48, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text::clip(c.in, c.max), c.out) << c.in;
  EXPECT_EQ(text::quoted("W\nX"), "\"W\\nX\"");
}

}  // namespace
}  // namespace engine
