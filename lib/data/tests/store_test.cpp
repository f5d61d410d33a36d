/*
 * Covers the growing, exact and fixed arrays together with the generic store interface they share.
 * Most tests follow one path: expand makes room, elements are shifted or copied in, and count and
 * capacity are checked afterwards. Two helper types probe what plain ints cannot: a store without
 * a single buffer, and an element that records its own address and so reveals a bytewise move.
 * Failures are compared by their message, and several tests then confirm that the contents
 * survived.
 */
#include "data/store.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "data/label.h"
#include "data/pairs.h"
#include "test_support.h"

namespace {

// A store whose elements do not lie in one buffer: drives the element-by-
// element paths of the interface.
template <class T>
class DequeStore : public ccGenericStore<T> {
 public:
  T* at(uint32_t index) override { return &items_[index]; }
  uint32_t capacity() const override { return static_cast<uint32_t>(items_.size()); }
  // Makes room for n elements beyond count_ and answers the slots still spare after them: with 5
  // slots, count 3 and n = 1 it answers 1. It leaves count_ alone.
  uint32_t expand(uint32_t n) override {
    // count_ belongs to a base class that depends on T, so it is found only through this->.
    if (items_.size() < this->count_ + n) items_.resize(this->count_ + n);
    return static_cast<uint32_t>(items_.size() - this->count_ - n);
  }

