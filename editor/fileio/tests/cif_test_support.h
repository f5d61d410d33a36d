// Shared pieces of the CIF tests: reading CIF text into a layout with the
// messages recorded, files in a temporary folder, and a layout that holds
// every kind of object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/script_engines.h"
#include "fileio/cif_reader.h"
#include "listing/listing.h"
#include "platform/messages.h"

namespace lom::test {

// The messages of one read or write, and the layout read.
struct CifRead {
  std::unique_ptr<Layout> layout = std::make_unique<Layout>();
  RecordingMessages messages;
  int errors = 0;
  int version = -1;
  bool ok = false;  // the read's result

  std::vector<std::string> Errors() const { return messages.Texts(); }
  std::string Listing() const { return LayoutListing(*layout); }
  // The listing's lines.
  std::vector<std::string> Lines() const;
};

// Reads CIF text with the reader alone (no main-symbol choice); script
// objects are read when scripts is true.
std::unique_ptr<CifRead> ReadCifText(std::string_view text, bool scripts = false);
// The same for a file.
std::unique_ptr<CifRead> ReadCifFile(const std::string& path);

// Sets the probed script engines for the guard's lifetime.
class ScriptEnginesFound {
 public:
  explicit ScriptEnginesFound(bool found);
  ~ScriptEnginesFound();

 private:
  ScriptProbeResult saved_;
};

// A fresh temporary folder, removed with the guard.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string root_;
};

std::string ReadFileBytes(const std::string& path);

// A layout with every kind of object: texts with glyph members, nested
// groups, script objects, arrays, scaled and turned references, guide lines,
// wire end styles and layers with data types and polarities.
void BuildEveryKindLayout(Layout& layout);

}  // namespace lom::test
