// The plain-text flavours of the text output.
//
// txtTextBaseOutput writes tables as lines of tab-separated cells, nested
// tables indented by one tab per level; txtTextOutput is the same writer
// under its own name; txtTextOutputNoTab turns the tab before each cell into
// spaces so that the columns line up at their widths.
#pragma once

#include "data/txtoutput.h"

class txtTextBaseOutput : public txtOutput {
 public:
  explicit txtTextBaseOutput(txtOutputStream* stream) : txtOutput(stream) {}
  // Ends the current line.
  ~txtTextBaseOutput() override;

  void pageOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds) override;
  void rowNext() override;
  void tableEnd() override;
  void tableHeadDone() override;
  void textOnlyPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void textOnlyRawPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));

 protected:
  // The table (counted from the bottom of the table stack) whose columns the
  // padded converter lines up.
  int32_t tableLevel_ = 1;
  int32_t spare_ = 0;
};

class txtTextOutput : public txtTextBaseOutput {
 public:
  explicit txtTextOutput(txtOutputStream* stream) : txtTextBaseOutput(stream) {}
};

class txtTextOutputNoTab : public txtTextOutput {
 public:
  explicit txtTextOutputNoTab(txtOutputStream* stream) : txtTextOutput(stream) {}

  // A text that begins with a tab (the cell separator) becomes the spaces
  // that fill the cell just finished to its column width: at least 1, at
  // most 1000, and 4 once any open table has had a spanning cell.
  void convert(txtConvertBuffer& out, const char* text, size_t length) override;
};
