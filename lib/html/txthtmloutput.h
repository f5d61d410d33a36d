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
