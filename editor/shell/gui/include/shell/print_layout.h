// Printing a layout window's view with rulers: the page is mapped
// isotropically to 3000 logical units along its longer side (print_page.h),
// the rulers sit in the band at the left and top, and the layout's current
// symbol, the mask and wafer outline and the grid are drawn in the view's
// shape into the rest, on a white page.
#pragma once

#include <QString>

#include "viewmodel/draw_settings.h"

class QPrinter;
class QWidget;

namespace lom {

class Layout;
class TGrid;
class TLomBackground;
struct UnitRect;

// Prints one page; false when the printer could not be opened. With a grid
// its dots go on top, at the steps the screen shows for the view's size. The
// drawing follows the view's settings (fill, levels, interiors, outlines) on
// white paper; names are as large beside the geometry as on the screen.
bool PrintLayout(QPrinter& printer, Layout& layout, const UnitRect& visible, int viewWidth,
                 int viewHeight, const TLomBackground* background, TGrid* grid = nullptr,
                 DrawSettings settings = {});

// The printer that Print setup and Print share for the program's run.
QPrinter& SharedPrinter();
// File > Print setup: paper and orientation of the shared printer; false when cancelled.
bool PrintSetup(QWidget* parent);

// File > Print: the print dialog, then the page. False when cancelled or
// when the printer could not be opened (said in a message). The grid is
// printed when given (ShowGrid on).
class TLayoutWindow;
bool PrintLayoutWindow(QWidget* parent, TLayoutWindow& window, const TLomBackground* background,
                       TGrid* grid, const DrawSettings& settings);

}  // namespace lom
