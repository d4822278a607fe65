#pragma once
// Text helpers: numbers in their shortest round-trip form ("0.8", "-1") and
// UTF-8 utilities. Used by the log, the scene dump and the UI texts.
#include <string>
#include <string_view>

namespace engine::text {

/// Shortest text that reads back as the same float: 0.8f -> "0.8", -1.0f -> "-1".
std::string num(float v);
std::string num(double v);
inline std::string num(int v) { return std::to_string(v); }
inline std::string num(long v) { return std::to_string(v); }
inline std::string num(long long v) { return std::to_string(v); }
inline std::string num(unsigned v) { return std::to_string(v); }
inline std::string num(unsigned long v) { return std::to_string(v); }

/// Number of code points in a UTF-8 string (invalid bytes count one each).
std::size_t utf8_length(std::string_view s);
/// Length of the well-formed UTF-8 sequence starting at s[i], or 0 when the
/// bytes there are ill-formed (stray, cut off, overlong, a surrogate, past U+10FFFF).
std::size_t utf8_sequence_length(std::string_view s, std::size_t i);
/// True when s is well-formed UTF-8.
bool utf8_valid(std::string_view s);
/// s with every ill-formed byte replaced by U+FFFD.
std::string utf8_sanitize(std::string_view s);

/// s made safe to put into one log line, for text that comes from outside
/// (a damaged file, a user's argument): a backslash becomes "\\"; a newline,
/// return and tab the two characters "\n", "\r", "\t"; other control
/// characters (C0, DEL, C1) and marks that break a line or turn its direction
/// "\u{XXXX}"; ill-formed UTF-8 bytes "\xNN". At most `max_bytes` bytes of s
/// are kept, cut between characters; a longer s ends in "…(N more bytes)".
std::string printable(std::string_view s, std::size_t max_bytes = 200);
/// Whether s may stand in a log line as it is: well-formed UTF-8 without any
/// character printable() would escape (a backslash aside).
bool line_safe(std::string_view s);
/// printable(s, max_bytes), for names quoted in error messages.
inline std::string clip(std::string_view s, std::size_t max_bytes = 48) { return printable(s, max_bytes); }
/// clip(s) in double quotes: "Shiftt".
inline std::string quoted(std::string_view s, std::size_t max_bytes = 48) { return '"' + clip(s, max_bytes) + '"'; }

}  // namespace engine::text
