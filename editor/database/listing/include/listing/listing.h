// The canonical text listing of a layout that `lomcli dump` prints: the
// layer table, then the symbols in list order with their number and name,
// guide lines and records, one line per record with its kind, layer, flags
// and fields in database units. Derived values (bounding boxes kept in the
// records) are left out, so two layouts with the same content give the same
// listing whatever way they were built.
#pragma once

#include <string>

namespace lom {

class Layout;

std::string LayoutListing(const Layout& layout);

}  // namespace lom
