// talonfell: the game's executable. Runs the frame loop on the content folder,
// headless (log to stdout, scripted input) for tests and reviewers.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/core/content.h"
#include "engine/platform/screen_capture.h"
#include "engine/render/desktop.h"
#include "engine/scene/dump.h"
#include "engine/scene/loader.h"
#include "engine/scene/scene_manager.h"
#include "app/services.h"
#include "game/content/content_checks.h"
#include "game/content/facts_export.h"

namespace {

// The defaults stand for options that were not given. The optional fields keep "not given" apart
// from a legal value such as --frames 0 or --seed 0. The strings use empty for that, which works
// because parse() refuses empty values.
struct Options {
  bool headless = false;
  std::string scene;
  std::optional<long> frames;
  std::optional<double> seconds;
  float frame_time = 1.0f / 60.0f;
  std::string input_file;
  std::optional<std::uint64_t> seed;
  std::string data_dir;
  std::string content_dir;
  bool check_content = false;
  bool list_scenes = false;
  std::string dump_scene;
  std::string trace_file;
  std::vector<std::string> trace_objects;
  bool prefs_dump = false;
  bool export_roster = false;
  bool state_hash = false;
  std::string log_file;
  std::optional<engine::LocalDateTime> date;
  std::optional<int> memory_mb;
  // Needed because frame_time has a default: a window run uses the real paced time unless the
  // option was given.
  bool frame_time_given = false;
  std::vector<std::pair<long, std::string>> captures;  // frame, capture name
};

// Bounds on the run's length and step, so that a typing slip ("--frames
// 1e12", "--frame-time 1e-9") is refused instead of running for days.
constexpr long kMaxFrames = 10'000'000;  // 46 hours at 60 frames a second
// At the default 1/60 this makes 6,000,000 frames, under kMaxFrames. Smaller steps can still go
// over, so parse() checks the two options together.
constexpr double kMaxSeconds = 100'000;  // of frame time
constexpr double kMinFrameTime = 1e-4;   // seconds
constexpr double kMaxFrameTime = 10;     // seconds

void usage() {
  std::puts(
      "usage: talonfell [options]\n"
      "  --headless            run without a window (log to stdout)\n"
      "  --scene NAME          start in scene NAME (default: MainMenu)\n"
      "  --frames N            stop after N frames\n"
      "  --seconds S           stop after S seconds of frame time (unscaled)\n"
      "  --frame-time T        seconds per frame (default 1/60)\n"
      "  --input FILE          scripted input timeline (JSON)\n"
      "  --seed N              seed the shared random generator\n"
      "  --data-dir DIR        preferences, boards and screenshots go here\n"
      "  --content-dir DIR     the content folder\n"
      "  --check-content       load every scene and template and the input map, report faults, exit\n"
      "  --list-scenes         print the scene names and exit\n"
      "  --dump-scene FILE     write every live object as JSON at the end of the run\n"
      "  --trace FILE          write one JSON line per frame: frame, time and the traced objects\n"
      "  --trace-object SEL    trace an object: a path (\"/Play/Dinosaurs/Rex\") or \"tag:Player\";\n"
      "                        repeatable; each line gives position, heading and animator state\n"
      "  --prefs-dump          print the stored preferences and exit (reads only)\n"
      "  --export-roster       print the game's facts for the content generators (JSON) and exit\n"
      "  --state-hash          print \"state hash: <16 hex digits>\" at the end of the run: a hash of\n"
      "                        every object's pose, fields and runtime state (docs/reliability.md)\n"
      "  --log-file FILE       also append the log to FILE\n"
      "  --date YYYY-MM-DD     the calendar date the game sees (default: today)\n"
      "  --memory-mb N         the memory the game sees, MiB (default: the machine's)\n"
      "  --capture N:NAME      write a screenshot of frame N to <data dir>/screenshots/NAME (repeatable)\n"
      "\n"
      "Without --headless the game opens a window where a display exists, plays at 60 frames a second\n"
      "(with --frame-time, every frame advances that much) until it is closed; elsewhere it runs headless.");
}

// Succeeds only when the whole text is one number. "12x" stops at the x and is refused, as are an
// empty text, a leading space or '+', and a value too large for T. out may already be written when
// the answer is false ("12x" leaves 12), so callers must test the result first.
template <class T>
bool parse_number(const char* s, T& out) {
  std::string_view v(s);
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

// Reads the arguments left to right into o. A refused option prints its reason to stderr and
// returns false, which main turns into exit code 2. --trace-object and --capture add up when
// repeated. Checks that involve two options wait until after the loop, so their order on the
// command line does not matter.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it again
    // as an option. The pointer is into argv and stays valid for the whole run.
    auto need = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "talonfell: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--check-content") o.check_content = true;
    else if (a == "--list-scenes") o.list_scenes = true;
    else if (a == "--prefs-dump") o.prefs_dump = true;
    else if (a == "--export-roster") o.export_roster = true;
    else if (a == "--state-hash") o.state_hash = true;
    else if (a == "--help" || a == "-h") {
      usage();
      // Leaves at once with success, so arguments after --help are not looked at.
      std::exit(0);
    } else if (a == "--scene" || a == "--input" || a == "--data-dir" || a == "--content-dir" ||
               a == "--dump-scene" || a == "--log-file" || a == "--trace" || a == "--trace-object") {
      const char* v = need("a value");
      if (!v) return false;
      // main reads an empty string as "not given", so --scene "" would otherwise start the default
      // scene without a word.
      if (!*v) {
        std::fprintf(stderr, "talonfell: %s needs a value, not an empty one\n", a.c_str());
        return false;
      }
      // Only the form of the name is checked here. Whether the scene exists can be asked once the
      // content folder is set, so main does that later.
      if (a == "--scene" && !engine::SceneManager::valid_name(v)) {
        std::fprintf(stderr,
                     "talonfell: --scene needs a scene name of letters, digits, '_', '-' and spaces, "
                     "not \"%s\" (see --list-scenes)\n",
                     engine::text::printable(v, 128).c_str());
        return false;
      }
      if (a == "--scene") o.scene = v;
      else if (a == "--input") o.input_file = v;
      else if (a == "--data-dir") o.data_dir = v;
      else if (a == "--content-dir") o.content_dir = v;
      else if (a == "--dump-scene") o.dump_scene = v;
      else if (a == "--trace") o.trace_file = v;
      else if (a == "--trace-object") {
        // why is empty for a good selector. Checking it here reports a bad one before anything is
        // loaded.
        if (std::string why = engine::FrameTrace::check_selector(v); !why.empty()) {
          std::fprintf(stderr, "talonfell: --trace-object %s: %s\n", v, why.c_str());
          return false;
        }
        o.trace_objects.push_back(v);
      } else o.log_file = v;
    } else if (a == "--frames") {
      const char* v = need("a count");
      long n = 0;
      // The null test comes first because parse_number builds a string_view from the pointer. Zero
      // is allowed: the scene loads, no frame runs, and the dump and hash are still made.
      if (!v || !parse_number(v, n) || n < 0 || n > kMaxFrames) {
        std::fprintf(stderr, "talonfell: --frames needs a whole number from 0 to %ld\n", kMaxFrames);
        return false;
      }
      o.frames = n;
    } else if (a == "--seconds" || a == "--frame-time") {
      const char* v = need("seconds");
      double d = 0;
      // Picks the range as well as the message: --seconds must be above 0 and at most 100,000,
      // --frame-time from 0.0001 to 10.
      const bool total = a == "--seconds";
      // from_chars reads "inf" and "nan"; isfinite refuses both.
      const bool ok = v && parse_number(v, d) && std::isfinite(d) &&
                      (total ? d > 0 && d <= kMaxSeconds : d >= kMinFrameTime && d <= kMaxFrameTime);
      if (!ok) {
        if (total)
          std::fprintf(stderr, "talonfell: --seconds needs a number of seconds above 0, at most %g\n", kMaxSeconds);
        else
          std::fprintf(stderr, "talonfell: --frame-time needs a number of seconds from %g to %g\n", kMinFrameTime,
                       kMaxFrameTime);
        return false;
      }
      if (a == "--seconds") o.seconds = d;
      else {
        // The range was checked on the double; the frame loop steps in float.
        o.frame_time = static_cast<float>(d);
        o.frame_time_given = true;
      }
    } else if (a == "--seed") {
      const char* v = need("a number");
      // from_chars takes no minus sign for an unsigned type, so "-1" is refused instead of
      // wrapping to a huge seed.
      std::uint64_t n = 0;
      if (!v || !parse_number(v, n)) {
        std::fprintf(stderr, "talonfell: --seed needs a whole number\n");
        return false;
      }
      o.seed = n;
    } else if (a == "--date") {
      const char* v = need("a date");
      if (v) o.date = engine::Device::parse_date(v);
      if (!o.date) {
        std::fprintf(stderr, "talonfell: --date needs a calendar date YYYY-MM-DD\n");
        return false;
      }
    } else if (a == "--capture") {
      const char* v = need("FRAME:NAME");
      // Splits at the first colon: "120:boss.png" gives frame 120 and the name "boss.png". A
      // missing value leaves colon null too, so one test below covers both cases.
      const char* colon = v ? std::strchr(v, ':') : nullptr;
      long n = 0;
      // The digits are copied to a string of their own because parse_number reads up to a
      // terminating null. Frames start at 1 here, as the loop in main compares them with f + 1.
      if (!colon || !parse_number(std::string(v, colon).c_str(), n) || n < 1 || n > kMaxFrames ||
          engine::ScreenCapture::file_name_for(colon + 1).empty()) {
        std::fprintf(stderr, "talonfell: --capture needs FRAME:NAME, a frame from 1 to %ld and a file name\n",
                     kMaxFrames);
        return false;
      }
      o.captures.emplace_back(n, colon + 1);
    } else if (a == "--memory-mb") {
      const char* v = need("a size");
      int n = 0;
      if (!v || !parse_number(v, n) || n < 1 || n > engine::Device::kMaxMemoryMb) {
        std::fprintf(stderr, "talonfell: --memory-mb needs a whole number of MiB from 1 to %d\n",
                     engine::Device::kMaxMemoryMb);
        return false;
      }
      o.memory_mb = n;
    } else {
      std::fprintf(stderr, "talonfell: unknown option %s (see --help)\n", engine::text::printable(a, 128).c_str());
      return false;
    }
  }
  // For example, --seconds 2000 with --frame-time 0.0001 asks for 20,000,000 frames and is
  // refused, though each value alone is in range. The division cannot be by zero, since frame_time
  // is at least kMinFrameTime.
  if (o.seconds && *o.seconds / o.frame_time > static_cast<double>(kMaxFrames)) {
    std::fprintf(stderr, "talonfell: --seconds at this --frame-time makes more than %ld frames\n", kMaxFrames);
    return false;
  }
  // The reverse is allowed: --trace without objects still writes its line for each frame.
  if (!o.trace_objects.empty() && o.trace_file.empty()) {
    std::fprintf(stderr, "talonfell: --trace-object needs --trace FILE\n");
    return false;
  }
  return true;
}

