// Deleting records: one object with its members, the selection, and the
// duplicates within the selection. Every removed record gets its own undo
// entry, so undoing a step brings owners back with their members as they were
// (member bits included).
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom {
namespace {

// The records that follow a text, group or script record as its members (a
// text keeps its glyphs also when it is itself a member).
int FollowingMembers(const ObjectRecord* r) {
  if (!IsOwnerType(RecordType(r))) return 0;
  int n = 0;
  ForEachFollowingMember(r, [&](const ObjectRecord*) { ++n; });
  return n;
}

// Reports progress only when the shown percentage changes.
class ProgressReport {
 public:
  ProgressReport(bool on, int64_t total, int64_t every = 1)
      : on_(on && total > 0), total_(total), every_(every < 1 ? 1 : every) {}
  void Done(int64_t k) {
    if (!on_ || k % every_ != 0) return;
    const int percent = static_cast<int>(std::lround(k * 100.0 / total_));
    if (percent == last_) return;
    last_ = percent;
    Messages().SetProgress(percent);
  }

 private:
  bool on_;
  int64_t total_, every_;
  int last_ = -1;
};

}  // namespace

// Removes the record at a word index and its members in one move of the
// words behind them, after one delete entry per record (all at the same
// index: each record is restored in front of those restored before it).
uint32_t SymbolEdits::DeleteRecordAndMembers(uint32_t index) {
  const ObjectRecord* r = words_ + index;
  const int members = FollowingMembers(r);
  uint32_t words = 0;
  for (int k = 0; k <= members; ++k) {
    const ObjectRecord* m = words_ + index + words;
    undo_->AddDelete(index, m);
    words += RecordLength(m);
  }
  CloseGap(index, words);
  objectCount_ -= members;
  return words;
}

ObjectRecord* SymbolEdits::DeleteObject(ObjectRecord* r) {
  if (!r || !Contains(r) || IsEndOfBuffer(r)) return nullptr;
  const uint32_t index = IndexOf(r);
  DeleteRecordAndMembers(index);
  return index < used_ && !IsEndOfBuffer(words_ + index) ? words_ + index : nullptr;
}

// The selected records and their members are found in the buffer as it is
// and taken out in one pass. Their undo entries are those that deleting them
// one by one from the front would push: each names the index the record has
// once the records before it are gone.
void SymbolEdits::DeleteSelected(bool progress) {
  int64_t total = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) ++total;
  ProgressReport report(progress, total);
  std::vector<WordSpan> spans;
  int64_t k = 0, records = 0;
  uint32_t removed = 0;
  for (ObjectRecord* r = FirstSelected(); r;) {
    const uint32_t index = IndexOf(r);
    const int members = FollowingMembers(r);
    uint32_t words = 0;
    for (int m = 0; m <= members; ++m) {
      const ObjectRecord* record = words_ + index + words;
      undo_->AddDelete(index - removed, record);
      words += RecordLength(record);
    }
    spans.push_back({index, words});
    removed += words;
    records += members + 1;
    report.Done(++k);
    r = ObjectFrom(index + words);
    if (r && !IsSelected(r)) r = NextSelected(r);
  }
  CloseGaps(spans, records);
  UpdateSelection();
  RebuildUsedSymbols();
}

void SymbolEdits::DeleteSelection() { DeleteSelected(true); }
void SymbolEdits::DeleteSelectionQuiet() { DeleteSelected(false); }
                                       
                                       namespace {

// The words of a record and of its members, as one run.
std::vector<uint32_t> RecordWithMembers(const ObjectRecord* r) {
  const ObjectRecord* end = r + RecordLength(r);
  if (IsOwnerType(RecordType(r)))
    ForEachFollowingMember(r, [&](const ObjectRecord* m) { end = m + RecordLength(m); });
  return std::vector<uint32_t>(r, end);
}

uint64_t HashWords(const std::vector<uint32_t>& words) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
  return h;
}

}  // namespace

// A selected record is a duplicate when an earlier selected record is
// identical to it: the same header word and words, and the same member
// records one by one. Which records go is decided first (through a hash of
// their words); they are then deleted from the last one back, so that the
// word indices of the others stay valid.
void SymbolEdits::DeleteDuplicates(bool quiet) {
  std::unordered_map<uint64_t, std::vector<uint32_t>> kept;  // hash -> word indices
  std::vector<uint32_t> duplicates;
  int64_t total = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) ++total;
  ProgressReport report(!quiet, total, total / 20);
  int64_t k = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) {
    report.Done(++k);
    if (IsMember(r)) continue;  // members go with their owner
    const std::vector<uint32_t> words = RecordWithMembers(r);
    std::vector<uint32_t>& same = kept[HashWords(words)];
    bool duplicate = false;
    for (uint32_t index : same)
      if (RecordWithMembers(words_ + index) == words) duplicate = true;
    if (duplicate)
      duplicates.push_back(IndexOf(r));
    else
      same.push_back(IndexOf(r));
  }
  for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it) DeleteRecordAndMembers(*it);
  UpdateSelection();
}

}  // namespace lom
