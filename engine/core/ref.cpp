/*
 * Keeps the table that turns handles into live objects. Constructing an Object takes a slot, a
 * freed one first, and destroying it clears the slot so that its handle stops resolving. Lookups
 * read the slots through a plain pointer and size, which must be refreshed whenever the vector
 * grows.
 */
#include "engine/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace engine {

Object::Object() : handle_(HandleTable::add(this)) {}
// Runs after the derived destructors, so a handle still resolves while those execute.
Object::~Object() { HandleTable::remove(handle_); }

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> s(1);  // slot 0 is "none"
  return s;
}

std::vector<std::uint32_t>& HandleTable::free_list() {
  static std::vector<std::uint32_t> f;
  return f;
}

Handle HandleTable::add(Object* obj) {
  const auto address = reinterpret_cast<std::uintptr_t>(obj);
  // The word has room for 45 address bits above the 19 of the generation: the shift drops the
  // three low bits, which must be zero, and bits from 48 up would be lost.
  if ((address & 7) != 0 || (address >> 48) != 0) throw std::bad_alloc();
  auto& s = slots();
  auto& f = free_list();
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.emplace_back();
    // Growth may move the vector's storage, which would leave resolve reading through a dangling
    // pointer.
    view_ = s.data();
    view_size_ = s.size();
  }
  const std::uint32_t generation = generation_of(s[index].word);
  s[index].word = (static_cast<std::uint64_t>(address >> 3) << kGenerationBits) | generation;
  return {index, generation};
}

void HandleTable::remove(Handle h) {
  auto& s = slots();
  if (h.index == 0 || h.index >= s.size() || generation_of(s[h.index].word) != h.generation ||
      !object_of(s[h.index].word))
    return;
  // Stale handles fail from now on. A slot out of generations keeps no
  // object and no generation any handle holds (0), and is not reused.
  if (h.generation == kMaxGeneration) {
    s[h.index].word = 0;
    return;
  }
  // The address bits become zero: generation 5 leaves a bare 6, which the next add into this slot
  // hands out.
  s[h.index].word = h.generation + 1;
  free_list().push_back(h.index);
}

void throw_missing_reference(const char* type_name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type_name, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : type_name;
  std::free(readable);
  throw MissingReferenceError("missing reference to " + name);
}

}  // namespace engine
