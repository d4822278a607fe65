#include "engine/core/routine.h"

#include <new>

#include "engine/core/sanitizer.h"

namespace engine::routine_frames {

namespace {

// A kept frame holds the link to the next kept frame of its size.
struct Kept {
  Kept* next;
};
constexpr std::size_t kClasses = kMaxPooled / kGranule;
Kept* g_kept[kClasses + 1] = {};

std::size_t size_class(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule; }

// Under AddressSanitizer a kept frame stays poisoned (but for its link), so
// a use of a routine's frame after it ended is still caught until the frame
// is handed out again.
void poison(void* p, std::size_t bytes) {
  sanitizer::poison(static_cast<char*>(p) + sizeof(Kept), bytes - sizeof(Kept));
}

}  // namespace

void* allocate(std::size_t bytes) {
  const std::size_t c = size_class(bytes);
  if (c == 0 || c > kClasses) return ::operator new(bytes);
  if (Kept* k = g_kept[c]) {
    g_kept[c] = k->next;
    sanitizer::unpoison(k, c * kGranule);
    return k;
  }
  return ::operator new(c * kGranule);
}

void release(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  const std::size_t c = size_class(bytes);
  if (c == 0 || c > kClasses) return ::operator delete(frame);
  Kept* k = static_cast<Kept*>(frame);
  k->next = g_kept[c];
  g_kept[c] = k;
  poison(k, c * kGranule);
}

}  // namespace engine::routine_frames
