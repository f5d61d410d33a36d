// The text output: the one writer through which the script engine produces
// every text a user reads (run logs, messages, documentation pages, result
// reports and the pages that scripts build).
//
// txtOutput carries one operation set that each flavour (plain text, XML,
// later HTML and Java) carries out in its own way; the base does what a flavour
// does not override, so every operation may be called on every output. All
// text goes to a txtOutputStream that the output does not own. An output is
// also an error sink: installed as such, it writes errors raised anywhere in
// the engine into the report with their severity, and levels of 250 and above
// throw after they were written.
//
// Three kinds of state are kept by every flavour:
// - the table stack: one settings record per open table above a base entry,
//   so cell and row operations outside any table open a default table of ten
//   columns of width 10 first;
// - the XML element stack (txtXmlInfo) below the root "document", with a
//   filter list that suppresses all text inside matching elements;
// - line numbering (txtLineInfo), off unless switched on with setNumbering.
//
// Texts written through write() are converted by the flavour (numbering
// prefixes, padded columns, escapes) and counted into the current cell;
// markup goes straight to the stream. No text is ever cut: conversions grow
// their buffer as they go.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/cache.h"
#include "data/label.h"
#include "data/stack.h"
#include "data/stderror.h"

class txtOutputStream;
class drawOutput;
class txtMenuEntry;

// A Java applet being written (the stream of a Java output). finish() writes,
// compiles and archives it once; deleting it finishes it when not done yet.
class txtJavaPicture {
 public:
  virtual ~txtJavaPicture() = default;
  // May raise through the error routine.
  virtual void finish() = 0;
};

// The buffer a conversion writes into: a scratch buffer of the process-wide
// ring while the text fits, a heap block (freed with the buffer) beyond that.
class txtConvertBuffer {
 public:
  txtConvertBuffer();
  ~txtConvertBuffer();
  txtConvertBuffer(const txtConvertBuffer&) = delete;
  txtConvertBuffer& operator=(const txtConvertBuffer&) = delete;

  void append(const char* text, size_t length);
  void append(char c) { append(&c, 1); }
  void appendRepeated(char c, size_t count);
  const char* c_str() const { return data_; }
  size_t length() const { return length_; }
  bool onHeap() const { return heap_; }

 private:
  void reserve(size_t extra);

  char* data_;
  size_t length_ = 0;
  size_t capacity_;
  bool heap_ = false;
};

// The XML element structure that every output keeps; only the XML flavour
// writes tags for it.
class txtXmlInfo {
 public:
  explicit txtXmlInfo(bool* suppress);
  // The tag writer: depth is the number of open elements outside this one.
  virtual void xmlTag(const char* name, bool opening, uint32_t depth, const char* attributes);
  virtual ~txtXmlInfo();
  virtual void xmlTextElement(const char* name, const char* text);
  virtual void xmlEmptyElement(const char* name, const char* attributes);

  // Opens an element (name cut to 767 characters).
  void xmlOpen(const char* name, const char* attributes = nullptr);
  // Closes the innermost element; true when only the root is left. Raises
  // "xml counting wrong" when no element is open.
  bool xmlClose();
  // Text inside elements whose name equals name (exact) or begins with it is
  // suppressed.
  void addXmlFilter(const char* name, bool exact);
  uint32_t xmlDepth() const { return depth_; }

 protected:
  void recomputeSuppress();

 private:
  bool* suppress_;
  ccVarStack<strLabelSize<768>> names_{16};
  ccLookup<bool> filters_{32};
  uint32_t depth_ = 0;
};

// Line numbering: the prefix is inserted after every line end.
class txtLineInfo {
 public:
  // Numbering on: the prefix becomes "%04u " of the next line number.
  void setNumbering(bool on);
  bool numbering() const { return numbering_; }
  const char* linePrefix() const { return prefix_.c_str(); }

 protected:
  // Moves to the next line; answers the prefix to write ("" when none).
  const char* advanceLine();

 private:
  int32_t nextLine_ = 1;
  bool numbering_ = false;
  strLabelSize<35> prefix_;
};

class txtOutput : public stdError_Interface, public txtXmlInfo, public txtLineInfo {
 public:
  // One open table.
  struct tableSettings {
    static constexpr int kColumns = 100;
    int32_t kind = 0;
    uint8_t columnGroup = 0;
    uint8_t flag = 0;
    uint8_t cellKind = 0;
    int32_t columnCount = 0;
    int32_t widths[kColumns];
    int32_t characters = 0;  // written into the current cell
    int32_t cellIndex = 0;   // cells opened in the current row
    int32_t columnStyles[kColumns] = {};
    int32_t span = 1;
    int32_t rowOpen = 0;
    int32_t hAlign = 0;  // 0 left, 1 right, 2 centre
    int32_t vAlign = 2;  // 0 top, 1 bottom, 2 none
    tableSettings();
  };

