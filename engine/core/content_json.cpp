#include "engine/core/content_json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/text.h"

namespace engine::content {

namespace json_detail {

namespace {

/// Whether key `a` sorts before key `b`, byte by byte as std::string orders
/// them; keys are short, and most differ in their first byte.
inline bool key_less(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

/// Sorts an object's members by key, keeping the last of a repeated key,
/// as the parser's own object (a map that a repeated key overwrites) holds them.
std::size_t order_members(const Storage& s, Member* first, Member* last) {
  auto less = [&](const Member& a, const Member& b) { return key_less(s.key(a), s.key(b)); };
  // Already in order, each key once (a file written with sorted keys): nothing to do.
  const std::size_t count = static_cast<std::size_t>(last - first);
  std::size_t ordered = 1;
  while (ordered < count && less(first[ordered - 1], first[ordered])) ++ordered;
  if (ordered >= count) return count;
  if (last - first > 16) {
    std::stable_sort(first, last, less);
  } else {
    // Most objects have a handful of members: sorted in place, stably.
    for (Member* m = first + ordered; m != last; ++m) {
      const Member x = *m;
      Member* at = m;
      for (; at != first && less(x, at[-1]); --at) *at = at[-1];
      *at = x;
    }
  }
  Member* out = first;
  for (Member* m = first; m != last; ++m) {
    if (m + 1 != last && s.key(m[1]) == s.key(*m)) continue;  // a later one of the same key follows
    *out++ = *m;
  }
  return static_cast<std::size_t>(out - first);
}

/// Bytes that stand for themselves in a string: printable ASCII but the
/// quote and the backslash.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

/// Text to tree in one pass, without recursion. It accepts exactly what the
/// parser behind parse_json accepts (RFC 8259 JSON, well-formed UTF-8 in
/// strings, an optional byte order mark first) and stops at the first thing
/// it does not, or at nesting deeper than `max_depth`.
class Reader {
 public:
  Reader(Storage& s, int max_depth) : s_(s), max_depth_(max_depth) {}

  bool read() {
    const std::string& t = s_.text;
    p_ = t.data();
    end_ = t.data() + t.size();
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    s_.nodes.reserve(t.size() / 8 + 1);
    if (!value()) return false;
    while (!open_.empty()) {
      skip_space();
      Open& top = open_.back();
      if (top.fresh) {
        // Just opened: empty, or its first item or member.
        top.fresh = false;
        if (p_ < end_ && *p_ == (top.object ? '}' : ']')) {
          ++p_;
          close();
          continue;
        }
        if (top.object ? !(member_key() && value()) : !value()) return false;
        continue;
      }
      // After an item or member: a comma and the next, or the end.
      if (top.object) members_.back().value = last_;
      else items_.push_back(last_);
      if (p_ == end_) return false;
      if (*p_ == ',') {
        ++p_;
        if (top.object ? !(member_key() && value()) : !value()) return false;
      } else if (*p_ == (top.object ? '}' : ']')) {
        ++p_;
        close();
      } else {
        return false;
      }
    }
    skip_space();
    return p_ == end_;
  }

 private:
  struct Open {
    std::uint32_t node;
    std::size_t scratch;  // where its items or members start in items_ or members_
    bool object;
    bool fresh;  // nothing read inside it yet
  };

  void skip_space() {
    // Content files are indented: a run of spaces is skipped up to eight
    // bytes at a time, its length within eight bytes counted in one step.
    const char* p = p_;
    while (p < end_) {
      const char c = *p;
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
      if (c == ' ' && end_ - p >= 8) {
        const std::uint64_t other = load8(p) ^ kEightSpaces;  // non-zero bytes: not a space
        p += other == 0 ? 8 : std::countr_zero(other) / 8;
        continue;
      }
      ++p;
    }
    p_ = p;
  }

  static constexpr std::uint64_t kEightSpaces = 0x2020202020202020ULL;

  /// Eight bytes from `p`, the first in the lowest byte.
  static std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
  }

  std::uint32_t add(Kind k) {
    s_.nodes.emplace_back().kind = k;
    return static_cast<std::uint32_t>(s_.nodes.size() - 1);
  }

  /// One value: a scalar is complete in `last_`; a container is opened, and
  /// read() reads what it holds.
  bool value() {
    skip_space();
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
      case '[': {
        const bool object = *p_ == '{';
        ++p_;
        if (static_cast<int>(open_.size()) >= max_depth_) return false;
        const std::uint32_t n = add(object ? Kind::object : Kind::array);
        open_.push_back({n, object ? members_.size() : items_.size(), object, true});
        return true;
      }
      case '"': {
        std::uint32_t first = 0, count = 0;
        bool decoded = false;
        if (!string(first, count, decoded)) return false;
        last_ = add(Kind::string);
        Node& n = s_.nodes.back();
        n.first = first;
        n.count = count;
        n.decoded = decoded;
        return true;
      }
      case 't': return literal("true", Kind::boolean, true);
      case 'f': return literal("false", Kind::boolean, false);
      case 'n': return literal("null", Kind::null, false);
      default: return number();
    }
  }

