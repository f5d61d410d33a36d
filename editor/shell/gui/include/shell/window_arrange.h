// The Window menu's arrangements of the layout windows.
#pragma once

class QMdiArea;

namespace lom {

// The shown windows one above the other (rows) or side by side (columns),
// together filling the area.
void TileWindows(QMdiArea& area, bool rows);
void MinimizeAllWindows(QMdiArea& area);
// The minimised windows lined up along the bottom of the area.
void ArrangeMinimizedWindows(QMdiArea& area);

}  // namespace lom
