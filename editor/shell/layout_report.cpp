/*
 * Writes a plain text report of a layout to a stream in three sections: the layers, the symbols
 * with their boxes, and the object counts of the main symbol. PrintLayoutReport runs one helper
 * for each section in that order, with a blank line between them.
 */
#include "layout_report.h"

#include <string>

#include "database/layout.h"
#include "database/units.h"

namespace lom {
namespace {

// The order here is the order of the printed lines, and a kind that is not listed is left out of
// the counts.
constexpr ObjectType kKinds[] = {
    ObjectType::Rectangle,   ObjectType::Box,       ObjectType::Polygon, ObjectType::Wire,
    ObjectType::Circle,      ObjectType::Ring,      ObjectType::ArcWire, ObjectType::Text,
    ObjectType::Measurement, ObjectType::Node,      ObjectType::Group,   ObjectType::Reference,
    ObjectType::Array,       ObjectType::CScript,   ObjectType::MatlabScript,
    ObjectType::TrellisScript, ObjectType::LuaScript,
};

std::string BoxText(const BoundingBox& b) {
  return "(" + DbUnitsToString(b.xmin) + ", " + DbUnitsToString(b.ymin) + ")-(" +
         DbUnitsToString(b.xmax) + ", " + DbUnitsToString(b.ymax) + ")";
}

// Red is in the lowest byte, so taking the bytes from the bottom up gives #RRGGBB: 0x00FF8000
// becomes #0080FF.
std::string ColorText(int32_t c) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = "#";
  for (int shift : {0, 8, 16}) {
    const int v = (c >> shift) & 0xFF;
    s += hex[v >> 4];
    s += hex[v & 15];
  }
  return s;
}

void PrintLayers(const Layout& layout, std::FILE* out) {
  std::fprintf(out, "Layers (%d):\n", layout.LayerCount());
  for (int n = 0; n < Layout::kLayerSlots; ++n) {
    const LayerDescription* l = layout.Layer(n);
    if (!l) continue;
    std::fprintf(out, "  %3d  %-4s %-12s fill %s style %2d%s\n", n, l->shortName.c_str(),
                 l->name.c_str(), ColorText(l->FillColor()).c_str(), l->FillStyle(),
                 l->current ? "  (current)" : "");
  }
}

void PrintSymbols(Layout& layout, std::FILE* out) {
  std::fprintf(out, "Symbols (%zu):\n", layout.Symbols().size());
  // Bounds are recomputed for all symbols before the first line is printed. This changes the
  // symbols, which is why the layout is not const.
  for (const auto& s : layout.Symbols()) {
    s->InvalidateBounds();
    s->UpdateBounds();
  }
  for (const auto& s : layout.Symbols()) {
    std::string uses;
    // Numbers that match no symbol are skipped, and "places" appears only when a name was found.
    for (int32_t n : s->UsedSymbols())
      if (const SymbolDescription* u = layout.FindSymbolByNumber(n)) uses += " " + u->Name();
    std::fprintf(out, "  %3d  %-11s %3d objects  box %s um%s%s\n", s->Number(), s->Name().c_str(),
                 s->ObjectCount(), BoxText(s->Bounds()).c_str(), uses.empty() ? "" : "  places",
                 uses.c_str());
  }
}

void PrintKinds(const Layout& layout, std::FILE* out) {
  const SymbolDescription& top = *layout.MainSymbol();
  std::fprintf(out, "Objects of the main symbol (own / with placed symbols, once per placement):\n");
  for (ObjectType t : kKinds) {
    const int64_t own = top.CountObjectsOfType(t, false), all = top.CountObjectsOfType(t, true);
    // Tests the total, not the own count: a main symbol without polygons that places a symbol of
    // three polygons twice still prints 0 / 6.
    if (all == 0) continue;
    std::fprintf(out, "  %-14s %5lld / %5lld\n", ObjectTypeName(t), static_cast<long long>(own),
                 static_cast<long long>(all));
  }
}

}  // namespace

void PrintLayoutReport(Layout& layout, std::FILE* out) {
  PrintLayers(layout, out);
  std::fprintf(out, "\n");
  PrintSymbols(layout, out);
  std::fprintf(out, "\n");
  PrintKinds(layout, out);
}

}  // namespace lom
