// Dragging the selection in a layout view of 1920 x 1080 pixels that shows a
// layout of one million rectangles, 100,000 of them selected: how many drag
// feedback frames the view draws per second (each move erases and draws the
// inverted outline and writes the status), and how long the release takes
// (the move of the selected objects, one undo step, and the repaint of the
// whole view). Runs offscreen.
#include <QApplication>
#include <QMouseEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "widgets/layout_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void Send(lom::TLayoutView& view, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(view.mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&view, &e);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int moves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  lom::SilentMessages silent;
  lom::ScopedMessages scoped(&silent);
  lom::TLomEngine engine;
  engine.SetShowGrid(false);
  lom::TLayoutView view(nullptr, &engine);
  view.resize(1920, 1080);
  view.show();
  lom::Layout& layout = *view.GetLayout();
  layout.InitLayers();
  lom::SymbolDescription& s = *layout.CurrentSymbol();
  s.SetGrowthStep(32u << 20);
  // One million rectangles of 2..60 um over 50 mm; those in the left tenth
  // (about 100,000) are selected.
  std::mt19937 rng(24);
  std::uniform_int_distribution<int32_t> pos(0, 50000000), size(2000, 60000);
  for (int i = 0; i < 1000000; ++i) {
    const int32_t x = pos(rng), y = pos(rng);
    s.InsertRectangle(x, y, x + size(rng), y + size(rng), 0);
  }
  s.UndoList().Clear();
  s.SelectInBox(-100000, -100000, 5000000, 51000000, 0);
  std::printf("objects: %d, selected: %d\n", s.ObjectCount(), s.SelectedCount());
  const auto paint = Clock::now();
  view.FinishDrawing();  // the first paint fits the window to the layout
  std::printf("first paint: %.3f s\n", Seconds(paint));

  const lom::BoundingBox box = s.SelectionBox();
  const lom::UnitPoint mid = view.WindowModel().LayoutToScreen((box.xmin + box.xmax) / 2,
                                                               (box.ymin + box.ymax) / 2);
  const QPoint from(mid.X, mid.Y);
  Send(view, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
  Send(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  const auto drag = Clock::now();
  for (int i = 1; i <= moves; ++i)
    Send(view, QEvent::MouseMove, from + QPoint(i % 600, (i * 7) % 300), Qt::NoButton, Qt::LeftButton);
  const double dragSeconds = Seconds(drag);
  std::printf("feedback: %d moves in %.3f s = %.0f frames per second\n", moves, dragSeconds,
              moves / dragSeconds);
  const QPoint to = from + QPoint(300, 150);
  Send(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  const auto release = Clock::now();
  Send(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  const double edit = Seconds(release);
  view.FinishDrawing();
  std::printf("release: move %.3f s, with the repaint %.3f s (moved by %s um)\n", edit,
              Seconds(release), lom::DbUnitsToString(s.SelectionBox().xmin - box.xmin).c_str());
  layout.SetModified(false);
  return 0;
}
