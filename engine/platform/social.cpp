/*
 * Keeps leaderboard scores in a JSON file and serves sign-ins and score reports through a queue. A
 * request becomes due one frame after it is made; complete_due() then runs it on the backend and
 * passes the outcome to the requester's callback. Reports are refused until a sign-in has
 * succeeded, while showing a board is immediate and needs none. The local board holds no scores in
 * memory: each report reads the file, changes one entry and writes everything back.
 */
#include "engine/platform/social.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/device.h"
#include "engine/platform/settings.h"

namespace engine {

// --- the local board ------------------------------------------------------------

std::filesystem::path LocalBoard::default_file() { return data_dir() / "leaderboard.json"; }

// The checker passed in requires all three whole numbers in every board, so one bad board makes
// the whole file count as damaged. Without a usable value the result is an empty "boards" object,
// which lets callers index "boards" without testing for it.
nlohmann::json LocalBoard::read() const {
  UserJson r = read_user_json(file_, [](const nlohmann::json& j, std::string& why) {
    if (!j.is_object() || !j.contains("boards") || !j["boards"].is_object()) {
      why = "expected {\"boards\": {...}}";
      return false;
    }
    for (auto& [name, e] : j["boards"].items())
      for (const char* key : {"best", "last", "reports"})
        if (!e.is_object() || !e.contains(key) || !e[key].is_number_integer()) {
          why = "board \"" + name + "\" lacks a whole number \"" + key + "\"";
          return false;
        }
    return true;
  });
  if (!r.problem.empty())
    log::warning("leaderboard file \"", file_.string(), "\" is damaged (", r.problem, "); moved aside to \"",
                 r.moved_to.string(), "\" and starting empty");
  return r.value ? *r.value : nlohmann::json{{"boards", nlohmann::json::object()}};
}

namespace {
// `j` must come from read(): the fields are taken without further tests.
std::optional<LocalBoard::Entry> entry_in(const nlohmann::json& j, const std::string& board) {
  auto& boards = j["boards"];
  auto it = boards.find(board);
  if (it == boards.end()) return std::nullopt;
  return LocalBoard::Entry{(*it)["best"].get<std::int64_t>(), (*it)["last"].get<std::int64_t>(),
                           (*it)["reports"].get<std::int64_t>()};
}
}  // namespace

std::optional<LocalBoard::Entry> LocalBoard::entry(const std::string& board) const { return entry_in(read(), board); }

bool LocalBoard::report_score(const std::string& board, std::int64_t score) {
  nlohmann::json j = read();
  // A first report starts from its own score, not from 0, so a first score of -5 gives best -5.
  // With best 120, last 80 and 3 reports stored, a score of 100 gives best 120, last 100 and 4
  // reports.
  Entry e = entry_in(j, board).value_or(Entry{score, score, 0});
  e.best = std::max(e.best, score);
  e.last = score;
  e.reports += 1;
  j["boards"][board] = {{"best", e.best}, {"last", e.last}, {"reports", e.reports}};
  std::string error;
  if (!write_file_atomically(file_, j.dump(2) + "\n", &error)) {
    log::error("leaderboard: ", error);
    return false;
  }
  return true;
}

std::string LocalBoard::describe_board(const std::string& board) {
  auto e = entry(board);
  if (!e) return "leaderboard \"" + board + "\": no scores yet";
  return "leaderboard \"" + board + "\": best " + std::to_string(e->best) + ", last " + std::to_string(e->last) +
         " (" + std::to_string(e->reports) + " reports)";
}

// --- the service ----------------------------------------------------------------

Social::Social(World& world) : world_(world) {
  // The member is its own fallback, so a missing or unusable setting leaves the built-in name in
  // place.
  default_board_ = settings::get_string("social.board", default_board_);
  auto local = std::make_unique<LocalBoard>();
  if (auto v = settings::get("social.sign_in"); v && v->is_boolean()) local->sign_in_succeeds = v->get<bool>();
  backend_ = std::move(local);
}

// Due one frame later, so a callback never runs inside the call that made the request: asked in
// frame 10, it is due in frame 11. The 0 that callers pass after the callback is the due frame,
// overwritten here.
void Social::enqueue(Request r) {
  r.due_frame = world_.time().frame_count + 1;
  pending_.push_back(std::move(r));
}

void Social::sign_in(Component& requester, Done done) {
  enqueue({Kind::sign_in, Ref<Component>(requester), std::move(done), 0, {}, 0});
}

void Social::report_score(Component& requester, std::int64_t score, std::string board, Done done) {
  enqueue({Kind::report, Ref<Component>(requester), std::move(done), 0, board.empty() ? default_board_ : board,
           score});
}

void Social::show_board(std::string board) {
  if (board.empty()) board = default_board_;
  std::string text;
  // A backend that throws only changes the text shown; the caller sees no exception.
  try {
    text = backend_->describe_board(board);
  } catch (const std::exception& e) {
    text = "leaderboard \"" + board + "\" unavailable: " + e.what();
  }
  // No board screen exists yet: with or without a window the board goes to the log.
  const bool headless = world_.service<Device>().headless();
  log::info(headless ? "show board (headless): " : "show board: ", text);
}

// The latest sign-in decides: one that returns false also ends an earlier success, while one that
// throws leaves the flag as it was. A std::exception from the backend is logged and counts as a
// failed request.
bool Social::run_request(const Request& r) {
  try {
    if (r.kind == Kind::sign_in) {
      authenticated_ = backend_->sign_in();
      return authenticated_;
    }
    if (!authenticated_) {
      log::warning("leaderboard: score ", r.score, " for \"", r.board, "\" not reported: not signed in");
      return false;
    }
    return backend_->report_score(r.board, r.score);
  } catch (const std::exception& e) {
    log::error("leaderboard request failed: ", e.what());
    return false;
  }
}

void Social::complete_due() {
  const std::uint64_t now = world_.time().frame_count;
  // Due requests leave the queue before any of them runs, because a callback may make new requests
  // and so change pending_ during the loop. Those new requests wait for the next frame.
  std::vector<Request> due;
  std::erase_if(pending_, [&](Request& r) {
    if (r.due_frame > now) return false;
    due.push_back(std::move(r));
    return true;
  });
  for (Request& r : due) {
    // Runs even when the requester is gone: the score is still reported, and only the callback is
    // dropped.
    const bool ok = run_request(r);
    Component* c = r.requester.get();
    if (!c) {
      log::info("social completion dropped: the component that asked is gone");
      continue;
    }
    // The callback is optional; a request without one ends here.
    if (r.done) world_.guarded(*c, "social completion", [&] { r.done(ok); });
  }
}

}  // namespace engine
