// The printed text of a script value: one element, the whole value in
// brackets by its shape, and the value with its attribute table below it.
#include <algorithm>
#include <cstring>

#include "data/cformat.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "result/elementtypes.h"

namespace {

// The elements first .. first + count - 1, each followed by ",", the last by
// close.
void writeElements(const exprValue& value, txtOutput& out, uint32_t first, uint32_t count, const char* close) {
  char buffer[resultTextSize];
  // Three elements with "]" give "1,2,3]". With count 0 nothing is written, not even close, so the
  // callers write the closing bracket themselves.
  for (uint32_t i = 0; i < count; ++i) {
    out.write(value.toText(buffer, first + i));
    out.write(i + 1 < count ? "," : close);
  }
}

// Elements are stored row by row: row r starts at r * columns. A 2 x 3 matrix prints elements 0 to
// 2 on the first line and 3 to 5 on the second.
void writeMatrix(const exprValue& value, txtOutput& out) {
  const uint32_t rows = value.dimensionSize(0), columns = value.dimensionSize(1);
  for (uint32_t r = 0; r < rows; ++r) {
    out.write(" [");
    if (columns == 0) out.write("]");
    writeElements(value, out, r * columns, columns, "]");
    if (r + 1 < rows) out.write("\n");
  }
}

// The product of the sizes (0 when one is 0), saturated above 2^32 - 1.
uint64_t sizeProduct(const exprValue& value) {
  uint64_t count = 1;
  for (uint32_t k = 0; k < value.dimensionCount(); ++k) {
    // Limiting at every step keeps the next product within 64 bits, since both factors stay below
    // 2^32. A later size of 0 still brings the product to 0.
    count = std::min<uint64_t>(count * value.dimensionSize(k), UINT32_MAX);
  }
  return count;
}

// A point whose only attribute is "a": "[x,y,a]".
bool isPointWithAngle(const exprValue& value) {
  // The count is tested before the name is read, so attributeName(0) is asked only when there is
  // one attribute.
  return value.elementType() == resultPoint && value.attributeCount() == 1 &&
         std::strcmp(value.attributeName(0), "a") == 0;
}

void writeAttributeTable(const exprValue& value, txtOutput& out) {
  // The name column fits the longest name but at least 10 characters, plus 2: a longest name of 14
  // gives 16.
  size_t width = 10;
  for (uint32_t i = 0; i < value.attributeCount(); ++i) width = std::max(width, std::strlen(value.attributeName(i)));
  out.newLine();
  out.tableOpenWidths(0, static_cast<int32_t>(width + 2), 40, 0);
  out.headerRow("Attribute", "Value", nullptr);
  for (uint32_t i = 0; i < value.attributeCount(); ++i) {
    out.newRow();
    out.cell(value.attributeName(i));
    out.cellOpen(0, 0, 10, 0);
    // This recurses, so an attribute that has attributes of its own prints its table inside this
    // cell.
    value.attributeValue(i)->writeValue(out);
    out.cellClose();
  }
  out.tableClose();
}

}  // namespace

// The buffer must have room for resultTextSize characters, as the callers here provide. Numbers
// held in place are formatted without making a result object.
char* exprValue::toText(char* buffer, uint32_t index) const {
  buffer[0] = '\0';
  if (!data) return std::strcpy(buffer, "-null-");
  // A scalar answers its element at every index.
  switch (data.kind()) {
    case exprValueData::Kind::Integer: btElement<int32_t>::format(buffer, data.integer()); return buffer;
    case exprValueData::Kind::Real: btElement<double>::format(buffer, data.real()); return buffer;
    case exprValueData::Kind::Complex:
      btElement<std::complex<double>>::format(buffer, {data.first(), data.second()});
      return buffer;
    case exprValueData::Kind::Point: btElement<shapePoint>::format(buffer, {data.first(), data.second()}); return buffer;
    case exprValueData::Kind::Result: break;
  }
  return data->elementText(buffer, index);
}

// Answers whether the attribute table should still follow. It is false only for a point with
// angle, whose one attribute is already in the brackets: point (1, 2) with a = 45 prints
// "[1,2,45]".
bool exprValue::writeValueText(txtOutput& out, uint32_t limit) const {
  char buffer[resultTextSize];
  switch (dimensionCount()) {
    case 0:
      if (isPointWithAngle(*this)) {
        const std::complex<double> point = asComplex();
        tr2lFormat(buffer, sizeof buffer, "[%lg,%lg,%lg]", point.real(), point.imag(), attributeValue(0)->asDouble());
        out.write(buffer);
        return false;
      }
      out.write(toText(buffer, 0));
      return true;
    case 1:
      out.write("[");
      if (dimensionSize(0) == 0) out.write("]");
      writeElements(*this, out, 0, dimensionSize(0), "]");
      return true;
    case 2:
      writeMatrix(*this, out);
      return true;
    default: {
      const uint64_t count = sizeProduct(*this);
      // The limit applies only from three dimensions up. With the limit 16, a 2 x 2 x 3 value
      // prints its 12 elements and a 2 x 2 x 4 value prints "[-large-]". Passing this test also
      // makes the cast to 32 bits below exact.
      if (count >= limit) {
        out.write("[-large-]");
        return true;
      }
      out.write("{");
      if (count == 0) out.write("}");
      writeElements(*this, out, 0, static_cast<uint32_t>(count), "}");
      return true;
    }
  }
}

void exprValue::writeValue(txtOutput& out) const {
  // The mark is a prefix; the value is still printed after it.
  if (errorFlag) out.write("-error-");
  if (!writeValueText(out, 16)) return;
  if (attributes) writeAttributeTable(*this, out);
}
