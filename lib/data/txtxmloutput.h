// The XML flavour of the text output: a declaration, then every element of
// the output's XML structure as tags on lines of their own, indented by two
// spaces per level. Cells, rows and tables add only their tabs and line
// ends. The document is declared UTF-8; texts are escaped ("&", "<" and
// ">") and what XML 1.0 does not allow (control characters, bytes that are
// not UTF-8) is written as U+FFFD, so every document is well-formed;
// attribute texts keep the quotes their callers wrote.
#pragma once

#include "data/txtoutput.h"

class txtXmlOutput : public txtOutput {
 public:
  explicit txtXmlOutput(txtOutputStream* stream) : txtOutput(stream) {}
  // Nothing more reaches the stream: elements still open get no end tags.
  ~txtXmlOutput() override;

  // The declaration; a title opens the document element of that name.
  void pageOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds) override;
  void convert(txtConvertBuffer& out, const char* text, size_t length) override;
  void symbol(int32_t number, int32_t spare = 0) override;
  void xmlTag(const char* name, bool opening, uint32_t depth, const char* attributes) override;
  void xmlTextElement(const char* name, const char* text) override;
  void xmlEmptyElement(const char* name, const char* attributes) override;

 private:
  // One tag on a line of its own, indented two spaces per level of depth.
  void writeTag(uint32_t depth, const char* open, const char* name, const char* attributes, const char* close);
  // The element name as a well-formed XML name.
  void writeName(const char* name);
};
