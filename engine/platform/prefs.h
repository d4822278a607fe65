#pragma once
// Integer preferences by key, kept in one JSON file per user. Changes are
// written at the end of a frame that made them, and at quit, atomically
// (data_dir.h: a temporary of this writer's own, fsync, rename, folder
// fsync), so a crash never leaves a half-written file.
//
// Reading never loses what it cannot use. A missing file reads as empty. A
// file with some bad entries (a value that is not a 32-bit integer, an entry
// that is not a "key": value pair) keeps its good keys: a copy of the file as
// found is kept aside as "<file>.damaged" (or ".damaged.1", …; never over an
// earlier one), the bad entries are dropped and logged, and the cleaned file
// is written. A file with nothing usable is moved aside the same way and
// reads as empty. Temporaries that killed writers left beside the file are
// removed when it is opened.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

class Prefs : public Service {
 public:
  using Values = std::map<std::string, std::int32_t, std::less<>>;

  /// What a preferences file holds, read without changing anything on disk
  /// (for read-only commands). Texts are safe to log (text::printable).
  struct Contents {
    bool exists = false;
    Values values;                     // the keys that read
    std::vector<std::string> dropped;  // one line per bad entry, e.g. key "A" is not a 32-bit integer
    std::string unreadable;            // why nothing could be read; "" when the file is an object
    std::string bytes;                 // the file as found
    bool damaged() const { return !unreadable.empty() || !dropped.empty(); }
  };
  static Contents read(const std::filesystem::path& file);

  explicit Prefs(World& world);
  ~Prefs() override;
  std::vector<Phase> phases() const override { return {Phase::end_frame}; }
  int priority() const override { return 1000; }  // after the scene load
  void run(Phase) override { flush(); }

  /// Points the store at a file and reads it (replacing what is held),
  /// setting a damaged file aside and clearing stale temporaries as above.
  void open(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  bool has_key(std::string_view key) const;
  std::int32_t get_int(std::string_view key, std::int32_t default_value = 0) const;
  void set_int(std::string_view key, std::int32_t value);
  void delete_key(std::string_view key);
  void delete_all();
  const Values& values() const { return values_; }

  /// Writes now if anything changed. False when the write failed: the error
  /// is logged (once while the same error repeats) and the changes stay
  /// dirty for the next try; the file holds its previous content, or the new
  /// one when only the final folder flush failed.
  bool flush();
  bool dirty() const { return dirty_; }

  /// The default file: <data dir>/prefs.json when --data-dir is given, else
  /// $TALONFELL_PREFS, else <data dir>/prefs.json.
  static std::filesystem::path default_file();

 private:
  void load();
  std::filesystem::path file_;
  Values values_;
  bool dirty_ = false;
  std::string last_error_;  // the write error last logged; "" after a good write
};

}  // namespace engine
