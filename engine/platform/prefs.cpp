/*
 * Keeps integer preferences in a map, loads them from a JSON file and saves them when they change.
 * open() resets the state and calls load(), which uses read() to sort the file into good values,
 * dropped entries or an unreadable whole, and then decides what is set aside. Setters only change
 * values_ and raise dirty_; flush() does the writing, and returns at once while dirty_ is false. A
 * failed write leaves dirty_ set, so the next flush tries again.
 */
#include "engine/platform/prefs.h"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/data_dir.h"

namespace engine {

namespace {

constexpr std::size_t kShownEntryBytes = 80;  // of a bad entry, in the log
constexpr std::size_t kLoggedDrops = 20;      // bad entries logged one by one

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_json_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_json_space(s.back())) s.remove_suffix(1);
  return s;
}

/// The members of a text shaped like one object ("{" … "}", strings and
/// brackets balanced), split at its top-level commas; nullopt when the text
/// is not so shaped (cut off, a list, …). Lets a file with one broken entry
/// keep the others.
std::optional<std::vector<std::string_view>> split_members(std::string_view text) {
  // For example, {"a":1,"b":[2,3]} gives "a":1 and "b":[2,3]; the comma inside the list is at
  // depth 1 and does not split.
  text = trim(text);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string_view body = text.substr(1, text.size() - 2);
  std::vector<std::string_view> out;
  int depth = 0;
  bool in_string = false, escaped = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (in_string) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and a comma after it is still text.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      // {"a":1}{"b":2} ends here: without its outer braces, the first closing brace takes the
      // depth to -1. Bracket kinds are not matched with each other; a member such as "a":[} passes
      // and fails later, when it is parsed alone.
      if (--depth < 0) return std::nullopt;
    } else if (c == ',' && depth == 0) {
      out.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  if (in_string || depth != 0) return std::nullopt;
  // The last member has no comma after it. A trailing comma, as in {"a":1,}, leaves an empty
  // member here, which read() reports as a bad entry.
  out.push_back(body.substr(start));
  return out;
}

/// Adds one entry to `out`, or records why it is dropped.
void take(const std::string& key, const nlohmann::json& v, Prefs::Contents& out) {
  // Unsigned is tested first because the library also counts unsigned numbers as integers, and one
  // above the int64 range would not survive get<std::int64_t>(). 2147483647 fits; 2147483648, 1.0
  // and true are dropped.
  const bool fits = v.is_number_unsigned()  ? v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                    : v.is_number_integer() ? v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                                  v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()
                                            : false;
  if (fits) {
    out.values[key] = static_cast<std::int32_t>(v.get<std::int64_t>());
    return;
  }
  out.dropped.push_back("key \"" + text::printable(key, kShownEntryBytes) + "\" is not a 32-bit integer");
}

std::string summary(const std::vector<std::string>& dropped) {
  // Needs a non-empty list. load() calls this only for a damaged file with no unreadable reason,
  // which must then have dropped entries.
  std::string s = dropped.front();
  if (dropped.size() > 1) s += "; and " + std::to_string(dropped.size() - 1) + " more bad entries";
  return s;
}

}  // namespace

Prefs::Contents Prefs::read(const std::filesystem::path& file) {
  Contents out;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return out;
  out.exists = true;
  auto bytes = read_file_bytes(file);
  if (!bytes) {
    out.unreadable = "cannot be read";
    return out;
  }
  // Stored before parsing, so load() can keep a copy of exactly what was read even when the parse
  // fails.
  out.bytes = std::move(*bytes);
  try {
    const nlohmann::json j = nlohmann::json::parse(out.bytes);
    if (!j.is_object()) {
      out.unreadable = "not an object of keys";
      return out;
    }
    for (auto& [k, v] : j.items()) take(k, v, out);
    return out;
  } catch (const nlohmann::json::exception& e) {
    // The parse threw before any entry was taken, so out.values is still empty and the members
    // below fill it from nothing.
    auto members = split_members(out.bytes);
    if (!members) {
      out.unreadable = text::printable(e.what());
      return out;
    }
    // One object whose entries do not all read: take them one by one.
    for (std::string_view member : *members) {
      const std::string shown = text::printable(trim(member), kShownEntryBytes);
      try {
        const nlohmann::json one = nlohmann::json::parse("{" + std::string(member) + "}");
        // An empty member parses as {} with size 0 and falls through to the dropped list, as does
        // one that throws.
        if (one.size() == 1) {
          take(one.begin().key(), one.begin().value(), out);
          continue;
        }
      } catch (const nlohmann::json::exception&) {
      }
      out.dropped.push_back("entry `" + shown + "` is not a \"key\": value pair");
    }
    return out;
  }
}

