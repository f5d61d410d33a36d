// Hit testing: which record lies under a click, which records a rubber band
// catches. The searches are methods of SymbolDescription (FindObjectAt,
// FindInBox, FindNearEdge, FindInside and their ...After forms); this header
// holds what they share with their callers: the layer filter, the rectangle
// of the box test and the first tolerance of a click.
//
// Three tests exist per object kind: the box test (has the record a node
// inside a rectangle), the edge test (does a point lie on its outline within a
// tolerance) and the interior test (does a point lie inside it). A click uses
// one, two or all three of them by the select mode (DbSettings().selectMode).
#pragma once

#include <cstdint>

namespace lom {

// The layer filter passed to every search. Without any of the flag bits every
// record is a candidate. With them, kFilterSingleLayer keeps only records on
// the filter's layer, and kFilterNoStructures drops groups, references and
// arrays; without kFilterNoStructures, groups, references, arrays and
// measurements stay candidates whatever their layer.
inline constexpr uint32_t kFilterLayerMask = 0x00FF;
inline constexpr uint32_t kFilterNoStructures = 0x4000;
inline constexpr uint32_t kFilterSingleLayer = 0x8000;
inline constexpr uint32_t kFilterFlagBits = 0xF000;

// The filter the select modes pass: the current layer (0 when negative) with
// the single-layer and lock-symbols settings as flag bits.
uint32_t SelectionFilter(int currentLayer);

// The rectangle of a box test, borders included, in 64 bits so that a click's
// square of any tolerance fits. allNodes: the whole object must lie inside.
struct HitRect {
  int64_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  bool allNodes = false;

  bool Contains(int64_t x, int64_t y) const {
    return x >= xmin && x <= xmax && y >= ymin && y <= ymax;
  }
  // The square of half side d round a point.
  static HitRect Around(int64_t x, int64_t y, int64_t d) {
    return {x - d, y - d, x + d, y + d, false};
  }
};

// The first tolerance of a click in database units at a view scale of
// scaleX device pixels per unit: the whole part of 2.5 / scaleX, plus 1.
// Any scale, however small (or not a number), gives a value that can be
// doubled three times without overflow.
int64_t ClickTolerance(double scaleX);

}  // namespace lom
