#include "viewmodel/draw_control.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A drawing that polls until it is told to stop.
void PollUntilStopped(lom::DrawControl& control) {
  while (!control.Poll()) {
    control.CountObject();
    std::this_thread::sleep_for(100us);
  }
}

TEST(DrawThread, StopEndsARunningDrawing) {
  lom::DrawThread thread;
  thread.Start(PollUntilStopped);
  // Until the drawing has visited objects (however late a busy machine starts it).
  while (thread.Control().ObjectsVisited() == 0) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(thread.Running());
  thread.StopAndWait();
  EXPECT_FALSE(thread.Running());
  EXPECT_GT(thread.Control().ObjectsVisited(), 0);
}

TEST(DrawThread, StartingAgainStopsThePreviousDrawing) {
  lom::DrawThread thread;
  std::atomic<int> finished{0};
  auto job = [&](lom::DrawControl& c) {
    PollUntilStopped(c);
    ++finished;
  };
  thread.Start(job);
  thread.Start(job);  // the first one must end for this one to start
  EXPECT_EQ(finished.load(), 1);
  thread.StopAndWait();
  EXPECT_EQ(finished.load(), 2);
}

TEST(DrawThread, AStopRaisedBeforeTheStartDoesNotCarryOver) {
  lom::DrawThread thread;
  thread.Control().RequestStop();
  std::atomic<bool> stoppedAtOnce{true};
  thread.Start([&](lom::DrawControl& c) { stoppedAtOnce = c.StopRequested(); });
  thread.Wait();
  EXPECT_FALSE(stoppedAtOnce.load());
}

TEST(DrawControl, PicturesAreHandedOverAtMostEvery200Milliseconds) {
  lom::DrawThread thread;
  std::vector<Clock::time_point> flushes;  // written by the drawing thread only
  Clock::time_point started, ended;
  thread.Start([&](lom::DrawControl& c) {
    started = Clock::now();
    c.Start();  // the hand-over clock starts no earlier than `started`
    c.SetFlush([&] { flushes.push_back(Clock::now()); });
    // 700 ms and at least one hand-over (a busy machine may pause this thread).
    while (Clock::now() - started < 700ms || flushes.empty()) c.Poll();
    ended = Clock::now();
  });
  thread.Wait();
  ASSERT_GE(flushes.size(), 1u);
  // Three in 700 ms, or as many as fit into the time the polling really took.
  EXPECT_LE(flushes.size(), static_cast<size_t>((ended - started) / 200ms));
  EXPECT_GE(flushes[0] - started, 200ms);
  for (size_t i = 1; i < flushes.size(); ++i) EXPECT_GT(flushes[i] - flushes[i - 1], 200ms);
}

}  // namespace
