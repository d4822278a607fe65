/*
 * Turns settings, environment variables and the system clock into the date, memory and network
 * answers the game reads, and hands web addresses to the desktop's opener. The constructor reads
 * the settings once, so later changes come only through the setters. A date travels from now()
 * through the culture's pattern to format_date(), which builds the text. An address must pass
 * url_allowed() before open_url() starts a process, whose pid then stays in children_ until
 * reap_children() finds it finished.
 */
#include "engine/platform/device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/settings.h"

extern char** environ;

namespace engine {

namespace {

// Both views point at string literals, so a pattern handed out by short_date_pattern() stays valid
// for the whole run.
struct CulturePattern {
  std::string_view culture;
  std::string_view pattern;
};

// Short date forms by culture. The first entry of a language is also the
// form of that language's other regions.
constexpr std::array<CulturePattern, 24> kShortDates{{
    {"en-US", "M/d/yyyy"},   {"en-GB", "dd/MM/yyyy"}, {"en-AU", "d/MM/yyyy"},  {"en-CA", "yyyy-MM-dd"},
    {"de-DE", "dd.MM.yyyy"}, {"fr-FR", "dd/MM/yyyy"}, {"fr-CA", "yyyy-MM-dd"}, {"es-ES", "dd/MM/yyyy"},
    {"es-MX", "dd/MM/yyyy"}, {"it-IT", "dd/MM/yyyy"}, {"pt-BR", "dd/MM/yyyy"}, {"pt-PT", "dd/MM/yyyy"},
    {"nl-NL", "d-M-yyyy"},   {"ru-RU", "dd.MM.yyyy"}, {"pl-PL", "dd.MM.yyyy"}, {"tr-TR", "d.MM.yyyy"},
    {"sv-SE", "yyyy-MM-dd"}, {"da-DK", "dd-MM-yyyy"}, {"fi-FI", "d.M.yyyy"},   {"ja-JP", "yyyy/MM/dd"},
    {"zh-CN", "yyyy/M/d"},   {"zh-TW", "yyyy/M/d"},   {"ko-KR", "yyyy-MM-dd"}, {"hi-IN", "dd-MM-yyyy"},
}};
constexpr std::string_view kInvariantShortDate = "MM/dd/yyyy";

// A name without a region is returned whole, since substr() accepts npos as a length: "de" and
// "de-DE" both give "de".
std::string_view language_of(std::string_view culture) { return culture.substr(0, culture.find('-')); }

// The order follows POSIX precedence: LC_ALL overrides the date category LC_TIME, which overrides
// LANG. A variable set to an empty string counts as unset.
std::string system_locale_name() {
  for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

// Width is a minimum and never cuts digits: 5 at width 2 gives "05", 12 at width 1 gives "12".
void append_padded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// A boolean is accepted too, true meaning local_area. A missing setting is silent; an unusable one
// logs a warning, and both read as not reachable.
NetworkReachability reachability_from_settings() {
  auto v = settings::get("device.reachability");
  if (!v) return NetworkReachability::not_reachable;
  if (v->is_boolean()) return v->get<bool>() ? NetworkReachability::local_area : NetworkReachability::not_reachable;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    if (s == "not_reachable") return NetworkReachability::not_reachable;
    if (s == "carrier") return NetworkReachability::carrier;
    if (s == "local_area") return NetworkReachability::local_area;
  }
  log::warning("settings: \"device.reachability\" should be \"not_reachable\", \"carrier\" or \"local_area\"; ",
               "the network reads as not reachable");
  return NetworkReachability::not_reachable;
}

std::optional<LocalDateTime> date_from_settings() {
  auto v = settings::get("device.date");
  if (!v) return std::nullopt;
  if (v->is_string())
    if (auto d = Device::parse_date(v->get<std::string>())) return d;
  log::warning("settings: \"device.date\" should be a date \"YYYY-MM-DD\"; the system clock is used");
  return std::nullopt;
}

// 0 means no fixed figure, which sends memory_mb() to the machine. The range is checked in 64 bits
// before the value is narrowed to int. A number written with a fraction, such as 2048.0, is not an
// integer to the JSON library and is refused.
int memory_from_settings() {
  auto v = settings::get("device.memory_mb");
  if (!v) return 0;
  if (v->is_number_integer() && v->get<std::int64_t>() > 0 && v->get<std::int64_t>() <= Device::kMaxMemoryMb)
    return v->get<int>();
  log::warning("settings: \"device.memory_mb\" should be a whole number of MiB from 1 to ", Device::kMaxMemoryMb,
               "; the machine's memory is used");
  return 0;
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// 0 Sunday .. 6 Saturday, proleptic Gregorian calendar.
int day_of_week(int y, int m, int d) {
  static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the year before, so a leap day falls at the end of the
  // counted year. 2024-02-29 uses y = 2023: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545 % 7 = 4,
  // a Thursday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

}  // namespace

Device::Device(World& world) : world_(world) {
  set_culture(settings::get_string("device.culture", system_locale_name()));
  reachability_ = reachability_from_settings();
  fixed_date_ = date_from_settings();
  memory_mb_ = memory_from_settings();
}

Device::~Device() { reap_children(); }

// --- date and time -----------------------------------------------------------

LocalDateTime Device::now() const {
  if (clock_) return clock_();
  if (fixed_date_) return *fixed_date_;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The C library counts years from 1900 and months from 0, hence the offsets; tm_wday already has
  // 0 for Sunday.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_wday};
}

std::optional<LocalDateTime> Device::parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Gives -1 at the first character that is not a digit, which the range checks below then reject
  // along with zero.
  auto number = [&](std::size_t at, std::size_t len) {
    int n = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      n = n * 10 + (text[i] - '0');
    }
    return n;
  };
  const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
  // The month must be checked before days_in_month(), which indexes its table with m - 1.
  // "2023-02-29" is refused because that February has 28 days.
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
  return LocalDateTime{y, m, d, 12, 0, 0, day_of_week(y, m, d)};
}

void Device::set_culture(std::string_view culture) { culture_ = normalise_culture(culture); }

std::string Device::short_date(const LocalDateTime& d) const {
  return format_date(short_date_pattern(culture_), d);
}

std::string Device::normalise_culture(std::string_view name) {
  // The encoding and modifier are cut first, so "C.UTF-8" is also recognised as "C" below.
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return "";
  std::string out;
  bool region = false;
  for (char c : name) {
    if (c == '_' || c == '-') {
      region = true;
      out += '-';
    } else {
      // Everything after the first separator is upper-cased, so "zh_hant_tw" becomes "zh-HANT-TW".
      // The cast to unsigned char is needed because toupper() and tolower() are undefined for
      // negative values other than EOF.
      auto u = static_cast<unsigned char>(c);
      out += static_cast<char>(region ? std::toupper(u) : std::tolower(u));
    }
  }
  if (out == "invariant") return "";
  return out;
}

std::string_view Device::short_date_pattern(std::string_view culture) {
  std::string c = normalise_culture(culture);
  for (auto& e : kShortDates)
    if (e.culture == c) return e.pattern;
  // Reached only without an exact match, so table order decides here: "en-NZ" takes the en-US
  // form, the first English entry.
  for (auto& e : kShortDates)
    if (!c.empty() && language_of(e.culture) == language_of(c)) return e.pattern;
  return kInvariantShortDate;
}

std::string Device::format_date(std::string_view pattern, const LocalDateTime& d) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    char c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Runs of d or M longer than two still print as two digits. With "d/MM/yyyy", 5 March 2024
    // becomes "5/03/2024"; characters other than d, M and y are copied as they stand.
    const int width = run >= 2 ? 2 : 1;
    if (c == 'd') append_padded(out, d.day, width);
    else if (c == 'M') append_padded(out, d.month, width);
    else if (c == 'y' && run <= 2) append_padded(out, d.year % 100, 2);
    else if (c == 'y') append_padded(out, d.year, static_cast<int>(run));
    else out.append(run, c);
    i += run;
  }
  return out;
}

