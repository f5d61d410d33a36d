// The mask's counted reference to the runner that fills it.
#include <gtest/gtest.h>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "mask/mask.h"

namespace {

// A runner that notes its deletion.
class NotedRunner : public exprRunnerBase {
 public:
  // The flag belongs to the test and has to outlive the runner, whose destructor writes to it.
  NotedRunner(const ccRefOutput& out, bool& deleted) : exprRunnerBase(0, out, nullptr, 16), deleted_(deleted) {}
  ~NotedRunner() override { deleted_ = true; }

 private:
  bool& deleted_;
};

// The order of the members matters: they are destroyed from last to first, so the mask lets go of
// its runner first, and the output and the two flags outlive the runners that use them.
struct RunnerRef : ::testing::Test {
  txtOutputNoppes out;
  bool firstDeleted = false, secondDeleted = false;
  ccRefPtr<exprRunnerBase> first{new NotedRunner(ccRefOutput(&out), firstDeleted)};
  ccRefPtr<exprRunnerBase> second{new NotedRunner(ccRefOutput(&out), secondDeleted)};
  btMask mask{32};
};

TEST_F(RunnerRef, FreshMaskTakesTheRunnerAndRaisesItsCount) {
  EXPECT_TRUE(mask.setRunner(first));
  EXPECT_EQ(first.useCount(), 2);
  EXPECT_EQ(mask.runner().get(), first.get());
  EXPECT_TRUE(mask.setRunner(first)) << "the same runner again";
  EXPECT_EQ(first.useCount(), 2);
}

// False reports that another runner was replaced, not that the call failed: the new one is held
// afterwards, and the old one, whose last reference was the mask's, is deleted at once.
TEST_F(RunnerRef, AnotherRunnerAnswersFalseAndReleasesTheOld) {
  exprRunnerBase* old = first.get();
  mask.setRunner(first);
  first.release();  // the run's hand-over: the mask holds the only reference
  EXPECT_FALSE(firstDeleted);
  EXPECT_FALSE(mask.setRunner(second));
  EXPECT_TRUE(firstDeleted) << "the mask held the last reference to " << old;
  EXPECT_EQ(mask.runner().get(), second.get());
  EXPECT_EQ(second.useCount(), 2);
}

TEST_F(RunnerRef, EmptyReferenceEmptiesTheMask) {
  mask.setRunner(first);
  EXPECT_TRUE(mask.setRunner(ccRefPtr<exprRunnerBase>()));
  EXPECT_TRUE(mask.runner().isEmpty());
  EXPECT_EQ(first.useCount(), 1);
}

// The argument names the runner to keep: only a different, non-null one makes the mask drop its
// reference.
TEST_F(RunnerRef, ReleaseOtherRunnerKeepsTheHeldOneAndIgnoresNull) {
  mask.setRunner(first);
  mask.releaseOtherRunner(first.get());
  mask.releaseOtherRunner(nullptr);
  EXPECT_EQ(mask.runner().get(), first.get());
  mask.releaseOtherRunner(second.get());
  EXPECT_TRUE(mask.runner().isEmpty());
  EXPECT_EQ(first.useCount(), 1);
  mask.releaseOtherRunner(second.get());  // an empty reference stays empty
  EXPECT_TRUE(mask.runner().isEmpty());
}

TEST_F(RunnerRef, TheMaskDeletesItsRunnerWhenDestroyedAndWhenCleared) {
  {
    btMask scoped(8);
    scoped.setRunner(first);
    first.release();
  }
  EXPECT_TRUE(firstDeleted);
  mask.setRunner(second);
  second.release();
  mask.clear();
  EXPECT_TRUE(secondDeleted);
}

}  // namespace
