// streamscope's core: lists a GDS-II stream file record by record as text
// lines with notes on how the layout editor treats each record.
//
// Every line starts with the record type and data type in hex ("0D02 LAYER,
// index: 5"); a line whose fifth character is ">" marks a record the editor
// ignores, changes or rejects. Banners ("-----BEGIN OF NEW ELEMENT: ...",
// "#====...#") stand before the records that open an element, a structure
// or end the library.
//
// Record lengths, field sizes and point counts are never trusted: a record
// that is too short for its fields, runs past the end of the data or has an
// odd or impossible length ends the listing with an error line and a box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "streamscope/textbuffer.h"

namespace streamscope {

struct ListResult {
  bool ok = false;    // the listing reached ENDLIB without an error
  std::string error;  // the error text otherwise (also listed and shown in a box)
};

// Clears text and lists the stream file at path into it. Errors are appended
// as a line and shown in a message box captioned "Error" (lom::Messages()).
ListResult DumpGdsFile(const std::string& path, TextBuffer& text);

// The same for a stream held in memory; name stands in for the path.
ListResult DumpGdsBytes(const uint8_t* data, size_t size, const std::string& name,
                        TextBuffer& text);

}  // namespace streamscope
