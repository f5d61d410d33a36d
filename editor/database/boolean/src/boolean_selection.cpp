// The selection as the operands of one run: the current object in group 0,
// the other selected objects in group 1, identical copies once.
#include <limits>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"

namespace lom {
namespace {

// Turns the selection into operands for the engine: a flat list of entries, each holding a record
// index, a group and a box. The list is built by the first call that needs it and reused while
// collected_ stays set, so adding to a run, filtering by window and estimating work see the same
// entries. Owners are replaced by their members, and identical records are dropped within a group.
constexpr BoundingBox kEverywhere{std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::min(),
                                  std::numeric_limits<int32_t>::max(),
                                  std::numeric_limits<int32_t>::max()};

bool Meets(const BoundingBox& a, const BoundingBox& b) {
  // Comparisons include the border, so boxes that only touch count as meeting: one ending at x =
  // 10 meets one starting at x = 10.
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace

void BooleanOps::CollectRecord(uint32_t index, int group, RecordIdentitySet& seen, bool dedupe) {
  const ObjectRecord* r = symbol_.RecordAt(index);
  if (dedupe && !seen.insert(r).second) return;
  BoundingBox box;
  // A record without bounds gets the box that meets every window, so no filter can drop it.
  if (!symbol_.ObjectBounds(r, box)) box = kEverywhere;
  entries_.push_back({index, group, box});
}

// Walked from the end, so that of identical records the last one is kept.
void BooleanOps::CollectSelection(int allGroup) {
  entries_.clear();
  const ObjectRecord* current = symbol_.CurrentObject();
  std::vector<uint32_t> selected;
  for (ObjectRecord* r = symbol_.FirstSelected(); r; r = symbol_.NextSelected(r))
    if (!IsMember(r)) selected.push_back(symbol_.IndexOf(r));
  entries_.reserve(selected.size());
  RecordIdentitySet seen, ownSeen;
  seen.reserve(selected.size());
  for (size_t k = selected.size(); k-- > 0;) {
    const ObjectRecord* r = symbol_.RecordAt(selected[k]);
    // A negative allGroup asks for the split by current object; zero or more puts everything in
    // that one group.
    const bool isCurrent = allGroup < 0 && r == current;
    const int group = allGroup >= 0 ? allGroup : (isCurrent ? 0 : 1);
    // The current object has a set of its own, so a copy of it among the other records still
    // enters group 1 instead of vanishing as a duplicate.
    RecordIdentitySet& set = isCurrent ? ownSeen : seen;
    if (!IsOwner(r)) {
      CollectRecord(selected[k], group, set, !isCurrent);
      continue;
    }
    std::vector<uint32_t> members;
    ForEachMember(r, [&](const ObjectRecord* m) {
      if (!IsOwnerType(RecordType(m))) members.push_back(symbol_.IndexOf(m));
    });
    for (size_t j = members.size(); j-- > 0;) CollectRecord(members[j], group, set, true);
  }
  collected_ = true;
}

void BooleanOps::AddSelectionToBoolean(int allGroup, const BoundingBox* window) {
  // allGroup matters only when the list is built here; a list already collected keeps its stored
  // groups.
  if (!collected_) CollectSelection(allGroup);
  for (const Entry& e : entries_) {
    if (window && !Meets(e.box, *window)) continue;
    AddObject(symbol_.RecordAt(e.index), TransformMatrix::Identity(), e.group, 0);
  }
}

// The returned numbers are positions in entries_, not record indexes. Passing an earlier result as
// among narrows it further without testing the whole list again.
BooleanOps::EntryList BooleanOps::EntriesMeeting(const BoundingBox& window, const EntryList* among) {
  if (!collected_) CollectSelection(-1);
  EntryList meeting;
  const auto take = [&](uint32_t k) {
    if (Meets(entries_[k].box, window)) meeting.push_back(k);
  };
  if (among) {
    for (uint32_t k : *among) take(k);
  } else {
    for (uint32_t k = 0; k < entries_.size(); ++k) take(k);
  }
  return meeting;
}

int64_t BooleanOps::EntriesWork(const EntryList& entries) {
  int64_t work = 0;
  for (uint32_t k : entries) work += RecordLength(symbol_.RecordAt(entries_[k].index));
  return work;
}

void BooleanOps::AddEntriesToBoolean(const EntryList& entries) {
  for (uint32_t k : entries)
    AddObject(symbol_.RecordAt(entries_[k].index), TransformMatrix::Identity(), entries_[k].group, 0);
}

int64_t BooleanOps::SelectionWork(const BoundingBox& window) {
  if (!collected_) CollectSelection(-1);
  int64_t work = 0;
  for (const Entry& e : entries_)
    if (Meets(e.box, window)) work += RecordLength(symbol_.RecordAt(e.index));
  return work;
}

}  // namespace lom
