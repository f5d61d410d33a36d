/*
 * Builds the listing as one string, appended from top to bottom: LayoutListing writes the layer
 * slots, then for each symbol a heading, its guides and its records in buffer order. RecordLine
 * writes the part common to all records, and Fields chooses by kind which words follow. The small
 * helpers return fragments that begin with their own blank, so callers join them without
 * separators. Nothing is kept between calls and the layout is only read.
 */
#include "listing/listing.h"

#include <algorithm>

#include "database/layout.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// Text in double quotes; quotes, backslashes and bytes outside printable
// ASCII are escaped.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // As a signed char, a byte such as 0xE9 would be negative and print as ffffffe9; unsigned, it
    // prints as \xe9.
    const auto u = static_cast<unsigned char>(c);
    // The backslash is escaped too, so a backslash typed in a name cannot be mistaken for the
    // start of an escaped byte.
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (u < 0x20 || u >= 0x7F)
      out += CFormat("\\x%02x", u);
    else
      out += c;
  }
  return out + "\"";
}

// Blanks separate the fields of a line, so a kind name of several words is joined with underscores
// to stay one field.
std::string KindName(ObjectType t) {
  std::string name = ObjectTypeName(t);
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

// n counts pairs, so p must hold 2 * n values: 0,0,10,5 with n = 2 gives " points=2 0,0 10,5".
std::string Points(const int32_t* p, int n) {
  std::string out = " points=" + std::to_string(n);
  for (int i = 0; i < n; ++i) out += CFormat(" %d,%d", p[2 * i], p[2 * i + 1]);
  return out;
}

// Seventeen significant digits are enough to tell any two different doubles apart, so even a
// last-bit difference between matrices shows; 0.1 prints as 0.10000000000000001.
std::string Matrix(const TransformMatrix& m) {
  // Adding 0.0 turns a negative zero into zero: both are the same placement.
  return CFormat(" matrix=%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", m.a + 0.0, m.b + 0.0, m.c + 0.0,
                 m.d + 0.0, m.tx + 0.0, m.ty + 0.0);
}

// strnlen stops at the array's end when the face name fills it without a terminator, and leaves
// out whatever bytes lie behind a terminator.
std::string Font(const LOGFONTA& f) {
  return CFormat(" font=%d,%d,%d,%d,%d,%u,%u,%u,%u,%u,%u,%u,%u,", f.lfHeight, f.lfWidth,
                 f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic, f.lfUnderline,
                 f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                 f.lfPitchAndFamily) +
         Quoted(std::string_view(f.lfFaceName, strnlen(f.lfFaceName, sizeof f.lfFaceName)));
}

// "word=value ..." for consecutive words of a record.
std::string Words(const ObjectRecord* r, std::initializer_list<std::pair<const char*, int>> words) {
  // Each pair is a label and a word index into the record; the output follows the order of the
  // list passed in.
  std::string out;
  for (const auto& [name, word] : words) out += CFormat(" %s=%d", name, Int(r, word));
  return out;
}

std::string Fields(const ObjectRecord* r) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle:
      return Words(r, {{"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}});
    case ObjectType::Box:
      return Words(r, {{"cx", kBoxCx}, {"cy", kBoxCy}, {"length", kBoxLength},
                       {"width", kBoxWidth}, {"angle", kBoxAngle}});
    case ObjectType::Polygon:
      return Points(PolygonPoints(r), PolygonPointCount(r));
    case ObjectType::Wire:
      // One word holds both the width and the end style, so it is taken apart here rather than
      // printed raw.
      return CFormat(" width=%d style=%d", WidthOf(r[kWireWidth]), WireEndStyle(r[kWireWidth])) +
             Points(WirePoints(r), WirePointCount(r));
    case ObjectType::Circle:
      return Words(r, {{"cx", kCircleCx}, {"cy", kCircleCy}, {"radius", kCircleRadius}});
    case ObjectType::Ring:
      return Words(r, {{"cx", kRingCx}, {"cy", kRingCy}, {"radius", kRingRadius},
                       {"width", kRingWidth}});
    case ObjectType::ArcWire:
      // The width word of an arc also carries its direction, printed as 1 for clockwise and 0
      // otherwise.
      return CFormat(" width=%d style=%d clockwise=%d", WidthOf(r[kArcWidth]),
                     ArcEndStyle(r[kArcWidth]), ArcClockwise(r[kArcWidth]) ? 1 : 0) +
             Words(r, {{"sx", kArcStartX}, {"sy", kArcStartY}, {"cx", kArcCentreX},
                       {"cy", kArcCentreY}, {"ex", kArcStopX}, {"ey", kArcStopY}});
    case ObjectType::Text:
      return Words(r, {{"x", kTextX}, {"y", kTextY}, {"members", kTextMembers},
                       {"height", kTextHeight}}) +
             Matrix(ReadMatrix(r, kTextMatrix)) + Font(ReadFont(r, kTextFont)) + " text=" +
             Quoted(RecordText(r));
    case ObjectType::Measurement:
      return Words(r, {{"x1", 1}, {"y1", 2}, {"x2", 3}, {"y2", 4}});
    case ObjectType::Node:
      return Words(r, {{"x", kNodeX}, {"y", kNodeY}, {"angle", kNodeAngle}});
    case ObjectType::Group:
      return Words(r, {{"x", kGroupX}, {"y", kGroupY}, {"members", kGroupMembers},
                       {"objects", kGroupObjects}});
    case ObjectType::Reference:
      // The placed symbol appears by number only; its name stands in the heading of the symbol
      // with that number.
      return Words(r, {{"symbol", kRefSymbol}}) + Matrix(ReadMatrix(r, kRefMatrix));
    case ObjectType::Array:
      // Magnification and rotation are doubles, so they cannot go through Words, which prints a
      // single word as an integer.
      return Words(r, {{"symbol", kArraySymbol}, {"columns", kArrayColumns}, {"rows", kArrayRows},
                       {"ox", kArrayOriginX}, {"oy", kArrayOriginY}, {"cx", kArrayColumnEndX},
                       {"cy", kArrayColumnEndY}, {"rx", kArrayRowEndX}, {"ry", kArrayRowEndY}}) +
             CFormat(" magnification=%.17g rotation=%.17g", ReadDouble(r, kArrayMagnification),
                     ReadDouble(r, kArrayRotation));
    default:
      // Script kinds are recognised by a test instead of case labels; any other kind gets no
      // fields, and its line ends after the flags.
      if (!IsScriptType(RecordType(r))) return {};
      return Words(r, {{"x", kScriptX}, {"y", kScriptY}, {"members", kScriptMembers},
                       {"objects", kScriptObjects}, {"height", kScriptHeight},
                       {"max", kScriptMaxObjects}}) +
             Matrix(ReadMatrix(r, kScriptMatrix)) + Font(ReadFont(r, kScriptFont)) + " text=" +
             Quoted(RecordText(r));
  }
}

std::string RecordLine(const ObjectRecord* r) {
  // The flags read "m", "s", "ms" or, when neither is set, "-", so the field is never blank.
  // Selecting a record therefore changes its line.
  std::string flags = std::string(IsMember(r) ? "m" : "") + (IsSelected(r) ? "s" : "");
  return "  " + KindName(RecordType(r)) + CFormat(" layer=%d flags=", RecordLayer(r)) +
         (flags.empty() ? "-" : flags) + Fields(r) + "\n";
}

std::string LayerLine(const LayerDescription& l) {
  return CFormat("layer %d short=", l.Number()) + Quoted(l.shortName) + " name=" + Quoted(l.name) +
         CFormat(" fill=%06x outline=%06x fillstyle=%d outlinestyle=%d datatype=%d clearfield=%d\n",
                 l.FillColor(), l.OutlineColor(), l.FillStyle(), l.OutlineStyle(), l.dataType,
                 l.clearField);
}

std::string Guides(const char* axis, const std::vector<int32_t>& guides) {
  // An axis without guides gives no line at all; otherwise the positions keep their stored order.
  if (guides.empty()) return {};
  std::string out = std::string("  guides ") + axis;
  for (const int32_t g : guides) out += " " + std::to_string(g);
  return out + "\n";
}

}  // namespace

std::string LayoutListing(const Layout& layout) {
  std::string out;
  // Slots without a layer return null and are skipped.
  for (int i = 0; i < Layout::kLayerSlots; ++i)
    if (const LayerDescription* l = layout.Layer(i)) out += LayerLine(*l);
  for (const auto& s : layout.Symbols()) {
    out += CFormat("symbol %d ", s->Number()) + Quoted(s->Name()) +
           CFormat(" objects=%d\n", s->ObjectCount());
    out += Guides("vertical", s->verticalGuides) + Guides("horizontal", s->horizontalGuides);
    // Members are listed flat, like other records; the "m" flag marks them.
    for (const ObjectRecord* r : s->Objects()) out += RecordLine(r);
  }
  return out;
}

}  // namespace lom