 private:
  // Its size is the capacity and may exceed count_; slots from count_ on hold no live element.
  std::deque<T> items_;
};

// Knows its own address: a bytewise move would leave self pointing elsewhere.
struct SelfAware : memNonMoveable {
  SelfAware() = default;
  SelfAware(int v) : value(v) {}  // NOLINT: test values from ints
  // Leaves self out of the copy, so its initializer points it at the new object.
  SelfAware(const SelfAware& other) : value(other.value) {}
  // Takes over only the value; self must keep naming the object assigned to.
  SelfAware& operator=(const SelfAware& other) {
    value = other.value;
    return *this;
  }
  const SelfAware* self = this;
  int value = 0;
};

// Its only member is an int, so what rules out bytewise moves here is the base class.
struct MarkedPlain : memNonMoveable {
  int value;
};

static_assert(ccBytewise<double> && ccBytewise<strLabelSize<768>>);
static_assert(ccBytewise<ccLabel<strLabelSize<768>, unsigned>>);
static_assert(!ccBytewise<MarkedPlain> && !ccBytewise<SelfAware>);
// A label is bytewise only if its parts are: one SelfAware value is enough to rule it out.
static_assert(!ccBytewise<ccLabel<strLabelSize<64>, SelfAware>>);

TEST(Arrays, GrowthRules) {
  struct Case {
    const char* name;
    bool exact;
    uint32_t capacity, count, grow, expected;
  };
  // When room is short, the doubling array takes the larger of twice the capacity and count + n +
  // 4: 8 full slots plus 1 give max(16, 13) = 16, plus 20 give max(16, 32) = 32. The exact array
  // takes count + n, so 8 + 3 = 11. With 3 of 8 used, 5 more fit and nothing grows.
  const Case cases[] = {
      {"first element", false, 0, 0, 1, 5},   {"doubling", false, 8, 8, 1, 16},
      {"count + n + 4", false, 8, 8, 20, 32}, {"room left", false, 8, 3, 5, 8},
      {"exact", true, 8, 8, 3, 11},           {"exact from empty", true, 0, 0, 2, 2},
  };
  for (const Case& c : cases) {
    Array1D<double> exact(c.capacity);
    ccVarArray<double> doubling(c.capacity);
    // A base reference lets one loop drive both kinds; expand is virtual, so the exact array still
    // applies its own rule.
    ccVarArray<double>& array = c.exact ? exact : doubling;
    for (uint32_t i = 0; i < c.count; ++i) array.append(i * 1.5);
    uint32_t room = array.expand(c.grow);
    EXPECT_EQ(array.capacity(), c.expected) << c.name;
    // The answer is the room left after the request, for example 16 - 8 - 1 = 7.
    EXPECT_EQ(room, c.expected - c.count - c.grow) << c.name;
    for (uint32_t i = 0; i < c.count; ++i) EXPECT_EQ(array.elem(i), i * 1.5) << c.name;
  }
}

// Labels state that their default is all zero bytes: their buffers come zeroed
// from the allocator, and every slot nobody wrote reads as the empty label.
static_assert(ccZeroDefault<strLabelSize<768>> && ccZeroDefault<strLabelSize<2>>);
// A double's 0.0 is all zero bytes too, yet the trait stays false: it holds for types that declare
// it, not for those that merely happen to fit.
static_assert(!ccZeroDefault<double> && !ccZeroDefault<SelfAware> && !ccZeroDefault<ccLabel<strLabelSize<64>, int>>);

TEST(Arrays, ZeroDefaultSlotsReadEmptyThroughGrowthAndCopies) {
  ccVarArray<strLabelSize<32>> names(3);
  names.setFull(false);  // the slots as allocated
  for (const strLabelSize<32>& n : names) EXPECT_TRUE(n.empty());
  names.elem(1) = "b";
  names.item(40) = "z";  // a new, larger buffer
  ASSERT_EQ(names.count(), 41u);
  for (uint32_t i = 0; i < names.count(); ++i) {
    const char* expected = i == 1 ? "b" : i == 40 ? "z" : "";
    EXPECT_STREQ(names.elem(i).c_str(), expected) << i;
  }
  ccFixArray<strLabelSize<32>> fixed(names);
  EXPECT_STREQ(fixed.elem(40).c_str(), "z");
  names.clear();
  // Slots 1 and 40 held text before, so this shows that no old content comes back when the count
  // is raised again.
  names.setFull(true);
  for (const strLabelSize<32>& n : names) EXPECT_TRUE(n.empty());
}

TEST(Arrays, AppendsKeepEveryElementWhileGrowing) {
  ccVarArray<int> array;
  for (int i = 0; i < 1000; ++i) array.insertAt(array.count(), i);
  array.insertAt(0, -1);
  // After the insert at the front, index 500 holds 499; this insert pushes it to 501 and the last
  // element, 999, to 1001.
  array.insertAt(500, 12345);
  ASSERT_EQ(array.count(), 1002u);
  EXPECT_EQ(array.elem(0), -1);
  EXPECT_EQ(array.elem(500), 12345);
  EXPECT_EQ(array.elem(501), 499);
  EXPECT_EQ(array.elem(1001), 999);
}

TEST(Arrays, ItemGrowsAndGetChecks) {
  ccVarArray<int> array;
  array.item(5) = 7;
  EXPECT_EQ(array.count(), 6u);
  EXPECT_EQ(array.get(5), 7);
  EXPECT_EQ(raisedMessage([&] { array.get(6); }), "Boundary fail 0<=6<6");
  // insertAt accepts an index up to the count, here 6, where it appends; 9 would leave a gap.
  // item, in contrast, grows to reach its index.
  EXPECT_EQ(raisedMessage([&] { array.insertAt(9, 1); }), "Boundary fail 0<=9<6");
  // This index would need a count of UINT32_MAX + 1, which wraps to 0, so it must be refused
  // before any growth.
  EXPECT_EQ(raisedMessage([&] { array.item(UINT32_MAX); }), "Boundary fail 0<=4294967295<6");
  EXPECT_EQ(raisedMessage([&] { array.elem(6); }), "Out of bound");
  EXPECT_EQ(raisedMessage([&] { static_cast<const ccVarArray<int>&>(array).elemConst(6); }), "Out of bound");
  // 6 + UINT32_MAX wraps to 5 in 32 bits and would look like a request that already fits.
  EXPECT_EQ(raisedMessage([&] { array.expand(UINT32_MAX); }), "Array full");
  EXPECT_EQ(array.count(), 6u);  // every failure leaves the array as it was
  EXPECT_EQ(array.elem(5), 7);
}

TEST(Arrays, BoundaryFailNamesTheContainerSource) {
  ccVarArray<int> array;
  std::string text = raisedText([&] { array.get(0); });
  // rfind with start 0 tests for a prefix. The text ends before the line number, which changes
  // whenever the header is edited.
  EXPECT_EQ(text.rfind("Error Boundary fail 0<=0<0 at lib/data/store.h[line ", 0), 0u) << text;
}

TEST(Arrays, RemoveAtResetsTheVacatedSlot) {
  ccVarArray<int> array(4);
  for (int v : {10, 20, 30, 40}) array.append(v);
  // removeAt answers the count that is left, or 0 if it removed nothing.
  EXPECT_EQ(array.removeAt(4), 0u);  // index == count: nothing
  EXPECT_EQ(array.count(), 4u);
  EXPECT_EQ(array.removeAt(1), 3u);
  EXPECT_EQ(array.elem(1), 30);
  // Reads past the count but within the capacity, where the shift would otherwise leave a second
  // 40.
  EXPECT_EQ(array.data()[3], 0);  // the old last slot
  array.clear();
  EXPECT_EQ(array.count(), 0u);
  EXPECT_EQ(array.capacity(), 4u);  // clearing keeps the storage
}

TEST(Arrays, FixedArrayIsAllocatedOnce) {
  ccFixArray<int> lazy;
  // The answer here is 3, although no slot is left over after the request; the growing array in
  // GrowthRules would answer 0.
  EXPECT_EQ(lazy.expand(3), 3u);  // the first request sets the size exactly
  EXPECT_EQ(lazy.capacity(), 3u);
  for (int v : {1, 2, 3}) lazy.append(v);
  EXPECT_EQ(raisedMessage([&] { lazy.append(4); }), "Array full");
  EXPECT_EQ(raisedMessage([&] { lazy.item(3); }), "Array full");
  EXPECT_EQ(lazy.count(), 3u);
  lazy.fill(9);
  EXPECT_EQ(lazy.elem(2), 9);

  ccFixArray<double> sized(4);
  sized.setFull(true);
  EXPECT_EQ(sized.count(), 4u);
  EXPECT_EQ(sized.elem(3), 0.0);
}

TEST(Arrays, WrappedBufferIsBorrowed) {
  // Lives longer than the wrapper's block, so the last check can see what the wrapper did to it: 7
  // was written to index 0, then 0.
  int buffer[4] = {1, 2, 3, 4};
  {
    ccFixArray<int> wrapped(buffer, 4, 9);  // a count beyond the capacity is cut
    EXPECT_EQ(wrapped.count(), 4u);
    EXPECT_FALSE(wrapped.ownsBuffer());
    wrapped.elem(0) = 7;
    ccVarArray<int> six(6);
    for (int v = 0; v < 6; ++v) six.append(v);
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    wrapped = six;  // too large: an owned buffer replaces the borrowed one
    EXPECT_EQ(wrapped.count(), 6u);
    EXPECT_TRUE(wrapped.ownsBuffer());
    ASSERT_EQ(sink.log.size(), 1u);
    EXPECT_EQ(sink.log[0].text, "Copy too large: src=6, tgt=4");
  }
  EXPECT_EQ(buffer[0], 0);  // cleared by the assignment, never freed
}

TEST(Arrays, CopyFromWarnsOnlyWhenReplacingABuffer) {
  ccVarArray<int> ten(10);
  for (int v = 0; v < 10; ++v) ten.append(v);
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);

