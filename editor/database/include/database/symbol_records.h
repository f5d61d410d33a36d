// The first part of a symbol (symbol.h): who it is, its object buffer with the
// undo list, the symbols it places, and the raw record edits that undo uses.
// Its objects live as records in one contiguous block of 32-bit words (see
// object_record.h for the record layout): symbol_buffer.cpp, symbol.cpp,
// record_edit.cpp.
//
// Pointers into the buffer are valid only until the next insert, resize or
// shrink of the same symbol (the block may move). Code that keeps a record
// across such a call keeps its word index (IndexOf) and rebuilds the pointer
// (RecordAt). Operations that resize records return the record's new address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database/object_record.h"

namespace lom {

class Layout;
class SymbolDescription;
class TUndoList;

// Walks the records of a buffer in order: for (ObjectRecord* r : symbol.Objects()).
template <typename Record>
class BasicRecordRange {
 public:
  class Iterator {
   public:
    explicit Iterator(Record* r) : r_(r) {}
    Record* operator*() const { return r_; }
    Iterator& operator++() {
      r_ += RecordLength(r_);
      return *this;
    }
    bool operator!=(const Iterator& end) const { return r_ < end.r_ && !IsEndOfBuffer(r_); }

   private:
    Record* r_;
  };
  BasicRecordRange(Record* begin, Record* end) : begin_(begin), end_(end) {}
  Iterator begin() const { return Iterator(begin_); }
  Iterator end() const { return Iterator(end_); }

 private:
  Record* begin_;
  Record* end_;
};
using RecordRange = BasicRecordRange<ObjectRecord>;
using ConstRecordRange = BasicRecordRange<const ObjectRecord>;

class SymbolRecords {
 public:
  explicit SymbolRecords(Layout* owner);
  ~SymbolRecords();
  SymbolRecords(const SymbolRecords&) = delete;
  SymbolRecords& operator=(const SymbolRecords&) = delete;

  static constexpr uint32_t kDefaultGrowthStep = 1024;
  static constexpr size_t kMaxNameLength = 64;

  // ---- identity -------------------------------------------------------------
  const std::string& Name() const { return name_; }
  int32_t Number() const { return number_; }
  Layout* OwnerLayout() const { return layout_; }
  TUndoList& UndoList() { return *undo_; }
  const TUndoList& UndoList() const { return *undo_; }