  // Cell styles of cellOpen and cellBegin.
  enum CellStyle {
    styleHeader = 1,
    styleSubHeader = 2,
    styleGreen = 3,
    styleOrange = 4,
    styleRed = 5,
    styleBlue = 6,
    styleCyan = 7,
    styleMagenta = 8,
    styleYellow = 9,
    styleBody = 10,
    styleBodyNoWrap = 11,
  };
  // The style names offered to scripts, tab-separated.
  static const char* cellStyleNames();

  explicit txtOutput(txtOutputStream* stream);
  txtOutput(const txtOutput&) = delete;
  txtOutput& operator=(const txtOutput&) = delete;

  // ---- the operation set, in slot order ----------------------------------
  ~txtOutput() override;
  // The level report (the output as error sink).
  void message(int32_t level, const char* text, int32_t context) override;
  void warning(const char* text, int32_t context) override;
  using stdError_Interface::message;
  using stdError_Interface::warning;
  virtual void pageOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds);
  // Converts text (length bytes) into out.
  virtual void convert(txtConvertBuffer& out, const char* text, size_t length);
  virtual void styleOpen();
  virtual void styleClose();
  virtual void endLine();
  virtual void setSpaceText(const char* text);
  virtual bool setPreformatted(bool on);
  virtual void horizontalLine();
  virtual void paragraph(const char* text);
  virtual void remark(const char* text);
  virtual void heading(const char* text, int32_t depth);
  virtual void image(const char* pictureFile, int32_t spare);
  virtual void icon(const char* iconName, const char* imageMap);
  virtual void symbol(int32_t number, int32_t spare = 0);
  virtual void imageLink(const char* target, int32_t action, const char* extra, const char* popup,
                         const char* picture, const char* alternative);
  virtual txtOutput& reserved18(int32_t, int32_t, int32_t);
  virtual void cgiPngHeader();
  virtual void cgiJpgHeader();
  virtual void cgiTextHeader();
  virtual void cellBegin(int32_t width, int32_t height, int32_t style, int32_t kind);
  virtual void cellEnd();
  virtual void rowNext();
  virtual void rowStart();
  virtual void rowEnd();
  virtual void tableEnd();
  virtual void tableStart();
  virtual void tableHeadDone();
  virtual void columnGroup();
  virtual void boldCell(const char* text);
  virtual void linkOpen(const char* target, int32_t action, const char* extra, const char* popup);
  virtual void areaCircle(const char* target, int32_t action, const char* extra, const char* popup, int32_t x,
                          int32_t y, int32_t r);
  virtual void areaRect(const char* target, int32_t action, const char* extra, const char* popup, int32_t x1,
                        int32_t y1, int32_t x2, int32_t y2);
  virtual void areaPoly(const char* target, int32_t action, const char* extra, const char* popup,
                        const char* coordinates);
  virtual void areaCirclef(const char* target, int32_t action, const char* popup, int32_t x, int32_t y,
                           int32_t r, const char* format, ...) __attribute__((format(printf, 8, 9)));
  virtual void areaRectf(const char* target, int32_t action, const char* popup, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2, const char* format, ...) __attribute__((format(printf, 9, 10)));
  virtual void areaPolyf(const char* target, int32_t action, const char* popup, const char* coordinates,
                         const char* format, ...) __attribute__((format(printf, 6, 7)));
  virtual void linkOpenf(const char* target, int32_t action, const char* popup, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  virtual void linkClose();
  virtual void setLinkTarget(const char* frame);
  virtual void urlLinkOpen(const char* address, const char* target, const char* popup, const char* click);
  virtual void urlLinkClose();
  virtual void scriptIcon(const char* popup, int32_t symbolNumber);
  virtual void scriptText(const char* popup, const char* text, const char* cls = nullptr,
                          const char* click = nullptr);
  virtual void inlineFrame(const char* name, const char* address, int32_t width, int32_t height);
  virtual bool agentCheck();
  virtual void dateField(const char* value, const char* fieldName, bool useToday, bool editable);
  virtual void dateTimeField(const char* value, const char* fieldName, bool useNow, bool editable);
  virtual void timeStampField(const char* value, const char* fieldName, bool editable);
  virtual void phoneField(const char* text, const char* fieldName, bool editable);
  virtual void emailField(const char* text, const char* fieldName, bool editable);
  virtual void plainField(const char* text, const char* fieldName, bool editable);
  virtual void checkBox(bool checked, const char* fieldName, bool editable);
  // inputCheck: the keystroke check of HTML inputs (0 none, 1-10); richText:
  // an FCKeditor area where the flavour has one.
  virtual void textField(const char* label, const char* value, const char* fieldName, int32_t size, bool editable,
                         const char* popup, int32_t inputCheck, bool newRow, bool inCell, bool richText);
  virtual void textAreaField(int32_t span, const char* value, const char* fieldName, int32_t size, int32_t width,
                             bool editable, const char* popup, int32_t inputCheck, bool newRow, bool inCell,
                             bool richText);
  virtual void labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup,
                                bool newRow, bool inCell, bool editable);
  virtual void selectOpen(const char* fieldName, int32_t submitIndex, bool enabled);
  virtual void selectClose();
  virtual void option(const char* value, const char* text, bool selected);
  virtual void listOpen(const char* fieldName, int32_t size, bool multiple, int32_t submitIndex, bool enabled);
  virtual void listClose();
  virtual void button(const char* value, const char* inputType, int32_t symbolNumber);
  virtual void fileField(const char* value, const char* fieldName);
  virtual void formOpen(const char* page, int32_t action, const char* id, bool multipart, const char* extra);
  virtual void formClose();
  virtual void hiddenField(const char* fieldName, const char* value);
  virtual void reserved68(const char*, const char*);
  virtual void reserved69();
  virtual void setFrameMode();
  virtual void framesetOpen(const char* attributes);
  virtual void frame(const char* name, const char* address, const char* attributes, bool session);
  virtual void framesetClose();
  virtual void textOnlyPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void textOnlyRawPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void htmlOnlyPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void htmlOnlyEscapedPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void writeRaw(const char* text);
  virtual void setStyleSheet(const char* path);
  virtual void reserved80(const char*);
  virtual bool supportsLinks();
  virtual bool reserved82();
  virtual void menuBar(const txtMenuEntry* entry, int32_t symbolNumber, ...);
  virtual void menuLink(const char* click, const char* text, const char* popup);
  virtual void menuIconItem(const char* page, int32_t action, const char* popup, int32_t symbolNumber,
                            const char* format, ...);
  virtual void menuItem(const char* page, int32_t action, const char* popup, const char* text);
  virtual void menuItemf(const char* page, int32_t action, const char* popup, const char* text,
                         const char* format, ...);
  virtual void menuOpen(const char* name, int32_t subMenu, const char* cls);
  virtual void menuClose();
  virtual void menuBarEnd();
  virtual void menuSeparator();
  virtual void menuHeader(const char* popup, const char* text);
  virtual int32_t subMenuEntry(const char* popup, const char* text);
  virtual void menuBegin(const txtMenuEntry* entry);
  virtual int32_t reserved95();
  // A picture of a kind of the picture table; none until the drawing back
  // ends are built (and for unknown kinds).
  virtual drawOutput* newPicture(int32_t kind, int32_t width, int32_t height, const uint8_t colour[3],
                                 const char* fileName);
  virtual void applet(const char* cls, const char* archive, int32_t width, int32_t height, int32_t flags);
  virtual txtJavaPicture* newJavaPicture(int32_t width, int32_t height, const char* source, int32_t flags);
  virtual bool endJavaPicture(txtJavaPicture* picture);

  // ---- writing -----------------------------------------------------------
  // The core writer: counts, converts and hands the text to the stream.
  txtOutput& write(const char* text);
  txtOutput& write(const char* text, size_t length);
  txtOutput& writeText(const char* text) { return write(text ? text : ""); }
  // Formats (C locale) and writes; no formatted text is ever cut.
  txtOutput& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  txtOutput& vprintf(const char* format, va_list args);
  // Formats and writes straight to the stream (no conversion, no count).
  txtOutput& formattedTextOnly(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // write, counting the newlines of the text into lineCount().
  txtOutput& countedWrite(const char* text);
  int32_t lineCount() const { return lineCount_; }
  txtOutput& link(const char* target, int32_t action, const char* text, const char* extra, const char* popup);
  txtOutput& writeInt(int32_t value);
  txtOutput& writeUnsigned(uint32_t value);
  txtOutput& writeReal(double value);
  txtOutput& writeString(const char* text) { return writeText(text); }
  txtOutput& putPoint(double x, double y);
  txtOutput& newLine(int32_t count = 1);
  txtOutput& documentOpen(const char* title, const char* refreshAddress = nullptr, int32_t refreshSeconds = 0);

  // ---- tables ------------------------------------------------------------
  txtOutput& tableOpen(int32_t kind, bool columnGroup = false, bool flag = false);
  txtOutput& setColumnWidth(int32_t column, int32_t width);
  txtOutput& tableBegin();
  // Widths until the first 0 (the first width is always taken).
  txtOutput& tableOpenWidths(int32_t kind, int32_t firstWidth, ...);
  txtOutput& ensureTable();
  txtOutput& tableClose();
  txtOutput& newRow();
  txtOutput& setCellSpan(int32_t span, int32_t hAlign = 0);
  txtOutput& setCellVAlign(int32_t vAlign);
  txtOutput& cellOpen(int32_t width, int32_t height, int32_t style, int32_t kind);
  txtOutput& hdrOpen(int32_t width, int32_t height) { return cellOpen(width, height, styleHeader, 0); }
  txtOutput& cellClose();
  txtOutput& cell(const char* text, const char* popup = nullptr);
  txtOutput& cellInt(int32_t value, const char* popup = nullptr);
  txtOutput& cellUnsigned(uint32_t value, const char* popup = nullptr);
  txtOutput& cellReal(const char* format, double value, const char* popup = nullptr);
  txtOutput& headerCell(const char* text, const char* popup = nullptr);
  // Texts until a null.
  txtOutput& headerRow(const char* first, ...);
  txtOutput& bodyRow(const char* first, ...);
  // The innermost table (the base entry when none is open).
  tableSettings& currentTable() { return tables_.top(); }
  uint32_t tableCount() const { return tables_.depth(); }
  bool spanned() const { return spanned_; }

  // ---- anchors, fields, sub-documents, pictures ----------------------------
  txtOutput& anchor(const char* name, const char* text, int32_t depth);
  txtOutput& linkTo(const char* name, const char* text);
  // The address of an anchor name: the table entry, else the name with
  // every character but letters and digits replaced by "_".
  const char* anchorAddress(strLabelSize<768>& buffer, const char* name) const;
  void setAnchorAddress(const char* name, const char* address);
  // A file output of a txtSubDocumentKind (data/txtoutputkinds.h)
  // beside this output's file, numbered, with a link to it written here. The
  // caller owns the result; none for an unknown kind or a flavour not built.
  txtOutput* newSubDocument(int32_t kind, const char* linkText, const char* extra, const char* popup);
  void pictureEnd(int32_t kind);
  void setMultiEdit(bool on) { multiEdit_ = on; }
  // The index suffix of form field names: none while x is -1, "[x]" while y
  // is -1, "[x][y]" while z is -1, else "[x][y][z]".
  void setFieldIndexes(int32_t x, int32_t y, int32_t z) {
    fieldIndexes_[0] = x;
    fieldIndexes_[1] = y;
    fieldIndexes_[2] = z;
  }
  const int32_t* fieldIndexes() const { return fieldIndexes_; }

  int32_t textStyle = 0;  // 0 plain, 1 bold, 2 italic, 3 bold italic, 4 small
  txtOutputStream* stream() const { return stream_; }
  bool suppressed() const { return suppress_; }

  // A form row (labelled field) open for the life of the guard.
  class FieldRow {
   public:
    FieldRow(txtOutput& output, const char* label, bool newRow, bool inCell, const char* fieldName,
             const char* popup);
    ~FieldRow();
    FieldRow(const FieldRow&) = delete;
    FieldRow& operator=(const FieldRow&) = delete;

   private:
    txtOutput& output_;
    bool newRow_;
    bool inCell_;
  };

 protected:
  // The whole formatted text (C locale), however long it gets.
  static std::string formatText(const char* format, va_list args);
  // Straight to the stream unless suppressed.
  void raw(const char* text);
  void rawf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void rawv(const char* format, va_list args);
  // The table at level (counted from the bottom of the stack); null when the
  // stack holds no such entry.
  tableSettings* tableAt(uint32_t level);
  // Resets span and alignments after a cell.
  void resetCellLayout();
  // A whole body cell holding text.
  void bodyCell(const char* text);
  void writeRow(int32_t style, int32_t kind, const char* first, va_list args);

  bool suppress_ = false;
  txtOutputStream* stream_;
  ccVarStack<tableSettings> tables_{5};
  bool spanned_ = false;
  bool multiEdit_ = false;
  int32_t subMenuNumber_ = 0;
  int32_t fieldIndexes_[3] = {-1, -1, -1};
  strLabelSize<256> hostName_, baseAddress_, defaultPage_, sqlServer_, sqlDatabase_;
  strLabelSize<33> sessionId_;
  strLabelSize<64> menuName_;
  bool sessionArgs_ = true;
  ccLookup<strLabelSize<768>> anchors_{32};
  int32_t pictureCounter_ = 0;
  int32_t subDocumentCounter_ = 0;
  int32_t lineCount_ = 0;
};
