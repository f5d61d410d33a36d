// The uncovered pieces of a section line [0, L] and the crossings of one
// outline with the line. All positions are database units along the line.
#pragma once

#include <cstdint>
#include <vector>

namespace lom {

// Sorted boundaries e0 <= e1 <= ... (an even count): the pieces [e0, e1],
// [e2, e3], ... of the line that no object covers. The last boundary stays L:
// a removal that ends at L leaves a piece [L, L] at the end, which the texts
// of a section rely on.
class CSGapList {
 public:
  // The single piece [0, L].
  void Init(int capacity, int32_t length);
  // Removes [a, b] (a <= b); an empty piece (a == b) removes nothing.
  void Remove(int32_t a, int32_t b);
  const std::vector<int32_t>& Boundaries() const { return bounds_; }
  int32_t Length() const { return length_; }

 private:
  std::vector<int32_t> bounds_;
  int32_t length_ = 0;
};

// The crossings of one closed outline with the line, sorted by position:
// direction 1 where the outline goes towards positive y, 0 towards negative.
// Two crossings at one position in opposite directions cancel.
class CSIntersectionList {
 public:
  explicit CSIntersectionList(int capacity) { entries_.reserve(capacity > 0 ? capacity : 0); }
  void Add(int32_t x, uint8_t direction);
  // Removes from the gaps every span of non-zero winding number, limited to [0, L].
  void RemoveSpans(int32_t length, CSGapList& gaps);
  int Count();

 private:
  struct Entry {
    int32_t x;
    uint8_t direction;
  };
  // Sorts and cancels the crossings added since the last call.
  void Settle();
  std::vector<Entry> entries_;
  bool settled_ = true;
};

}  // namespace lom
