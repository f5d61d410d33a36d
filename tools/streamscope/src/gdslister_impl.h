// The state of one listing and the handlers of the record kinds.
#pragma once

#include <string>
#include <string_view>

#include "gdsstream.h"
#include "streamscope/gdslister.h"

namespace streamscope {

class GdsLister {
 public:
  GdsLister(ByteSource& source, const std::string& name, TextBuffer& text)
      : reader_(source), name_(name), text_(text) {}
  ListResult Run();

 private:
  // The records before the main loop: HEADER, BGNLIB, LIBNAME and UNITS.
  bool ListHeader();
  bool ListBgnLib();
  bool ListLibName();
  bool ListUnits();
  bool FailHeader(const std::string& message);
  void ListBody();

  // One record of the main loop: banners go straight to the text, the
  // record's own line is built in line_ and appended after its handler.
  void ListRecord(const Record& r);
  void ListStructureRecord(const Record& r);
  void ListElementStart(const Record& r);
  void ListElementField(const Record& r);
  void ListTypeNumber(const Record& r, const char* label, const char* duplicate);
  void ListLayer(const Record& r);
  void ListXY(const Record& r);
  void ListOnePoint(const Record& r);
  void ListName(const Record& r, const char* label, const char* missing);
  void ListStrans(const Record& r);
  bool ListFixedText(const Record& r);
  bool Need(const Record& r, size_t bytes);

  void Append(std::string_view s) { line_ += s; }
  void AppendNumber(int64_t v);
  void Mark() { line_[4] = '>'; }
  void Note(std::string text);
  void Stop(const std::string& boxText);
  void StopWithLine(const std::string& text);
  void StreamError(const Record& r, const std::string& message);

  RecordReader reader_;
  const std::string& name_;
  TextBuffer& text_;
  ListResult result_;
  std::string line_;
  std::string notes_;
  std::string box_;
  bool stop_ = false;

  // The element being listed.
  int kind_ = 0;            // 0 none, else the record type that opened it
  int layer_ = -1;          // -1 none
  int typeNumber_ = -1;     // DATATYPE, TEXTTYPE, NODETYPE or BOXTYPE; -1 none
  bool structureOpen_ = false, topStructureOpen_ = false;
  bool reflected_ = false, absoluteMagnification_ = false, absoluteAngle_ = false;
  double magnification_ = 1.0, angle_ = 0.0;
  double scale_ = 0.0;  // database units to units of 0.01 micrometre
};

// Standard name of a record type ("XY"), or "record" for unknown types.
const char* RecordName(int type);
// BOUNDARY, PATH, SREF, AREF, TEXT, TEXTNODE, NODE and BOX open an element.
bool IsElementStart(int type);

}  // namespace streamscope
