#include "shell/print_layout.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

#include "database/layout.h"
#include "draw/background_painter.h"
#include "draw/canvas.h"
#include "draw/layer_looks.h"
#include "draw/layout_painter.h"
#include "draw/ruler_painter.h"
#include "engine/print_page.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_settings.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom {

bool PrintLayout(QPrinter& printer, Layout& layout, const UnitRect& visible, int viewWidth,
                 int viewHeight, const TLomBackground* background) {
  printer.setDocName("Lomira layout");
  QPainter p;
  if (!p.begin(&printer)) return false;
  const int pageWidth = printer.width(), pageHeight = printer.height();
  const PrintPageMapping m = MapPrintPage(pageWidth, pageHeight, viewWidth, viewHeight);
  p.setViewport(0, 0, pageWidth, pageHeight);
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

  p.setClipRect(0, 0, m.drawWidth, m.drawHeight);
  const DrawGeometry g =
      OutputGeometry(visible.XMin, visible.YMin, visible.XMax, visible.YMax, m.drawWidth, m.drawHeight);
  const double scale = g.map.scaleX > 0 ? g.map.scaleX : 1;
  layout.pickTolerance = std::max<int32_t>(int32_t(std::lround(std::min(2.0 / scale, 1e9))), 0);
  layout.halfPickTolerance = layout.pickTolerance / 2;
  Canvas canvas(p, m.drawWidth, m.drawHeight);
  if (background) BackgroundPainter(*background, false).DrawOnPrinter(canvas, layout, visible, g.map);
  DrawSettings settings;
  settings.BackgroundBlack = false;
  LayerLooks looks;
  if (layout.CurrentSymbol()) LayoutPainter(layout, settings, looks).DrawToCanvas(canvas, g, nullptr);
  p.end();
  return true;
}

bool PrintLayoutWindow(QWidget* parent, TLayoutWindow& window, const TLomBackground* background) {
  TLayoutView* view = window.View();
  Layout* layout = window.GetLayout();
  if (!view || !layout) return false;
  static QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  view->StopDrawing();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = PrintLayout(printer, *layout, view->WindowModel().VisibleArea(), view->width(),
                              view->height(), background);
  QApplication::restoreOverrideCursor();
  return ok;
}

}  // namespace lom