  /// `"key":` of the next member of the innermost object.
  bool member_key() {
    skip_space();
    if (p_ == end_ || *p_ != '"') return false;
    Member m;
    if (!string(m.key_first, m.key_count, m.key_decoded)) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    members_.push_back(m);
    return true;
  }

  /// Ends the innermost container: its items or members move from the
  /// scratch lists into the document's, and it is the value just read.
  void close() {
    const Open top = open_.back();
    open_.pop_back();
    Node& n = s_.nodes[top.node];
    if (top.object) {
      Member* first = members_.data() + top.scratch;
      const std::size_t kept = order_members(s_, first, members_.data() + members_.size());
      n.first = static_cast<std::uint32_t>(s_.members.size());
      n.count = static_cast<std::uint32_t>(kept);
      s_.members.insert(s_.members.end(), first, first + kept);
      members_.resize(top.scratch);
    } else {
      n.first = static_cast<std::uint32_t>(s_.items.size());
      n.count = static_cast<std::uint32_t>(items_.size() - top.scratch);
      s_.items.insert(s_.items.end(), items_.begin() + static_cast<std::ptrdiff_t>(top.scratch), items_.end());
      items_.resize(top.scratch);
    }
    last_ = top.node;
  }

  bool literal(std::string_view word, Kind k, bool v) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
    p_ += word.size();
    last_ = add(k);
    s_.nodes.back().boolean = v;
    return true;
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  /// A number as the parser reads one: a whole number without a sign is
  /// unsigned, with one signed, each while it fits 64 bits; anything else,
  /// or a whole number that does not fit, a double (an infinite one refused).
  bool number() {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !digit(*p_)) return false;
    std::uint64_t magnitude = 0;
    bool fits = true;
    if (*p_ == '0') {
      ++p_;
    } else {
      for (; p_ < end_ && digit(*p_); ++p_) {
        const auto d = static_cast<std::uint64_t>(*p_ - '0');
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) fits = false;
        else magnitude = magnitude * 10 + d;
      }
    }
    bool whole = true;
    // The digits of a fraction go on into the magnitude while it stays exact
    // in a double, for the short decimals content is written in.
    std::uint64_t digits = magnitude;
    int fraction_digits = 0;
    bool exact = fits && magnitude <= kMaxExact;
    if (p_ < end_ && *p_ == '.') {
      whole = false;
      ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      for (; p_ < end_ && digit(*p_); ++p_) {
        if (!exact) continue;
        digits = digits * 10 + static_cast<std::uint64_t>(*p_ - '0');
        ++fraction_digits;
        exact = digits <= kMaxExact;
      }
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      whole = false;
      exact = false;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !digit(*p_)) return false;
      while (p_ < end_ && digit(*p_)) ++p_;
    }
    constexpr std::uint64_t kMostNegative = std::uint64_t{1} << 63;
    if (whole && fits && !negative) {
      last_ = add(Kind::unsigned_number);
      s_.nodes.back().unsigned_value = magnitude;
      return true;
    }
    if (whole && fits && magnitude <= kMostNegative) {
      last_ = add(Kind::signed_number);
      s_.nodes.back().signed_value =
          magnitude == kMostNegative ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
      return true;
    }
    double d = 0;
    if (exact && fraction_digits <= kMaxExactPower) {
      // Both the digits and the power of ten are exact doubles, so their
      // quotient is the correctly rounded value, as from_chars gives it.
      d = static_cast<double>(digits) / kPowersOfTen[fraction_digits];
      if (negative) d = -d;
    } else {
      const auto [ptr, ec] = std::from_chars(start, p_, d);
      if (ec != std::errc() || ptr != p_) {
        // Past a double's range either way: the C library's answer, as the
        // parser's (infinity, or the nearest tiny value or zero).
        const std::string token(start, p_);
        d = std::strtod(token.c_str(), nullptr);
      }
    }
    if (!std::isfinite(d)) return false;
    last_ = add(Kind::float_number);
    s_.nodes.back().float_value = d;
    return true;
  }

  /// Whole numbers up to 2^53 are exact in a double, and so are the powers
  /// of ten up to 10^22.
  static constexpr std::uint64_t kMaxExact = std::uint64_t{1} << 53;
  static constexpr int kMaxExactPower = 22;
  static constexpr double kPowersOfTen[kMaxExactPower + 1] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  /// Four hex digits after "\u"; -1 when they are not.
  int code_unit() {
    if (end_ - p_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hex(p_[i]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    p_ += 4;
    return v;
  }

  static void put_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  /// A string from its opening quote: where its bytes lie, in the text when
  /// it has no escapes, else unescaped into `decoded`.
  bool string(std::uint32_t& first, std::uint32_t& count, bool& in_decoded) {
    ++p_;  // the opening quote
    const char* begin = p_;
    while (p_ < end_) {
      const char* p = p_;
      while (p < end_ && kPlain[static_cast<unsigned char>(*p)]) ++p;
      p_ = p;
      if (p_ == end_) break;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"' || c == '\\') break;
      if (c < 0x20) return false;
      const std::size_t len = text::utf8_sequence_length(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
      if (len == 0) return false;
      p_ += len;
    }
    if (p_ == end_) return false;
    if (*p_ == '"') {
      first = static_cast<std::uint32_t>(begin - s_.text.data());
      count = static_cast<std::uint32_t>(p_ - begin);
      in_decoded = false;
      ++p_;
      return true;
    }
    // Escapes: the string is built anew from its start.
    std::string& out = s_.decoded;
    const std::size_t at = out.size();
    out.append(begin, p_);
    while (true) {
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t len =
            text::utf8_sequence_length(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
        if (len == 0) return false;
        out.append(p_, len);
        p_ += len;
        continue;
      }
      if (c != '\\') {
        out += static_cast<char>(c);
        ++p_;
        continue;
      }
      if (++p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          const int u = code_unit();
          if (u < 0) return false;
          std::uint32_t cp = static_cast<std::uint32_t>(u);
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate stands only before a "\u" low one.
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            const int low = code_unit();
            if (low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          put_utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    ++p_;  // the closing quote
    first = static_cast<std::uint32_t>(at);
    count = static_cast<std::uint32_t>(out.size() - at);
    in_decoded = true;
    return true;
  }

  Storage& s_;
  int max_depth_;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  std::uint32_t last_ = 0;  // the value read last
  std::vector<Open> open_;
  std::vector<std::uint32_t> items_;  // items of the open arrays, innermost last
  std::vector<Member> members_;       // members of the open objects, innermost last
};

}  // namespace
}  // namespace json_detail

using json_detail::Kind;
using json_detail::Node;

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Pairs still to compare: no recursion, however deep the values.
  std::vector<std::pair<JsonValue, JsonValue>> todo{{a, b}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (!x || !y) {
      if (static_cast<bool>(x) != static_cast<bool>(y)) return false;
      continue;
    }
    const Node& nx = x.node();
    const Node& ny = y.node();
    if (nx.kind != ny.kind) return false;
    switch (nx.kind) {
      case Kind::null:
      case Kind::other: break;
      case Kind::boolean:
        if (nx.boolean != ny.boolean) return false;
        break;
      case Kind::signed_number:
        if (nx.signed_value != ny.signed_value) return false;
        break;
      case Kind::unsigned_number:
        if (nx.unsigned_value != ny.unsigned_value) return false;
        break;
      case Kind::float_number:
        // Bit for bit: 0.0 and -0.0 are different values read.
        if (std::memcmp(&nx.float_value, &ny.float_value, sizeof(double)) != 0) return false;
        break;
      case Kind::string:
        if (x.string() != y.string()) return false;
        break;
      case Kind::array:
        if (nx.count != ny.count) return false;
        for (std::size_t i = 0; i < nx.count; ++i) todo.emplace_back(x[i], y[i]);
        break;
      case Kind::object:
        if (nx.count != ny.count) return false;
        for (std::size_t i = 0; i < nx.count; ++i) {
          if (x.key(i) != y.key(i)) return false;
          todo.emplace_back(x.value(i), y.value(i));
        }
        break;
    }
  }
  return true;
}

JsonDocument::JsonDocument() : storage_(std::make_unique<json_detail::Storage>()) {
  storage_->nodes.emplace_back();  // a null until read
}
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonValue JsonDocument::root() const { return storage_ ? JsonValue(storage_.get(), 0) : JsonValue(); }

std::optional<JsonDocument> JsonDocument::read(std::string_view text, int max_depth) {
  std::string copy(text);
  return read_in_place(copy, max_depth);
}

std::optional<JsonDocument> JsonDocument::read_in_place(std::string& text, int max_depth) {
  JsonDocument doc;
  json_detail::Storage& s = *doc.storage_;
  s.nodes.clear();
  s.text.swap(text);
  if (json_detail::Reader(s, max_depth).read()) return doc;
  s.text.swap(text);
  return std::nullopt;
}

JsonDocument JsonDocument::from_json(const nlohmann::json& j) {
  JsonDocument doc;
  json_detail::Storage& s = *doc.storage_;
  s.nodes.clear();
  auto add_string = [&](const std::string& v, std::uint32_t& first, std::uint32_t& count, bool& decoded) {
    first = static_cast<std::uint32_t>(s.decoded.size());
    count = static_cast<std::uint32_t>(v.size());
    decoded = true;
    s.decoded += v;
  };
  // Each value gets its node in walk order; a container's items or members
  // are filled in once its children have nodes. The parser's own object is a
  // map: its members already come in key order, each key once.
  auto make = [&](const nlohmann::json& v) {
    Node n;
    switch (v.type()) {
      case nlohmann::json::value_t::null: n.kind = Kind::null; break;
      case nlohmann::json::value_t::boolean:
        n.kind = Kind::boolean;
        n.boolean = v.get<bool>();
        break;
      case nlohmann::json::value_t::number_integer:
        n.kind = Kind::signed_number;
        n.signed_value = v.get<std::int64_t>();
        break;
      case nlohmann::json::value_t::number_unsigned:
        n.kind = Kind::unsigned_number;
        n.unsigned_value = v.get<std::uint64_t>();
        break;
      case nlohmann::json::value_t::number_float:
        n.kind = Kind::float_number;
        n.float_value = v.get<double>();
        break;
      case nlohmann::json::value_t::string:
        n.kind = Kind::string;
        add_string(v.get_ref<const std::string&>(), n.first, n.count, n.decoded);
        break;
      case nlohmann::json::value_t::array: n.kind = Kind::array; break;
      case nlohmann::json::value_t::object: n.kind = Kind::object; break;
      default: n.kind = Kind::other; break;
    }
    s.nodes.push_back(n);
    return static_cast<std::uint32_t>(s.nodes.size() - 1);
  };
  struct Pending {
    const nlohmann::json* value;
    std::uint32_t node;
  };
  std::vector<Pending> todo{{&j, make(j)}};
  while (!todo.empty()) {
    const Pending p = todo.back();
    todo.pop_back();
    Node& n = s.nodes[p.node];
    if (p.value->is_array()) {
      n.first = static_cast<std::uint32_t>(s.items.size());
      n.count = static_cast<std::uint32_t>(p.value->size());
      const std::size_t at = s.items.size();
      s.items.resize(at + p.value->size());
      std::size_t i = 0;
      for (const auto& item : *p.value) {
        const std::uint32_t child = make(item);
        s.items[at + i++] = child;
        if (item.is_structured()) todo.push_back({&item, child});
      }
    } else if (p.value->is_object()) {
      n.first = static_cast<std::uint32_t>(s.members.size());
      n.count = static_cast<std::uint32_t>(p.value->size());
      const std::size_t at = s.members.size();
      s.members.resize(at + p.value->size());
      std::size_t i = 0;
      for (const auto& [key, item] : p.value->items()) {
        json_detail::Member m;
        add_string(key, m.key_first, m.key_count, m.key_decoded);
        m.value = make(item);
        s.members[at + i++] = m;
        if (item.is_structured()) todo.push_back({&item, m.value});
      }
    }
  }
  return doc;
}

namespace {
/// A text the reader refused: parse_json gives the verdict with its own
/// message. Should it read what the reader refused, its tree is the answer,
/// so the two can never disagree.
std::optional<JsonDocument> refused(std::string_view text, std::string* error, const ReadLimits& limits) {
  auto j = parse_json(text, error, limits);
  if (!j) return std::nullopt;
  return JsonDocument::from_json(*j);
}
}  // namespace

std::optional<JsonDocument> parse_document(std::string_view text, std::string* error, const ReadLimits& limits) {
  if (text.size() <= limits.max_bytes)
    if (auto doc = JsonDocument::read(text, limits.max_depth)) return doc;
  return refused(text, error, limits);
}

std::optional<JsonDocument> take_document(std::string& text, std::string* error, const ReadLimits& limits) {
  if (text.size() <= limits.max_bytes)
    if (auto doc = JsonDocument::read_in_place(text, limits.max_depth)) return doc;
  return refused(text, error, limits);
}

}  // namespace engine::content
