// Everything one drawing of a layout reads and draws on: the canvas, the
// layout and its layer looks, the engine's drawing settings, the drawing
// window with the conversion of layout units to device pixels, the two
// tolerances set by the view's paint, and, for the view's interruptible
// drawing, the control that is polled. The layout's drawing entries
// (LayoutPainter) set one up for each drawing.
#pragma once

#include <QFont>
#include <QPoint>


#include "database/units.h"
#include "draw/canvas.h"
#include "draw/layer_looks.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_control.h"
#include "viewmodel/draw_settings.h"

namespace lom {

class Layout;

// Layout units to device pixels: x' = round((x - xmin) * scale x),
// y' = round((ymax - y) * scale y); device y grows downward.
struct DeviceMap {
  double xmin = 0, ymax = 0, scaleX = 1, scaleY = 1;

  QPoint operator()(double x, double y) const {
    return {dtoi((x - xmin) * scaleX), dtoi((ymax - y) * scaleY)};
  }
};

// The fonts of the drawing: the label font of references and arrays (a sans
// serif of 12 pixels' cell height) and the font of measurement labels.
QFont LabelFont();
QFont MeasureFont();

struct DrawTarget {
  Canvas* canvas = nullptr;
  Layout* layout = nullptr;
  const DrawSettings* settings = nullptr;
  LayerLooks* looks = nullptr;

  DeviceMap map;
  UnitRect window;             // the drawing window: the visible area or the output window
  int32_t pickTolerance = 1;   // units; set by the view's paint
  int32_t halfPickTolerance = 1;

  bool drawing = false;        // a drawing entry runs
  bool viewCanvas = false;     // the target is the view (measure labels are combined by XOR)
  bool directToView = false;   // drawn onto the view's canvas: arrays poll the control too
  DrawControl* control = nullptr;  // set when the drawing may be interrupted
  // The bound shared by several drawings of one picture (the bands of a
  // bitmap); without it each drawing with a layout and settings has its own.
  DrawBudget* budget = nullptr;
  // The one-layer drawing (SymbolDrawer::DrawLayer) draws a placement it
  // leaves out for the bound as its crossed frame with this pen; with none
  // (the default) it draws nothing in its place.
  QPen layerFramePen = QPen(Qt::NoPen);

  QFont labelFont = LabelFont();
  QColor textColor = QColor(255, 0, 0);
};

}  // namespace lom
