/*
 * Checks that message boxes, input boxes and dialogs reach the sink that is currently installed,
 * and that a scope puts the earlier sink back when it ends. The recording sink answers from
 * prepared lists and keeps what it was shown, so each test fills the lists first and reads the
 * records afterwards.
 */
#include "platform/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, RecordingSinkAnswersInTurnThenDefault) {
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  rec.answers = {lom::MsgAnswer::No};
  EXPECT_EQ(lom::Ask("Q", "one?", lom::MsgButtons::YesNo, lom::MsgAnswer::Yes), lom::MsgAnswer::No);
  // The single prepared answer is used up, so the default passed with the question comes back.
  EXPECT_EQ(lom::Ask("Q", "two?", lom::MsgButtons::YesNo, lom::MsgAnswer::Yes), lom::MsgAnswer::Yes);
  lom::ShowError("broken");
  ASSERT_EQ(rec.boxes.size(), 3u);
  EXPECT_EQ(rec.boxes[2].caption, "Error");
  EXPECT_EQ(rec.Texts()[2], "broken");
}

TEST(Messages, ScopeRestoresThePreviousSink) {
  lom::RecordingMessages outer, inner;
  lom::ScopedMessages a(&outer);
  {
    lom::ScopedMessages b(&inner);
    lom::ShowWarning("inner");
  }
  lom::ShowWarning("outer");
  EXPECT_EQ(inner.boxes.size(), 1u);
  EXPECT_EQ(outer.boxes.size(), 1u);
}

TEST(Messages, InputBoxesAndDialogs) {
  struct Opts : lom::DialogRequest {
    int n = 1;
    const char* DialogName() const override { return "Opts"; }
  } opts;
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  rec.inputs = {"abc"};
  std::string v = "x";
  EXPECT_TRUE(lom::Messages().InputBox("Name", "Symbol name", v));
  EXPECT_EQ(v, "abc");
  // The list of inputs is now empty, which counts as a cancelled box.
  EXPECT_FALSE(lom::Messages().InputBox("Name", "again", v));
  // The cast holds because the only dialog shown here is an Opts; the handler's result becomes
  // that of ShowDialog.
  rec.onDialog = [](lom::DialogRequest& r) { static_cast<Opts&>(r).n = 7; return true; };
  EXPECT_TRUE(lom::Messages().ShowDialog(opts));
  EXPECT_EQ(opts.n, 7);
  EXPECT_EQ(rec.dialogs, std::vector<std::string>{"Opts"});
}

}  // namespace
