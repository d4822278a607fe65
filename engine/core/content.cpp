#include "engine/core/content.h"

#include "engine/core/content_json.h"
#include "engine/core/text.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

std::string ContentError::to_string() const {
  std::string s = file;
  if (!object_path.empty()) s += ": " + object_path;
  if (!field.empty()) s += ": " + field;
  return s + ": " + message;
}

namespace content {

namespace {
std::filesystem::path& dir_ref() {
  static std::filesystem::path p = "content";
  return p;
}
std::map<std::string, std::function<bool(std::string_view)>, std::less<>>& kinds() {
  static std::map<std::string, std::function<bool(std::string_view)>, std::less<>> k;
  return k;
}
std::map<std::string, FileCheck, std::less<>>& file_checks() {
  static std::map<std::string, FileCheck, std::less<>> c;
  return c;
}

/// "line L, column C" of byte `at` in `text`.
std::string position(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// The byte where nesting first goes deeper than `max_depth`, or npos. The
/// parser's own stack is not trusted with hostile depth, and every consumer
/// of the tree (copies, comparisons, the loaders) walks it recursively.
std::size_t too_deep_at(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

/// The parser's own document builder with the nesting counted: it stops the
/// parse at the first object or array deeper than `max_depth`, before the
/// parser's stack goes any deeper.
class DepthLimitedDom {
 public:
  using json = nlohmann::json;
  DepthLimitedDom(json& out, int max_depth) : dom_(out), max_depth_(max_depth) {}

  bool start_object(std::size_t n) { return ++depth_ <= max_depth_ && dom_.start_object(n); }
  bool start_array(std::size_t n) { return ++depth_ <= max_depth_ && dom_.start_array(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool key(json::string_t& v) { return dom_.key(v); }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    return dom_.parse_error(at, token, e);  // throws e, as json::parse does
  }

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int depth_ = 0;
  int max_depth_;
};

}  // namespace

const std::filesystem::path& dir() { return dir_ref(); }
void set_dir(std::filesystem::path p) { dir_ref() = std::move(p); }

std::string clip(std::string_view text, std::size_t max_bytes) {
  // Short printable ASCII without a backslash is its own printable form (the
  // keys and type names of content, clipped for every field read).
  const auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; };
  if (text.size() <= max_bytes && std::all_of(text.begin(), text.end(), plain)) return std::string(text);
  return text::printable(text, max_bytes);
}

std::string quoted(std::string_view text, std::size_t max_bytes) { return "\"" + clip(text, max_bytes) + "\""; }

bool valid_asset_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::optional<nlohmann::json> parse_json(std::string_view text, std::string* error, const ReadLimits& limits) {
  auto fail = [&](std::string message) -> std::optional<nlohmann::json> {
    if (error) *error = std::move(message);
    return std::nullopt;
  };
  if (text.size() > limits.max_bytes)
    return fail("JSON of " + std::to_string(text.size()) + " bytes is over the limit of " +
                std::to_string(limits.max_bytes));
  auto too_deep = [&]() -> std::optional<std::string> {
    const std::size_t at = too_deep_at(text, limits.max_depth);
    if (at == std::string_view::npos) return std::nullopt;
    return "JSON nested deeper than " + std::to_string(limits.max_depth) + " levels at " + position(text, at);
  };
  // One pass: the depth is counted as the document is built, and the text is
  // scanned for its too-deep place only when the parse stops. Either failure
  // is then the scan's first, as when the scan ran before the parse.
  nlohmann::json out;
  DepthLimitedDom dom(out, limits.max_depth);
  try {
    if (nlohmann::json::sax_parse(text, &dom)) return out;
  } catch (const std::exception& e) {
    if (auto deep = too_deep()) return fail(*deep);
    // The parser's message quotes the last token read, which may be long.
    return fail("malformed JSON: " + clip(e.what(), 200));
  }
  return fail(too_deep().value_or("JSON nested deeper than " + std::to_string(limits.max_depth) + " levels"));
}

namespace {

std::filesystem::path full_path(const std::filesystem::path& relative) {
  return relative.is_absolute() ? relative : dir() / relative;
}

/// The bytes of a content file under the checks every reader makes; nullopt
/// with `error` set ("cannot open <full>", or "<full>: why") when it fails them.
std::optional<std::string> read_text(const std::filesystem::path& full, std::string* error, const ReadLimits& limits) {
  auto fail = [&](const std::string& message) -> std::optional<std::string> {
    if (error) *error = full.string() + ": " + message;
    return std::nullopt;
  };
  std::error_code ec;
  if (!std::filesystem::exists(full, ec)) {
    if (error) *error = "cannot open " + full.string();
    return std::nullopt;
  }
  // A pipe or a device would block or never end.
  if (!std::filesystem::is_regular_file(full, ec)) return fail("not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(full, ec);
  if (ec) return fail("cannot read its size");
  if (size > limits.max_bytes)
    return fail(std::to_string(size) + " bytes is over the limit of " + std::to_string(limits.max_bytes));
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + full.string();
    return std::nullopt;
  }
  // Read at most one byte past the limit: the file may have grown since.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

/// A file read and parsed by `parse(text, why)`, which may take the text
/// over; its failure named with the file.
template <class Parse>
auto read_and_parse(const std::filesystem::path& relative, std::string* error, const ReadLimits& limits, Parse parse)
    -> decltype(parse(std::declval<std::string&>(), error)) {
  const std::filesystem::path full = full_path(relative);
  auto text = read_text(full, error, limits);
  if (!text) return std::nullopt;
  std::string why;
  auto parsed = parse(*text, &why);
  if (!parsed && error) *error = full.string() + ": " + why;
  return parsed;
}

/// A read for a content check: its failure one ContentError for `relative`,
/// the file's path left out of the message.
template <class Read>
auto read_checked(const std::filesystem::path& relative, std::vector<ContentError>& out, Read read) {
  std::string error;
  auto parsed = read(&error);
  if (!parsed) {
    const std::string full = full_path(relative).string() + ": ";
    if (error.rfind(full, 0) == 0) error.erase(0, full.size());
    out.push_back({relative.generic_string(), "", "", error});
  }
  return parsed;
}

}  // namespace

std::optional<nlohmann::json> read_json(const std::filesystem::path& relative, std::string* error,
                                        const ReadLimits& limits) {
  return read_and_parse(relative, error, limits,
                        [&](const std::string& text, std::string* why) { return parse_json(text, why, limits); });
}

std::optional<nlohmann::json> read_json_checked(const std::filesystem::path& relative, std::vector<ContentError>& out,
                                                const ReadLimits& limits) {
  return read_checked(relative, out, [&](std::string* error) { return read_json(relative, error, limits); });
}

std::optional<JsonDocument> read_document(const std::filesystem::path& relative, std::string* error,
                                          const ReadLimits& limits) {
  return read_and_parse(relative, error, limits,
                        [&](std::string& text, std::string* why) { return take_document(text, why, limits); });
}

std::optional<JsonDocument> read_document_checked(const std::filesystem::path& relative,
                                                  std::vector<ContentError>& out, const ReadLimits& limits) {
  return read_checked(relative, out, [&](std::string* error) { return read_document(relative, error, limits); });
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
    if (!valid_asset_name(name)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(dir() / folder / (std::string(name) + ".json"), ec);
  });
}

void register_file_check(std::string folder_or_file, FileCheck check) {
  if (!check) file_checks().erase(folder_or_file);
  else file_checks()[std::move(folder_or_file)] = std::move(check);
}

bool has_file_check(std::string_view folder_or_file) { return file_checks().count(folder_or_file) > 0; }

void run_file_checks(std::vector<ContentError>& out) {
  // A copy: a check may register another (a module loaded late).
  auto checks = file_checks();
  for (auto& [key, check] : checks) {
    try {
      check(out);
    } catch (const std::exception& e) {
      out.push_back({key, "", "", "the check failed: " + clip(e.what(), 200)});
    }
  }
}

}  // namespace content
}  // namespace engine
