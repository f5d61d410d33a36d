// Field decoding of GDS-II stream records: the integers, reals and rounding
// of the record codec the editor's reader shares (gdsii/gds_codec.h), and
// names made fit for one line of the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gdsii/gds_codec.h"

namespace streamscope {

using lom::gds::GetInt32;
using lom::gds::GetReal8;
using lom::gds::GetUInt16;
using lom::gds::RoundHalfAway;

// Longest name shown in full; longer names are cut and end in "...".
constexpr size_t kMaxNameShown = 300;

// A name field as text: it ends at the first NUL, characters outside printable
// ASCII show as "?", and with tildeAsSpace every "~" shows as a space.
std::string NameText(const uint8_t* p, size_t n, bool tildeAsSpace);

}  // namespace streamscope
