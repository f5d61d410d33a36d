#include "data/refptr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/stack.h"

namespace {

// Counts its destructions (in the destructor of the base, so a deletion
// through a base reference that missed the derived part would show).
struct Tracked {
  explicit Tracked(int* deaths) : deaths(deaths) {}
  virtual ~Tracked() { ++*deaths; }
  int* deaths;
};

struct TrackedChild : Tracked {
  TrackedChild(int* deaths, int* childDeaths) : Tracked(deaths), childDeaths(childDeaths) {}
  ~TrackedChild() override { ++*childDeaths; }
  int* childDeaths;
};

// An object that holds a reference to another one.
struct Holder : Tracked {
  using Tracked::Tracked;
  ccRefPtr<Tracked> inner;
};

TEST(CountedReference, CopiedTwiceReleasedThriceDeletesOnceAtTheLast) {
  int deaths = 0;
  ccRefPtr<Tracked> a(new Tracked(&deaths));
  ccRefPtr<Tracked> b(a);
  ccRefPtr<Tracked> c = b;
  EXPECT_EQ(a.useCount(), 3);
  a.release();
  b.release();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(c.useCount(), 1);
  c.release();
  EXPECT_EQ(deaths, 1);
  c.release();  // an empty reference releases nothing
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(a.isEmpty() && b.isEmpty() && c.isEmpty());
}

TEST(CountedReference, DeletesTheMostDerivedObject) {
  int deaths = 0, childDeaths = 0;
  { ccRefPtr<Tracked> ref(new TrackedChild(&deaths, &childDeaths)); }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(childDeaths, 1);
}

TEST(CountedReference, AssignmentCases) {
  int deathsA = 0, deathsB = 0;
  ccRefPtr<Tracked> a(new Tracked(&deathsA));
  ccRefPtr<Tracked> b(new Tracked(&deathsB));

  a = *&a;  // self-assignment changes nothing
  EXPECT_EQ(a.useCount(), 1);
  EXPECT_EQ(deathsA, 0);

  ccRefPtr<Tracked> b2(b);
  b2 = b;  // both share one object already: count ends where it began
  EXPECT_EQ(b.useCount(), 2);
  EXPECT_EQ(deathsB, 0);

  Tracked* first = a.get();
  a = b;  // a held the last reference: its object dies, then a shares b's
  EXPECT_EQ(deathsA, 1);
  EXPECT_NE(a.get(), first);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(b.useCount(), 3);

  ccRefPtr<Tracked> empty;
  b2 = empty;  // releases b2's count only
  EXPECT_TRUE(b2.isEmpty());
  EXPECT_EQ(b.useCount(), 2);

  ccRefPtr<Tracked> fresh;
  fresh = b;  // an empty reference takes a share, releasing nothing
  EXPECT_EQ(b.useCount(), 3);
  a = empty;
  b = empty;
  EXPECT_EQ(deathsB, 0);
  fresh = empty;
  EXPECT_EQ(deathsB, 1);
}

TEST(CountedReference, EmptyReferenceHoldsNothing) {
  ccRefPtr<Tracked> empty;
  EXPECT_EQ(empty.get(), nullptr);
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.useCount(), 0);
  ccRefPtr<Tracked> fromNull(nullptr);
  EXPECT_TRUE(fromNull.isEmpty());
  ccRefPtr<Tracked> copy(empty);
  EXPECT_TRUE(copy.isEmpty());
}

// Assigning from a reference that lives inside the object whose last
// reference is being replaced must not read freed memory.
TEST(CountedReference, AssignFromAReferenceInsideTheReleasedObject) {
  int outerDeaths = 0, innerDeaths = 0;
  ccRefPtr<Holder> outer(new Holder(&outerDeaths));
  outer->inner = ccRefPtr<Tracked>(new Tracked(&innerDeaths));
  ccRefPtr<Tracked> slot(outer.get()->inner);
  slot.release();
  ccRefPtr<Tracked> alias = ccRefPtr<Tracked>::unowned(outer.get());
  alias = outer->inner;  // alias's record is released after inner's is taken
  EXPECT_EQ(outerDeaths, 0);
  EXPECT_EQ(alias.useCount(), 2);

  ccRefPtr<Tracked> viaOuter = ccRefPtr<Tracked>(new Holder(&outerDeaths));
  static_cast<Holder*>(viaOuter.get())->inner = alias;
  viaOuter = static_cast<Holder*>(viaOuter.get())->inner;  // the holder dies, its inner lives on
  EXPECT_EQ(outerDeaths, 1);
  EXPECT_EQ(innerDeaths, 0);
  EXPECT_EQ(viaOuter.get(), alias.get());
}

TEST(CountedReference, UnownedObjectIsNeverDeleted) {
  int deaths = 0;
  Tracked onStack(&deaths);
  {
    ccRefPtr<Tracked> a = ccRefPtr<Tracked>::unowned(&onStack);
    ccRefPtr<Tracked> b = a;
    EXPECT_EQ(b.get(), &onStack);
  }
  EXPECT_EQ(deaths, 0);
}

TEST(CountedReference, MovingTransfersTheShare) {
  int deaths = 0;
  ccRefPtr<Tracked> a(new Tracked(&deaths));
  ccRefPtr<Tracked> b(std::move(a));
  EXPECT_TRUE(a.isEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  EXPECT_EQ(b.useCount(), 1);
  ccRefPtr<Tracked> c;
  c = std::move(b);
  c = std::move(c);
  EXPECT_EQ(c.useCount(), 1);
  EXPECT_EQ(deaths, 0);
}

// Arrays copy references by assignment: growth, insertion, removal, clearing
// and copies keep every count right, and each object dies exactly once.
TEST(CountedReference, InArraysAndStacks) {
  int deaths = 0;
  {
    ccVarArray<ccRefPtr<Tracked>> refs(1);
    for (int i = 0; i < 24; ++i) refs.append(ccRefPtr<Tracked>(new Tracked(&deaths)));
    ASSERT_EQ(refs.capacity(), refs.count());
    refs.insertAt(0, refs.elem(23));  // from inside the array while it grows
    EXPECT_EQ(refs.elem(0).useCount(), 2);
    refs.removeAt(5);
    EXPECT_EQ(deaths, 1);
    ccVarArray<ccRefPtr<Tracked>> copy(refs);
    EXPECT_EQ(refs.elem(1).useCount(), 2);
    refs.clear();
    EXPECT_EQ(deaths, 1);
    ccVarStack<ccRefPtr<Tracked>> stack(2);
    stack.push(copy.elem(3));
    ccRefPtr<Tracked> popped = stack.pop();
    EXPECT_EQ(popped.useCount(), 2);
    copy.dropLast();
  }
  EXPECT_EQ(deaths, 24);
}

}  // namespace
