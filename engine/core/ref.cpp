#include "engine/core/ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>

namespace engine {

Object::Object() : handle_(HandleTable::add(this)) {}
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
  auto& s = slots();
  auto& f = free_list();
  std::uint32_t index;
  if (!f.empty()) {
    index = f.back();
    f.pop_back();
  } else {
    index = static_cast<std::uint32_t>(s.size());
    s.emplace_back();
    view_ = s.data();
    view_size_ = s.size();
  }
  s[index].object = obj;
  return {index, s[index].generation};
}

void HandleTable::remove(Handle h) {
  auto& s = slots();
  if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
  s[h.index].object = nullptr;
  ++s[h.index].generation;  // stale handles fail from now on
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
