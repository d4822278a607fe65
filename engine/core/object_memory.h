#pragma once
// Memory for game objects and components. Each is handed out from large
// blocks in creation order, so what one load or instantiation builds (an
// animal's objects, its bones, their components) lies together instead of
// among the heap's other allocations; the frame's phases then walk a few
// neighbouring blocks rather than the whole heap. Only addresses differ from
// the general heap: lifetimes, destruction order and everything the world
// orders by (sequence numbers, never addresses) stay as they are.
//
// A freed object's memory is not handed out again while its block still
// holds a live one; a block goes back to the system once its last object is
// freed. Under AddressSanitizer every byte not held by a live object is
// poisoned, so a use after free is reported as a use of poisoned memory.
// One thread, like the rest of the world.
#include <cstddef>

namespace engine::object_memory {

/// Bytes of one block (one huge page where the system gives them).
inline constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
/// Objects larger than this come from the general heap.
inline constexpr std::size_t kMaxPooled = kBlockBytes / 16;

/// Memory for an object of `bytes`, aligned to `align` (a power of two up to
/// 4096). Throws std::bad_alloc when the system has none.
void* allocate(std::size_t bytes, std::size_t align);
/// Gives back what allocate(bytes, align) returned, with the same size.
void release(void* p, std::size_t bytes, std::size_t align) noexcept;

/// Blocks held now (the current one included), for tests and benchmarks.
std::size_t blocks_held();

}  // namespace engine::object_memory
