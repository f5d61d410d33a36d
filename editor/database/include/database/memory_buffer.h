// Helpers of the long polygon operations: a growable integer buffer that the
// boolean engine's results are written into (each polygon as its point count
// followed by the points, the list ended by 0), and the progress of a run in
// percent shown in the main window's progress bar.
#pragma once

#include <cstdint>

namespace lom {

class TMemoryBuffer {
 public:
  // Allocates room for `capacity` integers and writes 0 at the start (an
  // empty list). On failure "Memory allocation error" is shown and Words() is null.
  explicit TMemoryBuffer(int32_t capacity);
  ~TMemoryBuffer();
  TMemoryBuffer(const TMemoryBuffer&) = delete;
  TMemoryBuffer& operator=(const TMemoryBuffer&) = delete;

  // Moves the integers up to the end into a new array of the new capacity. On
  // failure the buffer becomes empty (null, capacity 0) after the message.
  bool Resize(int32_t newCapacity);

  int32_t* Words() { return words_; }
  const int32_t* Words() const { return words_; }
  int32_t Capacity() const { return capacity_; }
  // Where the next integer goes, as an offset from the start.
  int32_t EndOffset() const { return end_; }
  void SetEndOffset(int32_t offset) { end_ = offset; }
  // Writes one integer at the end, growing the array when it is full; false
  // when the array is gone or cannot grow.
  bool Append(int32_t value);

 private:
  int32_t* words_ = nullptr;
  int32_t capacity_ = 0;
  int32_t end_ = 0;
};

class TProgressData {
 public:
  TProgressData();   // shows the progress bar with 1
  ~TProgressData();  // ends it with 100
  void Add(double increment);
  void Set(double value);
  double Value() const { return value_; }

 private:
  double value_ = 0;
};

}  // namespace lom
