// The CIF writer: a whole layout, or the objects of one layer, written as a
// CIF text file in the dialect the reader (cif_reader.h) reads: standard CIF
// 2.0 statements for everything CIF can hold, the editor's extension comments
// for the rest (unless the save options say otherwise), and one layer line
// per layer. Lines end with CR LF; every definition opens with "DS n 1 10",
// so one file unit is one database unit.
//
//   FileResult result = SaveCifFile(layout, fileName, options).Run(SaveCifFile::kAllLayers);
#pragma once

#include <memory>
#include <string>

#include "database/file_formats.h"

namespace lom {

class Layout;
class CifWriter;

class SaveCifFile {
 public:
  static constexpr int kAllLayers = -1;

  SaveCifFile(const Layout& layout, std::string fileName, const SaveOptions& options);
  ~SaveCifFile();
  SaveCifFile(const SaveCifFile&) = delete;
  SaveCifFile& operator=(const SaveCifFile&) = delete;

  // layer 0..255 writes only that layer's objects (references, arrays,
  // measurements and nodes whatever their layer), kAllLayers the whole
  // layout. Not ok when the file cannot be written (no message then); the
  // result carries the warnings about what standard CIF cannot hold.
  FileResult Run(int layer);

  // The file's text without writing it (tests and benchmarks); no warnings.
  std::string Text(int layer);

 private:
  std::unique_ptr<CifWriter> writer_;
};

}  // namespace lom
