#pragma once
// The device the game runs on: the local date and time and its short date
// text, the memory, a network reachability answer, quitting and opening web
// pages in the user's browser. Game code reads the date and the memory only
// here, so that a run can be repeated on another day and another machine by
// fixing both (the --date and --memory-mb flags, or the settings below).
//
// Settings (content/settings.json):
//   "device": {"culture": "de-DE",             short date form; default: the system locale
//              "reachability": "local_area",   "not_reachable" (default), "carrier" or "local_area"
//              "date": "2024-12-24",           a fixed calendar date; default: the system clock
//              "memory_mb": 2048}              the memory the game sees, MiB; default: the machine's
// Nothing here touches the network: reachability is what the settings say.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

/// A local calendar date and wall-clock time.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;
  int day_of_week = 4;  // 0 Sunday .. 6 Saturday
  bool operator==(const LocalDateTime&) const = default;
};

enum class NetworkReachability { not_reachable, carrier, local_area };

class Device : public Service {
 public:
  explicit Device(World& world);
  ~Device() override;
  std::vector<Phase> phases() const override { return {Phase::end_frame}; }
  void run(Phase) override { reap_children(); }

  // --- date and time ------------------------------------------------------
  /// The local date and time now: from the clock set by set_clock (tests),
  /// else the fixed date (set_date, the "device.date" setting), else the
  /// system clock.
  LocalDateTime now() const;
  void set_clock(std::function<LocalDateTime()> clock) { clock_ = std::move(clock); }
  /// Fixes the date now() answers: that day at 12:00:00, its day of the
  /// week computed. nullopt goes back to the system clock.
  void set_date(std::optional<LocalDateTime> date) { fixed_date_ = date; }
  /// Reads "YYYY-MM-DD" (a real calendar day, year 1..9999) into a date at
  /// 12:00:00 with its day of the week; nullopt for anything else.
  static std::optional<LocalDateTime> parse_date(std::string_view text);

  /// The culture whose date forms are used, as "en-US" (normalised from the
  /// setting or the system locale; "" is the invariant culture).
  const std::string& culture() const { return culture_; }
  void set_culture(std::string_view culture);
  /// The date in the culture's short form, e.g. "3/14/2024" for en-US.
  std::string short_date(const LocalDateTime& d) const;
  std::string short_date() const { return short_date(now()); }

  /// The short date pattern of a culture ("M/d/yyyy"; tokens d, dd, M, MM,
  /// yy, yyyy), falling back to its language, then to the invariant one.
  static std::string_view short_date_pattern(std::string_view culture);
  /// "en_US.UTF-8" or "en-us" -> "en-US"; "C" and "POSIX" -> "".
  static std::string normalise_culture(std::string_view locale_name);
  /// Formats a date by a short date pattern.
  static std::string format_date(std::string_view pattern, const LocalDateTime& d);

  // --- system ---------------------------------------------------------------
  /// The memory the game sees, MiB: set_memory_mb, else the
  /// "device.memory_mb" setting, else system_memory_mb(). Game code asks
  /// this, never the machine.
  int memory_mb() const { return memory_mb_ > 0 ? memory_mb_ : system_memory_mb(); }
  /// Fixes memory_mb() (> 0), or 0 to read the machine again.
  void set_memory_mb(int mb) { memory_mb_ = mb > 0 ? mb : 0; }
  /// The largest memory figure accepted from settings and flags, MiB (1 TiB).
  static constexpr int kMaxMemoryMb = 1024 * 1024;
  /// Physical memory of the machine, megabytes (MiB).
  static int system_memory_mb();

  /// What the settings say about the network; never probes it.
  NetworkReachability reachability() const { return reachability_; }
  void set_reachability(NetworkReachability r) { reachability_ = r; }

  /// Ends the frame loop after the current frame.
  void quit() { world_.quit(); }

  // --- web pages ------------------------------------------------------------
  /// Without a window nothing is started: open_url only logs.
  bool headless() const { return headless_; }
  void set_headless(bool headless) { headless_ = headless; }

  /// Opens an http or https address in the user's browser by running
  /// `xdg-open <url>` with an argument vector (never a shell). Any other
  /// scheme, or an address with spaces or control characters, is refused and
  /// logged. Headless, the address is logged and nothing started. Returns
  /// true when the address was accepted and, with a window, started.
  bool open_url(std::string_view url);
  /// True for "http://host..." and "https://host..." (scheme in any case)
  /// without whitespace or control characters.
  static bool url_allowed(std::string_view url);

  /// Starts a program from an argument vector; true when it started. The
  /// default spawns the process detached from the game (tests inject their
  /// own so that nothing runs).
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
  void set_spawner(Spawner s) { spawner_ = std::move(s); }

 private:
  bool spawn(const std::vector<std::string>& argv);
  void reap_children();

  World& world_;
  std::function<LocalDateTime()> clock_;
  std::optional<LocalDateTime> fixed_date_;
  int memory_mb_ = 0;  // 0: the machine's
  std::string culture_;
  NetworkReachability reachability_ = NetworkReachability::not_reachable;
  bool headless_ = true;
  Spawner spawner_;
  std::vector<pid_t> children_;  // started programs not yet reaped
};

}  // namespace engine
