// Raw edits at a word index, without undo entries: undo uses them to take
// changes back. Records behind the edited one move; the end word stays.
#include <cstring>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"

namespace lom {

// Shifts the words behind an edit point in a symbol's record buffer to close or open room, keeping
// the count of used words, the zero end word behind them, the object count and the current
// object's index in step. The single and batch removals check their positions first and then close
// gaps; the insertions make room, copy the saved words in and afterwards let restored group and
// script headers mark their members. Batch positions refer to the buffer as it stands before the
// call. The layer functions at the end walk the same records.
void SymbolRecords::CloseGap(uint32_t index, uint32_t words) {
  std::memmove(words_ + index, words_ + index + words,
               (used_ - index - words) * sizeof(ObjectRecord));
  used_ -= words;
  words_[used_] = 0;
  --objectCount_;
  SelectionMayStartAt(index);
  undo_->ForgetLastInsert();
  // A current object behind the gap moves down with its words, and one inside it is gone, so the
  // index becomes -1.
  if (currentIndex_ >= index + static_cast<int64_t>(words))
    currentIndex_ -= words;
  else if (currentIndex_ >= index)
    currentIndex_ = -1;
}

// Many gaps, in order and not overlapping, closed in one pass over the words
// behind the first; `records` is the number of records they held.
void SymbolRecords::CloseGaps(const std::vector<WordSpan>& spans, int64_t records) {
  if (spans.empty()) return;
  uint32_t to = spans.front().index;
  SelectionMayStartAt(to);
  // Each pass moves the words between one span and the next down to `to`. With 20 used words and
  // spans of 3 words at 4 and 2 at 10, words 7 to 9 go to 4 and words 12 to 19 go to 7, which
  // leaves 15.
  for (size_t k = 0; k < spans.size(); ++k) {
    const uint32_t from = spans[k].index + spans[k].words;
    const uint32_t next = k + 1 < spans.size() ? spans[k + 1].index : used_;
    std::memmove(words_ + to, words_ + from, (next - from) * sizeof(ObjectRecord));
    to += next - from;
  }
  // The spans hold old positions, so the index is compared with them unshifted and reduced once at
  // the end. With the spans above, a current object at 12 has 5 removed words before it and ends
  // at 7.
  if (currentIndex_ >= 0) {
    uint32_t before = 0;  // words removed in front of the current object
    for (const WordSpan& s : spans) {
      if (currentIndex_ < s.index) break;
      if (currentIndex_ < int64_t{s.index} + s.words) {
        before = UINT32_MAX;
        break;
      }
      before += s.words;
    }
    currentIndex_ = before == UINT32_MAX ? -1 : currentIndex_ - before;
  }
  used_ = to;
  words_[used_] = 0;
  objectCount_ -= static_cast<int32_t>(records);
  undo_->ForgetLastInsert();
}

// The gap still holds old words on return, so the caller must fill it at once. On failure nothing
// has been shifted or counted.
bool SymbolRecords::OpenGap(uint32_t index, uint32_t words) {
  const uint64_t need = static_cast<uint64_t>(used_) + words;
  // Equality also calls for growth, because the end word needs a place behind the used words.
  if ((!words_ || need >= capacity_) && !GrowBlock(need, 0, true)) return false;
  std::memmove(words_ + index + words, words_ + index, (used_ - index) * sizeof(ObjectRecord));
  used_ += words;
  words_[used_] = 0;
  ++objectCount_;
  SelectionMayStartAt(index);
  undo_->ForgetLastInsert();
  // An object exactly at the index moves too, as the gap opens in front of it.
  if (currentIndex_ >= index) currentIndex_ += words;
  return true;
}

bool SymbolRecords::RemoveRecordAt(uint32_t index) {
  if (!words_ || index >= used_) return false;
  const uint32_t length = RecordLength(words_ + index);
  if (length == 0 || static_cast<uint64_t>(index) + length > used_) return false;
  CloseGap(index, length);
  return true;
}

void SymbolRecords::EnsureSymbolExists(int32_t number) {
  if (!layout_ || layout_->FindSymbolByNumber(number)) return;
  // A taken name gets one more "a" until it is free: "Empty symbol 7", then "Empty symbol 7a",
  // then "Empty symbol 7aa".
  std::string name = "Empty symbol " + std::to_string(number);
  while (layout_->FindSymbolByNameString(name)) name += "a";
  if (SymbolDescription* s = layout_->NewSymbol(number, name)) s->UndoList().SetRecording(true);
}

// A restored group or script header takes the records after it as members
// again: as many objects as it had direct members, stopping at a record that
// is already a member. Members of nested owners keep their bits and are
// stepped over (for scripts only the glyphs of texts).
void SymbolRecords::AdoptMembers(uint32_t ownerIndex) {
  // The members must already be in place behind the header, so an owner goes in after them. For a
  // group of 2 objects, a text with 5 glyphs and a rectangle, the text is marked, its glyphs are
  // skipped without being counted, and the rectangle is marked second.
  const ObjectRecord* owner = words_ + ownerIndex;
  const bool group = RecordType(owner) == ObjectType::Group;
  const int32_t objects = Int(owner, group ? kGroupObjects : kScriptObjects);
  ObjectRecord* r = words_ + ownerIndex + RecordLength(owner);
  for (int32_t k = 0; k < objects && !IsEndOfBuffer(r) && !IsMember(r); ++k) {
    r[0] = (r[0] | kMemberBit) & ~kSelectedBit;
    const ObjectType t = RecordType(r);
    const bool stepOver = group ? IsOwnerType(t) : t == ObjectType::Text;
    ObjectRecord* next = r + RecordLength(r);
    if (stepOver) ForEachFollowingMember(r, [&](const ObjectRecord* m) {
      next = const_cast<ObjectRecord*>(m) + RecordLength(m);
    });
    r = next;
  }
}

// The record must lie outside this buffer, since opening the gap moves words before the copy is
// made.
bool SymbolRecords::InsertRecordAt(uint32_t index, const ObjectRecord* record) {
  const uint32_t length = RecordLength(record);
  if (length == 0 || index > used_) return false;
  const ObjectType type = RecordType(record);
  // A placement that would make the symbol graph cyclic is refused before any word moves.
  if ((type == ObjectType::Reference || type == ObjectType::Array) &&
      WouldBeParent(Int(record, kRefSymbol)))
    return false;
  if (!OpenGap(index, length)) return false;
  std::memcpy(words_ + index, record, length * sizeof(ObjectRecord));
  if (type == ObjectType::Reference) EnsureSymbolExists(Int(record, kRefSymbol));
  if (type == ObjectType::Group || IsScriptType(type)) AdoptMembers(index);
  return true;
}

bool SymbolRecords::InsertRecordsAt(const std::vector<uint32_t>& at,
                                    const std::vector<const ObjectRecord*>& saved) {
  if (at.empty()) return true;
  uint64_t total = 0;
  for (size_t k = 0; k < at.size(); ++k) {
    // Positions may repeat but not descend; records with equal positions end up in list order.
    if (RecordLength(saved[k]) == 0 || at[k] > used_ || (k > 0 && at[k] < at[k - 1])) return false;
    total += RecordLength(saved[k]);
  }
  const uint64_t need = used_ + total;
  if ((!words_ || need >= capacity_) && !GrowBlock(need, 0, true)) return false;
  // From the back: each run of present words moves once, to its final place.
  uint64_t to = need, from = used_, before = 0;
  std::vector<uint32_t> placed(at.size());
  for (size_t k = at.size(); k-- > 0;) {
    const uint32_t length = RecordLength(saved[k]);
    // Going backwards, no run overwrites words still to be moved. With 12 used words and lengths
    // 2, 3 and 1 for positions 4, 4 and 9, the records land at 4, 6 and 14.
    to -= from - at[k];
    std::memmove(words_ + to, words_ + at[k], (from - at[k]) * sizeof(ObjectRecord));
    to -= length;
    std::memcpy(words_ + to, saved[k], length * sizeof(ObjectRecord));
    placed[k] = static_cast<uint32_t>(to);
    if (currentIndex_ >= at[k]) before += length;
    from = at[k];
  }
  used_ = static_cast<uint32_t>(need);
  words_[used_] = 0;
  objectCount_ += static_cast<int32_t>(at.size());
  if (currentIndex_ >= 0) currentIndex_ += static_cast<int64_t>(before);
  SelectionMayStartAt(at.front());
  undo_->ForgetLastInsert();
  // In the order single inserts would put them back, the last first.
  for (size_t k = at.size(); k-- > 0;) {
    const ObjectType type = RecordType(saved[k]);
    if (type == ObjectType::Reference) EnsureSymbolExists(Int(saved[k], kRefSymbol));
    // An inner owner adopts before the one in front of it, which then finds the member bits it
    // needs to step over nested members.
    if (type == ObjectType::Group || IsScriptType(type)) AdoptMembers(placed[k]);
  }
  return true;
}

bool SymbolRecords::RemoveRecordsAt(const std::vector<uint32_t>& at) {
  if (!words_) return false;
  std::vector<WordSpan> spans;
  spans.reserve(at.size());
  uint64_t next = 0;
  for (uint32_t index : at) {
    // Everything is checked before the first change, so a refusal leaves the buffer as it was. A
    // 3-word record at 4 sets next to 7, so a repeated 4 or an overlapping 6 is refused.
    if (index < next || index >= used_) return false;
    const uint32_t length = RecordLength(words_ + index);
    if (length == 0 || static_cast<uint64_t>(index) + length > used_) return false;
    spans.push_back({index, length});
    next = static_cast<uint64_t>(index) + length;
  }
  CloseGaps(spans, static_cast<int64_t>(spans.size()));
  return true;
}

bool SymbolRecords::ReplaceRecordAt(uint32_t index, const ObjectRecord* record) {
  if (!words_ || index >= used_) return false;
  ObjectRecord* r = words_ + index;
  if (RecordLength(r) == 0 || static_cast<uint64_t>(index) + RecordLength(r) > used_) return false;
  const uint32_t length = RecordLength(record);
  if (length == 0) return false;
  const ObjectType type = RecordType(record);
  const bool placement = type == ObjectType::Reference || type == ObjectType::Array;
  // A placement of the same type and symbol adds no new link to the symbol graph and skips the
  // parent test.
  if (placement && !(RecordType(r) == type && Int(r, kRefSymbol) == Int(record, kRefSymbol)) &&
      WouldBeParent(Int(record, kRefSymbol)))
    return false;
  // The resize may move the buffer, so r is taken again from its result.
  if (RecordLength(r) != length && !(r = ResizeObject(r, length))) return false;
  std::memcpy(r, record, length * sizeof(ObjectRecord));
  SelectionMayStartAt(index);
  return true;
}

namespace {

// References and group headers carry no layer of their own.
bool HasOwnLayer(const ObjectRecord* r) {
  const ObjectType t = RecordType(r);
  return t != ObjectType::Reference && t != ObjectType::Group;
}

}  // namespace

void SymbolRecords::RenumberLayer(int oldLayer, int newLayer) {
  for (ObjectRecord* r : Objects())
    if (HasOwnLayer(r) && RecordLayer(r) == oldLayer) SetRecordLayer(r, newLayer);
  undo_->RenumberLayer(oldLayer, newLayer);
}

// A layer number found only in reference or group headers does not count as use.
bool SymbolRecords::UsesLayer(int layer) const {
  for (const ObjectRecord* r : Objects())
    if (HasOwnLayer(r) && RecordLayer(r) == layer) return true;
  return false;
}

}  // namespace lom
