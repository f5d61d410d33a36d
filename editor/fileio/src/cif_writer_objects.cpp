// The CIF writer's rules for each kind of object record as it is stored.
// Standard CIF holds rectangles and turned boxes (B), polygons (P), round
// wires (W), circles (R) and calls (C); the rest is written as extension
// comments, most of them followed by a standard fallback for other readers.
#include <cmath>
#include <cstring>
#include <numbers>

#include "cif_writer_impl.h"
#include "database/geometry.h"
#include "database/record_views.h"
#include "database/units.h"
#include "fileio/cif_names.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// Kinds placed on a layer of their own: primitives, texts, nodes and scripts.
bool LiesOnLayer(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Text) || t == ObjectType::Node ||
         IsScriptType(t);
}

// Kinds written in a one-layer export whatever layer they are on.
bool WrittenOnEveryLayer(ObjectType t) {
  return t == ObjectType::Reference || t == ObjectType::Array || t == ObjectType::Measurement ||
         t == ObjectType::Node;
}

// The members that follow an owner directly, not inside a nested owner: the
// reader counts them down in one countdown to which every nested owner adds
// its own, so this is the count a text or script comment carries (for a text
// of glyphs it equals the stored member count).
int32_t DirectMemberCount(const ObjectRecord* owner) {
  int32_t direct = 0, nested = 0;
  ForEachFollowingMember(owner, [&](const ObjectRecord* m) {
    if (nested > 0) {
      --nested;
      return;
    }
    ++direct;
    if (IsOwnerType(RecordType(m))) ForEachFollowingMember(m, [&](const ObjectRecord*) { ++nested; });
  });
  return direct;
}

// An array whose elements are scaled: written as " S" with extensions,
// expanded without them (as references that ScalesPlacement).
bool Scales(double magnification) { return std::fabs(magnification) != 1; }

const char* ScriptKeyword(ObjectType t) {
  switch (t) {
    case ObjectType::MatlabScript: return "LomMLScript";
    case ObjectType::TrellisScript: return "LomTRScript";
    case ObjectType::LuaScript: return "LomLuaScript";
    default: return "LomScript";
  }
}

}  // namespace

bool CifWriter::OnWrittenLayer(const ObjectRecord* r) const {
  return layer_ < 0 || RecordLayer(r) == layer_ || WrittenOnEveryLayer(RecordType(r));
}

void CifWriter::WriteObject(const ObjectRecord* r) {
  if (!OnWrittenLayer(r)) return;
  if (LiesOnLayer(RecordType(r))) WriteLayerStatement(RecordLayer(r));
  const bool comments = extensions_ && !options_.flatten;
  VisitRecord(r, Overloaded{
      [&](const RectangleView& v) { WriteRectangle(v.X1(), v.Y1(), v.X2(), v.Y2()); },
      [&](const BoxView& v) { WriteBox(v); },
      [&](const PolygonView& v) { WritePolygon(v.Points(), v.PointCount()); },
      [&](const WireView& v) {
        std::vector<int32_t> points(v.Points(), v.Points() + 2 * v.PointCount());
        WriteWire(points, v.Width(), v.EndStyle());
      },
      [&](const CircleView& v) { WriteCircle(v.Cx(), v.Cy(), v.Radius()); },
      [&](const RingView& v) { WriteRing(v.Cx(), v.Cy(), v.Radius(), v.Width()); },
      [&](const ArcWireView& v) { WriteArcWire(v, extensions_); },
      [&](const MeasurementView& v) {
        if (extensions_)
          out_.Put("(LomMeas ").Num(v.X1()).Put(' ').Num(v.Y1()).Put(' ').Num(v.X2()).Put(' ')
              .Num(v.Y2()).Put(");").Eol();
      },
      [&](const NodeView& v) {
        if (extensions_)
          out_.Put("(LomSnap ").Num(v.X()).Put(' ').Num(v.Y()).Put(' ').Num(v.Angle()).Put(");")
              .Eol();
      },
      [&](const GroupView& v) {
        if (extensions_ && !options_.flatten && !options_.removeEmpty && layer_ < 0)
          out_.Put("(LomGroup ").Num(v.X()).Put(' ').Num(v.Y()).Put(' ').Num(v.MemberRecords())
              .Put(' ').Num(v.DirectMembers()).Put(");").Eol();
      },
      [&](const ReferenceView& v) { WriteReference(v); },
      [&](const ArrayView& v) { WriteArray(v); },
      [&](const TextView& v) {
        if (comments) WriteText(v);
      },
      [&](const ScriptView& v) {
        if (comments) WriteScript(v);
      },
      [](const UnknownView&) {}});
}

