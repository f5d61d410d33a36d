// The script dialog's fields as data: what a caller fills before the dialog shows and
// reads after OK, so that the commands behind edit mode 9 and the properties of a script
// object can be built and tested without windows. Texts are what the edit fields hold.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "database/logfont.h"
#include "database/object_record.h"
#include "database/script_engines.h"

namespace lom {

struct ScriptDialogFields {
  // The four pages in the dialog's order: C, MATLAB, Trellis, Lua.
  static constexpr ObjectType kPages[4] = {ObjectType::CScript, ObjectType::MatlabScript,
                                           ObjectType::TrellisScript, ObjectType::LuaScript};
  std::array<std::string, 4> texts;
  ObjectType kind = ObjectType::LuaScript;  // the active page
  std::string x = "0", y = "0";             // micrometres
  std::string xScale = "100", yScale = "100";  // percent
  bool lockAspect = true;
  std::string angle = "0";  // degrees
  int layer = 0;
  std::string size = "2000";  // text height, micrometres
  std::string maxObjects = "1000";
  std::string time = "30";  // seconds
  std::string bufSize = "50";  // kB, MATLAB only
  LOGFONTA font = DefaultTextFont();
  int caretLine = 0;  // 1-based line for the caret when the dialog shows; 0: the start

  static int PageOf(ObjectType kind);  // 0..3; the Lua page for any other kind
  std::string& Text() { return texts[static_cast<size_t>(PageOf(kind))]; }
  const std::string& Text() const { return texts[static_cast<size_t>(PageOf(kind))]; }
};

// The fields of a new script object at a clicked point (database units), with the
// editor's text height and font, on a layer. The active page is the first kind present.
ScriptDialogFields NewScriptFields(int32_t x, int32_t y, int32_t textHeight, const LOGFONTA& font,
                                   int layer, const ScriptEngineFlags& present);
// The fields that show an existing script record: its kind, text, placement (position,
// scales in percent, angle in degrees), layer, text height, limit and font.
ScriptDialogFields FieldsOfScriptRecord(const ObjectRecord* r);
// The run the fields ask for: the placement a = sx cos t, b = sx sin t, c = -sy sin t,
// d = sy cos t, tx = x, ty = y; the limit (the buffer size for MATLAB). The time-out is
// read by the run from the time field.
ScriptRun ScriptRunFromFields(const ScriptDialogFields& f, SymbolDescription* target);

}  // namespace lom
