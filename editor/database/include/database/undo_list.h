// The per-symbol undo stack. Every editing command first pushes a step marker
// (BeginStep); the operations then record their changes as they make them:
// inserts by word index, deletes and modifications with a copy of the record
// as it was. Undo takes entries back to the last marker. There is no redo.
//
// Entries are runs of 32-bit words, walked backwards from the top:
//   code (100 insert, 200 delete, 300 modify, 900 step marker),
//   word index of the object (0 for a marker),
//   for 200 and 300 a copy of the whole record,
//   the entry's own length in words (3, or record length + 3).
// The word at the top is always 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "database/object_record.h"

namespace lom {

class SymbolDescription;

class TUndoList {
 public:
  enum Code : int32_t { kInsert = 100, kDelete = 200, kModify = 300, kStepMarker = 900 };

  explicit TUndoList(SymbolDescription* owner);
  ~TUndoList();
  TUndoList(const TUndoList&) = delete;
  TUndoList& operator=(const TUndoList&) = delete;

  // Pushes one entry (index < 0: none; record null: no copy); false when not
  // recording or memory runs short (the change then cannot be undone).
  bool Push(int32_t code, int64_t index, const ObjectRecord* record);
  bool AddInsert(int64_t index) {
    if (!recording_) return ForgetLastInsert(), false;  // a reader's inserts: nothing to keep
    return PushInsert(index);
  }
  // Call before the record is removed.
  bool AddDelete(int64_t index, const ObjectRecord* record);
  // Call before the record changes; the object of the last insert since the
  // last step marker needs no entry (undoing the insert takes it away).
  bool AddModify(int64_t index, const ObjectRecord* record);
  // Records moved inside the buffer: the last insert's index may now name
  // another record, so it no longer spares that record a modify entry.
  void ForgetLastInsert() { lastInsert_ = -1; }
  bool BeginStep();
  // Removes the top entry; the saved record stays readable until the next push.
  bool Pop(int32_t& code, int64_t& index, const ObjectRecord*& record);
  // Pops one entry and reverses it on the symbol; its code, or 0 when empty.
  // An entry that cannot be applied drops the whole history (0; the symbol
  // keeps counting as changed until the next Clear).
  int32_t UndoEntry();
  // Reverses the last step: deselects all, undoes entries back to and
  // including the last step marker, refreshes the selection.
  void Undo();
  // Moves the records saved in delete and modify entries from one layer to another.
  void RenumberLayer(int oldLayer, int newLayer);
  // Frees the stack and clears the changed flag (after a save).
  void Clear();

  bool Changed() const { return changed_ || historyLost_; }
  bool Recording() const { return recording_; }
  void SetRecording(bool on) { recording_ = on; }
  int32_t EntryCount() const { return entries_; }
  int64_t Top() const { return top_; }
  int64_t Capacity() const { return capacity_; }
  int64_t LastInsert() const { return lastInsert_; }

  static constexpr int64_t kFirstBlockSpare = 500;
  static constexpr int64_t kGrowthSpare = 1000;  // or half the stack when larger
  // Runs of modify entries at least this long are undone in one pass; runs
  // of delete or insert entries from two on.
  static constexpr size_t kModifyRunMinimum = 64;
  static constexpr size_t kMoveRunMinimum = 2;
  // An undo of at least this many entries reports its progress.
  static constexpr int64_t kProgressEntries = 20000;

 private:
  bool PushInsert(int64_t index);
  bool Reserve(int64_t n);
  bool UndoDelete(int64_t index, const ObjectRecord* record);
  bool UndoModify(int64_t index, const ObjectRecord* record);
  using RunFit = std::function<bool(int64_t index, int64_t above, const ObjectRecord* record)>;
  void TopRun(int32_t kind, const RunFit& fits, std::vector<uint32_t>& at,
              std::vector<const ObjectRecord*>& saved) const;
  void ModifyRun(std::vector<uint32_t>& at, std::vector<const ObjectRecord*>& saved) const;
  bool UndoModifyRun();
  void DeleteRun(std::vector<uint32_t>& at, std::vector<const ObjectRecord*>& saved) const;
  bool UndoDeleteRun();
  void InsertRun(std::vector<uint32_t>& at) const;
  bool UndoInsertRun();
  void PopEntries(size_t n);
  int64_t StepEntries() const;

  bool changed_ = false;
  bool historyLost_ = false;  // an undo could not be applied; the history was dropped
  bool recording_ = false;
  uint32_t* words_ = nullptr;
  int64_t capacity_ = 0;
  int64_t top_ = 0;
  int32_t entries_ = 0;
  SymbolDescription* symbol_;
  int64_t lastInsert_ = -1;
};

}  // namespace lom
