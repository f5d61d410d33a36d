/*
 * Keeps a growable array of 32-bit words and reports the progress of long operations. Appending to
 * a full buffer doubles it through Resize, and a failed allocation there leaves it without
 * storage, after which appends are refused. A progress object brackets its operation by its
 * lifetime, showing 1 when created and 100 when destroyed.
 */
#include "database/memory_buffer.h"

#include <algorithm>
#include <cstring>

#include "database/buffer_alloc.h"
#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

constexpr const char* kAllocationError = "Memory allocation error";

}  // namespace

TMemoryBuffer::TMemoryBuffer(int32_t capacity) {
  // At least one word is allocated, so the write to words_[0] is valid even for capacity 0.
  const int32_t room = std::max(capacity, 1);
  words_ = static_cast<int32_t*>(BufferRealloc(nullptr, sizeof(int32_t) * static_cast<size_t>(room)));
  if (!words_) {
    ShowError(kAllocationError);
    return;
  }
  capacity_ = room;
  words_[0] = 0;
}

TMemoryBuffer::~TMemoryBuffer() { BufferFree(words_); }

// Pointers into the buffer are invalid afterwards, and on failure the old contents are gone too.
// Shrinking drops the words beyond the new capacity.
bool TMemoryBuffer::Resize(int32_t newCapacity) {
  const int32_t room = std::max(newCapacity, 1);
  auto* fresh = static_cast<int32_t*>(BufferRealloc(nullptr, sizeof(int32_t) * static_cast<size_t>(room)));
  if (!fresh) {
    BufferFree(words_);
    words_ = nullptr;
    capacity_ = end_ = 0;
    ShowError(kAllocationError);
    return false;
  }
  const int32_t kept = std::min(end_, room);
  if (words_ && kept > 0) std::memcpy(fresh, words_, sizeof(int32_t) * static_cast<size_t>(kept));
  BufferFree(words_);
  words_ = fresh;
  capacity_ = room;
  end_ = kept;
  return true;
}

bool TMemoryBuffer::Append(int32_t value) {
  if (!words_) return false;
  if (end_ >= capacity_) {
    // Doubling in 64 bits cannot overflow. At INT32_MAX no growth is left, so the append fails
    // with the contents intact.
    const int64_t grown = std::min<int64_t>(static_cast<int64_t>(capacity_) * 2, INT32_MAX);
    if (grown <= capacity_ || !Resize(static_cast<int32_t>(grown))) return false;
  }
  words_[end_++] = value;
  return true;
}

TProgressData::TProgressData() { Messages().SetProgress(1); }

TProgressData::~TProgressData() { Messages().SetProgress(100); }

void TProgressData::Add(double increment) {
  // The sum stays fractional, so steps below one percent still add up.
  value_ += increment;
  Messages().SetProgress(dtoi(value_));
}

void TProgressData::Set(double value) {
  value_ = value;
  Messages().SetProgress(dtoi(value_));
}

}  // namespace lom
