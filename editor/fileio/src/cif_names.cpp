/*
 * Converts names to and from a form that fits in a CIF statement, using %XX hex escapes and, for
 * some kinds, '~' for a space. Both directions need the same kind.
 */
#include "fileio/cif_names.h"

namespace lom {
namespace {

bool NeedsEscape(unsigned char c, CifNameKind kind, bool first) {
  // '%' is escaped too, so a literal "%41" comes back as itself and not as "A".
  if (c < 0x20 || c == 0x7F || c == '%' || c == '(' || c == ')') return true;
  switch (kind) {
    case CifNameKind::Symbol:
      return c == ';' || c == '~';
    case CifNameKind::ShortName:
      return c == ';' || c == ' ';
    case CifNameKind::LayerName:
      // The reader skips blanks before the name, so a leading one is escaped.
      return c == '/' || c == '~' || (first && c == ' ');
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string EscapeCifName(std::string_view name, CifNameKind kind) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, so bytes above 0x7F pass unchanged and the shift gives a valid table index.
    const auto c = static_cast<unsigned char>(name[i]);
    if (NeedsEscape(c, kind, i == 0)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c == ' ' && kind == CifNameKind::Symbol) {
      // A symbol named "A B;" becomes "A~B%3B"; a real '~' becomes %7E, since a bare one reads as
      // a space.
      out += '~';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeCifName(std::string_view text, CifNameKind kind, bool decode) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '~' && kind != CifNameKind::ShortName) {
      out += ' ';
    } else if (c == '%' && decode && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // The decoded character is not examined again, so %7E stays '~'. An incomplete or non-hex
      // escape is kept as written.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace lom