  // ---- object buffer --------------------------------------------------------
  ObjectRecord* Words() { return words_; }
  const ObjectRecord* Words() const { return words_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t UsedWords() const { return used_; }
  uint32_t GrowthStep() const { return growthStep_; }
  int32_t ObjectCount() const { return objectCount_; }

  ObjectRecord* FirstObject() { return objectCount_ > 0 && words_ ? words_ : nullptr; }
  const ObjectRecord* FirstObject() const { return objectCount_ > 0 && words_ ? words_ : nullptr; }
  // The record after r, or null at the end word.
  static ObjectRecord* NextObject(ObjectRecord* r) {
    r += RecordLength(r);
    return IsEndOfBuffer(r) ? nullptr : r;
  }
  static const ObjectRecord* NextObject(const ObjectRecord* r) {
    r += RecordLength(r);
    return IsEndOfBuffer(r) ? nullptr : r;
  }
  RecordRange Objects() {
    ObjectRecord* first = FirstObject();
    return first ? RecordRange(first, words_ + used_) : RecordRange(nullptr, nullptr);
  }
  ConstRecordRange Objects() const {
    const ObjectRecord* first = FirstObject();
    return first ? ConstRecordRange(first, words_ + used_) : ConstRecordRange(nullptr, nullptr);
  }

  bool Contains(const ObjectRecord* r) const { return words_ && r >= words_ && r < words_ + used_; }
  uint32_t IndexOf(const ObjectRecord* r) const { return static_cast<uint32_t>(r - words_); }
  ObjectRecord* RecordAt(uint32_t index) { return words_ + index; }
  const ObjectRecord* RecordAt(uint32_t index) const { return words_ + index; }

  // n fresh (uninitialised) words at the end of the buffer, counted as one more
  // object; null when memory runs short (the growth step then halves, down to 16).
  ObjectRecord* AllocObjectWords(uint32_t n);
  // Changes the length of a record in place, moving the records behind it; the
  // words beyond the old length are the caller's to write. Null on failure.
  ObjectRecord* ResizeObject(ObjectRecord* record, int64_t newLength);
  // Gives back the spare words after a reader filled the symbol.
  void ShrinkBuffer();
  void SetGrowthStep(uint32_t words) { growthStep_ = words; }

  // ---- used symbols and walks -----------------------------------------------
  std::span<const int32_t> UsedSymbols() const {
    return {usedSymbols_, static_cast<size_t>(usedCount_)};
  }
  int32_t UsedSymbolCapacity() const { return usedCapacity_; }
  int32_t ReferenceCount() const { return referenceCount_; }
  // Adds a symbol number unless present; its place in the list, or -1 when the list cannot grow.
  int32_t AddUsedSymbol(int32_t number);
  void RebuildUsedSymbols();
  // True when this symbol places the symbol `number`, directly or through others.
  bool UsesSymbol(int32_t number) const;
  // Calls visit for every symbol this one places, directly or through others, and for this
  // one last: each once, after the symbols it places (in a cycle, after those not already
  // open). A stack of its own: a chain of any depth needs no native stack.
  void VisitPlacedFirst(const std::function<void(const SymbolRecords&)>& visit) const;
  bool SelectionUsesSymbol(int32_t number) const;
  bool IsTopLevel() const;
  // Records of a kind; with recurse, each reference and array adds the count of its symbol.
  int64_t CountObjectsOfType(ObjectType type, bool recurse) const;
  // True when every record is a reference or array of a missing or empty symbol.
  bool IsEmpty() const;
  // True when placing `number` here would make a symbol contain itself: that
  // symbol exists and is this one or places this one.
  bool WouldBeParent(int32_t number) const;

  // ---- raw record edits used by undo ----------------------------------------
  // No undo entries. Indices are word indices; false when the index is not
  // inside the buffer or memory runs short.
  bool RemoveRecordAt(uint32_t index);
  // Puts a record back; a reference to a missing symbol gets a new empty
  // symbol "Empty symbol <n>"; a group or script header takes the records
  // after it as members again. Refuses (false) a reference or array that
  // would make a symbol contain itself.
  bool InsertRecordAt(uint32_t index, const ObjectRecord* record);
  bool ReplaceRecordAt(uint32_t index, const ObjectRecord* record);
  // Many records replaced in one pass over the buffer (indices ascending, each
  // naming a whole record); false, nothing changed, when memory runs short.
  bool RestoreRecordsAt(const std::vector<uint32_t>& at,
                        const std::vector<const ObjectRecord*>& saved);
  // Many records put back in one move of the words behind them: saved[k]
  // goes in front of the word that is at[k] now (indices non-decreasing;
  // records at the same index keep their order). Each is then treated as
  // InsertRecordAt treats it, except the parent rule, which the caller has
  // checked. False, nothing changed, when an index lies beyond the end or
  // memory runs short.
  bool InsertRecordsAt(const std::vector<uint32_t>& at,
                       const std::vector<const ObjectRecord*>& saved);
  // Many whole records taken out in one pass (indices ascending, records not
  // overlapping); false, nothing changed, when an index names none.
  bool RemoveRecordsAt(const std::vector<uint32_t>& at);
  // Moves every record but references and group headers from one layer to another.
  void RenumberLayer(int oldLayer, int newLayer);
  bool UsesLayer(int layer) const;

 protected:
  friend class Layout;

  using RecordRewrite = std::function<bool(const ObjectRecord* r, std::vector<uint32_t>& words)>;
  bool RewriteRecords(const std::vector<uint32_t>& at, const RecordRewrite& rewrite);
  bool RewriteRecordsOnce(const std::vector<uint32_t>& at, const RecordRewrite& rewrite);
  // The symbol this part belongs to (every SymbolRecords is a SymbolDescription).
  SymbolDescription& Whole();
  // The record at a word index, or null at or beyond the end word.
  ObjectRecord* ObjectFrom(uint32_t index);
  void NoteReference(int32_t number);
  bool GrowBlock(uint64_t minWords, uint64_t extra, bool halveOnFailure);
  bool OpenGap(uint32_t index, uint32_t words);
  void CloseGap(uint32_t index, uint32_t words);
  struct WordSpan {
    uint32_t index, words;
  };
  void CloseGaps(const std::vector<WordSpan>& spans, int64_t records);
  void AdoptMembers(uint32_t ownerIndex);
  void EnsureSymbolExists(int32_t number);
  bool MembersPassParentRule(const ObjectRecord* owner, size_t room) const;
  // This symbol's count (or emptiness) from the memos of the symbols it places.
  int64_t CountWith(ObjectType type, const std::unordered_map<int32_t, int64_t>& memo) const;
  bool EmptyWith(const std::unordered_map<int32_t, bool>& memo) const;
  void FreeUsedSymbols();
  int32_t FindUsedSymbol(int32_t number) const;
  void IndexUsedSymbols();

  Layout* layout_;
  std::string name_;
  int32_t number_ = -1;

  // object buffer
  ObjectRecord* words_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t growthStep_ = kDefaultGrowthStep;
  int32_t objectCount_ = 0;
  uint32_t used_ = 0;

  std::unique_ptr<TUndoList> undo_;

  // used symbols
  int32_t referenceCount_ = 0;
  int32_t* usedSymbols_ = nullptr;
  int32_t usedCount_ = 0;
  int32_t usedCapacity_ = 0;
  std::unique_ptr<std::unordered_map<int32_t, int32_t>> usedIndex_;  // number -> list index, long lists

  // The word index of the selection's current object (-1: none), kept up to
  // date here because records move whenever the buffer changes.
  int64_t currentIndex_ = -1;
  // No record in front of this word index (a record's start, at most the
  // used words) is selected: the selection's scans start here. The scans
  // raise it; every change that may move or write a selected record in front
  // of it lowers it. Appending records leaves it as it is.
  uint32_t selectionFrom_ = 0;
  void SelectionMayStartAt(uint32_t index) {
    if (index < selectionFrom_) selectionFrom_ = index;
  }
};

}  // namespace lom