  // Without a buffer there is nothing to replace, so the copy allocates 10 slots and stays silent.
  ccFixArray<int> none;
  none.copyFrom(ten);
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(none.capacity(), 10u);

  ccFixArray<int> four(4);
  four.copyFrom(ten);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text, "Copy too large: src=10, tgt=4");
  EXPECT_EQ(four.capacity(), 10u);
  EXPECT_EQ(four.count(), 10u);
  EXPECT_EQ(four.elem(9), 9);
}

TEST(Arrays, AssignmentAndCopies) {
  ccVarArray<strLabelSize<64>> names(1);
  for (const char* n : {"alpha", "beta", "gamma"}) names.append(n);
  ccVarArray<strLabelSize<64>> copy(names);
  // The copy is sized by the 3 elements, whatever capacity names has reached while growing.
  EXPECT_EQ(copy.capacity(), 3u);
  EXPECT_EQ(copy.elem(2), "gamma");
  // Assignment clears its target, so without a check for the same object the source would be
  // emptied too.
  names = names;  // NOLINT: self-assignment keeps everything
  EXPECT_EQ(names.count(), 3u);

  ccVarArray<strLabelSize<64>> small(1);
  small = copy;
  EXPECT_EQ(small.count(), 3u);
  EXPECT_EQ(small.elem(0), "alpha");

  ccFixArray<strLabelSize<64>> fixed(copy);
  EXPECT_EQ(fixed.capacity(), 3u);
  ccFixArray<strLabelSize<64>> fixedCopy(fixed);
  EXPECT_EQ(fixedCopy.elem(1), "beta");
}