void CifWriter::WriteLayerStatement(int layer) {
  if (layer == lastLayer_ || (layer_ >= 0 && layer != layer_)) return;
  const LayerDescription* l = layout_.Layer(layer);
  if (!l) return;
  lastLayer_ = layer;
  const std::string shortName = l->shortName.empty() ? "L" + std::to_string(layer) : l->shortName;
  out_.Put("L ").Put(EscapeCifName(shortName, CifNameKind::ShortName)).Put(';').Eol();
}

// B length width centre. A centre on a half unit (an odd length or width)
// cannot be written in B: with the extensions the exact corners come first
// in a comment (other readers take the B), without them the rectangle is a
// polygon of its four corners.
void CifWriter::WriteRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t sumX = int64_t{x1} + x2, sumY = int64_t{y1} + y2;
  if ((sumX & 1) != 0 || (sumY & 1) != 0) {
    if (!extensions_) {
      const int32_t corners[] = {x1, y1, x2, y1, x2, y2, x1, y2};
      return WritePolygon(corners, 4);
    }
    out_.Put("(LomRect ").Num(x1).Put(' ').Num(y1).Put(' ').Num(x2).Put(' ').Num(y2).Put(");").Eol();
  }
  out_.Put("B ").Num(std::llabs(int64_t{x2} - x1)).Put(' ').Num(std::llabs(int64_t{y2} - y1));
  out_.Put(' ').Num(sumX / 2).Put(' ').Num(sumY / 2).Put(';').Eol();
}

// B length width centre direction: the direction of the box's angle in
// steps of 1/30000.
void CifWriter::WriteBox(const BoxView& v) {
  const double a = DegreesToRadians(v.Angle() / 1000.0);
  out_.Put("B ").Num(v.BoxLength()).Put(' ').Num(v.Width()).Put(' ');
  out_.Num(v.Cx()).Put(' ').Num(v.Cy()).Put(' ');
  out_.Num(dtoi(std::cos(a) * 30000)).Put(' ').Num(dtoi(std::sin(a) * 30000)).Put(';').Eol();
}

void CifWriter::WritePolygon(const int32_t* points, int n) {
  if (n < 3) return;
  out_.Put('P').Points(points, n).Put(';').Eol();
}

// A wire of another end style than the one before it first sets the style
// with a comment; without extensions, flat and extended ends are converted.
void CifWriter::WriteWire(std::vector<int32_t>& points, int32_t width, int style) {
  WriteWireStyle(style);
  const int n = static_cast<int>(points.size() / 2);
  if (n < 2) return;
  if (!extensions_ && (style == 1 || style == 2)) return WriteConvertedWire(points, width, style);
  out_.Put("W ").Num(width).Points(points.data(), n).Put(';').Eol();
}

void CifWriter::WriteWireStyle(int style) {
  if (style == wireStyle_) return;
  wireStyle_ = style;
  if (!extensions_) return;
  out_.Put("(LomWireStyle ").Num(style).Put(");").Eol();
  wireStyleWritten_ = true;
}

void CifWriter::WriteCircle(int32_t cx, int32_t cy, int32_t radius) {
  if (radius < 0) return;
  out_.Put("R ").Num(2 * int64_t{radius}).Put(' ').Num(cx).Put(' ').Num(cy).Put(';').Eol();
}

// A ring is a comment and, for other readers, a round wire of the ring's
// width along its centre line, starting and ending at the bottom.
void CifWriter::WriteRing(int32_t cx, int32_t cy, int32_t radius, int32_t width) {
  WriteWireStyle(0);
  if (extensions_)
    out_.Put("(LomRing ").Num(width).Put(' ').Num(cx).Put(' ').Num(cy).Put(' ').Num(radius)
        .Put(");").Eol();
  const int n = std::min(ringSegments_, 199);
  std::vector<int32_t> points;
  points.reserve(2 * (n + 1));
  for (int k = 0; k < n; ++k) {
    const double a = DegreesToRadians(-90.0 + k * 360.0 / n);
    points.push_back(dtoi(cx + radius * std::cos(a)));
    points.push_back(dtoi(cy + radius * std::sin(a)));
  }
  points.push_back(cx);
  points.push_back(SaturateToInt32(int64_t{cy} - radius));
  out_.Put("W ").Num(width).Points(points.data(), n + 1).Put(';').Eol();
}

