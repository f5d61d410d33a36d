#include "database/undo_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/buffer_alloc.h"
#include "database/symbol.h"
#include "platform/messages.h"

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

// Per-symbol undo could otherwise bring back a reference to a symbol that
// has since come to contain this one.
void ReportRefusedPlacement(const SymbolDescription& symbol, const ObjectRecord* record) {
  const ObjectType t = RecordType(record);
  if ((t == ObjectType::Reference || t == ObjectType::Array) &&
      symbol.WouldBeParent(Int(record, kRefSymbol)))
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

// The modify entries on top of the stack that can be taken back in one pass
// over the buffer: each names a record lying wholly below the one named by
// the entry above it (as a rewrite of many records leaves them), and none
// saved a placement (those go one by one through the parent rule). Returns
// their indices and saved records, lowest index first.
void TUndoList::ModifyRun(std::vector<uint32_t>& at, std::vector<const ObjectRecord*>& saved) const {
  at.clear();
  saved.clear();
  int64_t above = symbol_->UsedWords();
  for (int64_t end = top_; end >= 3;) {
    const int64_t length = words_[end - 1];
    if (length <= 3 || length > end) break;
    const int64_t start = end - length;
    const int64_t index = words_[start + 1];
    const ObjectRecord* record = words_ + start + 2;
    if (static_cast<int32_t>(words_[start]) != kModify || index >= above) break;
    const uint32_t current = RecordLength(symbol_->RecordAt(static_cast<uint32_t>(index)));
    const ObjectType t = RecordType(record);
    if (current == 0 || index + current > above || t == ObjectType::Reference || t == ObjectType::Array)
      break;
    at.push_back(static_cast<uint32_t>(index));
    saved.push_back(record);
    above = index;
    end = start;
  }
  std::reverse(at.begin(), at.end());
  std::reverse(saved.begin(), saved.end());
}

// A long run of modify entries is applied in one rebuild of the buffer, so
// that taking back a rewrite of many records that changed their lengths does
// not move the buffer's tail once per record.
bool TUndoList::UndoModifyRun() {
  std::vector<uint32_t> at;
  std::vector<const ObjectRecord*> saved;
  ModifyRun(at, saved);
  if (at.size() < kModifyRunMinimum || !symbol_->RestoreRecordsAt(at, saved)) return false;
  int32_t code;
  int64_t index;
  const ObjectRecord* record;
  for (size_t k = 0; k < at.size(); ++k) Pop(code, index, record);
  return true;
}

void TUndoList::Undo() {
  symbol_->DeselectAll();
  for (;;) {
    if (UndoModifyRun()) continue;
    const int32_t code = UndoEntry();
    if (code == kStepMarker || code == 0) break;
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
