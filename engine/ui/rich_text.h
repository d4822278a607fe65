#pragma once
// The simple rich-text markup of UI texts: <b>...</b>, <i>...</i> and
// <color=NAME>...</color> (a colour name or #RRGGBB / #RRGGBBAA). Tags nest.
// Text that only looks like a tag (an unknown tag, an unknown colour, a
// closing tag with nothing open) is shown as it stands; a tag left open
// holds to the end of the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

/// A stretch of text drawn in one style.
struct TextRun {
  std::string text;  // UTF-8
  bool bold = false;
  bool italic = false;
  Color color;       // the text's own colour unless a colour tag set one
  bool operator==(const TextRun&) const = default;
};

/// Splits markup into runs; neighbouring pieces of the same style join, and
/// empty runs are dropped. `base` is the colour outside any colour tag.
std::vector<TextRun> parse_rich_text(std::string_view markup, Color base);

/// A colour as rich text names it: the content colour names, the further
/// names "aqua", "brown", "darkblue", "fuchsia", "lightblue", "lime",
/// "maroon", "navy", "olive", "purple", "silver", "teal" (case ignored), or
/// #RRGGBB / #RRGGBBAA.
std::optional<Color> rich_text_color(std::string_view name);

}  // namespace engine
