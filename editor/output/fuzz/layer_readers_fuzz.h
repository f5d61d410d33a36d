// The body of the reader fuzz targets: any bytes read into a new layout end
// with a result (an error for what is out of bounds), never a crash or hang.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "database/layout.h"

namespace lomfuzz {

template <class Read>
int ReadBytes(const uint8_t* data, size_t size, Read read) {
  std::stringbuf in(std::string(reinterpret_cast<const char*>(data), size));
  lom::Layout layout;
  read(layout, in);
  return 0;
}

}  // namespace lomfuzz
