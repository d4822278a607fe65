#include "engine/core/object_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "engine/core/sanitizer.h"

namespace engine::object_memory {

namespace {

// A block's header, on a cache line of its own at the block's start; any
// address inside the block finds it by masking (blocks are aligned to their
// size).
struct Block {
  std::size_t live = 0;  // objects handed out and not released
  char* next = nullptr;  // the first byte not handed out yet
};
constexpr std::size_t kHeader = 64;
constexpr std::size_t kGranule = 16;
constexpr std::size_t kLine = 64;

Block* g_current = nullptr;  // where the next object goes
Block* g_spare = nullptr;    // one emptied block kept, so a create-destroy loop maps nothing
std::size_t g_held = 0;

char* first_byte(Block* b) { return reinterpret_cast<char*>(b) + kHeader; }
char* end_byte(Block* b) { return reinterpret_cast<char*>(b) + kBlockBytes; }
Block* block_of(void* p) {
  return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockBytes - 1));
}
std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) & ~(to - 1); }
bool pooled(std::size_t bytes, std::size_t align) { return bytes <= kMaxPooled && align <= kHeader; }

/// An empty block: everything after its header is free (and poisoned).
Block* reset(Block* b) {
  b->live = 0;
  b->next = first_byte(b);
  sanitizer::poison(b->next, static_cast<std::size_t>(end_byte(b) - b->next));
  return b;
}

Block* map_block() {
  // Twice the size is mapped and trimmed to one aligned block.
  void* m = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(m);
  const std::uintptr_t aligned = round_up(start, kBlockBytes);
  if (aligned > start) ::munmap(m, aligned - start);
  const std::uintptr_t tail = start + 2 * kBlockBytes - (aligned + kBlockBytes);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), tail);
  void* b = reinterpret_cast<void*>(aligned);
  ::madvise(b, kBlockBytes, MADV_HUGEPAGE);  // a hint: fewer page-table walks where the system allows it
  ++g_held;
  sanitizer::watch_for_pointers(b, kBlockBytes);
  return reset(new (b) Block);
}

/// A block whose last object went: kept as the spare, or given back.
void drop(Block* b) {
  if (!g_spare) {
    g_spare = reset(b);
    return;
  }
  sanitizer::stop_watching(b, kBlockBytes);
  sanitizer::unpoison(b, kBlockBytes);  // the addresses may be mapped again for anything
  ::munmap(b, kBlockBytes);
  --g_held;
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t align) {
  if (!pooled(bytes, align)) return ::operator new(bytes, std::align_val_t{align});
  bytes = round_up(bytes ? bytes : 1, kGranule);
  // An object of a cache line or more starts on one: its header (the type,
  // the handle, the flags a frame's walk reads) is then one line, not two.
  align = bytes >= kLine ? (align < kLine ? kLine : align) : (align < kGranule ? kGranule : align);
  for (;;) {
    if (Block* b = g_current) {
      char* p = reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(b->next), align));
      if (p + bytes <= end_byte(b)) {
        b->next = p + bytes;
        ++b->live;
        sanitizer::unpoison(p, bytes);
        return p;
      }
      // Full: it goes with its last object (now, if that has gone already).
      g_current = nullptr;
      if (b->live == 0) drop(b);
    }
    if (g_spare) {
      g_current = g_spare;
      g_spare = nullptr;
    } else {
      g_current = map_block();
    }
  }
}

void release(void* p, std::size_t bytes, std::size_t align) noexcept {
  if (!p) return;
  if (!pooled(bytes, align)) return ::operator delete(p, std::align_val_t{align});
  Block* b = block_of(p);
  sanitizer::poison(p, round_up(bytes ? bytes : 1, kGranule));
  if (--b->live == 0 && b != g_current) drop(b);
}

std::size_t blocks_held() { return g_held; }

}  // namespace engine::object_memory