// --- system ---------------------------------------------------------------------

int Device::system_memory_mb() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  // The product is taken in long long before dividing: 4194304 pages of 4096 bytes give 16384 MiB.
  return static_cast<int>(static_cast<long long>(pages) * page_size / (1024LL * 1024LL));
}

// --- web pages --------------------------------------------------------------------

bool Device::url_allowed(std::string_view url) {
  std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon + 3 >= url.size()) return false;
  std::string scheme;
  for (char c : url.substr(0, colon)) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // Covers space, tab, line breaks, the other ASCII control characters and DEL. Bytes from 0x80
    // up pass.
    if (u <= 0x20 || u == 0x7F) return false;
  }
  // The authority must name a host: "https:///x" and "https://?q" have none.
  char first = url[colon + 3];
  return first != '/' && first != '?' && first != '#';
}

bool Device::open_url(std::string_view url) {
  if (!url_allowed(url)) {
    log::warning("open url refused (only http and https addresses are opened): \"", url, "\"");
    return false;
  }
  if (headless_) {
    log::info("open url (headless, not started): ", url);
    return true;
  }
  // The address is one argument of its own, and having passed the check it starts with http, so
  // xdg-open cannot take it for an option.
  std::vector<std::string> argv = {"xdg-open", std::string(url)};
  bool ok = spawner_ ? spawner_(argv) : spawn(argv);
  if (!ok) log::error("open url failed: could not start xdg-open for ", url);
  return ok;
}

// Expects at least the program name in argv. The pointers borrow from those strings, and the list
// must end in a null pointer.
bool Device::spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_init(&attr);
  // Its own process group: a Ctrl-C meant for the game leaves the browser be.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child the leader of a new group numbered by its own pid.
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // posix_spawnp() returns the error number instead of setting errno, so rc is what gets
    // described.
    log::error("cannot start ", argv[0], ": ", std::strerror(rc));
    return false;
  }
  children_.push_back(pid);
  return true;
}

// Runs at the end of each frame and on destruction. WNOHANG keeps it from blocking: waitpid()
// gives 0 for a program still running, and its pid stays listed. Collecting finished ones keeps
// them from lingering as zombies. ECHILD means there is no such child left to wait for, so that
// pid is dropped too.
void Device::reap_children() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace engine