TEST(Arrays, IndexOfAndSearches) {
  ccVarArray<double> values(8);
  for (double v : {3.0, -1.5, 7.25, 0.0}) values.append(v);
  // indexOf goes by address, not value, so an element outside the buffer gives -1 whatever it
  // holds.
  EXPECT_EQ(values.indexOf(&values.elem(2)), 2);
  double outside = 0;
  EXPECT_EQ(values.indexOf(&outside), -1);
  EXPECT_EQ(values.find(7.25), 2);
  EXPECT_EQ(values.find(8.0), -1);
  double low = 99, high = 99;
  EXPECT_TRUE(values.minMax(low, high));
  EXPECT_EQ(low, -1.5);
  EXPECT_EQ(high, 7.25);
  ccVarArray<double> empty;
  // An empty array answers false and leaves the outputs alone, so low keeps -1.5 from the call
  // before.
  EXPECT_FALSE(empty.minMax(low, high));
  EXPECT_EQ(low, -1.5);

  DequeStore<double> plain;
  plain.append(1.0);
  // Without one contiguous buffer, an address cannot be turned into an index by subtraction.
  EXPECT_EQ(plain.indexOf(plain.at(0)), -1);  // the interface's default
}

// Class elements move by assignment in every operation, contiguous or not.
template <class Store>
void checkSelfAware(Store& store, const char* name) {
  // Inserting in the middle shifts about half the elements each time. 50 inserts less 2 removals
  // leave 48, and a self that differs from its slot's address shows a bytewise move.
  for (int v = 0; v < 50; ++v) store.insertAt(store.count() / 2, SelfAware(v));
  store.removeAt(10);
  store.removeAt(0);
  for (uint32_t i = 0; i < store.count(); ++i) EXPECT_EQ(store.at(i)->self, store.at(i)) << name << " " << i;
  EXPECT_EQ(store.count(), 48u);
}

TEST(Arrays, ClassElementsAreAssignedNeverMovedBytewise) {
  ccVarArray<SelfAware> array(1);
  checkSelfAware(array, "array");
  DequeStore<SelfAware> deque;
  checkSelfAware(deque, "deque");
  ccVarArray<SelfAware> copy(deque);
  for (uint32_t i = 0; i < copy.count(); ++i) {
    EXPECT_EQ(copy.elem(i).self, &copy.elem(i));
    EXPECT_EQ(copy.elem(i).value, deque.at(i)->value);
  }
  deque.clear();
  EXPECT_EQ(deque.count(), 0u);
}

TEST(Arrays, GenericAssignmentFromAnyStore) {
  DequeStore<int> source;
  for (int v = 0; v < 7; ++v) source.append(v * v);
  ccVarArray<int> array(2);
  array = source;
  EXPECT_EQ(array.count(), 7u);
  EXPECT_EQ(array.elem(6), 36);

  DequeStore<int> target;
  // The cast is needed because the implicit assignment of DequeStore hides the one of its base
  // that accepts any store.
  static_cast<ccGenericStore<int>&>(target) = array;
  EXPECT_EQ(target.count(), 7u);
  EXPECT_EQ(*target.at(3), 9);

  ccFixArray<int> small(3);
  small.append(1);
  ccGenericStore<int>& generic = small;
  // The generic assignment does not replace a fixed buffer: 7 elements into 3 slots raise an
  // error, whereas the array's own assignment in WrappedBufferIsBorrowed warns and reallocates.
  EXPECT_EQ(raisedMessage([&] { generic = source; }), "Array full");
}

}  // namespace
