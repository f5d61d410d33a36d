// The CIF writer's rules for each kind of object record as it is stored.
// Standard CIF holds rectangles and turned boxes (B), polygons (P), round
// wires (W), circles (R) and calls (C); the rest is written as extension
// comments, most of them followed by a standard fallback for other readers.
#include <cmath>
#include <numbers>

#include "cif_writer_impl.h"
#include "database/geometry.h"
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
  const ObjectType t = RecordType(r);
  if (!OnWrittenLayer(r)) return;
  if (LiesOnLayer(t)) WriteLayerStatement(RecordLayer(r));
  switch (t) {
    case ObjectType::Rectangle:
      return WriteRectangle(Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4));
    case ObjectType::Box:
      return WriteBox(r);
    case ObjectType::Polygon:
      return WritePolygon(PolygonPoints(r), PolygonPointCount(r));
    case ObjectType::Wire: {
      std::vector<int32_t> points(WirePoints(r), WirePoints(r) + 2 * WirePointCount(r));
      return WriteWire(points, WidthOf(r[kWireWidth]), WireEndStyle(r[kWireWidth]));
    }
    case ObjectType::Circle:
      return WriteCircle(Int(r, kCircleCx), Int(r, kCircleCy), Int(r, kCircleRadius));
    case ObjectType::Ring:
      return WriteRing(Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius), Int(r, kRingWidth));
    case ObjectType::ArcWire:
      return WriteArcWire(r, extensions_);
    case ObjectType::Measurement:
      if (extensions_)
        out_.Put("(LomMeas ").Num(Int(r, 1)).Put(' ').Num(Int(r, 2)).Put(' ').Num(Int(r, 3))
            .Put(' ').Num(Int(r, 4)).Put(");").Eol();
      return;
    case ObjectType::Node:
      if (extensions_)
        out_.Put("(LomSnap ").Num(Int(r, kNodeX)).Put(' ').Num(Int(r, kNodeY)).Put(' ')
            .Num(Int(r, kNodeAngle)).Put(");").Eol();
      return;
    case ObjectType::Group:
      if (extensions_ && !options_.flatten && !options_.removeEmpty && layer_ < 0)
        out_.Put("(LomGroup ").Num(Int(r, kGroupX)).Put(' ').Num(Int(r, kGroupY)).Put(' ')
            .Num(Int(r, kGroupMembers)).Put(' ').Num(Int(r, kGroupObjects)).Put(");").Eol();
      return;
    case ObjectType::Reference:
      return WriteReference(r);
    case ObjectType::Array:
      return WriteArray(r);
    default:
      if ((t == ObjectType::Text || IsScriptType(t)) && extensions_ && !options_.flatten)
        WriteTextOrScript(r);
  }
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
void CifWriter::WriteBox(const ObjectRecord* r) {
  const double a = DegreesToRadians(Int(r, kBoxAngle) / 1000.0);
  out_.Put("B ").Num(Int(r, kBoxLength)).Put(' ').Num(Int(r, kBoxWidth)).Put(' ');
  out_.Num(Int(r, kBoxCx)).Put(' ').Num(Int(r, kBoxCy)).Put(' ');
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
void CifWriter::WriteArcWire(const ObjectRecord* r, bool extension) {
  if (extension) {
    out_.Put("(LomArcWire ").Num(Int(r, kArcWidth));
    for (int w : {kArcStartX, kArcStartY, kArcCentreX, kArcCentreY, kArcStopX, kArcStopY})
      out_.Put(' ').Num(Int(r, w));
    out_.Put(");").Eol();
  }
  const std::vector<int32_t> outline = ArcWireToPolygon(r, ringSegments_);
  if (outline.size() >= 6) return WritePolygon(outline.data(), static_cast<int>(outline.size() / 2));
  if (!extension) return;
  const int32_t points[] = {Int(r, kArcStartX), Int(r, kArcStartY), Int(r, kArcStopX),
                            Int(r, kArcStopY),  Int(r, kArcStartX), Int(r, kArcStartY)};
  WritePolygon(points, 3);
}

// Texts and script objects: their font and placement, then the comment with
// the characters. The comment must balance its parentheses: as many extra
// '(' go before the numbers as the text closes more than it opened at its
// lowest point, and extra ')' after the end close what is left open.
void CifWriter::WriteTextOrScript(const ObjectRecord* r) {
  const bool text = RecordType(r) == ObjectType::Text;
  WriteFontAndTransform(r, text ? kTextFont : kScriptFont, text ? kTextMatrix : kScriptMatrix);
  std::string chars = RecordText(r);
  if (!text) std::erase(chars, '\r');
  int depth = 0, lowest = 0;
  for (const char c : chars) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    lowest = std::min(lowest, depth);
  }
  const std::string open(static_cast<size_t>(-lowest), '(');
  const std::string close(static_cast<size_t>(depth - lowest), ')');
  const auto count = static_cast<int64_t>(chars.size());
  if (text) {
    out_.Put("(LomText ").Put(open).Num(Int(r, kTextX)).Put(' ').Num(Int(r, kTextY)).Put(' ');
    out_.Num(DirectMemberCount(r)).Put(' ').Num(Int(r, kTextHeight)).Put(' ').Num(count).Put(' ');
  } else {
    out_.Put('(').Put(ScriptKeyword(RecordType(r))).Put(' ').Put(open);
    out_.Num(Int(r, kScriptX)).Put(' ').Num(Int(r, kScriptY)).Put(' ');
    out_.Num(Int(r, kScriptObjects)).Put(' ').Num(DirectMemberCount(r)).Put(' ');
    out_.Num(Int(r, kScriptHeight)).Put(' ').Num(Int(r, kScriptMaxObjects)).Put(' ');
    out_.Num(count).Eol();
  }
  // A text's characters go as they are (its count is of them all); a
  // script's lines end with CR LF like every line of the file.
  if (text)
    out_.Put(chars);
  else
    out_.Lines(chars);
  out_.Put(')').Put(close).Put(';').Eol();
}