// The comment, then the outline as a polygon. An arc without an outline (no
// width, or a start or stop on the centre) still gets a polygon of no area,
// so that the polygon the reader skips after the comment is this one.
void CifWriter::WriteArcWire(const ArcWireView& v, bool extension) {
  if (extension) {
    out_.Put("(LomArcWire ").Num(static_cast<int32_t>(v.WidthWord()));
    for (int i = 0; i < 6; ++i) out_.Put(' ').Num(v.Points()[i]);
    out_.Put(");").Eol();
  }
  const std::vector<int32_t> outline = ArcWireToPolygon(v.Words(), ringSegments_);
  if (outline.size() >= 6) return WritePolygon(outline.data(), static_cast<int>(outline.size() / 2));
  if (!extension) return;
  const int32_t points[] = {v.StartX(), v.StartY(), v.StopX(), v.StopY(), v.StartX(), v.StartY()};
  WritePolygon(points, 3);
}

// Texts and script objects: their font and placement, then the comment with
// the characters. The comment must balance its parentheses: as many extra
// '(' go before the numbers as the text closes more than it opened at its
// lowest point, and extra ')' after the end close what is left open.
CifWriter::Parentheses CifWriter::BalanceOf(const std::string& chars) {
  int depth = 0, lowest = 0;
  for (const char c : chars) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    lowest = std::min(lowest, depth);
  }
  return {std::string(static_cast<size_t>(-lowest), '('),
          std::string(static_cast<size_t>(depth - lowest), ')')};
}

// The characters go as they are (the count is of them all).
void CifWriter::WriteText(const TextView& v) {
  WriteFontAndTransform(v.Font(), v.Matrix());
  const std::string chars = v.Text();
  const Parentheses p = BalanceOf(chars);
  out_.Put("(LomText ").Put(p.open).Num(v.X()).Put(' ').Num(v.Y()).Put(' ');
  out_.Num(DirectMemberCount(v.Words())).Put(' ').Num(v.Height()).Put(' ');
  out_.Num(static_cast<int64_t>(chars.size())).Put(' ').Put(chars);
  out_.Put(')').Put(p.close).Put(';').Eol();
}

// The two counts in record order: all member records (word 3), then the
// direct members (word 4), which the reader counts down. The script's lines
// end with CR LF like every line of the file; the count leaves the CRs out.
void CifWriter::WriteScript(const ScriptView& v) {
  WriteFontAndTransform(v.Font(), v.Matrix());
  std::string chars = v.Text();
  std::erase(chars, '\r');
  const Parentheses p = BalanceOf(chars);
  out_.Put('(').Put(ScriptKeyword(v.Type())).Put(' ').Put(p.open);
  out_.Num(v.X()).Put(' ').Num(v.Y()).Put(' ');
  out_.Num(v.MemberRecords()).Put(' ').Num(DirectMemberCount(v.Words())).Put(' ');
  out_.Num(v.Height()).Put(' ').Num(v.MaxObjects()).Put(' ');
  out_.Num(static_cast<int64_t>(chars.size())).Eol();
  out_.Lines(chars);
  out_.Put(')').Put(p.close).Put(';').Eol();
}

// The font's words and the matrix's words (six doubles, low word first).
void CifWriter::WriteFontAndTransform(const LOGFONTA& font, const TransformMatrix& m) {
  ObjectRecord fontWords[kLogFontWords];
  static_assert(sizeof fontWords == sizeof font);
  std::memcpy(fontWords, &font, sizeof font);
  out_.Put("(LomFont");
  for (const ObjectRecord w : fontWords) out_.Put(' ').Num(static_cast<int32_t>(w));
  ObjectRecord matrixWords[kMatrixWords];
  WriteMatrix(matrixWords, 0, m);
  out_.Put(");").Eol().Put("(LomTransform");
  for (const ObjectRecord w : matrixWords) out_.Put(' ').Num(static_cast<int32_t>(w));
  out_.Put(");").Eol();
}

