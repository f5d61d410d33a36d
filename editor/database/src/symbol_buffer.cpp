// The object buffer: one heap block of words that holds a symbol's records
// end to end, followed by a zero word. It grows only at its end, by the
// growth step beyond the need, so that appends rarely allocate.
#include <cstring>

#include "database/buffer_alloc.h"
#include "database/symbol.h"
#include "database/undo_list.h"

namespace lom {
namespace {

// Word indices must fit the signed 32-bit fields of undo entries.
constexpr uint64_t kMaxBufferWords = 0x7FFFFFFF;
constexpr uint32_t kSmallestGrowthStep = 16;
constexpr uint32_t kResizeSpare = 1000;

}  // namespace

// Reallocates to need + growth step words; when memory runs short the growth
// step is halved for good while it is above 16, and the allocation retried.
bool SymbolRecords::GrowBlock(uint64_t need, uint64_t extra, bool halveOnFailure) {
  for (;;) {
    const uint64_t words = need + (halveOnFailure ? growthStep_ : extra);
    if (words <= kMaxBufferWords) {
      void* block = BufferRealloc(words_, words * sizeof(ObjectRecord));
      if (block) {
        words_ = static_cast<ObjectRecord*>(block);
        capacity_ = static_cast<uint32_t>(words);
        return true;
      }
    }
    if (!halveOnFailure || growthStep_ <= kSmallestGrowthStep) return false;
    growthStep_ /= 2;
  }
}

ObjectRecord* SymbolRecords::AllocObjectWords(uint32_t n) {
  if (n == 0) return nullptr;
  if (!words_) {
    currentIndex_ = -1;
    used_ = 0;
    selectionFrom_ = 0;
    objectCount_ = 0;
    if (!GrowBlock(n, 0, true)) {
      capacity_ = 0;
      return nullptr;
    }
  } else if (static_cast<uint64_t>(used_) + n >= capacity_) {
    if (!GrowBlock(static_cast<uint64_t>(used_) + n, 0, true)) {
      currentIndex_ = -1;
      return nullptr;
    }
  }
  const uint32_t start = used_;
  used_ += n;
  words_[used_] = 0;
  ++objectCount_;
  return words_ + start;
}

ObjectRecord* SymbolRecords::ResizeObject(ObjectRecord* record, int64_t newLength) {
  if (newLength <= 0 || newLength > kMaxRecordWords || !words_) return nullptr;
  const uint32_t index = IndexOf(record);
  const uint32_t oldLength = RecordLength(record);
  const int64_t diff = newLength - oldLength;
  const uint64_t newUsed = static_cast<uint64_t>(used_ + diff);
  if (newUsed >= capacity_ && !GrowBlock(newUsed, kResizeSpare, false)) return nullptr;
  const uint32_t tail = index + oldLength;
  std::memmove(words_ + index + newLength, words_ + tail, (used_ - tail) * sizeof(ObjectRecord));
  if (diff != 0) undo_->ForgetLastInsert();
  used_ = static_cast<uint32_t>(newUsed);
  words_[used_] = 0;
  if (currentIndex_ > index) currentIndex_ += diff;
  SelectionMayStartAt(index);
  ObjectRecord* r = words_ + index;
  SetRecordLength(r, static_cast<uint32_t>(newLength));
  return r;
}

// A reader calls this at the end of every symbol it filled. A small symbol
// moves to a block of its size (the freed block is whole again for the next
// symbol, where a tail given back would leave a gap in the heap); a large one
// gives its tail back in place rather than copying every record.
void SymbolRecords::ShrinkBuffer() {
  if (!words_) return;
  constexpr uint32_t kCopiedWords = 1 << 16;
  const size_t bytes = (static_cast<size_t>(used_) + 1) * sizeof(ObjectRecord);
  currentIndex_ = -1;
  void* fresh = used_ < kCopiedWords ? BufferRealloc(nullptr, bytes) : nullptr;
  if (fresh) {
    std::memcpy(fresh, words_, used_ * sizeof(ObjectRecord));
    static_cast<ObjectRecord*>(fresh)[used_] = 0;
    BufferFree(words_);
    words_ = static_cast<ObjectRecord*>(fresh);
    capacity_ = used_ + 1;
  } else if (void* same = BufferRealloc(words_, bytes)) {
    words_ = static_cast<ObjectRecord*>(same);
    capacity_ = used_ + 1;
  }
}

ObjectRecord* SymbolRecords::ObjectFrom(uint32_t index) {
  if (!words_ || objectCount_ <= 0 || index >= used_ || IsEndOfBuffer(words_ + index)) return nullptr;
  return words_ + index;
}

}  // namespace lom
