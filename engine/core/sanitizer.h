#pragma once
// AddressSanitizer's hooks for memory the engine keeps and hands out again
// itself (routine frames, object blocks): poisoned while nobody holds it, so
// a use after it was given back is reported. Without the sanitizer they do
// nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TF_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef TF_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::sanitizer {

inline void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef TF_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

inline void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef TF_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

/// The leak checker looks for heap pointers in the heap, the stacks and the
/// globals; memory mapped by the engine is none of them, so it is shown it.
inline void watch_for_pointers([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef TF_ADDRESS_SANITIZER
  __lsan_register_root_region(p, bytes);
#endif
}

inline void stop_watching([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) {
#ifdef TF_ADDRESS_SANITIZER
  __lsan_unregister_root_region(p, bytes);
#endif
}

}  // namespace engine::sanitizer
