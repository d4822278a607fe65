// Rich-text runs, plain strings from outside, colours, UTF-8 repair, and
// the image's fill.
#include <gtest/gtest.h>

#include "engine/core/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Markup is split into runs of text, bold, italic and colour, first by calling the parser directly
// and then through a Text component that can hold its string as markup or as plain text. The base
// colour is passed to the parser, while a Text supplies its own color field. Broken UTF-8 goes
// through both set_plain_text and utf8_sanitize, which must agree. The last test sets fields by
// name through read_field, where an empty list means success, and reads the result back from the
// components.
const Color kBase{0.2f, 0.2f, 0.2f, 1};
const Color kPurple{0.5f, 0, 0.5f, 1};
const Color kOrange{1, 0.5f, 0, 1};

TEST(RichText, SplitsMarkupIntoStyledRuns) {
  struct Case {
    const char* markup;
    std::vector<TextRun> runs;
  };
  // Styles nest, and a closing tag returns to the style around it: z is orange again after the
  // blue y. Tags that enclose nothing leave no run, and an unclosed tag lasts to the end. Whatever
  // is not a known tag stays as text, such as an unknown name or colour, a closing tag with
  // nothing open, or the first bracket of "a<<b>b", where the tag right after it still counts.
  const Case cases[] = {
      {"plain", {{"plain", false, false, kBase}}},
      {"", {}},
      {"<b>模式:</b><color=purple>贴花</color>",
       {{"模式:", true, false, kBase}, {"贴花", false, false, kPurple}}},
      {"a <b>b <i>c</i></b> d", {{"a ", false, false, kBase}, {"b ", true, false, kBase}, {"c", true, true, kBase},
                                 {" d", false, false, kBase}}},
      {"<color=orange>x<color=#0000FF>y</color>z</color>",
       {{"x", false, false, kOrange}, {"y", false, false, {0, 0, 1, 1}}, {"z", false, false, kOrange}}},
      {"<b></b>", {}},
      {"<b>open to the end", {{"open to the end", true, false, kBase}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", false, false, kBase}}},
      {"</b>stray", {{"</b>stray", false, false, kBase}}},
      {"<color=nope>x</color>", {{"<color=nope>x</color>", false, false, kBase}}},
      {"<u>x</u>", {{"<u>x</u>", false, false, kBase}}},
      {"a<<b>b", {{"a<", false, false, kBase}, {"b", true, false, kBase}}},
      {"<b", {{"<b", false, false, kBase}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_rich_text(c.markup, kBase), c.runs) << c.markup;
}

TEST(RichText, NamesColoursLikeContentAndByHex) {
  EXPECT_EQ(rich_text_color("purple"), kPurple);
  EXPECT_EQ(rich_text_color("Orange"), kOrange);
  EXPECT_EQ(rich_text_color("red"), (Color{1, 0, 0, 1}));
  // Eight hex digits carry the alpha last, here 0x80 = 128 of 255; six digits leave it at 1.
  EXPECT_EQ(rich_text_color("#FF000080"), (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(rich_text_color("#ff0000"), (Color{1, 0, 0, 1}));
  // A refused colour comes back as no value, which is what lets the parser keep the tag as text.
  // Four digits are refused, not read as a short form.
  for (const char* bad : {"", "#FF00", "#GG0000", "mauve", "#"}) EXPECT_FALSE(rich_text_color(bad)) << bad;
}

using Texts = UiTest;

TEST_F(Texts, PlainTextShowsTagsAsTyped) {
  Text& t = world.create_object("Label").add_component<Text>();
  t.color = kBase;
  t.set_text("<b>高分: </b>12");
  EXPECT_EQ(t.displayed_text(), "高分: 12");
  EXPECT_FALSE(t.is_plain());

  // rich_text is still on here, so it is the plain setter that keeps the tags as text, in one run
  // of the base colour.
  t.set_plain_text("<color=red>玩家</color>");
  EXPECT_TRUE(t.is_plain());
  EXPECT_EQ(t.text(), "<color=red>玩家</color>");
  EXPECT_EQ(t.runs(), (std::vector<TextRun>{{"<color=red>玩家</color>", false, false, kBase}}));

  // set_text ends the plain state again: the tags are parsed and only x is shown.
  t.set_text("<i>x</i>");
  EXPECT_EQ(t.displayed_text(), "x");
  // Switching rich_text changes what the same string shows, with no new set_text call.
  t.rich_text = false;
  EXPECT_EQ(t.displayed_text(), "<i>x</i>");
}

TEST_F(Texts, BrokenUtf8FromOutsideIsRepaired) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // Each byte that cannot be part of a valid character is replaced by its own U+FFFD, so the
  // three-byte surrogate gives three of them and not one. The literal "a\xFF" is split before b
  // because a hex escape would otherwise take b as a further digit.
  const Case cases[] = {
      {"客服邮箱：123", "客服邮箱：123"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE5\xAE", r + r},                  // a cut-off character
      {"\xC0\xAF", r + r},                  // an overlong '/'
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"ok\xF0\x9F\x98\x80", "ok\xF0\x9F\x98\x80"},
  };
  Text& t = world.create_object("Label").add_component<Text>();
  for (const Case& c : cases) {
    t.set_plain_text(c.in);
    EXPECT_EQ(t.text(), c.out);
    EXPECT_EQ(text::utf8_sanitize(c.in), c.out);
  }
}

TEST_F(Texts, ContentFieldsReadIntoTextsAndImages) {
  Text& t = world.create_object("Label").add_component<Text>();
  ASSERT_TRUE(read_field(world, t, "text", "<b>甲龙</b>\n\n时期").empty());
  ASSERT_TRUE(read_field(world, t, "color", "white").empty());
  // The colour read from content becomes the base colour of both runs, and the line breaks stay in
  // the second run.
  EXPECT_EQ(t.runs(), (std::vector<TextRun>{{"甲龙", true, false, {1, 1, 1, 1}}, {"\n\n时期", false, false, {1, 1, 1, 1}}}));

  Image& img = world.create_object("Picture").add_component<Image>();
  ASSERT_TRUE(read_field(world, img, "sprite", "DinoIsland").empty());
  ASSERT_TRUE(read_field(world, img, "fill_amount", 1.5).empty());
  EXPECT_EQ(img.sprite.name, "DinoIsland");
  // 1.5 is read without a fault and held at 1; the setter limits the other end in the same way,
  // -0.5 to 0.
  EXPECT_EQ(img.fill_amount(), 1.0f);
  img.set_fill_amount(-0.5f);
  EXPECT_EQ(img.fill_amount(), 0.0f);
  img.set_fill_amount(0.3f);
  EXPECT_FLOAT_EQ(img.fill_amount(), 0.3f);
}

}  // namespace
}  // namespace engine::test
