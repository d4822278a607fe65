#include "engine/ui/rich_text.h"

#include <cctype>

namespace engine {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Style {
  int bold = 0;    // open <b> tags
  int italic = 0;  // open <i> tags
  std::vector<Color> colors;
};

void append(std::vector<TextRun>& runs, std::string_view piece, const Style& s, Color base) {
  if (piece.empty()) return;
  TextRun r{std::string(), s.bold > 0, s.italic > 0, s.colors.empty() ? base : s.colors.back()};
  if (!runs.empty() && runs.back().bold == r.bold && runs.back().italic == r.italic && runs.back().color == r.color) {
    runs.back().text += piece;
    return;
  }
  r.text = std::string(piece);
  runs.push_back(std::move(r));
}

/// Applies the tag between '<' and '>'; false when it is not a tag we know
/// (the caller then shows it as text).
bool apply_tag(std::string_view tag, Style& s) {
  if (tag == "b") return ++s.bold, true;
  if (tag == "i") return ++s.italic, true;
  if (tag == "/b") return s.bold > 0 && (--s.bold, true);
  if (tag == "/i") return s.italic > 0 && (--s.italic, true);
  if (tag == "/color") {
    if (s.colors.empty()) return false;
    s.colors.pop_back();
    return true;
  }
  constexpr std::string_view color_tag = "color=";
  if (tag.substr(0, color_tag.size()) == color_tag) {
    std::string_view value = tag.substr(color_tag.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    auto c = rich_text_color(value);
    if (!c) return false;
    s.colors.push_back(*c);
    return true;
  }
  return false;
}

}  // namespace

std::optional<Color> rich_text_color(std::string_view name) {
  if (!name.empty() && name.front() == '#') {
    std::string_view hex = name.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
  }
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool ok = false;
  Color c = Color::from_name(lower, &ok);
  if (ok) return c;
  return std::nullopt;
}

std::vector<TextRun> parse_rich_text(std::string_view markup, Color base) {
  std::vector<TextRun> runs;
  Style style;
  std::size_t text_start = 0;  // start of the text not yet appended
  std::size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] != '<') {
      ++i;
      continue;
    }
    // A tag runs to the next '>' with no '<' in between. '<' and '>' are
    // ASCII, so the scan never splits a multi-byte UTF-8 character.
    std::size_t close = markup.find_first_of("<>", i + 1);
    if (close == std::string_view::npos || markup[close] == '<') {
      i = close == std::string_view::npos ? markup.size() : close;
      continue;
    }
    append(runs, markup.substr(text_start, i - text_start), style, base);
    if (apply_tag(markup.substr(i + 1, close - i - 1), style)) {
      text_start = close + 1;
    } else {
      text_start = i;  // shown as text, with what follows
    }
    i = close + 1;
  }
  append(runs, markup.substr(text_start), style, base);
  return runs;
}

}  // namespace engine
