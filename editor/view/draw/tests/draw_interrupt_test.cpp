// The view's drawing on its worker thread: a raised stop flag ends the drawing
// of a symbol of a million objects within 50 objects, also inside a reference,
// and partial pictures reach the screen at most every 200 ms.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "draw_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kObjects = 1000000;

// A million small polygons in the main symbol, or in a cell that the main
// symbol places once.
class Interrupt : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    lomtest::EnsureGui();
    lomtest::AddLayer(layout, 1);
    const bool nested = GetParam();
    lom::SymbolDescription* target = nested ? layout.NewSymbol(1, "Big") : layout.MainSymbol();
    target->SetGrowthStep(16u << 20);  // one block for all of them
    for (int i = 0; i < kObjects; ++i) {
      const int32_t x = (i % 1000) * 1000, y = (i / 1000) * 1000;
      const int32_t p[] = {x, y, x + 900, y, x + 900, y + 600, x + 450, y + 900, x, y + 600};
      target->InsertPolygon(p, 5, 1);
    }
    if (nested) layout.MainSymbol()->InsertReferenceAt(1, 0, 0);
  }

  // The paint of a 1280 x 960 view on the thread, as the view runs it.
  void StartPaint(lom::DrawThread& thread, lom::LayoutPainter::ScreenCopy toScreen) {
    thread.Start([this, toScreen](lom::DrawControl& control) {
      drawingStarted = Clock::now();
      lom::ViewPaint v = lomtest::ThreadPaint(layout, window, settings, looks, control, toScreen);
      lom::PaintLayoutView(image, v);
    });
  }

  lom::Layout layout;
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutViewWindow window;
  QImage image{1280, 960, QImage::Format_RGB32};
  Clock::time_point drawingStarted;  // written by the drawing thread before it draws
};

TEST_P(Interrupt, StopsWithinFiftyObjectsOfTheStopFlag) {
  lom::DrawThread thread;
  lom::DrawControl& control = thread.Control();
  // On a busy machine this thread may sleep until the drawing has ended
  // before the stop is raised: then it draws again, up to a few times.
  int64_t atStop = kObjects;
  for (int attempt = 0; attempt < 5 && atStop >= kObjects; ++attempt) {
    StartPaint(thread, nullptr);
    while (control.ObjectsVisited() < 20000 && thread.Running()) std::this_thread::sleep_for(100us);
    control.RequestStop();
    atStop = control.ObjectsVisited();
    thread.Wait();
  }
  const int64_t drawn = control.ObjectsVisited();
  ASSERT_LT(atStop, kObjects) << "the drawing ended before it could be stopped";
  EXPECT_LE(drawn - atStop, lom::DrawControl::kObjectsPerPoll);
  EXPECT_GT(drawn, 0);
  EXPECT_FALSE(thread.Running());
}

TEST_P(Interrupt, PartialPicturesAtMostEvery200Milliseconds) {
  std::mutex mutex;
  std::vector<Clock::time_point> handedOver;
  std::vector<QImage> pictures;
  lom::DrawThread thread;
  const Clock::time_point start = Clock::now();
  StartPaint(thread, [&](const QImage& picture) {
    std::lock_guard<std::mutex> lock(mutex);
    handedOver.push_back(Clock::now());
    pictures.push_back(picture.copy());
  });
  thread.Wait();
  const int64_t partial = thread.Control().Flushes();
  // Partial pictures come first; the drawing entry and the paint each hand
  // over the finished picture at the end.
  ASSERT_EQ(handedOver.size(), static_cast<size_t>(partial) + 2);
  // A drawing that ran well past the first interval handed over a partial
  // picture. Timed from its own start: the thread may start late on a busy
  // machine.
  if (handedOver[partial] - drawingStarted > 450ms) {
    EXPECT_GE(partial, 1);
  }
  if (partial > 0) {
    EXPECT_GE(handedOver[0] - start, 200ms);
  }
  for (int64_t i = 1; i < partial; ++i) EXPECT_GT(handedOver[i] - handedOver[i - 1], 200ms);
  // A partial picture shows part of the drawing, the last one all of it.
  const QRgb fill = lomtest::LayerRgb(1);
  const int final = lomtest::CountPixels(pictures.back(), fill);
  EXPECT_GT(final, 0);
  if (partial > 0) {
    EXPECT_LT(lomtest::CountPixels(pictures.front(), fill), final);
  }
}

INSTANTIATE_TEST_SUITE_P(FlatAndNested, Interrupt, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InAReference" : "Flat"; });

}  // namespace
