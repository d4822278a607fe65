#include "engine/core/content.h"

#include <fstream>
#include <map>

#include "engine/core/text.h"

namespace engine {

std::string ContentError::to_string() const {
  std::string s = file;
  if (!object_path.empty()) s += ": " + object_path;
  if (!field.empty()) s += ": " + field;
  return s + ": " + message;
}

}  // namespace engine

namespace engine::content {

namespace {
std::filesystem::path& dir_ref() {
  static std::filesystem::path p = "content";
  return p;
}
std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& kinds() {
  static std::map<std::string, std::function<bool(std::string_view)>, std::less<>> k;
  return k;
}
}  // namespace

const std::filesystem::path& dir() { return dir_ref(); }
void set_dir(std::filesystem::path p) { dir_ref() = std::move(p); }

namespace {

constexpr std::size_t kMaxErrorText = 200;  // characters of a parser's message kept

/// Where the nesting first goes deeper than `max_depth`, as "line L, column C";
/// empty when it never does. Brackets inside strings do not count. The scan is
/// flat, so any depth costs no stack.
std::string too_deep_at(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0, line = 1, column = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    }
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > max_depth) return "line " + std::to_string(line) + ", column " + std::to_string(column);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

}  // namespace

std::optional<nlohmann::json> parse_json(std::string_view text, std::string_view source, std::string* error,
                                         const ReadOptions& options) {
  auto fail = [&](const std::string& why) -> std::optional<nlohmann::json> {
    if (error) *error = std::string(source) + ": " + why;
    return std::nullopt;
  };
  if (text.size() > options.max_bytes)
    return fail("larger than " + std::to_string(options.max_bytes) + " bytes");
  if (std::string where = too_deep_at(text, options.max_depth); !where.empty())
    return fail("nested deeper than " + std::to_string(options.max_depth) + " levels at " + where);
  try {
    return nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    // The parser quotes what it read last, which may be a whole unterminated string.
    return fail("malformed JSON: " + text::clip(e.what(), kMaxErrorText));
  }
}

std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error,
                                        const ReadOptions& options) {
  std::filesystem::path full = relative.is_absolute() ? relative : dir() / relative;
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + full.string();
    return std::nullopt;
  }
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(full, ec);
  if (!ec && size > options.max_bytes) {
    if (error) *error = full.string() + ": larger than " + std::to_string(options.max_bytes) + " bytes";
    return std::nullopt;
  }
  // Read in chunks up to just past the bound, so a file that reports no size
  // (or grows meanwhile) is refused all the same.
  std::string text;
  char chunk[1 << 16];
  while (in && text.size() <= options.max_bytes) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return parse_json(text, full.string(), error, options);
}

void register_asset_kind(std::string kind, std::function<bool(std::string_view)> exists) {
  kinds()[std::move(kind)] = std::move(exists);
}

bool asset_exists(std::string_view kind, std::string_view name) {
  auto it = kinds().find(kind);
  if (it == kinds().end()) return true;
  return it->second(name);
}

void register_file_asset_kind(std::string kind, std::string folder) {
  register_asset_kind(std::move(kind), [folder](std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(dir() / folder / (std::string(name) + ".json"), ec);
  });
}

}  // namespace engine::content
