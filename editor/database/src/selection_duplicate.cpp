// Multiplying the selection: copies in rows and columns, one reference turned
// into an array record, and copies round a centre.
#include <cmath>
#include <numbers>

#include "database/symbol.h"
#include "platform/angles.h"
#include "platform/messages.h"

namespace lom {

void SymbolEdits::DuplicateArray(int32_t rows, int32_t columns, int32_t rowStep,
                                 int32_t columnStep, bool asArray) {
  if (rows < 1 || columns < 1 || (rows > 1 && rowStep == 0) || (columns > 1 && columnStep == 0))
    return;
  if (asArray && DuplicateAsArray(rows, columns, rowStep, columnStep)) {
    UpdateSelection();
    return;
  }
  // Each copy is made from the one before, so the last copies stay selected.
  const int64_t back = -static_cast<int64_t>(columns - 1) * columnStep;
  for (int32_t i = 0; i < rows; ++i) {
    Messages().SetProgress(dtoi(i * 100.0 / rows));
    for (int32_t c = 1; c < columns; ++c) {
      DuplicateSelection();
      OffsetSelected(columnStep, 0);
    }
    if (i == rows - 1) break;
    DuplicateSelection();
    OffsetSelected(back, rowStep);
  }
  GeometryChanged();
}

// One selected reference becomes an array of its symbol with the reference's
// scale, mirror and rotation. Column and row steps run along the reference's
// own (rotated) axes; a negative step moves the origin back along its axis by
// the whole run so that the array covers the places the copies would. A mirror
// is carried by the sign of the magnification: with the x scale made positive
// (half a turn more), a negative y scale is the mirror.
bool SymbolEdits::DuplicateAsArray(int32_t rows, int32_t columns, int32_t rowStep,
                                   int32_t columnStep) {
  ObjectRecord* ref = FirstSelected();
  if (!ref || NextSelected(ref) || RecordType(ref) != ObjectType::Reference) return false;
  DecomposedMatrix d = DecomposeMatrix(ReadMatrix(ref, kRefMatrix));
  if (d.sx < 0) d.sx = -d.sx, d.sy = -d.sy, d.angle += std::numbers::pi;
  const double degrees = std::remainder(RadiansToDegrees(d.angle), 360.0);
  const double magnification = std::copysign((d.sx + std::fabs(d.sy)) / 2, d.sy);
  int64_t shiftX = 0, shiftY = 0, cs = columnStep, rs = rowStep;
  if (cs < 0) shiftX = (columns - 1) * cs, cs = -cs;
  if (rs < 0) shiftY = (rows - 1) * rs, rs = -rs;
  double s, c;
  SinCosDegrees(degrees, s, c);
  const int32_t ox =
      ClampCoordinate(static_cast<int64_t>(std::trunc(d.tx + shiftX * c - shiftY * s)));
  const int32_t oy =
      ClampCoordinate(static_cast<int64_t>(std::trunc(d.ty + shiftX * s + shiftY * c)));
  int32_t colX = ClampCoordinate(ox + columns * cs), colY = oy;
  int32_t rowX = ox, rowY = ClampCoordinate(oy + rows * rs);
  RotatePoint(colX, colY, ox, oy, degrees);
  RotatePoint(rowX, rowY, ox, oy, degrees);
  const int32_t symbol = Int(ref, kRefSymbol);
  DeleteObject(ref);
  ObjectRecord* array =
      InsertArray(symbol, ox, oy, colX, colY, rowX, rowY, columns, rows, magnification, degrees);
  if (array) {
    array[0] |= kSelectedBit;
    SelectionMayStartAt(IndexOf(array));
  }
  RebuildUsedSymbols();
  InvalidateBounds();
  return true;
}

void SymbolEdits::DuplicateRadial(double cx, double cy, int32_t count, double angle,
                                  bool rotateCopies, bool fullCircle) {
  if (count < 2 || !FirstSelected()) return;
  if (fullCircle) angle = 360.0 / count;
  int32_t px = 0, py = 0;
  if (!rotateCopies) {
    UpdateSelection();
    px = static_cast<int32_t>((static_cast<int64_t>(selectionBox_.xmin) + selectionBox_.xmax) / 2);
    py = static_cast<int32_t>((static_cast<int64_t>(selectionBox_.ymin) + selectionBox_.ymax) / 2);
  }
  for (int32_t k = 1; k < count; ++k) {
    Messages().SetProgress(dtoi(k * 100.0 / (count - 1)));
    DuplicateSelection();
    if (rotateCopies) {
      RotateSelected(cx, cy, angle);
      continue;
    }
    int32_t nx = px, ny = py;
    RotatePoint(nx, ny, cx, cy, angle);
    OffsetSelected(static_cast<int64_t>(nx) - px, static_cast<int64_t>(ny) - py);
    px = nx, py = ny;
  }
  GeometryChanged();
}

}  // namespace lom
