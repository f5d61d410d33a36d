// Structure names as the GDS-II writer gives them: blanks become "_", names
// are cut to 32 characters, and a name that collides with an earlier one
// gets a short suffix "_<k>" inside the 32 characters.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "database/file_options.h"

namespace lom {
class Layout;
}

namespace lom::gds {

inline constexpr size_t kMaxStructureName = 32;

// Symbol number -> written name, for every symbol of the layout in list order.
// Each symbol whose name was cut is reported in the result (caption "Error").
std::unordered_map<int32_t, std::string> StructureNames(const Layout& layout, FileResult& result);

}  // namespace lom::gds
