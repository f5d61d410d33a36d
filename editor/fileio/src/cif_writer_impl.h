// The state of one CIF write (see cif_writer.h and cif_writer.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "cif_text.h"
#include "database/file_formats.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/record_views.h"

namespace lom {

// Turns a layout into CIF text, streamed to a file by Run or returned as a string by Text.
// WriteFile puts the header and layer table first, then the symbol definitions, the main symbol's
// last. Stored records go through WriteObject, those a hierarchy walk hands back with a matrix
// through WriteTransformed, and both share the basic statement writers. These omit layer and wire
// style statements that would repeat the current one, so output depends on call order. Symbol
// numbers, wire style and warning flags carry over between calls, so one object serves one write.
class CifWriter {
 public:
  CifWriter(const Layout& layout, std::string fileName, const SaveOptions& options);

  FileResult Run(int layer);
  std::string Text(int layer);

 private:
  // ---- the file (cif_writer.cpp) ----
  void WriteFile(int layer);
  bool NamesNeedEscapes() const;
  void WriteLayerTable();
  void WriteLayerLine(const LayerDescription& layer);
  bool Excluded(const SymbolDescription& s) const;
  bool IsEmptySymbol(int32_t number) const;
  void WriteSymbolBlock(const SymbolDescription& s, int32_t number);
  void WriteAuxiliarySymbols(const SymbolDescription& s);
  void WriteAuxiliaryName(int32_t number);
  int32_t TakeFreeNumber();
  // Splits the list into comments of at most eight, each with its own count: 20 guides give lines
  // of 8, 8 and 4.
  void WriteGuides(const char* keyword, const std::vector<int32_t>& guides);
  void WriteObjects(const SymbolDescription& s, bool main);
  void ReportLimits(FileResult& result) const;

  // ---- objects as they are (cif_writer_objects.cpp) ----
  void WriteObject(const ObjectRecord* r);
  bool OnWrittenLayer(const ObjectRecord* r) const;
  void WriteLayerStatement(int layer);
  void WriteRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void WriteBox(const BoxView& v);
  void WritePolygon(const int32_t* points, int n);
  void WriteWire(std::vector<int32_t>& points, int32_t width, int style);
  void WriteWireStyle(int style);
  void WriteCircle(int32_t cx, int32_t cy, int32_t radius);
  void WriteRing(int32_t cx, int32_t cy, int32_t radius, int32_t width);
  void WriteArcWire(const ArcWireView& v, bool extension);
  struct Parentheses {
    std::string open, close;
  };
  // For "a)b((" the depth falls to -1 and ends at 1, giving one extra '(' and two extra ')'.
  static Parentheses BalanceOf(const std::string& chars);
  void WriteText(const TextView& v);
  void WriteScript(const ScriptView& v);
  void WriteFontAndTransform(const LOGFONTA& font, const TransformMatrix& m);
  void WriteReference(const ReferenceView& v);
  void WriteArray(const ArrayView& v);
  bool ExpandedHere(const ReferenceView& v) const;
  bool ExpandedHere(const ArrayView& v) const;
  void ExpandPlacement(const ObjectRecord* r);
  void WritePlacement(const TransformMatrix& m);
  void WriteColumnPlacement(double magnification, double rotation);
  void WriteRotation(double radians);

  // ---- objects under a matrix (cif_writer_flat.cpp) ----
  void WriteTransformed(const ObjectRecord* r, const TransformMatrix& m);
  void WriteTransformedRectangle(const RectangleView& v, const TransformMatrix& m);
  // A width of 100 stretched by 2 along x only becomes (200 + 100) / 2 = 150.
  void WriteTransformedWire(const WireView& v, const TransformMatrix& m);
  void WriteTransformedCircle(const CircleView& v, const TransformMatrix& m);
  void WriteTransformedRing(const RingView& v, const TransformMatrix& m);
  void WriteTransformedMeasurement(const MeasurementView& v, const TransformMatrix& m);
  void WriteTransformedNode(const NodeView& v, const TransformMatrix& m);
  void WriteClosedPolygon(std::vector<int32_t>& points, const TransformMatrix& m);
  // Repeated points at either end are dropped first, so the end boxes have a direction. Five
  // points a to e give box ab, wire bcd and box de.
  void WriteConvertedWire(const std::vector<int32_t>& points, int32_t width, int style);
  void WriteSegmentBox(const int32_t* from, const int32_t* to, int32_t width, bool extendFrom,
                       bool extendTo);

  const Layout& layout_;
  std::string fileName_;
  SaveAsOptions options_;
  bool extensions_ = true;
  int ringSegments_ = 72;
  int circleSegments_ = 72;

  CifText out_;
  int layer_ = -1;  // the one layer written, or -1 for all
  // Reset for each symbol definition, so every definition names its layer again before its first
  // object on one.
  int lastLayer_ = -1;
  int wireStyle_ = 0;
  int64_t nextFree_ = 1;             // the next number to try for a symbol of the file's own
  std::unordered_set<int32_t> taken_;  // numbers of the layout's symbols and those given out
  std::vector<int32_t> auxiliary_;  // first auxiliary symbol of each array written
  // WriteArray takes the entries in record order, so its tests for skipping an array must match
  // those of WriteAuxiliarySymbols; otherwise later arrays would call the wrong row symbol.
  size_t nextArray_ = 0;

  bool scaledReferences_ = false;
  bool wireStyleWritten_ = false;
  bool expandedPlacements_ = false;   // scaled placements written as their objects
  bool expandLimitReached_ = false;  // ... until they passed the limit on flat objects
  // Summed over all expanded placements of the file, so many small ones can reach the limit
  // together.
  int64_t expandedCount_ = 0;
  bool shortSegment_ = false;
};

}  // namespace lom
