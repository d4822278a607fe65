#pragma once
// The social service: sign the local user in, report a score to a board,
// show a board. Requests are asynchronous: each completes on a later frame
// (at the start of the next one), and its completion is called only if the
// component that asked is still alive.
//
// The stand-in backend keeps a local board in <data dir>/leaderboard.json,
// written atomically. The board a score goes to by default is the setting
// "social.board".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

class SocialBackend {
 public:
  virtual ~SocialBackend() = default;
  /// True when the local user is signed in afterwards.
  virtual bool sign_in() = 0;
  /// True when the score was taken (the caller checked the sign-in).
  virtual bool report_score(const std::string& board, std::int64_t score) = 0;
  /// What the board shows, one line.
  virtual std::string describe_board(const std::string& board) = 0;
};

/// A board of the local user, kept in a JSON file:
///   {"boards": {"<board>": {"best": 120, "last": 100, "reports": 3}}}
class LocalBoard : public SocialBackend {
 public:
  explicit LocalBoard(std::filesystem::path file = default_file()) : file_(std::move(file)) {}
  /// <data dir>/leaderboard.json
  static std::filesystem::path default_file();
  const std::filesystem::path& file() const { return file_; }

  bool sign_in() override { return sign_in_succeeds; }
  bool report_score(const std::string& board, std::int64_t score) override;
  std::string describe_board(const std::string& board) override;

  struct Entry {
    std::int64_t best = 0;
    std::int64_t last = 0;
    std::int64_t reports = 0;
    bool operator==(const Entry&) const = default;
  };
  /// The board's entry as the file holds it now; nullopt when none.
  std::optional<Entry> entry(const std::string& board) const;

  /// Whether sign-in works (tests and the "social.sign_in" setting).
  bool sign_in_succeeds = true;

 private:
  nlohmann::json read() const;
  std::filesystem::path file_;
};

class Social : public Service {
 public:
  explicit Social(World& world);
  std::vector<Phase> phases() const override { return {Phase::begin_frame}; }
  int priority() const override { return 110; }
  void run(Phase) override { complete_due(); }

  /// Completion of a request: true on success.
  using Done = std::function<void(bool ok)>;

  /// Signs the local user in; `done` gets the result on a later frame.
  void sign_in(Component& requester, Done done);
  /// Reports `score` to `board` (the default board when empty). Fails when
  /// the user is not signed in at the time the report runs.
  void report_score(Component& requester, std::int64_t score, std::string board, Done done);
  void report_score(Component& requester, std::int64_t score, Done done) {
    report_score(requester, score, {}, std::move(done));
  }
  /// Shows the board (the default board when empty); without a window the
  /// board is written to the log.
  void show_board(std::string board = {});

  bool authenticated() const { return authenticated_; }
  /// The setting "social.board" ("main" when unset).
  const std::string& default_board() const { return default_board_; }

  void set_backend(std::unique_ptr<SocialBackend> backend) { backend_ = std::move(backend); }
  SocialBackend& backend() { return *backend_; }
  /// Requests not yet completed.
  std::size_t pending() const { return pending_.size(); }

 private:
  enum class Kind { sign_in, report };
  struct Request {
    Kind kind;
    Ref<Component> requester;
    Done done;
    std::uint64_t due_frame;
    std::string board;
    std::int64_t score = 0;
  };
  void enqueue(Request r);
  void complete_due();
  bool run_request(const Request& r);

  World& world_;
  std::unique_ptr<SocialBackend> backend_;
  std::vector<Request> pending_;
  std::string default_board_ = "main";
  bool authenticated_ = false;
};

}  // namespace engine
