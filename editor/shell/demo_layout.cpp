/*
 * Fills a layout with a three-level demo: transistor and pad symbols, a cell that places both, and
 * a main symbol that repeats the cell in an array. Layers are defined first, then the symbols from
 * the bottom up, because references name symbols by number. Bookkeeping over all symbols comes
 * last.
 */
#include "demo_layout.h"

#include <cstring>
#include <memory>

#include "database/layout.h"

namespace lom {
namespace {

// The numbers here must match the layer arguments used by the Fill functions and BuildDemoLayout.
void AddLayers(Layout& layout) {
  struct {
    int number;
    const char* name;
    int32_t fill;
    int fillStyle;
  } layers[] = {
      {1, "Active", Rgb(96, 224, 96), -1},  {2, "Poly", Rgb(255, 0, 0), 2},
      {3, "Contact", Rgb(0, 0, 0), 4},      {4, "Metal 1", Rgb(0, 0, 255), 3},
      {5, "Metal 2", Rgb(192, 0, 192), 5},  {10, "Pad opening", -1, -1},
  };
  layout.InitLayers();
  for (const auto& l : layers)
    layout.SetLayer(std::make_unique<LayerDescription>(l.number, l.name, l.fill, -1, l.fillStyle,
                                                       0, 0, 1));
  layout.SelectLayerAtListIndex(1);
}

// A transistor: active area, gate, two contacts and a metal wire.
void FillTransistor(SymbolDescription& s) {
  s.InsertRectangle(0, 0, 6000, 3000, 1);
  const int32_t gate[] = {2500, -1000, 3500, -1000, 3500, 4000, 2500, 4000, 2500, 5000, 1500, 5000,
                          1500, 4000};
  // The count is in points, not values: 14 coordinates make 7 points.
  s.InsertPolygon(gate, 7, 2);
  s.InsertRectangle(500, 1000, 1500, 2000, 3);
  s.InsertRectangle(4500, 1000, 5500, 2000, 3);
  // The wire starts and ends at the centres of the two contacts, (1000, 1500) and (5000, 1500).
  const int32_t path[] = {1000, 1500, 1000, 8000, 5000, 8000, 5000, 1500};
  s.InsertWire(path, 4, 1000, 1, 4);
}

// A bond pad: metal box, a circular opening ring and a rotated marker.
void FillPad(SymbolDescription& s) {
  s.InsertRectangle(-40000, -40000, 40000, 40000, 5);
  s.InsertCircle(0, 0, 30000, 10);
  // Covers radii 35000 to 37000, outside the opening circle and inside the metal box.
  s.InsertRing(0, 0, 36000, 2000, 4);
  s.InsertBox(0, 45000, 8000, 2000, 45, 4);
  s.InsertNode(0, 40000, 90, 5);
}

// A cell: two transistors, a pad, an arc wire between them and a label.
void FillCell(SymbolDescription& s, int32_t transistor, int32_t pad) {
  s.InsertReferenceAt(transistor, 0, 0);
  // x becomes 20000 - x, so the active area 0 to 6000 lands at 14000 to 20000.
  s.InsertReference(transistor, {-1, 0, 0, 1, 20000, 0});  // mirrored in x
  s.InsertReferenceAt(pad, 10000, 60000);
  s.InsertArcWire(10000, 10000, 15000, 10000, 10000, 15000, MakeArcWidthWord(800, 0, false), 4);
  LOGFONTA font;
  std::strcpy(font.lfFaceName, "Arial");
  font.lfHeight = -2000;
  s.InsertText(0, -5000, 0, "cell", 2000, font, 4);
}

}  // namespace

void BuildDemoLayout(Layout& layout) {
  AddLayers(layout);
  SymbolDescription* transistor = layout.NewSymbol(1, "Transistor");
  SymbolDescription* pad = layout.NewSymbol(2, "Pad");
  SymbolDescription* cell = layout.NewSymbol(3, "Cell");
  FillTransistor(*transistor);
  FillPad(*pad);
  FillCell(*cell, transistor->Number(), pad->Number());

  SymbolDescription& top = *layout.MainSymbol();
  // The extents cover the whole array: 400000 over 4 columns and 300000 over 3 rows give a pitch
  // of 100000 both ways.
  top.InsertArray(cell->Number(), 0, 0, 400000, 0, 0, 300000, 4, 3, 1, 0);
  top.InsertReference(pad->Number(), {0, 1, -1, 0, -100000, 150000});  // turned a quarter
  top.InsertMeasurement(0, -20000, 400000, -20000);
  top.InsertGroup(-100000, -100000, 2, 2);
  // The bit goes into the first word of the inserted element, marking it as a member.
  top.InsertRectangle(-120000, -120000, -80000, -80000, 1)[0] |= kMemberBit;
  top.InsertCircle(-100000, -100000, 5000, 2)[0] |= kMemberBit;
  // Runs after the last reference is inserted, so that none is missed.
  for (const auto& s : layout.Symbols()) s->RebuildUsedSymbols();
  layout.SetModified(false);
}

}  // namespace lom
