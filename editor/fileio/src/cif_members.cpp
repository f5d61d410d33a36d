/*
 * Keeps a stack of open owners beside one shared countdown and running total of marked records.
 * Each record goes through Mark, which opens and closes owners; Close writes the real counts.
 */
#include "cif_members.h"

#include "database/record_views.h"
#include "database/symbol.h"

namespace lom {

void CifMemberMarks::Mark(SymbolDescription& symbol, ObjectRecord* record, int32_t memberCount) {
  // A failed insert also uses up one expected member, so later unrelated records are not marked in
  // its place.
  if (countdown_ > 0) {
    --countdown_;
    if (record) {
      record[0] |= kMemberBit;
      ++marked_;
      if (!open_.empty()) ++open_.back().direct;
    }
  }
  if (record && memberCount != kNotAnOwner) {
    open_.push_back({symbol.IndexOf(record), countdown_, marked_});
    countdown_ += memberCount > 0 ? memberCount : 0;
  }
  CloseFinished(symbol);
}

void CifMemberMarks::CloseAll(SymbolDescription& symbol) {
  while (!open_.empty()) {
    Close(symbol, open_.back());
    open_.pop_back();
  }
  countdown_ = 0;
}

void CifMemberMarks::CloseFinished(SymbolDescription& symbol) {
  // A text with 2 glyphs, first in a group of 3, has base 2 and countdown 4; after both glyphs 2
  // <= 2 closes it, not the group.
  while (!open_.empty() && countdown_ <= open_.back().base) {
    Close(symbol, open_.back());
    open_.pop_back();
  }
}

void CifMemberMarks::Close(SymbolDescription& symbol, const OpenOwnerState& owner) {
  ObjectRecord* r = symbol.RecordAt(owner.index);
  const auto marked = static_cast<int32_t>(marked_ - owner.markedAtOpen);
  EditRecord(r, Overloaded{
      [&](const GroupEdit& v) { v.MemberRecords() = marked, v.DirectMembers() = owner.direct; },
      [&](const ScriptEdit& v) { v.MemberRecords() = marked, v.GeneratedObjects() = owner.direct; },
      [&](const TextEdit& v) { v.MemberRecords() = marked; },
      [](const auto&) {}});
}

}  // namespace lom
