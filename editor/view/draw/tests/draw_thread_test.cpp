// Drawings of a large layout on the view's drawing thread, interrupted again
// and again by what the GUI thread does between them: edits, new layers and
// zooms. As in the view, the GUI thread makes the layers a drawing needs
// before it starts one (some rounds leave that out, as a print or a render
// may), and stops and waits for the drawing before it changes the layout or
// the window; while a drawing runs it only reads the layer table (the layer
// list) and takes the pictures handed over. Run under ThreadSanitizer: the
// drawing must write nothing that the GUI thread reads.
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <thread>
#include <vector>

#include "draw_test_support.h"
#include "viewmodel/draw_layers.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 60;
constexpr int kMainPolygons = 20000;
constexpr int kCellRectangles = 400;
constexpr int kCellNumber = 1;

using LayerTable = std::array<const lom::LayerDescription*, lom::Layout::kLayerSlots>;

LayerTable TableOf(const lom::Layout& layout) {
  LayerTable t{};
  for (int n = 0; n < lom::Layout::kLayerSlots; ++n) t[n] = layout.Layer(n);
  return t;
}

// What the layer list reads of the table while a drawing runs.
int64_t ReadLayerList(const lom::Layout& layout) {
  int64_t sum = 0;
  for (int n = 0; n < lom::Layout::kLayerSlots; ++n)
    if (const lom::LayerDescription* l = layout.Layer(n)) sum += l->FillColor() + l->visible;
  return sum;
}

class DrawingThread : public ::testing::Test {
 protected:
  // The main symbol: a field of polygons on layers 1 to 4, a 10 x 10 array
  // and a row of references of a cell of rectangles. Only layers 1 and 2 are
  // in the table; the drawing needs 3 and 4 as well.
  void SetUp() override {
    lomtest::EnsureGui();
    lomtest::AddLayer(layout, 1);
    lomtest::AddLayer(layout, 2);
    lom::SymbolDescription& main = *layout.MainSymbol();
    lom::SymbolDescription& cell = *layout.NewSymbol(kCellNumber, "Cell");
    for (int i = 0; i < kMainPolygons; ++i) {
      const int32_t x = (i % 200) * 100, y = (i / 200) * 100;
      const int32_t p[] = {x, y, x + 90, y, x + 90, y + 60, x + 45, y + 90, x, y + 60};
      main.InsertPolygon(p, 5, static_cast<uint8_t>(1 + i % 4));
    }
    for (int i = 0; i < kCellRectangles; ++i) {
      const int32_t x = (i % 20) * 50, y = (i / 20) * 50;
      cell.InsertRectangle(x, y, x + 40, y + 40, static_cast<uint8_t>(1 + i % 3));
    }
    main.InsertArray(kCellNumber, 0, 12000, 12000, 12000, 0, 24000, 10, 10, 1.0, 0.0);
    for (int i = 0; i < 10; ++i) main.InsertReferenceAt(kCellNumber, 21000, i * 1200);
  }

  // The view's paint: the layers made on this thread, then the drawing started.
  void StartDrawing(bool makeLayers = true) {
    if (makeLayers) lom::MakeLayersForDrawing(layout);
    thread.Start([this](lom::DrawControl& control) {
      lom::ViewPaint v = lomtest::ThreadPaint(layout, window, settings, looks, control,
                                              [this](const QImage& picture) {
                                                QImage copy = picture.copy();
                                                std::lock_guard<std::mutex> lock(mutex);
                                                shown = std::move(copy);
                                              });
      lom::PaintLayoutView(image, v);
    });
  }

  // Lets the drawing reach `objects` visited objects (or its end), reading the
  // layer list and taking pictures meanwhile, then stops it.
  void InterruptAt(int64_t objects) {
    const lom::DrawControl& control = thread.Control();
    while (thread.Running() && control.ObjectsVisited() < objects) {
      layerListSum += ReadLayerList(layout);
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!shown.isNull()) taken = shown;
      }
      std::this_thread::sleep_for(20us);
    }
    thread.StopAndWait();
  }

  // Between two drawings: edits (shapes put on a layer the table does not hold
  // yet, the first one drawn among them; a moved selection; a grown cell), a
  // new layer or a changed look, a zoom.
  void Interrupt(int round) {
    lom::SymbolDescription& main = *layout.MainSymbol();
    const int32_t x = (round * 331) % 20000, y = (round * 577) % 20000;
    switch (round % 3) {
      case 0: {
        const auto fresh = static_cast<uint8_t>(10 + round);
        lom::ObjectRecord* r = main.InsertRectangle(x, y, x + 500, y + 300, fresh);
        main.DeselectAll();
        main.SelectObject(r);
        main.MoveSelection(70, -40, false);
        main.ChangeLayer(*main.Objects().begin(), fresh);
        layout.FindSymbolByNumber(kCellNumber)->InsertRectangle(0, 0, 1000 + round, 30, 4);
        break;
      }
      case 1:
        if (round % 2)
          layout.SetLayer(std::make_unique<lom::LayerDescription>(
              100 + round, "", lom::Rgb(round, 255 - round, 90), -1, round % 7, 0, 0, 1));
        else
          layout.Layer(1 + round % 2)->SetFillColor(lom::Rgb(255 - round, round, 30));
        break;
      default:
        if (round % 4 == 2)
          window.ZoomIn(100, 100, 220, 180, &main);
        else if (round % 9 == 5)
          window.ZoomAll(&main);
        else
          window.ZoomOutAt(200, 150, &main);
        break;
    }
  }

  lom::Layout layout;
  lom::DrawSettings settings;
  lom::LayerLooks looks;
  lom::LayoutViewWindow window;
  QImage image{400, 300, QImage::Format_RGB32};
  lom::DrawThread thread;
  std::mutex mutex;
  QImage shown;  // guarded by mutex
  QImage taken;
  int64_t layerListSum = 0;
};

TEST_F(DrawingThread, DrawingsInterruptedByEditsNewLayersAndZoomsOnlyRead) {
  for (int round = 0; round < kRounds; ++round) {
    StartDrawing(round % 5 != 4);
    const LayerTable before = TableOf(layout);
    InterruptAt((round * 7919) % 30000);
    ASSERT_EQ(TableOf(layout), before) << "the drawing changed the layer table in round " << round;
    Interrupt(round);
  }
  EXPECT_GT(layerListSum, 0);

  // The end: a shape on a new layer alone in the window, drawn to the end.
  layout.MainSymbol()->InsertRectangle(-3000, -3000, 0, 0, 250);
  window.SetWindow(-2000, -2000, -1000, -1000);
  StartDrawing();
  ASSERT_NE(layout.Layer(250), nullptr);
  const LayerTable before = TableOf(layout);
  thread.Wait();
  EXPECT_EQ(TableOf(layout), before);
  EXPECT_EQ(image.pixel(200, 150) & 0xFFFFFF, lomtest::LayerRgb(250));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(shown, image);  // the finished picture was handed over
}

}  // namespace
