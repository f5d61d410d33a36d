/*
 * Lays a result out as text, tables or XML elements according to its number of dimensions.
 * writeSeriesReport picks the layout, and each layout with axes has them described first, which
 * also yields one scale per axis. Positions are multiplied by that scale so that they agree with
 * the unit prefix in the heading. Elements are read through elementAsDouble by flat row-major
 * index and printed unscaled.
 */
#include "result/resultreport.h"

#include <algorithm>
#include <cmath>

#include "data/txtoutput.h"
#include "result/elementtypes.h"
#include "data/units.h"

namespace {

// The scale and prefix letter in which values from lo to hi of a unit kind
// are shown: 1000 to the power of minus the engineering exponent, and the
// letter of the kind's default prefix shifted by it ("" for none).
struct UnitScale {
  double scale = 1.0;
  char prefix[2] = "";
};

UnitScale unitScale(int32_t kind, double lo, double hi) {
  const auto unit = static_cast<btUnit::Unit>(kind);
  UnitScale shown;
  // The exponent is negated so that the scale undoes the prefix: an exponent of 1 gives 0.001, and
  // 2500 is shown as 2.5.
  shown.scale = std::pow(1000.0, -btUnit::engineeringExponent(unit, lo, hi));
  const char letter = btUnit(unit, lo, hi).prefixLetter();
  // A blank letter means no prefix. The second byte of the array stays 0, so the prefix always
  // prints as a string.
  if (letter != ' ') shown.prefix[0] = letter;
  return shown;
}

const char* unitSymbol(int32_t kind) { return btUnitStore::instance().find(static_cast<btUnit::Unit>(kind)).symbol; }

// "name [prefix symbol]", or the name alone for a unit without a symbol.
void writeHeading(txtOutput& out, const char* name, const char* prefix, int32_t unit) {
  const char* symbol = unitSymbol(unit);
  if (symbol[0] != '\0') {
    out.printf("%s [%s%s]", name, prefix, symbol);
  } else {
    out.write(name);
  }
}

void writeAxisData(txtOutput& out, const btResult::Axis& axis, bool listValues, bool lineEnd, double& scale) {
  out.xmlOpen("Axis-data");
  UnitScale shown;
  double lo = 0.0, hi = 0.0;
  // Without a range, the prefix stays empty and the caller's scale is left untouched, so callers
  // must set scale beforehand.
  if (axis.minMax(lo, hi)) {
    shown = unitScale(axis.unit, lo, hi);
    scale = shown.scale;
  }
  out.xmlOpen("description");
  if (unitSymbol(axis.unit)[0] != '\0') {
    // The prefix must be the one found together with scale, or heading and printed positions would
    // differ by a power of 1000.
    out.printf("%s [%s%s]", axis.label.c_str(), shown.prefix, unitSymbol(axis.unit));
  } else {
    char label[resultTextSize];
    out.write(axisLabel(axis, label));
  }
  out.xmlClose();
  if (listValues) {
    out.newLine(1);
    out.xmlOpen("axis-value");
    for (double value : axis) {
      out.xmlOpen("item");
      out.writeReal(value * scale);
      out.writeString("\t");
      out.xmlClose();
    }
    out.xmlClose();
    out.newLine(1);
  } else if (lineEnd) {
    out.newLine(1);
  }
  out.xmlClose();
}

// The axis k of result, or an empty axis for a result that has none.
const btResult::Axis& axisOf(const btResult& result, uint32_t k) {
  // Static, because the returned reference must outlive the call.
  static const btResult::Axis none;
  const btResult::Axis* axis = result.constAxis(k);
  return axis ? *axis : none;
}

void writeTable(txtOutput& out, const btResult& result, uint32_t component) {
  double scale = 1.0;
  out.xmlOpen("array");
  out.tableOpenWidths(1, 32, 100, 0);
  out.newRow();
  out.hdrOpen(0, 0);
  // Writes the heading of the position column and also sets scale, so it has to come before the
  // rows.
  writeAxesReport(out, result, 1, false, &scale);
  out.cellClose();
  out.hdrOpen(0, 0);
  const char* name = result.componentName(component);
  const int32_t unit = result.componentUnit(component);
  // The prefix is taken for the fixed range 0 to 1, not from the data; the cells below print the
  // elements as they are.
  writeHeading(out, name ? name : "", unitScale(unit, 0.0, 1.0).prefix, unit);
  out.cellClose();
  const btResult::Axis& axis = axisOf(result, 0);
  for (uint32_t i = 0; i < axis.count(); ++i) {
    out.newRow();
    out.cellReal("%lg", *axis.at(i) * scale);
    out.cellReal(numberFormat.c_str(), result.elementAsDouble(i, component));
  }
  out.tableClose();
  out.xmlClose();
}

void writeMatrix(txtOutput& out, const btResult& result, uint32_t component) {
  double scales[2] = {1.0, 1.0};
  writeAxesReport(out, result, 2, false, scales);
  const btResult::Axis& rows = axisOf(result, 0);
  const btResult::Axis& columns = axisOf(result, 1);
  const uint32_t c = columns.count();
  out.xmlOpen("matrix");
  out.tableOpen(1, false, false);
  // One column more than axis 1 has positions, because the first column holds the positions of
  // axis 0.
  for (uint32_t j = 0; j <= c; ++j) out.setColumnWidth(static_cast<int32_t>(j), 16);
  out.tableBegin();
  out.newRow();
  out.cell("");
  for (double value : columns) out.cellReal("%lg", value * scales[1]);
  for (uint32_t i = 0; i < rows.count(); ++i) {
    out.newRow();
    out.cellReal("%lg", *rows.at(i) * scales[0]);
    // Computed in 64 bits, since the product of two 32-bit counts can wrap. With 4 columns, row 2
    // starts at 8 and its column 3 is element 11. An index beyond 32 bits cannot be passed on, so
    // its cell shows 0.
    const uint64_t first = uint64_t{i} * c;
    for (uint32_t j = 0; j < c; ++j) {
      const uint64_t flat = first + j;
      const double value = flat <= UINT32_MAX ? result.elementAsDouble(static_cast<uint32_t>(flat), component) : 0.0;
      out.cellReal(numberFormat.c_str(), value);
    }
  }
  out.tableClose();
  out.xmlClose();
}

void writeFlat(txtOutput& out, const btResult& result, uint32_t component) {
  // Capped at 6 to match scales, into which writeAxesReport may write one entry per axis.
  const uint32_t n = std::min<uint32_t>(result.dimensionCount(), 6);
  double scales[6] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  writeAxesReport(out, result, n, true, scales);
  uint64_t count = 1;
  for (uint32_t k = 0; k < n; ++k) count *= result.dimensionSize(k);
  out.xmlOpen("array");
  // The index is passed on as 32 bits, so the list ends at element UINT32_MAX even if count is
  // larger. A dimension of size 0 leaves it empty.
  for (uint64_t i = 0; i < count && i <= UINT32_MAX; ++i) {
    out.xmlOpen("data");
    out.writeReal(result.elementAsDouble(static_cast<uint32_t>(i), component));
    out.xmlClose();
    out.write(i % 100 == 0 ? "\n\t" : "\t");
  }
  out.xmlClose();
}

}  // namespace

char* axisLabel(const btResult::Axis& axis, char* buffer) { return axis.labelText(buffer, resultTextSize); }

bool writeAxesReport(txtOutput& out, const btResult& result, uint32_t axisCount, bool listValues, double* scales) {
  out.xmlOpen("Axis-info");
  for (uint32_t k = 0; k < axisCount; ++k) {
    // Without listed values, an axis ends its line only when there are two or more; a single one
    // must fit inside the header cell of writeTable.
    writeAxisData(out, axisOf(result, k), listValues, axisCount >= 2, scales[k]);
  }
  out.xmlClose();
  return true;
}

void writeScalarReport(txtOutput& out, double value) {
  out.writeReal(value);
  out.newLine(1);
}

bool writeSeriesReport(txtOutput& out, const btResult& result, uint32_t component) {
  if (component >= kReportComponentLimit) return false;
  switch (result.dimensionCount()) {
    case 0: writeScalarReport(out, result.elementAsDouble(0, component)); break;
    case 1: writeTable(out, result, component); break;
    case 2: writeMatrix(out, result, component); break;
    default: writeFlat(out, result, component); break;
  }
  return true;
}
