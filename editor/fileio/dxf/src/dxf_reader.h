// The DXF reader's state: the pair stream, the options as numbers, the point
// array, and one function per section and entity kind.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/coordinate_limit.h"
#include "database/symbol_names.h"
#include "dxf/dxf_options.h"
#include "dxf_pairs.h"

namespace lom {
class Layout;
class SymbolDescription;
}  // namespace lom

namespace lom::dxf {

// The groups of one entity, up to the next group 0. The texts lie in the
// file's text, which outlives the read.
struct Group {
  int code;
  std::string_view value;
  double number;
};

struct Entity {
  std::string_view name;
  long line = 0;
  std::vector<Group> groups;
  int layer = -1;
  bool mirrored = false;  // extrusion with a negative z: x is negated
};

// An INSERT's placement in file units: position, scales, angle (degrees), and for an
// array its counts with the column and row steps.
struct DxfPlacement {
  double x = 0, y = 0, sx = 1, sy = 1, angle = 0;
  int32_t columns = 1, rows = 1;
  double cx = 0, cy = 0, rx = 0, ry = 0;
};

// Thrown when the arrays of the file would make more references than one file
// may: the read stops there.
struct FileCopyLimitReached {};

class DxfReader {
 public:
  DxfReader(Layout& layout, std::string fileName, const ReadOptions& options);

  FileResult Run();
  FileResult RunOnText(std::string text) { return RunOnView(text); }
  FileResult RunOnView(std::string_view text);
  int ErrorCount() const { return errors_; }
  int WarningCount() const { return warnings_; }

 private:
  // sections (dxf_reader.cpp)
  bool ReadSections();
  void SkipSection();
  void ReadTables();
  void ReadBlocks();
  void ReadBlock();
  void ReadEntities(SymbolDescription* symbol);
  void ReadEntityList();
  void ReportDropped();
  void Error(const std::string& text);
  void Warning(const std::string& text);
  int MapLayer(std::string_view name);
  int NewLayerSlot(std::string_view name);

  // entities (dxf_entities.cpp)
  // Reads into e, whose group list keeps its room from one entity to the next.
  void ReadEntity(Entity& e);
  void Dispatch(const Entity& e);
  void Line(const Entity& e);
  void Arc(const Entity& e);
  void Circle(const Entity& e);
  void Ellipse(const Entity& e);
  void Solid(const Entity& e);
  void Polyline(const Entity& header);
  void LwPolyline(const Entity& e);
  void Insert(const Entity& e);
  bool MayPlace(const SymbolDescription& placed, const Entity& e);
  void InsertOne(const SymbolDescription& s, const DxfPlacement& p, int32_t i, int32_t j);
  bool InsertArrayOf(const SymbolDescription& s, const DxfPlacement& p);
  void InsertEach(const SymbolDescription& s, const DxfPlacement& p);
  void Text(const Entity& e);
  void PolyShape(const Entity& e, std::vector<double>& xy, const std::vector<double>& bulges,
                 bool closed, bool wide, int32_t width, bool light);
  int32_t Coord(double v) const;
  int32_t LineWidth(const Entity& e) const;
  SymbolDescription* SymbolOfName(const std::string& name);
  void Inserted(const void* record);
  void CountDropped(std::string_view name);

  Layout& layout_;
  std::string fileName_;
  ReadOptions readOptions_;
  FileResult result_;
  SymbolNameMap names_;
  PairReader* in_ = nullptr;
  DxfValues options_;
  SymbolDescription* symbol_ = nullptr;
  bool textsRead_ = false;  // texts went into symbol_ since its entities began
  int errors_ = 0, warnings_ = 0;
  int64_t expandedCopies_ = 0;  // references made for unevenly scaled arrays
  std::unordered_set<int32_t> placed_;  // the symbols that INSERTs placed so far
  bool tooManyLayers_ = false;
  bool sawEntities_ = false;
  bool entitiesCut_ = false;  // the text ended inside the ENTITIES section
  mutable CoordinateLimit coordinateLimit_;
  std::vector<std::pair<std::string, int>> dropped_;  // entities not read, by kind
  // Layer slots by DXF layer name, as MapLayer found or made them.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> layerSlots_;
  std::string_view lastLayerName_;  // the name of the last layer mapped, and its slot
  int lastLayerSlot_ = -1;
  Entity entity_, vertex_;  // the entity being read, a POLYLINE's vertex
  // A polyline's vertices and bulges, its points with the bulge arcs, as integers.
  std::vector<double> vertexXy_, vertexBulges_, shapePoints_;
  std::vector<int32_t> shapeCoordinates_;
  int progress_ = -1;
};

}  // namespace lom::dxf
