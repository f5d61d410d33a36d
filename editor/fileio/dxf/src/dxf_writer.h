// The DXF writer's state: the text being built and one function per part.
#pragma once

#include <cstdint>
#include <string>

#include "database/object_record.h"
#include "database/record_views.h"
#include "database/transform_matrix.h"

namespace lom {
class AtomicFile;
class Layout;
class SymbolDescription;
}  // namespace lom

namespace lom::dxf {

class DxfWriter {
 public:
  DxfWriter(Layout& layout, double unitFactor) : layout_(layout), u_(unitFactor) {}

  // The whole file as text with "\n" line ends.
  std::string Text();
  // The file written as it is made (CR LF line ends, in blocks of about
  // 1 MB); false when a write failed.
  bool WriteTo(AtomicFile& file);

 private:
  // dxf_writer.cpp
  void Header();
  void Tables();
  void Blocks();
  void Entities();
  void Pair(int code, const std::string& value);
  void Flush();
  static constexpr size_t kFlushBytes = 1 << 20;
  void Number(int code, double drawingValue);  // a database value divided by the unit

  // dxf_writer_entities.cpp
  void Objects(const SymbolDescription& symbol);
  void Object(const ObjectRecord* r);
  void Poly(const int32_t* points, int count, bool closed);
  void Poly(const double* points, int count, bool closed);
  void CircleEntity(double cx, double cy, double r);
  void WideWire(const WireView& v);
  void Insert(int32_t symbolNumber, const TransformMatrix& m, const struct DxfArrayLattice* lattice = nullptr);
  std::string LayerName(int layer) const;

  Layout& layout_;
  double u_;
  std::string out_;
  AtomicFile* file_ = nullptr;  // when writing as it goes
  std::string layer_;  // of the entity being written
};

// An array as DXF's column and row counts with their spacings along the rotated axes of
// its elements (database units).
struct DxfArrayLattice {
  int32_t columns = 1, rows = 1;
  double columnSpacing = 0, rowSpacing = 0;
};
// The lattice of an array whose columns and rows follow its elements' axes (within half a
// unit at the far corner), which one INSERT can hold; false for a skewed one.
bool OneInsertLattice(const ObjectRecord* array, DxfArrayLattice& lattice);

// The INSERT entities the writer makes: one per reference, one per array that one INSERT
// holds, one per element of any other array.
int64_t InsertCount(const Layout& layout);

// Blanks become "_" in the names written.
std::string DxfName(std::string name);

}  // namespace lom::dxf
