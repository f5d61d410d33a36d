/*
 * Prints the visible part of a layout window on one page, with rulers along two sides.
 * PrintLayoutWindow asks for the printer, stops the view's own drawing and passes the view's area
 * and size to PrintLayout. That function maps the page, draws the rulers, then clips to the
 * drawing area and paints background, layout and grid in this order, so later parts lie over
 * earlier ones. Page setup and printing share one printer object, which carries the settings from
 * one to the other.
 */
#include "shell/print_layout.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "database/layout.h"
#include "draw/background_painter.h"
#include "draw/canvas.h"
#include "draw/grid_painter.h"
#include "draw/layer_looks.h"
#include "draw/layout_painter.h"
#include "draw/ruler_painter.h"
#include "engine/print_page.h"
#include "platform/messages.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_settings.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

namespace {

// The view as the grid sees it on paper: the screen's client area (so the
// printed grid has the steps shown on the screen) at the printing scales.
LayoutViewWindow PrintedView(const UnitRect& visible, int viewWidth, int viewHeight, const DeviceMap& map) {
  LayoutViewWindow v;
  v.xmin = visible.XMin, v.ymin = visible.YMin, v.xmax = visible.XMax, v.ymax = visible.YMax;
  // Converting before the subtraction keeps wide spans from overflowing: -2000000000 to 2000000000
  // gives 4000000000. The lower limit of 1 rules out an empty view.
  v.width = std::max<double>(double(visible.XMax) - visible.XMin, 1);
  v.height = std::max<double>(double(visible.YMax) - visible.YMin, 1);
  v.clientWidth = viewWidth, v.clientHeight = viewHeight;
  v.scaleX = map.scaleX, v.scaleY = map.scaleY;
  return v;
}

// The screen's label font at the page's scale: names keep the size they have
// beside the geometry on the screen.
QFont PrintedLabelFont(int viewHeight, int drawHeight) {
  QFont font = LabelFont();
  // For example, a 12 pixel font in a view 800 high becomes 60 on a drawing 4000 high. The result
  // is held at 1 or more, as setPixelSize needs a positive size.
  const double scale = double(drawHeight) / std::max(viewHeight, 1);
  font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

}  // namespace

bool PrintLayout(QPrinter& printer, Layout& layout, const UnitRect& visible, int viewWidth,
                 int viewHeight, const TLomBackground* background, TGrid* grid, DrawSettings settings) {
  printer.setDocName("Lomira layout");
  QPainter p;
  if (!p.begin(&printer)) return false;
  const int pageWidth = printer.width(), pageHeight = printer.height();
  const PrintPageMapping m = MapPrintPage(pageWidth, pageHeight, viewWidth, viewHeight);
  p.setViewport(0, 0, pageWidth, pageHeight);
  // From here on coordinates are those of the page mapping, with 0,0 at the corner of the drawing
  // area.
  p.setWindow(m.originX, m.originY, m.windowWidth, m.windowHeight);

  QFont font("Sans Serif");
  font.setStyleHint(QFont::SansSerif);
  using M = PrintPageMapping;
  RulerState across{visible.XMin, visible.XMax, INT32_MAX, false, {}, {}};
  DrawRuler(p, across, std::max(viewWidth, 1), m.drawWidth, M::kLabelHeight, M::kTickLength, M::kRulerLine,
            font);
  RulerState down{visible.YMin, visible.YMax, INT32_MAX, true, {}, {}};
  DrawRuler(p, down, std::max(viewHeight, 1), m.drawHeight, M::kLabelHeight, M::kTickLength, M::kRulerLine,
            font);

  // Set after the rulers, so that it limits only the background, layout and grid.
  p.setClipRect(0, 0, m.drawWidth, m.drawHeight);
  const DrawGeometry g =
      OutputGeometry(visible.XMin, visible.YMin, visible.XMax, visible.YMax, m.drawWidth, m.drawHeight);
  const double scale = g.map.scaleX > 0 ? g.map.scaleX : 1;
  // The tolerance is two output units expressed in layout units: a scale of 0.01 gives 200, and
  // 100 for the half. The cap of 1e9 keeps the value within 32 bits at tiny scales.
  layout.pickTolerance = std::max<int32_t>(int32_t(std::lround(std::min(2.0 / scale, 1e9))), 0);
  layout.halfPickTolerance = layout.pickTolerance / 2;
  p.setFont(PrintedLabelFont(viewHeight, m.drawHeight));
  Canvas canvas(p, m.drawWidth, m.drawHeight);
  if (background) BackgroundPainter(*background, false).DrawOnPrinter(canvas, layout, visible, g.map);
  // The settings were passed by value, so the screen keeps its own background.
  settings.BackgroundBlack = false;  // paper is white
  LayerLooks looks;
  LayoutPainter painter(layout, settings, looks);
  if (layout.CurrentSymbol()) painter.DrawToCanvas(canvas, g, nullptr);
  if (grid) PaintGridOnCanvas(*grid, canvas, PrintedView(visible, viewWidth, viewHeight, g.map), false);
  p.end();
  // The page is already finished here; reaching the drawing limit brings a warning, but the print
  // still counts as done.
  if (painter.Bounded()) ShowWarning(DrawLimitMessage(painter.Bound()));
  return true;
}

QPrinter& SharedPrinter() {
  // Made at the first call, when the application object exists, and kept so that later prints
  // start from the chosen setup.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool PrintSetup(QWidget* parent) {
  QPageSetupDialog dialog(&SharedPrinter(), parent);
  return dialog.exec() == QDialog::Accepted;
}

bool PrintLayoutWindow(QWidget* parent, TLayoutWindow& window, const TLomBackground* background,
                       TGrid* grid, const DrawSettings& settings) {
  TLayoutView* view = window.View();
  Layout* layout = window.GetLayout();
  // False covers a missing layout, a cancelled dialog and a printer that fails to open; only the
  // last shows an error.
  if (!view || !layout) return false;
  QPrinter& printer = SharedPrinter();
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  view->StopDrawing();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = PrintLayout(printer, *layout, view->WindowModel().VisibleArea(), view->width(),
                              view->height(), background, grid, settings);
  // The normal cursor returns before the error message can open.
  QApplication::restoreOverrideCursor();
  if (!ok) ShowError("The printer " + printer.printerName().toStdString() + " could not be opened.");
  return ok;
}

}  // namespace lom
