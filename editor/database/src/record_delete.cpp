// Deleting records: one object with its members, the selection, and the
// duplicates within the selection. Every removed record gets its own undo
// entry, so undoing a step brings owners back with their members as they were
// (member bits included).
#include <cstring>
#include <unordered_set>
#include <vector>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "progress_report.h"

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

// A record with its members, as one run of words.
struct RecordRun {
  const ObjectRecord* first;
  uint32_t words;
};

RecordRun RunOf(const ObjectRecord* r) {
  const ObjectRecord* end = r + RecordLength(r);
  if (IsOwnerType(RecordType(r)))
    ForEachFollowingMember(r, [&](const ObjectRecord* m) { end = m + RecordLength(m); });
  return {r, static_cast<uint32_t>(end - r)};
}

struct RunHash {
  size_t operator()(const RecordRun& run) const noexcept {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t k = 0; k < run.words; ++k) h = (h ^ run.first[k]) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

struct RunEqual {
  bool operator()(const RecordRun& a, const RecordRun& b) const noexcept {
    return a.words == b.words && std::memcmp(a.first, b.first, sizeof(ObjectRecord) * a.words) == 0;
  }
};

}  // namespace

// A selected record is a duplicate when an earlier selected record is
// identical to it: the same header word and words, and the same member
// records one by one. Which records go is decided first, comparing the words
// in place; they are then taken out in one pass, after the undo entries that
// deleting them one by one from the front would push.
void SymbolEdits::DeleteDuplicates(bool quiet) {
  std::unordered_set<RecordRun, RunHash, RunEqual> kept;
  std::vector<WordSpan> duplicates;
  int64_t total = 0, records = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) ++total;
  kept.reserve(static_cast<size_t>(total));
  ProgressReport report(!quiet, total, total / 20);
  int64_t k = 0;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r)) {
    report.Done(++k);
    if (IsMember(r)) continue;  // members go with their owner
    const RecordRun run = RunOf(r);
    if (kept.insert(run).second) continue;
    duplicates.push_back({IndexOf(r), run.words});
    records += FollowingMembers(r) + 1;
  }
  uint32_t removed = 0;
  for (const WordSpan& span : duplicates) {
    for (uint32_t words = 0; words < span.words; words += RecordLength(words_ + span.index + words))
      undo_->AddDelete(span.index - removed, words_ + span.index + words);
    removed += span.words;
  }
  CloseGaps(duplicates, records);
  UpdateSelection();
}

}  // namespace lom
