/*
 * Lays out tables as plain text. Row and table calls set tableLevel_, the table whose columns the
 * next cells belong to, and the padded converter reads it to turn a leading tab into spaces.
 */
#include "data/txttextoutput.h"

#include <algorithm>
#include <cstdarg>
#include <string>

txtTextBaseOutput::~txtTextBaseOutput() {
  // Ending the line writes to the stream and may throw; an exception leaving a destructor would
  // end the process.
  try {
    newLine(1);
  } catch (...) {
  }
}

void txtTextBaseOutput::pageOpen(const char* title, const char*, int32_t) {
  raw(linePrefix());
  if (!title || !title[0]) return;
  raw("== ");
  raw(title);
  raw(" ==");
  newLine(2);
}

void txtTextBaseOutput::rowNext() {
  newLine(1);
  // Depths 1 and 2 give no tab, depth 3 gives one.
  for (uint32_t level = 2; level < tables_.depth(); ++level) raw("\t");
  tableLevel_ = static_cast<int32_t>(tables_.depth()) - 1;
}

void txtTextBaseOutput::tableEnd() {
  tableLevel_ = static_cast<int32_t>(tables_.depth()) - 2;
  newLine(1);
}

void txtTextBaseOutput::tableHeadDone() { tableLevel_ = static_cast<int32_t>(tables_.depth()) - 1; }

void txtTextBaseOutput::textOnlyPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

void txtTextBaseOutput::textOnlyRawPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  rawv(format, args);
  va_end(args);
}

void txtTextOutputNoTab::convert(txtConvertBuffer& out, const char* text, size_t length) {
  tableSettings* table = length > 0 && text[0] == '\t' && tableLevel_ >= 0
                             ? tableAt(static_cast<uint32_t>(tableLevel_))
                             : nullptr;
  if (!table) {
    txtOutput::convert(out, text, length);
    return;
  }
  auto widthOf = [table](int64_t column) -> int64_t {
    return column >= 0 && column < tableSettings::kColumns ? table->widths[column] : 0;
  };
  // A finished cell of width 10 holding 7 characters gets 10 - 7 + 1 = 4 spaces, so one blank
  // remains even when the cell is exactly full.
  int64_t fill = widthOf(int64_t{table->cellIndex} - 1) - table->characters + 1;
  tableSettings& innermost = tables_.top();
  if (innermost.span > 1) {
    for (int64_t k = 0; k < innermost.span - 1; ++k) fill += widthOf(int64_t{innermost.cellIndex} + k);
    // A span of 3 at cell index 2 adds the widths of columns 2 and 3 and moves the index to 4.
    innermost.cellIndex = static_cast<int32_t>(std::min<int64_t>(int64_t{innermost.cellIndex} + innermost.span - 1,
                                                                 INT32_MAX));
    innermost.characters = 0;
  }
  fill = spanned_ ? 4 : std::clamp<int64_t>(fill, 1, 1000);
  out.appendRepeated(' ', static_cast<size_t>(fill));
}
