// The Window menu's arrangements of the layout windows in the MDI area:
// tiled in rows or columns, all minimised, and the minimised ones lined up
// along the bottom of the area.
#include "shell/window_arrange.h"

#include <algorithm>

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace lom {

namespace {

QList<QMdiSubWindow*> ShownWindows(QMdiArea& area) {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* sub : area.subWindowList())
    if (sub->isVisible() && !sub->isMinimized()) shown.append(sub);
  return shown;
}

}  // namespace

// Each window the full width (rows) or height (columns) of the area, the
// other extent shared out; the last one takes what the rounding left over.
void TileWindows(QMdiArea& area, bool rows) {
  const QList<QMdiSubWindow*> shown = ShownWindows(area);
  if (shown.isEmpty()) return;
  const QSize size = area.viewport()->size();
  const int n = static_cast<int>(shown.size());
  const int step = (rows ? size.height() : size.width()) / n;
  for (int k = 0; k < n; ++k) {
    QMdiSubWindow* sub = shown[k];
    if (sub->isMaximized()) sub->showNormal();
    const int start = k * step;
    const int extent = k == n - 1 ? (rows ? size.height() : size.width()) - start : step;
    sub->setGeometry(rows ? QRect(0, start, size.width(), extent) : QRect(start, 0, extent, size.height()));
  }
}

void MinimizeAllWindows(QMdiArea& area) {
  for (QMdiSubWindow* sub : area.subWindowList()) sub->showMinimized();
}

// The minimised windows side by side from the bottom left, a new row above
// when the width is used up.
void ArrangeMinimizedWindows(QMdiArea& area) {
  const QSize size = area.viewport()->size();
  int x = 0, y = size.height();
  int rowHeight = 0;
  for (QMdiSubWindow* sub : area.subWindowList()) {
    if (!sub->isMinimized()) continue;
    const QSize s = sub->size();
    if (x > 0 && x + s.width() > size.width()) {
      x = 0;
      y -= rowHeight;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, s.height());
    sub->move(x, y - s.height());
    x += s.width();
  }
}

}  // namespace lom
