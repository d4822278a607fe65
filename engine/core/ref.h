#pragma once
// Generational handles. Game code keeps Ref<T> across frames, never raw
// pointers: a ref to nothing or to a destroyed object reads as empty, and
// using it throws MissingReferenceError, which the frame loop catches at the
// callback boundary.
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object_memory.h"

namespace engine {

class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Handle {
  std::uint32_t index = 0;  // 0 means none
  std::uint32_t generation = 0;
  constexpr bool operator==(const Handle&) const = default;
};

/// Anything a Ref can point at: game objects, transforms, components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Handle handle() const { return handle_; }

  // Objects made with new (game objects, components) come from the object
  // blocks, in creation order (engine/core/object_memory.h).
  static void* operator new(std::size_t bytes) {
    return object_memory::allocate(bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  }
  static void* operator new(std::size_t bytes, std::align_val_t align) {
    return object_memory::allocate(bytes, static_cast<std::size_t>(align));
  }
  static void operator delete(void* p, std::size_t bytes) noexcept {
    object_memory::release(p, bytes, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  }
  static void operator delete(void* p, std::size_t bytes, std::align_val_t align) noexcept {
    object_memory::release(p, bytes, static_cast<std::size_t>(align));
  }

 private:
  Handle handle_;
};

/// Process-wide table from handle to live object. A slot freed on
/// destruction bumps its generation, so old handles fail their check.
class HandleTable {
 public:
  /// A slot whose generation would pass kMaxGeneration is never handed out
  /// again, so no handle can ever match a later object in its slot.
  static constexpr int kGenerationBits = 19;
  static constexpr std::uint32_t kMaxGeneration = (std::uint32_t{1} << kGenerationBits) - 1;

  /// Throws std::bad_alloc for an address the table cannot hold (not 8-byte
  /// aligned, or above 48 bits: no user address on the supported systems).
  static Handle add(Object* obj);
  static void remove(Handle h);
  static Object* resolve(Handle h) noexcept {
    if (h.index == 0 || h.index >= view_size_) return nullptr;
    const std::uint64_t s = view_[h.index].word;
    return (s & kMaxGeneration) == h.generation ? object_of(s) : nullptr;
  }

 private:
  // One word a slot, so a cache line holds eight: the object's address
  // (8-byte aligned, below 2^48, kept as address / 8) above the generation.
  struct Slot {
    std::uint64_t word = 1;  // no object, generation 1
  };
  static Object* object_of(std::uint64_t word) noexcept {
    return reinterpret_cast<Object*>((word >> kGenerationBits) << 3);
  }
  static std::uint32_t generation_of(std::uint64_t word) { return static_cast<std::uint32_t>(word & kMaxGeneration); }
  static std::vector<Slot>& slots();
  static std::vector<std::uint32_t>& free_list();
  // The slots as resolve reads them: constant-initialised, so a lookup is
  // two loads and a compare with no guard of a function-local static. Set
  // whenever the table grows (add), empty until the first handle.
  static inline constinit const Slot* view_ = nullptr;
  static inline constinit std::size_t view_size_ = 0;
};

[[noreturn]] void throw_missing_reference(const char* type_name);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : h_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
  Ref(T& p) : h_(static_cast<const Object&>(p).handle()) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& o) : h_(o.handle()) {}

  /// The object, or nullptr when empty or destroyed.
  T* get() const noexcept { return static_cast<T*>(HandleTable::resolve(h_)); }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) throw_missing_reference(typeid(T).name());
    return *p;
  }
  explicit operator bool() const noexcept { return get() != nullptr; }
  bool alive() const noexcept { return get() != nullptr; }
  /// True when the ref was never set (as opposed to set and since destroyed).
  bool unset() const noexcept { return h_.index == 0; }
  void reset() { h_ = {}; }
  Handle handle() const { return h_; }

  /// Checked downcast; empty when the object is not a U.
  template <class U>
  Ref<U> as() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  bool operator==(const Ref& o) const { return h_ == o.h_; }
  bool operator==(std::nullptr_t) const { return !alive(); }

 private:
  Handle h_;
};

}  // namespace engine
