#pragma once
// The world's tag index. Per tag, every object that carries it, in creation
// order, each marked active or not: the lookups made every frame (the first
// active object with a tag, every active one in order) read one contiguous
// list, and an activation change flips one mark, found through the object's
// handle slot, instead of taking a node out of a tree and putting it back.
//
// A removed object leaves a gap that later removals sweep away once gaps
// are half of the list, so the lists keep their storage and the frame
// allocates nothing once they have reached their working size.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// A tag with its hash taken once (at compile time for a constant), for
/// lookups made every frame: `static constexpr TagKey kPlayer{"Player"};`.
class TagKey {
 public:
  constexpr explicit TagKey(std::string_view tag) : tag_(tag), hash_(hash(tag)) {}

  constexpr std::string_view tag() const { return tag_; }
  constexpr std::size_t hash() const { return hash_; }
  /// The tag index's hash of a tag (64-bit FNV-1a).
  static constexpr std::size_t hash(std::string_view s) {
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : s) {
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
  }
  friend constexpr bool operator==(const TagKey& k, std::string_view s) { return k.tag_ == s; }

 private:
  std::string_view tag_;
  std::size_t hash_;
};

class TagIndex {
 public:
  /// Adds `o` under `tag`. `sequence` orders it among the tag's objects;
  /// `handle_slot` (its handle's index, unique among live objects) finds it
  /// again. An object is in the index at most once.
  void add(GameObject& o, std::uint64_t sequence, std::uint32_t handle_slot, std::string_view tag, bool active);
  /// Takes `o` out (nothing when it is not in).
  void remove(const GameObject& o, std::uint32_t handle_slot);
  /// Marks `o` active or not (nothing when it is not in).
  void set_active(const GameObject& o, std::uint32_t handle_slot, bool active);

  /// The first active object with the tag in creation order; nullptr when none.
  GameObject* first_active(std::string_view tag) const { return first_active_in(find(tag)); }
  GameObject* first_active(const TagKey& tag) const { return first_active_in(find(tag)); }
  /// How many objects with the tag are active.
  std::size_t active_count(std::string_view tag) const {
    const List* l = find(tag);
    return l ? l->active : 0;
  }
  /// Calls f(GameObject&) for every active object with the tag, in creation
  /// order; f must not change any object's tag or activation.
  template <class F>
  void for_each_active(std::string_view tag, F&& f) const {
    const List* l = find(tag);
    if (!l || l->active == 0) return;
    for (std::size_t i = l->first_active, n = l->members.size(); i < n; ++i)
      if (const Member& m = l->members[i]; m.active) f(*m.object);
  }

 private:
  struct Member {
    std::uint64_t sequence;
    GameObject* object;        // nullptr: removed, a gap until the next sweep
    std::uint32_t handle_slot;
    bool active;
  };
  struct List {
    std::string tag;
    std::vector<Member> members;  // by sequence
    // No member before this one is active (a lower bound: the first read
    // moves it up to the first active member).
    mutable std::uint32_t first_active = 0;
    std::uint32_t active = 0;
    std::uint32_t removed = 0;  // gaps among the members
  };
  // Where an object is: its tag's list and its position there.
  struct Place {
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::uint32_t list = kNone;
    std::uint32_t position = 0;
  };
  // The lists by tag: open addressing on the tag's hash, at most half full,
  // so a lookup reads one slot and compares one tag.
  static constexpr std::uint32_t kNoList = ~std::uint32_t{0};
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t list = kNoList;
  };

  const List* find(std::string_view tag) const { return find(tag, TagKey::hash(tag)); }
  const List* find(const TagKey& tag) const { return find(tag.tag(), tag.hash()); }
  const List* find(std::string_view tag, std::size_t hash) const {
    const std::uint32_t list = list_of(tag, hash);
    return list == kNoList ? nullptr : &lists_[list];
  }
  /// The list of `tag` (its hash given), or kNoList.
  std::uint32_t list_of(std::string_view tag, std::size_t hash) const {
    if (slots_.empty()) return kNoList;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.list == kNoList) return kNoList;
      if (s.hash == hash && lists_[s.list].tag == tag) return s.list;
    }
  }
  static GameObject* first_active_in(const List* l);
  /// The place of `o`, or nullptr when `o` is not in the index.
  Place* place_of(const GameObject& o, std::uint32_t handle_slot);
  /// Drops the gaps, moving the members after each one down.
  void sweep(std::uint32_t list);

  /// The list of `tag`, made when there is none.
  std::uint32_t list_for(std::string_view tag);
  void place_slot(Slot s);

  std::vector<Slot> slots_;  // a power of two of them
  std::vector<List> lists_;
  std::vector<Place> places_;  // by handle slot
};

}  // namespace engine
