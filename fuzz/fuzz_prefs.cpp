// Preferences files: the input is written as <data dir>/prefs.json (a file
// a crash, a full disk or a hand edit damaged), read without touching the
// disk, then opened by the store as a run opens it. The store keeps exactly
// the keys the read found, keeps the file as found aside when it is
// damaged, leaves a clean file behind, and a save after it reads back.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"
#include "engine/platform/prefs.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::size_t files_in(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::init("prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  // Beside the data folder's own file, which the store opens when it is made.
  const std::filesystem::path folder = fuzz::data_dir() / "store", file = folder / "prefs.json";
  std::filesystem::create_directories(folder);
  fuzz::clear_folder(folder);
  fuzz::write_file(file, bytes);

  const engine::Prefs::Contents found = engine::Prefs::read(file);
  if (bytes_of(file) != bytes || files_in(folder) != 1) fuzz::fail("reading changed the disk");
  if (found.bytes != bytes) fuzz::fail("the read did not keep the file as found");
  fuzz::check_message(found.unreadable, "unreadable reason");
  for (const auto& d : found.dropped) fuzz::check_message(d, "dropped entry");
  if (!found.unreadable.empty() && !found.values.empty()) fuzz::fail("an unreadable file gave keys");

  engine::World world;
  engine::Prefs& prefs = world.prefs();
  prefs.open(file);
  if (prefs.values() != found.values) fuzz::fail("the store holds other keys than the read found");
  if (found.damaged()) {
    // The file as found is kept aside under the first free name.
    if (bytes_of(folder / "prefs.json.damaged") != bytes) fuzz::fail("the damaged file was not kept aside as found");
  }
  if (std::filesystem::exists(file)) {
    const engine::Prefs::Contents after = engine::Prefs::read(file);
    if (after.damaged() && !found.values.empty()) fuzz::fail("opening left a damaged file", after.bytes);
  }

  prefs.set_int("fuzz.saved", 7);
  if (!prefs.flush()) fuzz::fail("a save after opening failed");
  const engine::Prefs::Contents saved = engine::Prefs::read(file);
  engine::Prefs::Values expected = found.values;
  expected["fuzz.saved"] = 7;
  if (saved.damaged() || saved.values != expected) fuzz::fail("the saved file does not read back", saved.bytes);
  return 0;
}
