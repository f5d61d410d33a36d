// Tables and cells of txtOutput. Every output keeps a stack of table
// settings over a base entry; cell and row operations outside any table open
// a default table of ten columns of width 10 first. In plain text a row is a
// line of cells separated by tabs.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <string>

#include "data/cformat.h"
#include "data/txtoutput.h"

namespace {

// The upper bound on a span also bounds the work of cellEnd, which writes one filler cell for each
// column after the first, at most 999.
constexpr int32_t kMaxSpan = 1000;

// The sum is made in 64 bits and then brought back into range, so INT32_MAX plus 1 stays INT32_MAX
// instead of overflowing.
int32_t clampedSum(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// True when format holds exactly one conversion and it takes a double
// ("%g", "%8.3lf", "%e"...), besides any "%%": scripts give these formats, and
// any other conversion would read an argument that is not there.
bool isRealFormat(const char* format) {
  // "%8.3lf" is read as width 8, precision 3, an "l" and the "f", and counts as one conversion.
  // "%d" fails at its letter, "%*g" at the star, and "%g %g" in the end because it counts two.
  int conversions = 0;
  for (const char* at = format; *at; ++at) {
    if (*at != '%') continue;
    if (*++at == '%') continue;
    at += std::strspn(at, "-+ #0");
    at += std::strspn(at, "0123456789");
    if (*at == '.') at += 1 + std::strspn(at + 1, "0123456789");
    if (*at == 'l') ++at;
    // The end of the string is tested first because strchr also finds the terminator of its list,
    // so a lone "%" at the end would otherwise pass.
    if (!*at || !std::strchr("eEfFgGaA", *at)) return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string realText(const char* format, double value) {
  char text[512];
  // The returned length is that of the complete text, even when the buffer was too small. "%.600f"
  // with 1.0 needs 602 characters, so it is formatted again into 603 bytes and the terminator is
  // then cut off.
  const int length = tr2lFormat(text, sizeof text, format, value);
  if (length < 0) return "";
  if (static_cast<size_t>(length) < sizeof text) return text;
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  tr2lFormat(whole.data(), whole.size(), format, value);
  whole.resize(static_cast<size_t>(length));
  return whole;
}

}  // namespace

void txtOutput::cellBegin(int32_t, int32_t, int32_t, int32_t kind) {
  // The tab goes before each cell but the first of a row. cellIndex still holds the number of
  // cells opened earlier, because cellOpen raises it only after this call.
  if (tables_.top().cellIndex != 0) write("\t");
  tables_.top().cellKind = static_cast<uint8_t>(kind);
}

// Fills up the columns a wide cell covers: a span of 3 adds two empty cells and so two tabs, which
// keeps the following cells in their columns.
void txtOutput::cellEnd() {
  const int32_t span = tables_.top().span;
  for (int32_t i = 1; i < span; ++i) {
    cellOpen(0, 0, styleBody, 1);
    write("");
  }
}

// The line break is written before a further row, not after each one. The last row gets its break
// from tableEnd.
void txtOutput::rowNext() { newLine(1); }
void txtOutput::rowStart() {}
void txtOutput::rowEnd() {}
void txtOutput::tableEnd() { newLine(1); }
void txtOutput::tableStart() {}
void txtOutput::tableHeadDone() {}
void txtOutput::columnGroup() {}

txtOutput::tableSettings* txtOutput::tableAt(uint32_t level) {
  return level < tables_.depth() ? tables_.at(level) : nullptr;
}

// Span and alignment hold for one cell only, as cellClose calls this after each.
void txtOutput::resetCellLayout() {
  tableSettings& table = tables_.top();
  table.span = 1;
  table.hAlign = 0;
  table.vAlign = 2;
}

txtOutput& txtOutput::tableOpen(int32_t kind, bool columnGroupFlag, bool flag) {
  tableSettings table;
  table.kind = kind;
  table.columnGroup = columnGroupFlag;
  table.flag = flag;
  // The settings are pushed before tableStart, so a flavour's hook already sees the new table on
  // top. Widths are set next, and tableBegin then completes the head.
  tables_.push(table);
  tableStart();
  return *this;
}

txtOutput& txtOutput::setColumnWidth(int32_t column, int32_t width) {
  tableSettings& table = tables_.top();
  if (column >= 0 && column < tableSettings::kColumns) table.widths[column] = width;
  // The count follows the latest column set, not the highest, so columns should be set in rising
  // order. A column beyond the stored widths still counts.
  table.columnCount = clampedSum(column, 1);
  return *this;
}

txtOutput& txtOutput::tableBegin() {
  tableHeadDone();
  if (tables_.top().columnGroup) columnGroup();
  return *this;
}

txtOutput& txtOutput::tableOpenWidths(int32_t kind, int32_t firstWidth, ...) {
  tableOpen(kind, false, false);
  setColumnWidth(0, firstWidth);
  va_list args;
  va_start(args, firstWidth);
  // The list must end with a 0, the only thing that stops this loop. The widths 20, 30, 0 give two
  // columns; the first width is not tested for 0.
  for (int32_t column = 1;; ++column) {
    const int32_t width = va_arg(args, int32_t);
    if (width == 0) break;
    setColumnWidth(column, width);
  }
  va_end(args);
  return tableBegin();
}

txtOutput& txtOutput::ensureTable() {
  // A depth of 1 means that only the base entry is there, so no table is open.
  if (tables_.depth() != 1) return *this;
  tableOpen(0, false, false);
  for (int32_t column = 0; column < 10; ++column) setColumnWidth(column, 10);
  return tableBegin();
}

txtOutput& txtOutput::tableClose() {
  // Makes sure that there is a table to pop, so the base entry stays on the stack. Closing without
  // an open table opens and closes the default one.
  ensureTable();
  tableEnd();
  tables_.pop();
  if (tables_.depth() <= 1) spanned_ = false;
  return *this;
}

txtOutput& txtOutput::newRow() {
  ensureTable();
  tableSettings& table = tables_.top();
  table.characters = 0;
  table.cellIndex = 0;
  // Only the first row of a table goes to rowStart; later ones go to rowNext, which also has to
  // end the row before.
  if (table.rowOpen) {
    rowNext();
  } else {
    rowStart();
  }
  tables_.top().rowOpen = 1;
  return *this;
}

txtOutput& txtOutput::setCellSpan(int32_t span, int32_t hAlign) {
  ensureTable();
  tableSettings& table = tables_.top();
  // Zero and negative spans become 1. spanned_ then stays set until the outermost table is closed.
  table.span = std::clamp(span, 1, kMaxSpan);
  table.hAlign = hAlign;
  if (span > 1) spanned_ = true;
  return *this;
}

txtOutput& txtOutput::setCellVAlign(int32_t vAlign) {
  tables_.top().vAlign = vAlign;
  return *this;
}

txtOutput& txtOutput::cellOpen(int32_t width, int32_t height, int32_t style, int32_t kind) {
  ensureTable();
  // Must come before the index is raised, since cellBegin tells the first cell of a row by an
  // index of 0.
  cellBegin(width, height, style, kind);
  tableSettings& table = tables_.top();
  table.cellIndex = clampedSum(table.cellIndex, 1);
  table.characters = 0;
  return *this;
}

txtOutput& txtOutput::cellClose() {
  cellEnd();
  resetCellLayout();
  return *this;
}

txtOutput& txtOutput::cell(const char* text, const char* popup) {
  cellOpen(0, 0, styleBody, 1);
  scriptText(popup, text, nullptr, nullptr);
  return cellClose();
}

void txtOutput::bodyCell(const char* text) {
  cellOpen(0, 0, styleBody, 0);
  writeText(text);
  cellClose();
}

txtOutput& txtOutput::cellInt(int32_t value, const char* popup) {
  strLabelSize<256> text;
  text.format("%d", value);
  return cell(text.c_str(), popup);
}

txtOutput& txtOutput::cellUnsigned(uint32_t value, const char* popup) {
  strLabelSize<256> text;
  text.format("%u", value);
  return cell(text.c_str(), popup);
}

// The format comes from scripts: the value is formatted whole, never cut.
txtOutput& txtOutput::cellReal(const char* format, double value, const char* popup) {
  // A null or unsuitable format falls back to "%lg", so the value is shown in any case.
  const char* used = format && isRealFormat(format) ? format : "%lg";
  return cell(realText(used, value).c_str(), popup);
}

txtOutput& txtOutput::headerCell(const char* text, const char* popup) {
  cellOpen(0, 0, styleHeader, 0);
  scriptText(popup, text, nullptr, nullptr);
  return cellClose();
}

void txtOutput::writeRow(int32_t style, int32_t kind, const char* first, va_list args) {
  newRow();
  // The texts end with a null pointer, which callers must pass as the last argument. A null first
  // text gives a row without cells.
  for (const char* text = first; text; text = va_arg(args, const char*)) {
    cellOpen(0, 0, style, kind);
    write(text);
    cellClose();
  }
}

txtOutput& txtOutput::headerRow(const char* first, ...) {
  va_list args;
  va_start(args, first);
  writeRow(styleHeader, 0, first, args);
  va_end(args);
  return *this;
}

txtOutput& txtOutput::bodyRow(const char* first, ...) {
  va_list args;
  va_start(args, first);
  writeRow(styleBody, 1, first, args);
  va_end(args);
  return *this;
}