/// Why the content folder cannot be used, or "" when it can.
std::string content_folder_fault(const std::filesystem::path& dir) {
  // The checks go from the folder inwards and the first fault is returned, worded to finish main's
  // sentence: the content folder "X" does not exist. The error_code overloads turn a file system
  // failure into a result instead of an exception.
  std::error_code ec;
  if (!std::filesystem::exists(dir, ec)) return "does not exist";
  if (!std::filesystem::is_directory(dir, ec)) return "is not a folder";
  // Opening the iterator is the test that the folder can be read; is_directory can succeed without
  // that right. Nothing is walked.
  std::filesystem::directory_iterator top(dir, ec);
  if (ec) return "cannot be read (" + ec.message() + ")";
  if (!std::filesystem::is_directory(dir / "scenes", ec)) return "has no scenes folder";
  std::filesystem::directory_iterator scenes(dir / "scenes", ec);
  if (ec) return "has a scenes folder that cannot be read (" + ec.message() + ")";
  // This call is not given dir, so the answer fits only when dir is the folder already set with
  // content::set_dir, as main does.
  if (engine::Loader::list("scenes").empty()) return "has no scenes";
  return "";
}

}  // namespace

// The modes that print and exit stand in order of what they need: the roster needs only the
// registered types, the preferences dump the data folder, and the listing and the content check a
// usable content folder and a world. When several are given, the first in that order wins.
int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;
  talonfell::register_types(engine::Registry::instance());

  // Comes before the content folder is set, so it works without one, and before a log sink on
  // stdout is added, which would mix log lines into the JSON.
  if (opt.export_roster) {
    std::cout << talonfell::export_facts().dump(1) << "\n";
    return 0;
  }

  // The option wins over the environment variable, which wins over the path built in at compile
  // time.
  engine::content::set_dir(!opt.content_dir.empty() ? opt.content_dir
                           : std::getenv("TALONFELL_CONTENT") ? std::getenv("TALONFELL_CONTENT")
                                                              : TALONFELL_CONTENT_DIR);
  if (!opt.data_dir.empty()) engine::set_data_dir(opt.data_dir);
  // Listing and checking print their result on stdout, so their log goes to stderr (2) to keep the
  // two apart.
  engine::log::add_sink(std::make_unique<engine::StreamSink>(opt.check_content || opt.list_scenes ? 2 : 1));
  if (!opt.log_file.empty()) {
    // Tested while this function still owns it; after the move below, sink is null. The stream
    // sink stays in place, so the log goes to both.
    auto sink = std::make_unique<engine::FileSink>(opt.log_file);
    if (!sink->ok()) {
      std::fprintf(stderr, "talonfell: cannot write the log file \"%s\": %s\n",
                   engine::text::printable(opt.log_file).c_str(), std::strerror(errno));
      return 2;
    }
    engine::log::add_sink(std::move(sink));
  }

  // Stands before the content folder check, so preferences can be read without any content, and
  // before ensure_writable_folder, so the data folder need not be writable.
  if (opt.prefs_dump) {
    // Reads only: a damaged file is reported, not moved, and nothing is written.
    const std::filesystem::path file = engine::Prefs::default_file();
    const engine::Prefs::Contents prefs = engine::Prefs::read(file);
    for (auto& [k, v] : prefs.values) std::cout << engine::text::printable(k) << " = " << v << "\n";
    if (!prefs.damaged()) return 0;
    // The keys that could be read are already on stdout by now. The reason given is the one for
    // the whole file if there is one, else the first dropped entry.
    std::fprintf(stderr, "talonfell: preferences file \"%s\" is damaged (%s); shown are the keys that read\n",
                 engine::text::printable(file.string()).c_str(),
                 (prefs.unreadable.empty() ? prefs.dropped.front() : prefs.unreadable).c_str());
    return 1;
  }
  if (std::string fault = content_folder_fault(engine::content::dir()); !fault.empty()) {
    std::fprintf(stderr, "talonfell: the content folder \"%s\" %s\n",
                 engine::text::printable(engine::content::dir().string()).c_str(), fault.c_str());
    return 1;
  }
  // Listing and checking return before the preferences are flushed, so they also work with a
  // read-only data folder. Other runs find out here, not after the play is over.
  const bool writes_prefs = !opt.list_scenes && !opt.check_content;
  std::string data_error;
  if (writes_prefs && !engine::ensure_writable_folder(engine::Prefs::default_file().parent_path(), &data_error)) {
    std::fprintf(stderr, "talonfell: the data folder cannot be written: %s\n",
                 engine::text::printable(data_error).c_str());
    return 2;
  }

  engine::World world;
  if (opt.list_scenes) {
    for (auto& s : world.scenes().scene_names()) std::cout << s << "\n";
    return 0;
  }
  if (opt.check_content) {
    // Must come before check_all_content, so that the game's own checks take part in it.
    talonfell::register_content_checks();
    auto errors = engine::check_all_content(world);
    for (auto& e : engine::check_input_map()) errors.push_back(std::move(e));
    for (auto& e : errors) std::cout << e.to_string() << "\n";
    std::cout << (errors.empty() ? "content ok: " : "content faults: ") << errors.size() << " fault(s) in "
              << world.scenes().scene_names().size() << " scene(s) and "
              << engine::Loader::list("templates").size() << " template(s)\n";
    return errors.empty() ? 0 : 1;
  }

  // Seeded before the services are created and the scene is loaded, so that random draws made
  // during loading repeat for the same seed too.
  if (opt.seed) world.random().seed(*opt.seed);
  talonfell::configure_world(world, opt.headless);
  // This and the memory size are set before the scene loads, so its objects can see the given
  // values from the start.
  if (opt.date) world.service<engine::Device>().set_date(opt.date);
  if (opt.memory_mb) world.service<engine::Device>().set_memory_mb(*opt.memory_mb);
  if (!opt.input_file.empty()) {
    // A bad timeline is reported as an exception; it ends the run with 2 before any scene is
    // loaded.
    try {
      world.service<engine::Input>().set_source(engine::ScriptedInput::from_file(opt.input_file));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "talonfell: %s\n", e.what());
      return 2;
    }
  }
  // A window where a display exists; a scripted timeline, when given, stays the input.
  std::unique_ptr<engine::Desktop> desktop;
  // Failing to open a window is not an error. desktop then stays null, and the code below treats
  // that like --headless: no pacing, and a default frame limit.
  if (!opt.headless) {
    std::string why;
    desktop = engine::Desktop::open(world, {}, opt.input_file.empty(), why);
    if (!desktop)
      engine::log::info("no window (", why, "): running headless. To play, run on a desktop, or under a virtual "
                        "display: xvfb-run -s \"-screen 0 1280x720x24\" scripts/run");
  }

  std::string scene = opt.scene;
  if (scene.empty()) {
    auto names = world.scenes().scene_names();
    // Without --scene, MainMenu is used if it exists, else the first name listed. With no names at
    // all, scene stays empty and the test below refuses it.
    scene = world.scenes().scene_exists("MainMenu") ? "MainMenu" : names.empty() ? "" : names.front();
  }
  if (scene.empty() || !world.scenes().scene_exists(scene)) {
    std::fprintf(stderr, "talonfell: no scene named \"%s\" (see --list-scenes)\n", scene.c_str());
    return 2;
  }
  // The scene must be in place before the loop, whose first frame already runs, traces and
  // captures it.
  if (!world.scenes().load_scene_now(scene)) return 1;

  // The trace is written as the run goes and flushed at its end.
  std::ofstream trace_out;
  std::optional<engine::FrameTrace> trace;
  if (!opt.trace_file.empty()) {
    // Opened before the first frame, so a path that cannot be written ends the run before any
    // play. trace is filled only after that, and the loop uses it as the sign that tracing is on.
    trace_out.open(opt.trace_file);
    if (!trace_out) {
      std::fprintf(stderr, "talonfell: cannot write %s\n", opt.trace_file.c_str());
      return 1;
    }
    trace.emplace(opt.trace_objects);
  }

  // -1 means no frame limit. With both --frames and --seconds, whichever is reached first ends the
  // run.
  long frames = opt.frames ? *opt.frames : -1;
  // Headless runs stop after ten seconds at the default frame time; a window plays until it is closed.
  if (!opt.frames && !opt.seconds && !desktop) frames = 600;
  engine::FramePacer pacer;
  // Counted in unscaled frame time, so a paused game (time scale 0) still ends.
  double elapsed = 0;
  for (long f = 0; frames < 0 || f < frames; ++f) {
    // Tested before each frame, so the last one may pass the limit: --seconds 1 with --frame-time
    // 0.3 runs four frames, up to about 1.2 seconds. The 1e-9 allows for tiny rounding in the sum.
    if (opt.seconds && elapsed + 1e-9 >= *opt.seconds) break;
    float frame_time = opt.frame_time;
    if (desktop) {
      if (!desktop->pump()) break;
      // The wait is made even when its result is not used: with --frame-time given, it still sets
      // the real pace while the game's step stays fixed.
      const double paced = pacer.wait();
      if (!opt.frame_time_given) frame_time = static_cast<float>(paced);
    }
    // f counts the frames already done, so frame 1 matches at f = 0. The request is made before
    // run_frame so that it falls within that frame. A number beyond the end of the run is never
    // reached.
    for (auto& [at, name] : opt.captures)
      if (at == f + 1) world.service<engine::ScreenCapture>().capture(name);
    world.run_frame(frame_time);
    elapsed += frame_time;
    // Written after the frame has run, so a line shows the state the frame left. The quit test
    // follows it, so the frame that asks to quit is traced as well.
    if (trace) trace_out << trace->line(world).dump() << '\n';
    if (world.quit_requested()) break;
  }
  // The result is kept and reported last, so a failed save does not cost the run its dump or its
  // hash.
  const bool prefs_saved = world.prefs().flush();

  if (trace) {
    // Buffered text may not have reached the file yet. Flushing first lets the test below see a
    // late failure such as a full disk.
    trace_out.flush();
    if (!trace_out) {
      std::fprintf(stderr, "talonfell: cannot write %s\n", opt.trace_file.c_str());
      return 1;
    }
  }
  if (!opt.dump_scene.empty()) {
    std::ofstream out(opt.dump_scene);
    out << engine::dump_world(world).dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "talonfell: cannot write %s\n", opt.dump_scene.c_str());
      return 1;
    }
  }
  if (opt.state_hash) {
    // Padded with zeros to 16 digits, so hashes compare as text: 0xab prints as 00000000000000ab.
    // The cast matches %llx where the 64-bit type is an unsigned long.
    std::printf("state hash: %016llx\n", static_cast<unsigned long long>(engine::state_hash(world)));
    // Gets the line out before the world is torn down on return.
    std::fflush(stdout);
  }
  if (!prefs_saved) {
    std::fprintf(stderr, "talonfell: the preferences could not be saved (see the log)\n");
    return 1;
  }
  return 0;
}
