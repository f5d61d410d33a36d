// The layer-map file (".map"): a layout's layer table as text. The first line
// is the header "# Lomira 4 Layer Map"; then one line per existing layer,
//   <number> <name>/<style word: 8 hex digits>
// or, unless the outline colour equals the fill colour, the data type is 0
// and the layer is clear field, the long form with three more fields:
//   <number> <name>/<style word><outline colour: 6><data type: 4><clear field: 1>
// The style word holds the outline style (first digit), the fill style (second
// digit; solid, -1, is written as f) and the fill colour (six digits, red in
// the lowest byte). Lines end with CR LF; reading accepts LF as well.
//
// The hexadecimal fields are taken after the last '/' of a line, so a name may
// hold '/'. A data type outside 0..65535 is written with as many digits as it
// needs (eight for a negative one); the reader tells its width from the length
// of the field run, so every 32-bit data type reads back as it was written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/layer.h"

namespace lom {

inline constexpr const char* kLayerMapHeader = "# Lomira 4 Layer Map";

// True for a first line that starts with "# Lomira" or "# Intell" (the header
// of the VivavudOrez layer maps).
bool IsLayerMapHeader(std::string_view line);

// The line of one layer, without its line end.
std::string LayerMapLine(const LayerDescription& layer);

// The layer of one line after the header; null for a line that is skipped (no
// number, a number outside 0..255, an empty name).
std::unique_ptr<LayerDescription> ParseLayerMapLine(std::string_view line);

// The map written beside a GDS-II file: the file's path with the text after
// the last '.' of its file name replaced by "map"; nothing when the file name
// has no '.'.
std::optional<std::string> LayerMapPathBeside(std::string_view path);

}  // namespace lom
