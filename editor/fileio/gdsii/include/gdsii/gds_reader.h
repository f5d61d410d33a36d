// The GDS-II reader: a stream file read into a freshly cleared layout.
// Structures become symbols; boundaries, paths, boxes, texts and structure
// references become object records; after a clean read the layer map beside
// the file (same name, extension ".map") gives the layers their names.
//
//   FileResult result = LoadGdsFile(layout, fileName, options).Run();
//
// Nothing in the file is trusted: every record is checked against the data
// it really holds. Problems come back as messages captioned "Error" (the
// first nine of a file are kept, the rest counted); an error in the body
// stops reading and the layout keeps what was read. Texts get the options'
// text font.
#pragma once

#include <memory>
#include <string>

#include "database/file_options.h"

namespace lom {

class Layout;
namespace gds {
class GdsReader;
}

class LoadGdsFile {
 public:
  static constexpr int kMaxShownErrors = 9;

  LoadGdsFile(Layout& layout, std::string fileName, const ReadOptions& options = {});
  ~LoadGdsFile();
  LoadGdsFile(const LoadGdsFile&) = delete;
  LoadGdsFile& operator=(const LoadGdsFile&) = delete;

  // Not ok when the file cannot be opened (no message) or its header is
  // fatally wrong; ok otherwise, also after an error in the body.
  FileResult Run();
  // Reads a stream held in memory instead of the file (fuzzing, benchmarks);
  // no layer map is read.
  FileResult RunOnData(const uint8_t* data, size_t size);

  // Errors raised so far, shown or not.
  int ErrorCount() const;

 private:
  std::unique_ptr<gds::GdsReader> reader_;
};

}  // namespace lom
