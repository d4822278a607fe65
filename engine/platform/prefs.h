#pragma once
// Integer preferences by key, kept in one JSON file per user. Changes are
// written at the end of a frame that made them, and at quit, atomically
// (temporary file, flush, rename), so a crash never leaves a half-written
// file. A missing file reads as empty; a damaged one is moved aside with a
// warning and reads as empty.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/world.h"

namespace engine {

class Prefs : public Service {
 public:
  explicit Prefs(World& world);
  ~Prefs() override;
  std::vector<Phase> phases() const override { return {Phase::end_frame}; }
  int priority() const override { return 1000; }  // after the scene load
  void run(Phase) override { flush(); }

  /// Points the store at a file and reads it (replacing what is held).
  void open(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  bool has_key(std::string_view key) const;
  std::int32_t get_int(std::string_view key, std::int32_t default_value = 0) const;
  void set_int(std::string_view key, std::int32_t value);
  void delete_key(std::string_view key);
  void delete_all();
  const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

  /// Writes now if anything changed; false (logged) when the write failed.
  bool flush();
  bool dirty() const { return dirty_; }

  /// The default file: <data dir>/prefs.json when --data-dir is given, else
  /// $TALONFELL_PREFS, else <data dir>/prefs.json.
  static std::filesystem::path default_file();

 private:
  void load();
  std::filesystem::path file_;
  std::map<std::string, std::int32_t, std::less<>> values_;
  bool dirty_ = false;
};

}  // namespace engine
