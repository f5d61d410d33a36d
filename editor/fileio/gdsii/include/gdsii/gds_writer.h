// The GDS-II writer: a whole layout as a stream file in 1 nm database units,
// padded with zero bytes to a multiple of 2048, with the layer map beside it
// (same name, extension ".map").
//
//   FileResult result = SaveGdsFile(layout, fileName, options).Run();
//
// The format's limits are met and reported: structure names are cut to 32
// characters (kept unique, references follow), polygons to 8191 points, long
// wires split into several paths. The dates written are the local time, or
// the seconds since the epoch in LOMIRA_FIXED_TIME (taken as UTC) so that
// files written by tests are byte-stable.
#pragma once

#include <string>

#include "database/file_options.h"

namespace lom {

class Layout;

class SaveGdsFile {
 public:
  SaveGdsFile(Layout& layout, std::string fileName, const SaveOptions& options = {});

  // Not ok when the file cannot be created or written; the result carries
  // the messages about the format's limits.
  FileResult Run();

 private:
  Layout& layout_;
  std::string fileName_;
  SaveOptions options_;
};

}  // namespace lom
