// Prints what the layout database holds: layers, symbols with their boxes,
// and the objects per kind.
#pragma once

#include <cstdio>

namespace lom {

class Layout;

void PrintLayoutReport(Layout& layout, std::FILE* out);

}  // namespace lom
