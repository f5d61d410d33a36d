// The HTML flavours of the text output: txtHtmlOutput writes plain HTML,
// txtHtmlCSSOutput an XHTML 1.0 page whose tables and cells carry style-sheet
// classes. The same report calls that write plain text write web pages here:
// page head and end, text converted into HTML, text blocks, tables, images,
// icons, CGI headers, frames and applet elements.
//
// With the page flag off neither head nor end is written, so such an output
// can write fragments into a larger page. The page end is written only after
// a page head, so a page is never closed that was not opened.
#pragma once

#include <cstdint>
#include <string>

#include "data/label.h"
#include "data/txtoutputstream.h"
#include "html/txtmenusupport.h"

class txtHtmlOutput : public txtMenuSupport {
 public:
  txtHtmlOutput(txtOutputStream* stream, bool menus, bool page);
  // The page end, with the page flag and after a page head.
  ~txtHtmlOutput() override;

  void pageOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds) override;
  void convert(txtConvertBuffer& out, const char* text, size_t length) override;
  void styleOpen() override;
  void styleClose() override;
  void endLine() override;
  void setSpaceText(const char* text) override;
  bool setPreformatted(bool on) override;
  void horizontalLine() override;
  void paragraph(const char* text) override;
  void heading(const char* text, int32_t depth) override;
  void image(const char* pictureFile, int32_t spare) override;
  void icon(const char* iconName, const char* imageMap) override;
  void symbol(int32_t number, int32_t spare = 0) override;
  void imageLink(const char* page, int32_t action, const char* extra, const char* popup, const char* picture,
                 const char* alternative) override;
  void cgiPngHeader() override;
  void cgiJpgHeader() override;
  void cgiTextHeader() override;
  void cellBegin(int32_t width, int32_t height, int32_t style, int32_t kind) override;
  void cellEnd() override;
  void rowNext() override;
  void rowStart() override;
  void rowEnd() override;
  void tableEnd() override;
  void tableStart() override;
  void columnGroup() override;
  void inlineFrame(const char* name, const char* address, int32_t width, int32_t height) override;
  bool agentCheck() override;
  void setFrameMode() override;
  void framesetOpen(const char* attributes) override;
  void frame(const char* name, const char* address, const char* attributes, bool session) override;
  void framesetClose() override;
  void textOnlyPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void textOnlyRawPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void htmlOnlyPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void htmlOnlyEscapedPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void writeRaw(const char* text) override;
  bool supportsLinks() override;
  void applet(const char* cls, const char* archive, int32_t width, int32_t height, int32_t flags) override;

  // Forms and fields (htmlforms.cpp). Values, names and texts given by the
  // caller are escaped for the attribute or element they land in; empty
  // elements are closed and attributes carry values, so that the XHTML page
  // stays well-formed.
  void dateField(const char* value, const char* fieldName, bool useToday, bool editable) override;
  void dateTimeField(const char* value, const char* fieldName, bool useNow, bool editable) override;
  void timeStampField(const char* value, const char* fieldName, bool editable) override;
  void phoneField(const char* text, const char* fieldName, bool editable) override;
  void emailField(const char* text, const char* fieldName, bool editable) override;
  void plainField(const char* text, const char* fieldName, bool editable) override;
  void checkBox(bool checked, const char* fieldName, bool editable) override;
  void textField(const char* label, const char* value, const char* fieldName, int32_t size, bool editable,
                 const char* popup, int32_t inputCheck, bool newRow, bool inCell, bool richText) override;
  void textAreaField(int32_t span, const char* value, const char* fieldName, int32_t size, int32_t width,
                     bool editable, const char* popup, int32_t inputCheck, bool newRow, bool inCell,
                     bool richText) override;
  void labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup, bool newRow,
                        bool inCell, bool editable) override;
  void selectOpen(const char* fieldName, int32_t submitIndex, bool enabled) override;
  void selectClose() override;
  void option(const char* value, const char* text, bool selected) override;
  void listOpen(const char* fieldName, int32_t size, bool multiple, int32_t submitIndex, bool enabled) override;
  void listClose() override;
  void button(const char* value, const char* inputType, int32_t symbolNumber) override;
  void fileField(const char* value, const char* fieldName) override;
  void formOpen(const char* page, int32_t action, const char* id, bool multipart, const char* extra) override;
  void formClose() override;
  void hiddenField(const char* fieldName, const char* value) override;
  txtJavaPicture* newJavaPicture(int32_t width, int32_t height, const char* source, int32_t flags) override;
  bool endJavaPicture(txtJavaPicture* picture) override;

  // The icon file name of a symbol number; null when the number has none.
  static const char* iconName(int32_t number);
  // The anchor name of a heading: the first 94 characters, every one that is
  // not a letter or digit replaced by "_".
  static strLabelSize<96> anchorName(const char* text);

 protected:
  // The parts of the page head and end (XHTML for the style-sheet flavour).
  void headStart(const char* title);
  void bodyStart();
  void pageEnd();
  void headScripts();
  void refresh(const char* address, int32_t seconds, const char* tagEnd);
  // The NAME attribute of a field: the name after its class, the index
  // suffix.
  std::string nameAttribute(const char* fieldName) const;
  std::string fieldNameValue(const char* fieldName) const;
  // Opens the class span (answers whether it did) and the INPUT element.
  bool inputStart(const char* type, const char* fieldName);
  void spanEnd(bool opened);
  void textInput(int32_t span, const char* label, const char* value, const char* fieldName, int32_t size,
                 int32_t width, bool editable, const char* popup, int32_t inputCheck, bool newRow, bool inCell,
                 bool richText);
  void fckEditor(const char* fieldName, int32_t width, int32_t height);
  void calendarField(const char* value, const char* fieldName, bool useNow, bool editable, bool withTime);
  void cellAttributes();
  void htmlColumns();

  bool newlineConversion_ = true;
  int32_t fckCounter_ = 0;
  bool frameset_ = false;
  bool page_;
  bool headWritten_ = false;
  bool xhtml_ = false;
  strLabelSize<1024> styleSheet_;
  strLabelSize<4096> appletText_;
};

class txtHtmlCSSOutput : public txtHtmlOutput {
 public:
  // Menus on; the style sheet is cgi.default_css of "~/bt.ini".
  txtHtmlCSSOutput(txtOutputStream* stream, bool page);

  void remark(const char* text) override;
  void tableStart() override;
  void columnGroup() override;
  void cellClass(int32_t style) override;
  void setStyleSheet(const char* path) override;

  // The class of a cell style in a table of a kind; null when none.
  static const char* cellClassName(int32_t style, int32_t tableKind);

};

// File outputs: the page goes to a file, replaced whole when the output is
// deleted.
class txtFileHtmlOutput : public txtFileOutputStream, public txtHtmlOutput {
 public:
  txtFileHtmlOutput(const char* name, const char* mode)
      : txtFileOutputStream(name, mode), txtHtmlOutput(this, false, true) {}
  using txtOutput::writeText;
};

class txtFileCssHtmlOutput : public txtFileOutputStream, public txtHtmlCSSOutput {
 public:
  txtFileCssHtmlOutput(const char* name, const char* mode)
      : txtFileOutputStream(name, mode), txtHtmlCSSOutput(this, true) {}
  using txtOutput::writeText;
};
