// Member marking of the CIF reader. A text, script object or group is
// followed by its member records; the file gives their number with the owner
// and every record inserted while that count runs is marked as a member. One
// countdown serves nested owners (a text inside a group adds its glyphs to
// what the group still expects).
//
// Counts in a file may be wrong. The owner record keeps what was really
// marked: when its members end (its part of the countdown is used up, the
// definition ends or the file ends), its member count is set to the member
// records that follow it, and the direct-member count of a group or script
// object to its direct members.
#pragma once

#include <cstdint>
#include <vector>

#include "database/object_record.h"

namespace lom {

class SymbolDescription;

class CifMemberMarks {
 public:
  static constexpr int32_t kNotAnOwner = -1;

  // After each insert attempt (record null when the insert failed). For an
  // owner, memberCount more records are to follow as its members; the owner
  // is marked first, so its own members count for the owners around it.
  void AfterInsert(SymbolDescription& symbol, ObjectRecord* record,
                   int32_t memberCount = kNotAnOwner) {
    // Outside owners a record that is none has nothing to mark.
    if (countdown_ > 0 || !open_.empty() || memberCount != kNotAnOwner)
      Mark(symbol, record, memberCount);
  }
  // Ends every open owner with what it has; the countdown becomes 0.
  void CloseAll(SymbolDescription& symbol);
  bool Outstanding() const { return countdown_ > 0; }

 private:
  struct OpenOwnerState {
    uint32_t index;        // word index of the owner record
    int64_t base;          // countdown left for the outer owners
    int64_t markedAtOpen;  // members marked before this owner opened
    int32_t direct = 0;    // records marked while this owner was innermost
  };
  void Mark(SymbolDescription& symbol, ObjectRecord* record, int32_t memberCount);
  void CloseFinished(SymbolDescription& symbol);
  void Close(SymbolDescription& symbol, const OpenOwnerState& owner);

  std::vector<OpenOwnerState> open_;
  int64_t countdown_ = 0;
  int64_t marked_ = 0;
};

}  // namespace lom
