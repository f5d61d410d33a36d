// The DXF writer's entities: POLYLINE outlines, CIRCLEs and INSERTs.
#include <cmath>
#include <numbers>
#include <vector>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "dxf_writer.h"
#include "platform/cnumber.h"

namespace lom::dxf {
namespace {
// Turns the records of a symbol into DXF entities. Objects hands each record to Object, which sets
// layer_ and then chooses by kind: outlines go to Poly, circles to CircleEntity, wide wires to
// WideWire, references and arrays to Insert. Poly and CircleEntity read layer_, so it must be set
// before them, while Insert writes on layer 0. Rings and arc wires have no entity of their own
// here and become polygons, with the two constants setting how finely they are divided.
constexpr int kRingPoints = 144, kArcSegments = 72;
}  // namespace

std::string DxfWriter::LayerName(int layer) const {
  // A record on a layer without a description still needs a group 8, so it gets a fixed name.
  const LayerDescription* description = layout_.Layer(layer);
  return description ? DxfName(description->name) : "Invalid_layer";
}

// The count must be at least 1, since the index is taken modulo count; the integer overload checks
// this and WideWire passes 4.
void DxfWriter::Poly(const double* points, int count, bool closed) {
  out_ += "  0\nPOLYLINE\n  8\n" + layer_ + "\n  6\nCONTINUOUS\n 66\n1\n";
  out_ += closed ? " 10\n0.0\n 20\n0.0\n 70\n1\n" : " 10\n0.0\n 20\n0.0\n 70\n0\n";
  // A closed outline sets flag 70 and also repeats its first point: four points are written as 0,
  // 1, 2, 3, 0.
  const int written = closed ? count + 1 : count;
  for (int k = 0; k < written; ++k) {
    const int i = k % count;
    out_ += "  0\nVERTEX\n  8\n" + layer_ + "\n";
    Number(10, points[2 * i]);
    Number(20, points[2 * i + 1]);
  }
  out_ += "  0\nSEQEND\n";
}

void DxfWriter::Poly(const int32_t* points, int count, bool closed) {
  if (count < 1) return;
  const std::vector<double> p(points, points + 2 * count);
  Poly(p.data(), count, closed);
}

void DxfWriter::CircleEntity(double cx, double cy, double r) {
  out_ += "  0\nCIRCLE\n  8\n" + layer_ + "\n  6\nCONTINUOUS\n";
  Number(10, cx);
  Number(20, cy);
  Number(40, r);
}

// A wide wire: a rectangle per segment, and circles at the joints (and at
// both ends for round ends). Flat and extended ends are both written flat.
void DxfWriter::WideWire(const WireView& v) {
  // Kept as a double so that an odd width does not lose its half unit.
  const double half = v.Width() / 2.0;
  const bool round = v.EndStyle() == 0;
  const int n = v.PointCount();
  const int32_t* p = v.Points();
  for (int j = 0; j + 1 < n; ++j) {
    const double x0 = p[2 * j], y0 = p[2 * j + 1], x1 = p[2 * j + 2], y1 = p[2 * j + 3];
    const double length = std::hypot(x1 - x0, y1 - y0);
    // A segment without length has no direction and would divide by zero. Its circle is left out
    // too; a following segment from the same point draws it.
    if (length == 0) continue;
    // For j above 0 the start is a joint and gets a circle with any end style; the wire's own
    // first point gets one only for round ends.
    if (round || j > 0) CircleEntity(x0, y0, half);
    // The offset across the segment, half a width long. From (0, 0) to (3000, 4000) with width
    // 1000, half is 500 and length 5000, so ox is 400 and oy is 300, and the box starts at (-400,
    // 300) and (400, -300).
    const double ox = (y1 - y0) * half / length, oy = (x1 - x0) * half / length;
    const double box[] = {x0 - ox, y0 + oy, x0 + ox, y0 - oy, x1 + ox, y1 - oy, x1 - ox, y1 + oy};
    Poly(box, 4, true);
  }
  // Outside the loop, so a round wire of a single point still leaves one circle.
  if (round && n > 0) CircleEntity(p[2 * n - 2], p[2 * n - 1], half);
}

bool OneInsertLattice(const ObjectRecord* array, DxfArrayLattice& lattice) {
  const ArrayView v(array);
  // Element (0, 0) stands for all: its angle gives the axes, (ux, uy) for columns and (-uy, ux)
  // for rows.
  const double angle = DecomposeMatrix(ArrayElementMatrix(array, 0, 0)).angle;
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double columns = v.Columns(), rows = v.Rows();
  // The end points lie a full count of steps from the origin: three columns ending 18000 away are
  // 6000 apart. Subtracting as doubles avoids 32-bit overflow.
  const double cx = (v.ColumnEndX() - double(v.OriginX())) / columns;
  const double cy = (v.ColumnEndY() - double(v.OriginY())) / columns;
  const double rx = (v.RowEndX() - double(v.OriginX())) / rows;
  const double ry = (v.RowEndY() - double(v.OriginY())) / rows;
  // The parts of the steps across the element's axes, over the whole array.
  if (std::fabs(-cx * uy + cy * ux) * columns > 0.5 || std::fabs(rx * ux + ry * uy) * rows > 0.5) return false;
  // Each step is projected on its own axis and may come out negative. At 90 degrees a column step
  // of (0, 5000) gives 5000 and a row step of (-7000, 0) gives 7000.
  lattice = {v.Columns(), v.Rows(), cx * ux + cy * uy, -rx * uy + ry * ux};
  return true;
}

void DxfWriter::Insert(int32_t symbolNumber, const TransformMatrix& m, const DxfArrayLattice* lattice) {
  const SymbolDescription* s = layout_.FindSymbolByNumber(symbolNumber);
  // A reference to a symbol number the layout does not have writes nothing.
  if (!s) return;
  out_ += "  0\nINSERT\n  8\n0\n  2\n" + DxfName(s->Name()) + "\n";
  Number(10, m.tx);
  Number(20, m.ty);
  out_ += " 30\n0.0\n";
  const DecomposedMatrix dm = DecomposeMatrix(m);
  if (ScalesPlacement(dm)) {
    Pair(41, CFormat("%lf", dm.sx));
    Pair(42, CFormat("%lf", dm.sy));
  } else {
    // Without a scale only the signs matter, which carry the mirroring.
    out_ += dm.sx < 0 ? " 41\n-1.0\n" : " 41\n1.0\n";
    out_ += dm.sy < 0 ? " 42\n-1.0\n" : " 42\n1.0\n";
  }
  // Group 50 is left out for 0, which DXF assumes without it.
  if (dm.angle != 0) Pair(50, CFormat("%lf", RadiansToDegrees(dm.angle)));
  if (!lattice) return;
  // Counts are plain integers, while the spacings are lengths and go through Number to be divided
  // by the unit.
  Pair(70, CFormat("%d", lattice->columns));
  Pair(71, CFormat("%d", lattice->rows));
  Number(44, lattice->columnSpacing);
  Number(45, lattice->rowSpacing);
}

void DxfWriter::Objects(const SymbolDescription& symbol) {
  for (const ObjectRecord* r : symbol.Objects()) Object(r);
}

// Texts, measurements, nodes, groups and scripts write nothing: their
// members are written as records of their own.
void DxfWriter::Object(const ObjectRecord* r) {
  layer_ = LayerName(RecordLayer(r));
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        const int32_t p[] = {v.X1(), v.Y1(), v.X2(), v.Y1(), v.X2(), v.Y2(), v.X1(), v.Y2()};
        Poly(p, 4, true);
      },
      [&](const BoxView& v) {
        int32_t p[8];
        BoxToCorners(p, v.Cx(), v.Cy(), v.BoxLength(), v.Width(), v.Angle());
        Poly(p, 4, true);
      },
      [&](const PolygonView& v) { Poly(v.Points(), v.PointCount(), true); },
      [&](const WireView& v) {
        // A wire without width has no area to outline and is written as its open centre line.
        if (v.Width() == 0) return Poly(v.Points(), v.PointCount(), false);
        WideWire(v);
      },
      [&](const CircleView& v) { CircleEntity(v.Cx(), v.Cy(), v.Radius()); },
      [&](const RingView& v) {
        int32_t p[2 * kRingPoints];
        RingToPolygon(p, v.Cx(), v.Cy(), v.Radius(), v.Width(), kRingPoints);
        Poly(p, kRingPoints, true);
      },
      [&](const ArcWireView& v) {
        const std::vector<int32_t> p = ArcWireToPolygon(v.Words(), kArcSegments);
        // The vector holds x and y in turn, so it has half as many points as numbers.
        Poly(p.data(), static_cast<int>(p.size() / 2), true);
      },
      [&](const ReferenceView& v) { Insert(v.Symbol(), v.Matrix()); },
      [&](const ArrayView& v) {
        if (v.Magnification() == 0) return;
        DxfArrayLattice lattice;
        // Element (0, 0) gives position, scale and angle, and the lattice the rest.
        if (OneInsertLattice(r, lattice)) return Insert(v.Symbol(), ArrayElementMatrix(r, 0, 0), &lattice);
        // A skewed array takes one INSERT per element, the number InsertCount has checked
        // beforehand.
        for (int32_t i = 0; i < v.Columns(); ++i)
          for (int32_t j = 0; j < v.Rows(); ++j) Insert(v.Symbol(), ArrayElementMatrix(v.Words(), i, j));
      },
      [](const auto&) {}});
}

}  // namespace lom::dxf
