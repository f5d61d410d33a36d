// Names in CIF files. The writer puts symbol names into "9" statements, layer
// short names into "L" statements and long layer names into layer comments;
// a few characters would end those early or unbalance a comment. They are
// written as '%' and two hexadecimal digits, '%' itself too, so that the
// reader gets back exactly the name that was written. Blanks in symbol names
// are written as '~' (the dialect's own rule; a '~' of the name is escaped).
#pragma once

#include <string>
#include <string_view>

namespace lom {

enum class CifNameKind {
  Symbol,     // "9 name;": ends at a blank or ';'
  ShortName,  // "L name;": ends at a blank or ';'
  LayerName,  // "(Lomira: 7 name/...)": ends at '/', inside parentheses
};

std::string EscapeCifName(std::string_view name, CifNameKind kind);

// The reader's side: '~' becomes a blank for symbol and layer names; with
// decode, "%xx" becomes the byte it stands for (files of this writer only).
std::string UnescapeCifName(std::string_view text, CifNameKind kind, bool decode);

}  // namespace lom
