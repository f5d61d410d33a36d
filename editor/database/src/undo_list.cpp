#include "database/undo_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/buffer_alloc.h"
#include "database/symbol.h"
#include "platform/messages.h"
#include "progress_report.h"

namespace lom {

TUndoList::TUndoList(SymbolDescription* owner) : symbol_(owner) {}

TUndoList::~TUndoList() { BufferFree(words_); }

// Room for an entry of n words plus the zero word above it: a first block of
// 500 spare words, then steps of 1000 beyond the need, or of half the stack
// once that is larger, so that a step recording a million changes costs a
// few dozen reallocations instead of thousands.
bool TUndoList::Reserve(int64_t n) {
  if (words_ && top_ + n < capacity_) return true;
  const int64_t spare = std::max<int64_t>(kGrowthSpare, top_ / 2);
  const int64_t words = words_ ? top_ + n + spare : n + kFirstBlockSpare;
  void* block = BufferRealloc(words_, static_cast<size_t>(words) * sizeof(uint32_t));
  if (!block) return false;
  words_ = static_cast<uint32_t*>(block);
  capacity_ = words;
  return true;
}

bool TUndoList::Push(int32_t code, int64_t index, const ObjectRecord* record) {
  if (!recording_) return false;
  const uint32_t length = record ? RecordLength(record) : 0;
  const int64_t n = 3 + static_cast<int64_t>(length);
  if (!Reserve(n)) return false;
  uint32_t* entry = words_ + top_;
  entry[0] = static_cast<uint32_t>(code);
  entry[1] = index < 0 ? 0 : static_cast<uint32_t>(index);
  if (length) std::memcpy(entry + 2, record, length * sizeof(uint32_t));
  entry[2 + length] = static_cast<uint32_t>(n);
  top_ += n;
  words_[top_] = 0;
  ++entries_;
  changed_ = true;
  return true;
}

bool TUndoList::PushInsert(int64_t index) {
  const bool pushed = Push(kInsert, index, nullptr);
  lastInsert_ = pushed ? index : -1;  // no exemption without the insert entry
  return pushed;
}

bool TUndoList::AddDelete(int64_t index, const ObjectRecord* record) {
  return Push(kDelete, index, record);
}

bool TUndoList::AddModify(int64_t index, const ObjectRecord* record) {
  if (index == lastInsert_) return true;
  return Push(kModify, index, record);
}

bool TUndoList::BeginStep() {
  lastInsert_ = -1;
  return Push(kStepMarker, -1, nullptr);
}

bool TUndoList::Pop(int32_t& code, int64_t& index, const ObjectRecord*& record) {
  if (entries_ == 0 || top_ < 3) {
    changed_ = false;
    return false;
  }
  const int64_t length = words_[top_ - 1];
  if (length < 3 || length > top_) {  // cannot happen with entries pushed here
    Clear();
    return false;
  }
  top_ -= length;
  lastInsert_ = -1;  // the insert it names may be the entry taken away
  code = static_cast<int32_t>(words_[top_]);
  index = words_[top_ + 1];
  record = length > 3 ? words_ + top_ + 2 : nullptr;
  words_[top_] = 0;
  if (--entries_ == 0) changed_ = false;
  return true;
}

// An entry that cannot be applied (a placement refused by the parent rule, or
// no memory) leaves the records out of step with every entry below it: the
// rest of the history is dropped rather than applied at the wrong places.
int32_t TUndoList::UndoEntry() {
  int32_t code;
  int64_t index;
  const ObjectRecord* record;
  if (!Pop(code, index, record)) return 0;
  bool applied = true;
  switch (code) {
    case kInsert: applied = symbol_->RemoveRecordAt(static_cast<uint32_t>(index)); break;
    case kDelete: applied = UndoDelete(index, record); break;
    case kModify: applied = UndoModify(index, record); break;
    case kStepMarker: break;
    default:
      Messages().MessageBox("UndoList", "Unknown undo action...", MsgButtons::Ok, MsgKind::Error,
                            MsgAnswer::Ok);
      applied = false;
  }
  if (applied) return code;
  Clear();
  historyLost_ = true;
  return 0;
}

namespace {

bool IsPlacement(const ObjectRecord* r) {
  const ObjectType t = RecordType(r);
  return t == ObjectType::Reference || t == ObjectType::Array;
}

// Per-symbol undo could otherwise bring back a reference to a symbol that
// has since come to contain this one.
void ReportRefusedPlacement(const SymbolDescription& symbol, const ObjectRecord* record) {
  if (IsPlacement(record) && symbol.WouldBeParent(Int(record, kRefSymbol)))
    ShowError("Cannot insert a parent symbol into one of it's child symbols!");
}

}  // namespace

bool TUndoList::UndoDelete(int64_t index, const ObjectRecord* record) {
  if (!record) return false;
  if (symbol_->InsertRecordAt(static_cast<uint32_t>(index), record)) return true;
  ReportRefusedPlacement(*symbol_, record);
  return false;
}

bool TUndoList::UndoModify(int64_t index, const ObjectRecord* record) {
  if (!record) return false;
  if (symbol_->ReplaceRecordAt(static_cast<uint32_t>(index), record)) return true;
  ReportRefusedPlacement(*symbol_, record);
  return false;
}

// The entries of one kind on top of the stack, newest first, for as long as
// fits(index, above, record) holds, where above is the index of the entry
// taken before it (at first the end of the buffer). Returns their indices and
// saved records in the order they were pushed.
void TUndoList::TopRun(int32_t kind, const RunFit& fits, std::vector<uint32_t>& at,
                       std::vector<const ObjectRecord*>& saved) const {
  at.clear();
  saved.clear();
  int64_t above = symbol_->UsedWords();
  for (int64_t end = top_; end >= 3;) {
    const int64_t length = words_[end - 1];
    if (length <= 3 || length > end) break;
    const int64_t start = end - length;
    const int64_t index = words_[start + 1];
    const ObjectRecord* record = words_ + start + 2;
    if (static_cast<int32_t>(words_[start]) != kind || !fits(index, above, record)) break;
    at.push_back(static_cast<uint32_t>(index));
    saved.push_back(record);
    above = index;
    end = start;
  }
  std::reverse(at.begin(), at.end());
  std::reverse(saved.begin(), saved.end());
}

// The modify entries on top of the stack that can be taken back in one pass
// over the buffer: each names a record lying wholly below the one named by
// the entry above it (as a rewrite of many records leaves them), and none
// saved a placement (those go one by one through the parent rule). Returns
// their indices and saved records, lowest index first.
void TUndoList::ModifyRun(std::vector<uint32_t>& at, std::vector<const ObjectRecord*>& saved) const {
  TopRun(
      kModify,
      [this](int64_t index, int64_t above, const ObjectRecord* record) {
        if (index >= above) return false;
        const uint32_t current = RecordLength(symbol_->RecordAt(static_cast<uint32_t>(index)));
        return current != 0 && index + current <= above && !IsPlacement(record);
      },
      at, saved);
}

bool TUndoList::UndoModifyRun() {
  std::vector<uint32_t> at;
  std::vector<const ObjectRecord*> saved;
  ModifyRun(at, saved);
  if (at.size() < kModifyRunMinimum || !symbol_->RestoreRecordsAt(at, saved)) return false;
  PopEntries(at.size());
  return true;
}

void TUndoList::PopEntries(size_t n) {
  int32_t code;
  int64_t index;
  const ObjectRecord* record;
  for (size_t k = 0; k < n; ++k) Pop(code, index, record);
}

// The delete entries on top of the stack that go back in one move of the
// buffer's tail: pushed front to back (each index at or past the one pushed
// before it, as deleting a selection pushes them), none saving a placement
// that the parent rule would now refuse (that one goes alone and is
// reported). Their indices and saved records, in the order they were pushed.
void TUndoList::DeleteRun(std::vector<uint32_t>& at, std::vector<const ObjectRecord*>& saved) const {
  TopRun(
      kDelete,
      [this](int64_t index, int64_t above, const ObjectRecord* record) {
        return index <= above && !(IsPlacement(record) && symbol_->WouldBeParent(Int(record, kRefSymbol)));
      },
      at, saved);
}

bool TUndoList::UndoDeleteRun() {
  std::vector<uint32_t> at;
  std::vector<const ObjectRecord*> saved;
  DeleteRun(at, saved);
  if (at.size() < kMoveRunMinimum || !symbol_->InsertRecordsAt(at, saved)) return false;
  PopEntries(at.size());
  return true;
}

// The insert entries on top of the stack whose objects lie one behind the
// other, each pushed after the one in front of it (as appending many objects
// pushes them): none moved another, so all are taken out in one pass.
void TUndoList::InsertRun(std::vector<uint32_t>& at) const {
  at.clear();
  int64_t above = symbol_->UsedWords();
  for (int64_t end = top_; end >= 3;) {
    if (words_[end - 1] != 3) break;
    const int64_t start = end - 3;
    const int64_t index = words_[start + 1];
    if (static_cast<int32_t>(words_[start]) != kInsert || index >= above) break;
    at.push_back(static_cast<uint32_t>(index));
    above = index;
    end = start;
  }
  std::reverse(at.begin(), at.end());
}

bool TUndoList::UndoInsertRun() {
  std::vector<uint32_t> at;
  InsertRun(at);
  if (at.size() < kMoveRunMinimum || !symbol_->RemoveRecordsAt(at)) return false;
  PopEntries(at.size());
  return true;
}

// The entries of the last step, its marker included.
int64_t TUndoList::StepEntries() const {
  int64_t n = 0;
  for (int64_t end = top_; end >= 3;) {
    const int64_t length = words_[end - 1];
    if (length < 3 || length > end) break;
    ++n;
    if (static_cast<int32_t>(words_[end - length]) == kStepMarker) break;
    end -= length;
  }
  return n;
}

// Runs of entries that rebuild or move the buffer are taken back together,
// so that a step costs time in proportion to its size, not to its size
// times the buffer's.
void TUndoList::Undo() {
  symbol_->DeselectAll();
  const int64_t step = StepEntries();
  const int32_t before = entries_;
  ProgressReport report(step >= kProgressEntries, step);
  for (;;) {
    const bool run = UndoModifyRun() || UndoDeleteRun() || UndoInsertRun();
    if (!run) {
      const int32_t code = UndoEntry();
      if (code == kStepMarker || code == 0) break;
    }
    report.Done(before - entries_);
  }
  lastInsert_ = -1;
  symbol_->UpdateSelection();
}

void TUndoList::RenumberLayer(int oldLayer, int newLayer) {
  for (int64_t end = top_; end >= 3;) {
    const int64_t length = words_[end - 1];
    if (length < 3 || length > end) break;
    const int64_t start = end - length;
    const int32_t code = static_cast<int32_t>(words_[start]);
    ObjectRecord* saved = words_ + start + 2;
    if ((code == kDelete || code == kModify) && length > 3) {
      const ObjectType t = RecordType(saved);
      if (t != ObjectType::Reference && t != ObjectType::Group && RecordLayer(saved) == oldLayer)
        SetRecordLayer(saved, newLayer);
    }
    end = start;
  }
}

void TUndoList::Clear() {
  historyLost_ = false;
  BufferFree(words_);
  words_ = nullptr;
  capacity_ = top_ = 0;
  entries_ = 0;
  changed_ = false;
}

}  // namespace lom
