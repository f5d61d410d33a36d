// The CIF reader: a Caltech Intermediate Form file (CIF 2.0 statements and
// the editor's own extension comments) read into a freshly cleared layout.
//
// The layout open builds one reader on the stack and runs it once:
//   FileResult result = LoadCifFile(layout, fileName, options).Run();
// The reader creates symbols and layers and appends object records through
// the symbols' inserts; it never asks the user anything and hands back its
// problems as messages captioned "Error", of which only the first nine of a
// file are kept (the others are counted). Texts before the file sets a font
// ("LomFont") get the options' text font.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "database/file_options.h"

namespace lom {

class Layout;
class CifReader;

class LoadCifFile {
 public:
  static constexpr int kMaxShownErrors = 9;

  LoadCifFile(Layout& layout, std::string fileName, const ReadOptions& options = {});
  ~LoadCifFile();
  LoadCifFile(const LoadCifFile&) = delete;
  LoadCifFile& operator=(const LoadCifFile&) = delete;

  // Reads the whole file; not ok when it cannot be opened (no message then)
  // or was cut short: it ends inside a statement, a comment, a definition or
  // before the members an object announced (reported; the layout keeps what
  // was read). Syntax errors are reported and reading goes on: ok.
  FileResult Run();
  // Reads CIF text held in memory instead of the file (fuzzing and benchmarks).
  FileResult RunOnText(std::string_view text);

  // Errors raised so far, shown or not.
  int ErrorCount() const;
  // The writer the header comment names, times 100 ("Lomira 4.1" gives 409),
  // or -1 when it names none of the known writers.
  int WriterVersion() const;

 private:
  std::unique_ptr<CifReader> reader_;
};

}  // namespace lom
