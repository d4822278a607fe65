/*
 * Turns numbers into short text and walks UTF-8 one sequence at a time. The UTF-8 functions rest
 * on utf8_sequence_length, whose 0 means "ill-formed here"; each caller decides whether to refuse
 * the text or step over one byte. decode() repeats no checks, so its callers pass it a length that
 * has already been found nonzero.
 */
#include "engine/core/text.h"

#include <charconv>
#include <algorithm>
#include <cmath>

namespace engine::text {

namespace {
// The special values are settled first, so to_chars sees finite nonzero values here and 64 bytes
// hold its shortest form of a float or double.
template <class F>
std::string shortest(F v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also folds -0 to "0"
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string num(float v) { return shortest(v); }
std::string num(double v) { return shortest(v); }

std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length; a continuation byte (10xxxxxx) in this place
  // matches no case and yields 0.
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  if (len == 1) return 1;
  // Keeps the lead byte's payload bits: for C3 A9, C3 & 1F is 3, then (3 << 6) | 29 gives E9.
  char32_t cp = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by length; a smaller value is overlong, as with C0 80, which decodes to 0.
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  // An ill-formed byte has length 0, so the max keeps the loop advancing.
  for (std::size_t i = 0; i < s.size(); ++n) i += std::max<std::size_t>(1, utf8_sequence_length(s, i));
  return n;
}

bool utf8_valid(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = utf8_sequence_length(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string utf8_sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len = utf8_sequence_length(s, i);
    if (len) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      // Each bad byte gets its own U+FFFD: a cut-off E2 82 becomes two of them.
      out.append("\xEF\xBF\xBD");
      ++i;
    }
  }
  return out;
}

namespace {
char32_t decode(std::string_view s, std::size_t i, std::size_t len) {
  if (len == 1) return static_cast<unsigned char>(s[i]);
  char32_t cp = static_cast<unsigned char>(s[i]) & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

// Characters that break a line or turn the text around when a log is shown.
bool unsafe_in_a_line(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F;
}
}  // namespace

bool line_safe(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8_sequence_length(s, i);
    if (len == 0 || unsafe_in_a_line(decode(s, i, len))) return false;
    i += len;
  }
  return true;
}

std::string printable(std::string_view s, std::size_t max_bytes) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = utf8_sequence_length(s, i);
    // The budget counts bytes of s, not of the longer escaped output, and a sequence that would
    // cross it is left out whole.
    if (i + std::max<std::size_t>(len, 1) > max_bytes) break;
    if (len == 0) {
      const auto b = static_cast<unsigned char>(s[i]);
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0xF];
      ++i;
      continue;
    }
    const char32_t c = decode(s, i, len);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (unsafe_in_a_line(c)) {
      out += "\\u{";
      for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
      out += '}';
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  // With 300 ASCII letters and a limit of 200, i stops at 200 and the text ends in "…(100 more
  // bytes)".
  if (i < s.size()) out += "\u2026(" + std::to_string(s.size() - i) + " more bytes)";
  return out;
}

}  // namespace engine::text
