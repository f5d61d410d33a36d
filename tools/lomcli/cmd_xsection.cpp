/*
 * Computes the cross section of a layout's main symbol along a line and prints it as text. The
 * arguments are checked in full before the file is read, and an error found by the computation
 * goes to driver.err instead of the text.
 */
#include <ostream>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "driver.h"
#include "xsection/section_text.h"

namespace lom {
namespace {

// "x1,y1,x2,y2" in micrometres; false when it is not four numbers.
bool ParseLine(const std::string& text, SectionLine& line) {
  int32_t v[4];
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at a comma, the last at the end of the text. So 1,2,3 fails for
    // want of a third comma, and 1,2,3, fails because its last part is empty.
    const size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos || comma == start) return false;
    // A true result means that the text could not be converted.
    if (TextToDbUnitsQuiet(std::string_view(text).substr(start, comma - start), v[i])) return false;
    start = comma + 1;
  }
  line = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace

// xsection --line X1,Y1,X2,Y2 FILE
int RunCrossSection(Driver& driver, const std::vector<std::string>& args) {
  SectionLine line;
  std::string file;
  bool haveLine = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A --line without a value falls through to the next branch and is refused as unknown.
    if (args[i] == "--line" && i + 1 < args.size()) {
      if (!ParseLine(args[i + 1], line)) return driver.Usage("--line " + args[i + 1] + ": --line takes X1,Y1,X2,Y2 in micrometres");
      ++i;
      haveLine = true;
    } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
      return driver.Usage("unknown argument " + args[i]);
    } else {
      file = args[i];
    }
  }
  if (!haveLine || file.empty()) return driver.Usage("xsection takes --line X1,Y1,X2,Y2 and a file");
  Layout layout;
  if (!driver.Open(layout, file)) return kExitFailed;
  const SymbolDescription* symbol = layout.MainSymbol();
  if (!symbol) return kExitFailed;
  const CrossSection section = ComputeCrossSection(layout, *symbol, line);
  if (!section.error.empty()) {
    driver.err << "lomcli: " << section.error << "\n";
    return kExitFailed;
  }
  std::string text = SectionText(section);
  // Turns CR LF line ends into plain LF for the output stream.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  driver.out << text;
  return kExitOk;
}

}  // namespace lom
