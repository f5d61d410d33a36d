// The GDS-II reader: a stream file read into a freshly cleared layout.
// Structures become symbols; boundaries, paths, boxes, texts and structure
// references become object records; after a clean read the layer map beside
// the file (same name, extension ".map") gives the layers their names.
//
//   LoadGdsFile(layout, fileName).Run();
//
// Nothing in the file is trusted: every record is checked against the data
// it really holds. Problems are reported in message boxes captioned "Error"
// (the first nine of a file are shown, the rest counted); an error in the
// body stops reading and the layout keeps what was read.
#pragma once

#include <memory>
#include <string>

#include "database/logfont.h"

namespace lom {

class Layout;
namespace gds {
class GdsReader;
}

class LoadGdsFile {
 public:
  static constexpr int kMaxShownErrors = 9;

  LoadGdsFile(Layout& layout, std::string fileName);
  ~LoadGdsFile();
  LoadGdsFile(const LoadGdsFile&) = delete;
  LoadGdsFile& operator=(const LoadGdsFile&) = delete;

  // False when the file cannot be opened (no message) or its header is
  // fatally wrong; true otherwise, also after an error in the body.
  bool Run();
  // Reads a stream held in memory instead of the file (fuzzing, benchmarks);
  // no layer map is read.
  bool RunOnData(const uint8_t* data, size_t size);

  // Errors raised so far, shown or not.
  int ErrorCount() const;

 private:
  std::unique_ptr<gds::GdsReader> reader_;
};

// The font the reader gives the texts of a file.
LOGFONTA GdsTextFont();

}  // namespace lom
