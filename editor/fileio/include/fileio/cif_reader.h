// The CIF reader: a Caltech Intermediate Form file (CIF 2.0 statements and
// the editor's own extension comments) read into a freshly cleared layout.
//
// The layout open builds one reader on the stack and runs it once:
//   LoadCifFile(layout, fileName).Run();
// The reader creates symbols and layers and appends object records through
// the symbols' inserts; it never asks the user anything and reports problems
// in message boxes captioned "Error", of which only the first nine of a file
// are shown (the others are counted).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "database/logfont.h"

namespace lom {

class Layout;
class CifReader;

class LoadCifFile {
 public:
  static constexpr int kMaxShownErrors = 9;

  LoadCifFile(Layout& layout, std::string fileName);
  ~LoadCifFile();
  LoadCifFile(const LoadCifFile&) = delete;
  LoadCifFile& operator=(const LoadCifFile&) = delete;

  // Reads the whole file; false only when it cannot be opened (nothing is
  // reported then). Syntax errors are reported and reading goes on: true.
  bool Run();
  // Reads CIF text held in memory instead of the file (fuzzing and benchmarks).
  bool RunOnText(std::string_view text);

  // Errors raised so far, shown or not.
  int ErrorCount() const;
  // The writer the header comment names, times 100 ("Lomira 4.1" gives 409),
  // or -1 when it names none of the known writers.
  int WriterVersion() const;

 private:
  std::unique_ptr<CifReader> reader_;
};

// The text font the reader gives texts and script objects before the file
// sets one ("LomFont"); the application engine keeps it equal to its current
// text font.
LOGFONTA& CifDefaultTextFont();

}  // namespace lom
