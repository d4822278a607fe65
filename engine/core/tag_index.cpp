#include "engine/core/tag_index.h"

#include <algorithm>

namespace engine {

namespace {
// Gaps are swept once there are this many and they are half of the list.
constexpr std::uint32_t kSweepAtGaps = 16;
}  // namespace

void TagIndex::add(GameObject& o, std::uint64_t sequence, std::uint32_t handle_slot, std::string_view tag,
                   bool active) {
  const std::uint32_t list = list_for(tag);
  List& l = lists_[list];
  auto& members = l.members;
  // Objects come mostly in creation order; one re-tagged later goes to its
  // place, and the members after it move up by one.
  std::size_t at = members.size();
  if (!members.empty() && members.back().sequence > sequence) {
    at = static_cast<std::size_t>(
        std::lower_bound(members.begin(), members.end(), sequence,
                         [](const Member& m, std::uint64_t s) { return m.sequence < s; }) -
        members.begin());
  }
  members.insert(members.begin() + static_cast<std::ptrdiff_t>(at), Member{sequence, &o, handle_slot, active});
  for (std::size_t i = at + 1; i < members.size(); ++i)
    if (members[i].object) ++places_[members[i].handle_slot].position;
  if (places_.size() <= handle_slot) places_.resize(handle_slot + 1);
  places_[handle_slot] = {list, static_cast<std::uint32_t>(at)};
  if (active) {
    ++l.active;
    if (at < l.first_active) l.first_active = static_cast<std::uint32_t>(at);
  } else if (at < l.first_active) {
    ++l.first_active;  // the members it pointed past moved up
  }
}

std::uint32_t TagIndex::list_for(std::string_view tag) {
  const std::size_t hash = TagKey::hash(tag);
  if (const std::uint32_t list = list_of(tag, hash); list != kNoList) return list;
  const auto list = static_cast<std::uint32_t>(lists_.size());
  lists_.push_back({std::string(tag), {}});
  if (lists_.size() * 2 > slots_.size()) {
    // Rebuilt twice as large; the lists keep their numbers.
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    for (const Slot& s : old)
      if (s.list != kNoList) place_slot(s);
  }
  place_slot({hash, list});
  return list;
}

void TagIndex::place_slot(Slot s) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = s.hash & mask;
  while (slots_[i].list != kNoList) i = (i + 1) & mask;
  slots_[i] = s;
}

TagIndex::Place* TagIndex::place_of(const GameObject& o, std::uint32_t handle_slot) {
  if (handle_slot >= places_.size()) return nullptr;
  Place& p = places_[handle_slot];
  if (p.list == Place::kNone) return nullptr;
  const Member& m = lists_[p.list].members[p.position];
  // A slot is reused once its object is gone: it must still be this one.
  return m.object == &o ? &p : nullptr;
}

void TagIndex::remove(const GameObject& o, std::uint32_t handle_slot) {
  Place* p = place_of(o, handle_slot);
  if (!p) return;
  const std::uint32_t list = p->list;
  List& l = lists_[list];
  Member& m = l.members[p->position];
  if (m.active) --l.active;
  m.object = nullptr;
  m.active = false;
  *p = {};
  ++l.removed;
  // Gaps at the end go at once (an object re-tagged as it is built is the last).
  while (!l.members.empty() && !l.members.back().object) {
    l.members.pop_back();
    --l.removed;
  }
  if (l.first_active > l.members.size()) l.first_active = static_cast<std::uint32_t>(l.members.size());
  if (l.removed >= kSweepAtGaps && l.removed * 2 >= l.members.size()) sweep(list);
}

void TagIndex::set_active(const GameObject& o, std::uint32_t handle_slot, bool active) {
  Place* p = place_of(o, handle_slot);
  if (!p) return;
  List& l = lists_[p->list];
  Member& m = l.members[p->position];
  if (m.active == active) return;
  m.active = active;
  if (active) {
    ++l.active;
    if (p->position < l.first_active) l.first_active = p->position;
  } else {
    --l.active;
  }
}

GameObject* TagIndex::first_active_in(const List* l) {
  if (!l || l->active == 0) return nullptr;
  std::uint32_t i = l->first_active;
  while (!l->members[i].active) ++i;  // there is an active member at or after first_active
  l->first_active = i;
  return l->members[i].object;
}

void TagIndex::sweep(std::uint32_t list) {
  List& l = lists_[list];
  std::uint32_t kept = 0;
  std::uint32_t first_active = ~std::uint32_t{0};
  for (Member& m : l.members) {
    if (!m.object) continue;
    if (m.active && first_active == ~std::uint32_t{0}) first_active = kept;
    places_[m.handle_slot].position = kept;
    l.members[kept++] = m;
  }
  l.members.resize(kept);
  l.removed = 0;
  l.first_active = std::min(first_active, kept);
}

}  // namespace engine