void CifWriter::WriteFontAndTransform(const ObjectRecord* r, int fontWord, int matrixWord) {
  out_.Put("(LomFont");
  for (int i = 0; i < kLogFontWords; ++i) out_.Put(' ').Num(Int(r, fontWord + i));
  out_.Put(");").Eol().Put("(LomTransform");
  for (int i = 0; i < kMatrixWords; ++i) out_.Put(' ').Num(Int(r, matrixWord + i));
  out_.Put(");").Eol();
}

void CifWriter::WriteReference(const ObjectRecord* r) {
  const int32_t number = Int(r, kRefSymbol);
  if (options_.removeEmpty && IsEmptySymbol(number)) return;
  out_.Put("C ").Num(number);
  WritePlacement(ReadMatrix(r, kRefMatrix));
}

void CifWriter::WriteArray(const ObjectRecord* r) {
  if (ReadDouble(r, kArrayMagnification) == 0) return;
  if (options_.removeEmpty && IsEmptySymbol(Int(r, kArraySymbol))) return;
  if (nextArray_ >= auxiliary_.size()) return;
  const int32_t rowSymbol = auxiliary_[nextArray_++];
  if (extensions_) {
    out_.Put("(LomArray");
    for (int w = kArraySymbol; w < kArrayWords; ++w) out_.Put(' ').Num(Int(r, w));
    out_.Put(");").Eol();
  }
  out_.Put("C ").Num(rowSymbol).Put(" T").Num(Int(r, kArrayOriginX)).Put(' ')
      .Num(Int(r, kArrayOriginY)).Put(';').Eol();
}

// Scales (or mirrors), then the rotation, then the translation, in the order
// the reader applies them.
void CifWriter::WritePlacement(const TransformMatrix& m) {
  const DecomposedMatrix d = DecomposeMatrix(m);
  if (std::fabs(std::fabs(d.sx) - 1) > 0.00001 || std::fabs(std::fabs(d.sy) - 1) > 0.00001) {
    out_.Put(CFormat(" S%.15g %.15g", d.sx, d.sy));
    scaledReferences_ = true;
    scaledWithoutExtensions_ = scaledWithoutExtensions_ || !extensions_;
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
  if (std::fabs(magnification) != 1) {
    out_.Put(CFormat(" S%.15g %.15g", std::fabs(magnification), magnification));
    scaledReferences_ = true;
    scaledWithoutExtensions_ = scaledWithoutExtensions_ || !extensions_;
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