void CifWriter::WriteReference(const ReferenceView& v) {
  if (options_.removeEmpty && IsEmptySymbol(v.Symbol())) return;
  if (ExpandedHere(v)) return ExpandPlacement(v.Words());
  out_.Put("C ").Num(v.Symbol());
  WritePlacement(v.Matrix());
}

void CifWriter::WriteArray(const ArrayView& v) {
  if (v.Magnification() == 0) return;
  if (options_.removeEmpty && IsEmptySymbol(v.Symbol())) return;
  if (ExpandedHere(v)) return ExpandPlacement(v.Words());
  if (nextArray_ >= auxiliary_.size()) return;
  const int32_t rowSymbol = auxiliary_[nextArray_++];
  if (extensions_) {
    out_.Put("(LomArray");
    for (int w = kArraySymbol; w < kArrayWords; ++w) out_.Put(' ').Num(Int(v.Words(), w));
    out_.Put(");").Eol();
  }
  out_.Put("C ").Num(rowSymbol).Put(" T").Num(v.OriginX()).Put(' ').Num(v.OriginY()).Put(';')
      .Eol();
}

// Standard CIF has no scaled calls: without the extensions a reference or an
// array that scales its symbol is written as the objects it places.
bool CifWriter::ExpandedHere(const ReferenceView& v) const {
  return !extensions_ && ScalesPlacement(DecomposeMatrix(v.Matrix()));
}

bool CifWriter::ExpandedHere(const ArrayView& v) const {
  return !extensions_ && Scales(v.Magnification());
}

// The placed objects through the hierarchy walk, as a flattened file writes
// them; refused (and reported) beyond the limit on flattened objects.
void CifWriter::ExpandPlacement(const ObjectRecord* r) {
  const int64_t cap = FlatCountCap();
  expandedCount_ = std::min(cap, expandedCount_ + PlacementFlatCount(layout_, r, cap));
  if (!WithinFlatLimit(expandedCount_)) {
    expandLimitReached_ = true;
    return;
  }
  expandedPlacements_ = true;
  HierarchyWalk walk(layout_, layer_ < 0 ? HierarchyWalk::kAllLayers : layer_,
                     [this](const ObjectRecord* o, const TransformMatrix& m) {
                       WriteTransformed(o, m);
                     });
  walk.SetPrimitivesOnly(false);
  if (RecordType(r) == ObjectType::Reference)
    walk.WalkReference(r, TransformMatrix::Identity());
  else
    walk.WalkArray(r, TransformMatrix::Identity());
}

// Scales (or mirrors), then the rotation, then the translation, in the order
// the reader applies them.
void CifWriter::WritePlacement(const TransformMatrix& m) {
  const DecomposedMatrix d = DecomposeMatrix(m);
  if (ScalesPlacement(d)) {
    out_.Put(CFormat(" S%.15g %.15g", d.sx, d.sy));
    scaledReferences_ = true;
  } else {
    if (d.sx < 0) out_.Put(" MX");
    if (d.sy < 0) out_.Put(" MY");
  }
  if (std::sin(d.angle) != 0) WriteRotation(d.angle);
  out_.Put(" T").Num(dtoi(d.tx)).Put(' ').Num(dtoi(d.ty)).Put(';').Eol();
}

// The placement of the array's symbol in its column symbol: the magnitude of
// the magnification scales, a negative one mirrors y, then the rotation.
void CifWriter::WriteColumnPlacement(double magnification, double rotation) {
  if (magnification == 1 && rotation == 0) return;
  if (Scales(magnification)) {
    out_.Put(CFormat(" S%.15g %.15g", std::fabs(magnification), magnification));
    scaledReferences_ = true;
  } else if (magnification < 0) {
    out_.Put(" MY");
  }
  const double radians = DegreesToRadians(rotation);
  if (std::sin(radians) != 0) WriteRotation(radians);
}

void CifWriter::WriteRotation(double radians) {
  out_.Put(" R").Num(dtoi(std::cos(radians) * 30000)).Put(' ').Num(dtoi(std::sin(radians) * 30000));
}

}  // namespace lom