std::filesystem::path Prefs::default_file() {
  // The --data-dir flag wins over the environment.
  if (!detail::data_dir_override().empty()) return data_dir() / "prefs.json";
  // A variable that is set but empty counts as not set.
  if (const char* p = std::getenv("TALONFELL_PREFS"); p && *p) return p;
  return data_dir() / "prefs.json";
}

Prefs::Prefs(World&) { open(default_file()); }

Prefs::~Prefs() { flush(); }

void Prefs::open(std::filesystem::path file) {
  file_ = std::move(file);
  // Changes not yet flushed to the former file are discarded here, so a caller that wants them
  // kept flushes first.
  values_.clear();
  dirty_ = false;
  last_error_.clear();
  load();
}

void Prefs::load() {
  clear_stale_temporaries(file_);
  Contents c = read(file_);
  if (!c.damaged()) {
    // A missing file also takes this path: it is not damaged, and its values are empty.
    values_ = std::move(c.values);
    return;
  }
  const std::string shown = text::printable(file_.string());
  // Covers both an unreadable file and an object in which each entry was bad. dirty_ stays false,
  // so no new file is written until a key changes.
  if (c.values.empty()) {
    // Nothing usable: the file goes aside whole and the store starts empty.
    const std::filesystem::path aside = move_aside_damaged(file_);
    const std::string why = c.unreadable.empty() ? summary(c.dropped) : c.unreadable;
    if (aside.empty())
      log::error("preferences file \"", shown, "\" is damaged (", why,
                 ") and could not be moved aside; starting empty, and the next save replaces it");
    else
      log::warning("preferences file \"", shown, "\" is damaged (", why, "); moved aside to \"",
                   text::printable(aside.string()), "\" and starting empty");
    return;
  }
  // Some entries are bad: keep a copy of the file as found, drop the bad
  // entries, keep the others and write them back cleaned.
  for (std::size_t i = 0; i < c.dropped.size() && i < kLoggedDrops; ++i)
    log::warning("preferences file \"", shown, "\": dropped ", c.dropped[i]);
  values_ = std::move(c.values);
  // The copy comes before the flush below, which replaces the file and with it the bad entries.
  const std::filesystem::path aside = copy_aside_damaged(file_, c.bytes);
  if (aside.empty()) {
    log::error("preferences file \"", shown, "\" is damaged (", c.dropped.size(),
               " bad entries) and no copy of it could be kept aside; it stays as it is until the next change");
    // Leaving dirty_ false keeps the end-of-frame flush from overwriting the only copy of the
    // damaged file. The good keys are already in use.
    return;
  }
  log::warning("preferences file \"", shown, "\" is damaged: dropped ", c.dropped.size(), " bad entr",
               c.dropped.size() == 1 ? "y" : "ies", ", kept ", values_.size(), " key", values_.size() == 1 ? "" : "s",
               "; the file as found is kept as \"", text::printable(aside.string()), "\"");
  // Without this flush() would return at once and the cleaned file would not be written.
  dirty_ = true;
  flush();
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t Prefs::get_int(std::string_view key, std::int32_t default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

void Prefs::set_int(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  // Storing the value already held is not a change, so setting the same key each frame causes no
  // writes.
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Prefs::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::delete_all() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::flush() {
  if (!dirty_) return true;
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values_) j[k] = v;
  std::string error;
  if (!write_file_atomically(file_, j.dump(2) + "\n", &error)) {
    // A folder that stays unwritable would otherwise log the same line every frame.
    if (error != last_error_) log::error("could not write preferences: ", text::printable(error));
    last_error_ = std::move(error);
    return false;
  }
  // Forgetting the error lets the same failure be logged again if it returns after a good save.
  last_error_.clear();
  dirty_ = false;
  log::info("preferences saved: ", file_.string());
  return true;
}

}  // namespace engine
