// Printing a layout window's view with rulers: the page is mapped
// isotropically to 3000 logical units along its longer side (print_page.h),
// the rulers sit in the band at the left and top, and the layout's current
// symbol, the mask and wafer outline are drawn in the view's shape into the
// rest, on a white page.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace lom {

class Layout;
class TLomBackground;
struct UnitRect;

// Prints one page; false when the printer could not be opened.
bool PrintLayout(QPrinter& printer, Layout& layout, const UnitRect& visible, int viewWidth,
                 int viewHeight, const TLomBackground* background);

// File > Print: the print dialog, then the page. False when cancelled.
class TLayoutWindow;
bool PrintLayoutWindow(QWidget* parent, TLayoutWindow& window, const TLomBackground* background);

}  // namespace lom
