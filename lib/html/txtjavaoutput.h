// The Java flavour of the text output: the report operations write Java
// statements that build the same page from btlib components (text areas,
// headings, tables of cells, forms with fields, menu bars, pictures) into the
// source of a txtJavaStream, which is written, compiled and archived when the
// output is deleted.
//
// Report text (everything the output hands to its stream) is appended to a
// text area, opened on demand; every text that lands in a Java string literal
// goes through javaEscape. Link targets are built by the menu support and
// escaped the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/txtoutputstream.h"
#include "html/txtjavastream.h"
#include "html/txtmenusupport.h"

class txtJavaOutput;

// The stream of a Java output: hands report text to the output.
class txtJavaReportSink : public txtOutputStream {
 public:
  explicit txtJavaReportSink(txtJavaOutput* output) : output_(output) {}
  void writeText(const char* text) override;

 private:
  txtJavaOutput* output_;
};

class txtJavaOutput : public txtJavaStream, public txtMenuSupport {
 public:
  // withInit: the method "init" is opened at once with the page box.
  txtJavaOutput(const char* appletName, uint32_t width, uint32_t height, uint32_t options, bool withInit = true);
  // Finishes the applet (see txtJavaStream) when not done yet.
  ~txtJavaOutput() override;
  // Closes the open text area, then writes, compiles and archives.
  void finish() override;

  // Report text into the open (or a new) text area.
  void reportText(const char* text);

  void endLine() override;
  void horizontalLine() override;
  void heading(const char* text, int32_t depth) override;
  void cellBegin(int32_t width, int32_t height, int32_t style, int32_t kind) override;
  void cellEnd() override;
  void rowNext() override;
  void rowStart() override;
  void rowEnd() override;
  void tableEnd() override;
  void tableStart() override;
  void tableHeadDone() override;
  void columnGroup() override;
  void linkOpen(const char* target, int32_t action, const char* extra, const char* popup) override;
  void linkClose() override;
  void formOpen(const char* page, int32_t action, const char* id, bool multipart, const char* extra) override;
  void formClose() override;
  void hiddenField(const char* fieldName, const char* value) override;
  void textField(const char* label, const char* value, const char* fieldName, int32_t size, bool editable,
                 const char* popup, int32_t inputCheck, bool newRow, bool inCell, bool richText) override;
  void checkBox(bool checked, const char* fieldName, bool editable) override;
  void labelledCheckBox(const char* label, bool checked, const char* fieldName, const char* popup, bool newRow,
                        bool inCell, bool editable) override;
  void dateField(const char* value, const char* fieldName, bool useToday, bool editable) override;
  void dateTimeField(const char* value, const char* fieldName, bool useNow, bool editable) override;
  void selectOpen(const char* fieldName, int32_t submitIndex, bool enabled) override;
  void selectClose() override;
  void option(const char* value, const char* text, bool selected) override;
  void button(const char* value, const char* inputType, int32_t symbolNumber) override;
  TXT_OVERRIDE_MENU_ITEMS;
  drawOutput* newPicture(int32_t kind, int32_t width, int32_t height, const uint8_t colour[3],
                         const char* fileName) override;
  void menuWrite(const char* text) override;
  void popupText(const char* text) override;

  void menuBarList(const txtMenuEntry* entry, int32_t symbolNumber, const std::vector<std::string>& items) override;

 private:
  enum fieldMode { fieldNamed, fieldShown, fieldHidden };
  struct javaTable {
    uint32_t number;
    uint32_t cells = 0;
  };
  // Marks a form field being written: the innermost table's third flag is
  // set for its life, so that the cells of its labelled row go straight into
  // the surrounding Java table.
  class FieldNote {
   public:
    explicit FieldNote(txtJavaOutput& output);
    ~FieldNote();
    FieldNote(const FieldNote&) = delete;
    FieldNote& operator=(const FieldNote&) = delete;

   private:
    txtJavaOutput& output_;
    uint8_t savedFlag_;
  };

  void openArea();
  void closeArea();
  // The address the menu support builds, collected instead of written.
  std::string linkAddress(const char* page, int32_t action, const char* extra);
  // Writes a form field; answers its generated name (named fields) or "".
  std::string formField(const char* type, const char* key, const std::string& value, fieldMode mode,
                        bool shown);
  void itemWithExtra(const char* page, int32_t action, const char* popup, const char* text,
                     const std::string& extra);
  std::string menuName(const std::string& text) const;

  txtJavaReportSink sink_;
  std::vector<javaTable> javaTables_;
  uint32_t tableCounter_ = 0;
  uint32_t formCounter_ = 0;
  std::string formName_;
  std::string areaName_;
  std::string selectName_;
  bool selectPending_ = false;
  bool areaOpen_ = false;
  bool firstMenuBar_ = true;
  bool fieldWriting_ = false;
  // Collects what the menu support writes while an address is built.
  std::string* collecting_ = nullptr;
};

// A new Java output on a "~"-expanded applet name (kind 4 of the
// output-creating built-in: "~/javagen", 512 x 512, option 0x01).
txtOutput* javaNewOutput(const char* appletName, int32_t width, int32_t height, uint32_t options);
