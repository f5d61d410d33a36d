// The DXF reader's entities: each handler turns the groups of one entity into
// an object of the current symbol.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "boolean/bool_engine.h"
#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/units.h"
#include "dxf/dxf_reader.h"
#include "dxf_reader.h"
#include "platform/cnumber.h"
#include "truetype/truetype_text.h"

namespace lom {


namespace dxf {
namespace {


// A column or row count of an INSERT: DXF holds them in 16 bits; below 1 is one.
constexpr double kMaxArrayCount = 32767;
int32_t ArrayCount(double v) { return v >= 1 ? static_cast<int32_t>(std::min(v, kMaxArrayCount)) : 1; }

double Get(const Entity& e, int code, double fallback = 0) {
  for (const Group& g : e.groups)
    if (g.code == code) return g.number;
  return fallback;
}

bool Has(const Entity& e, int code) {
  return std::any_of(e.groups.begin(), e.groups.end(),
                     [&](const Group& g) { return g.code == code; });
}

// Entities left out by design, counted for the warning after the read:
// hatches, traces, multiple inserts and the 3-D entities. The kind's name,
// or empty for any other entity.
std::string_view DroppedKind(std::string_view name) {
  static constexpr std::string_view kDropped[] = {
      "HATCH", "TRACE", "MINSERT", "3DFACE", "3DSOLID", "3DLINE", "BODY", "REGION", "MESH",
      "SURFACE", "PLANESURFACE", "EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE",
      "SWEPTSURFACE"};
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  for (const std::string_view kind : kDropped)
    if (EqualsNoCase(name, kind)) return kind;
  return {};
}

}  // namespace

int32_t DxfReader::Coord(double v) const {
  return coordinateLimit_(v * static_cast<double>(options_.unitFactor));
}

// The current group 0 and every pair after it up to the next group 0. The
// first layer group picks the layer; an extrusion with a negative z mirrors.
void DxfReader::ReadEntity(Entity& e) {
  e.name = in_->value();
  e.line = in_->line();
  e.groups.clear();
  std::string_view layerName = "0";
  bool hasLayer = false;
  double ex = 0, ey = 0, ez = 0;
  while (in_->Next() && in_->code() != 0) {
    const int code = in_->code();
    if (code == 8 && !hasLayer) layerName = in_->value(), hasLayer = true;
    if (code == 210) ex = in_->number();
    if (code == 220) ey = in_->number();
    if (code == 230) ez = in_->number();
    e.groups.push_back({code, in_->value(), in_->number()});
  }
  e.mirrored = (ex != 0 || ey != 0 || ez != 0) && ez < 0;
  e.layer = -2;  // mapped on first use, so that skipped entities make no layers
  if (symbol_) {
    e.layer = MapLayer(layerName);
    if (e.layer < 0) e.layer = 1;
    if (!layout_.Layer(e.layer))
      layout_.SetLayer(std::make_unique<LayerDescription>(e.layer, "", -1, 0, 0, 0, 0, 1));
  }
}

void DxfReader::CountDropped(std::string_view name) {
  for (auto& [kind, count] : dropped_)
    if (kind == name) return void(++count);
  dropped_.emplace_back(name, 1);
}

// The handler by entity name, compared by prefix; LWPOLYLINE before POLYLINE
// before LINE. MTEXT, DIMENSION, POINT and unknown entities are skipped.
void DxfReader::Dispatch(const Entity& e) {
  using Handler = void (DxfReader::*)(const Entity&);
  static constexpr std::pair<const char*, Handler> kHandlers[] = {
      {"LWPOLYLINE", &DxfReader::LwPolyline},
      {"POLYLINE", &DxfReader::Polyline},
      {"LINE", &DxfReader::Line},
      {"ARC", &DxfReader::Arc},
      {"CIRCLE", &DxfReader::Circle},
      {"ELLIPSE", &DxfReader::Ellipse},
      {"SOLID", &DxfReader::Solid},
      {"INSERT", &DxfReader::Insert},
      {"TEXT", &DxfReader::Text},
  };
  for (const auto& [name, handler] : kHandlers)
    if (StartsWithNoCase(e.name, name)) return (this->*handler)(e);
  if (const std::string_view kind = DroppedKind(e.name); !kind.empty()) CountDropped(kind);
}

void DxfReader::Inserted(const void* record) {
  if (!record) Error(CFormat("Unable to insert the object of line %ld", in_->line()));
}

int32_t DxfReader::LineWidth(const Entity& e) const {
  const double weight = Get(e, 370);
  return weight > 0 ? std::min<int32_t>(dtoi(weight * 1000), kWidthMask) : options_.defaultWidth;
}

void DxfReader::Line(const Entity& e) {
  const int32_t p[] = {Coord(Get(e, 10)), Coord(Get(e, 20)), Coord(Get(e, 11)), Coord(Get(e, 21))};
  Inserted(symbol_->InsertWire(p, 2, LineWidth(e), 1, static_cast<uint8_t>(e.layer)));
}

// n points from the start angle to the end angle, the end raised by whole
// turns until it is not below the start; n is bounded by the point array.
void DxfReader::Arc(const Entity& e) {
  const double cx = Get(e, 10), cy = Get(e, 20), r = Get(e, 40);
  const double start = Get(e, 50);
  double end = Get(e, 51);
  if (end < start) end += 360 * std::ceil((start - end) / 360);
  const int R = options_.halfTurnSegments;
  const double steps = std::trunc((end - start) / (180.0 / R)) + 1;
  const int n = static_cast<int>(std::clamp(steps, 2.0, std::min<double>(2.0 * R, LoadDxfFile::kMaxPoints)));
  std::vector<int32_t> p(2 * static_cast<size_t>(n));
  const double u = static_cast<double>(options_.unitFactor);
  for (int i = 0; i < n; ++i) {
    const double t = DegreesToRadians(start + i * (end - start) / (n - 1));
    p[2 * i] = coordinateLimit_.Truncated((cx + r * std::cos(t)) * u);
    p[2 * i + 1] = coordinateLimit_.Truncated((cy + r * std::sin(t)) * u);
  }
  Inserted(symbol_->InsertWire(p.data(), n, LineWidth(e), 1, static_cast<uint8_t>(e.layer)));
}

void DxfReader::Circle(const Entity& e) {
  const double cx = e.mirrored ? -Get(e, 10) : Get(e, 10);
  Inserted(symbol_->InsertCircle(Coord(cx), Coord(Get(e, 20)), Coord(Get(e, 40)),
                                 static_cast<uint8_t>(e.layer)));
}

void DxfReader::Ellipse(const Entity& e) {
  const double cx = e.mirrored ? -Get(e, 10) : Get(e, 10), cy = Get(e, 20);
  const double mx = e.mirrored ? -Get(e, 11) : Get(e, 11), my = Get(e, 21);
  if (mx == 0 && my == 0) return;
  const double a = std::hypot(mx, my), b = Get(e, 40) * a, turn = std::atan2(my, mx);
  const double t0 = Get(e, 41), t1 = Get(e, 42, 2 * std::numbers::pi);
  const double steps = std::trunc(std::fabs(t1 - t0) * options_.halfTurnSegments / std::numbers::pi + 1);
  const int n = static_cast<int>(std::clamp(steps, 1.0, double(LoadDxfFile::kMaxPoints - 1)));
  std::vector<int32_t> p;
  const double u = static_cast<double>(options_.unitFactor), c = std::cos(turn), s = std::sin(turn);
  for (int i = 0; i <= n; ++i) {
    const double t = i < n ? t0 + i * (t1 - t0) / n : t1;
    const double x = a * std::cos(t), y = b * std::sin(t);
    p.push_back(coordinateLimit_.Truncated((cx + x * c - y * s) * u));
    p.push_back(coordinateLimit_.Truncated((cy + x * s + y * c) * u));
  }
  Inserted(symbol_->InsertWire(p.data(), n + 1, options_.defaultWidth, 1,
                               static_cast<uint8_t>(e.layer)));
}

void DxfReader::Solid(const Entity& e) {
  const double sign = e.mirrored ? -1 : 1;
  std::vector<int32_t> p;
  const int order[] = {0, 1, 3, 2};
  const int corners = Has(e, 13) ? 4 : 3;
  for (int k = 0; k < 4; ++k) {
    const int i = corners == 4 ? order[k] : k;
    if (i >= corners) continue;
    p.push_back(Coord(sign * Get(e, 10 + i)));
    p.push_back(Coord(Get(e, 20 + i)));
  }
  const int n = RemoveDuplicatePoints(p.data(), static_cast<int>(p.size() / 2));
  if (n < 3) return;
  Inserted(symbol_->InsertPolygon(p.data(), n, static_cast<uint8_t>(e.layer)));
}

// An INSERT places its block once, or as an array of column and row counts (70, 71) with
// the spacings (44, 45) along the insert's rotated axes.
void DxfReader::Insert(const Entity& e) {
  std::string name;
  for (const Group& g : e.groups)
    if (g.code == 2) name = g.value.substr(0, 63);
  SymbolDescription* s = name.empty() ? nullptr : SymbolOfName(name);
  if (!s) return Error("Unable to create symbol call");
  if (!MayPlace(*s, e)) return;
  DxfPlacement p;
  p.x = Get(e, 10), p.y = Get(e, 20), p.sx = Get(e, 41, 1), p.sy = Get(e, 42, 1), p.angle = Get(e, 50);
  const double columns = Get(e, 70, 1), rows = Get(e, 71, 1);
  p.columns = ArrayCount(columns), p.rows = ArrayCount(rows);
  if (!(columns >= 1 && rows >= 1 && columns <= kMaxArrayCount && rows <= kMaxArrayCount))
    Warning(CFormat("INSERT in line %ld: counts of %g columns and %g rows read as %d and %d", e.line, columns,
                    rows, p.columns, p.rows));
  double sine, cosine;
  SinCosDegrees(p.angle, sine, cosine);
  const double columnSpacing = Get(e, 44), rowSpacing = Get(e, 45);
  p.cx = columnSpacing * cosine, p.cy = columnSpacing * sine;
  p.rx = -rowSpacing * sine, p.ry = rowSpacing * cosine;
  if (e.mirrored) p.x = -p.x, p.sx = -p.sx, p.angle = -p.angle, p.cx = -p.cx, p.rx = -p.rx;
  if (p.columns == 1 && p.rows == 1) return InsertOne(*s, p, 0, 0);
  if (!InsertArrayOf(*s, p)) InsertEach(*s, p);
}

// A placement closes a cycle only when the block being read is placed somewhere
// already; until then only a placement of itself can. The walk below the placed
// block (as long as the chain under it) is thus left out while a file defines
// its blocks before their users, and a chain of any length reads in linear time.
// The inserts that follow need no check of their own.
bool DxfReader::MayPlace(const SymbolDescription& placed, const Entity& e) {
  const bool cycle = &placed == symbol_ ||
                     (placed_.count(symbol_->Number()) > 0 && symbol_->WouldBeParent(placed.Number()));
  if (cycle) {
    Error(CFormat("INSERT in line %ld: block %s placed in %s would place %s inside itself (a cycle of INSERTs).",
                  e.line, placed.Name().c_str(), symbol_->Name().c_str(), symbol_->Name().c_str()));
    return false;
  }
  placed_.insert(placed.Number());
  return true;
}

// The placement of element (i, j) as a reference matrix.
void DxfReader::InsertOne(const SymbolDescription& s, const DxfPlacement& p, int32_t i, int32_t j) {
  double sine, cosine;
  SinCosDegrees(p.angle, sine, cosine);
  const TransformMatrix m{p.sx * cosine, p.sx * sine, -p.sy * sine, p.sy * cosine,
                          double(Coord(p.x + i * p.cx + j * p.rx)), double(Coord(p.y + i * p.cy + j * p.ry))};
  if (!symbol_->InsertReference(s.Number(), m, SymbolInserts::ParentCheck::SelfOnly))
    Error("Unable to create symbol call");
}

// An array object holds a magnification with a sign (mirrored about x) and a rotation: it
// takes the placement when both scales have one size.
bool DxfReader::InsertArrayOf(const SymbolDescription& s, const DxfPlacement& p) {
  const double size = std::fabs(p.sx);
  if (size == 0 || std::fabs(size - std::fabs(p.sy)) > 1e-9 * size) return false;
  const double magnification = p.sx > 0 ? p.sy : -p.sy;
  const double rotation = p.sx > 0 ? p.angle : p.angle + 180;
  Inserted(symbol_->InsertArray(s.Number(), Coord(p.x), Coord(p.y), Coord(p.x + p.columns * p.cx),
                                Coord(p.y + p.columns * p.cy), Coord(p.x + p.rows * p.rx),
                                Coord(p.y + p.rows * p.ry), p.columns, p.rows, magnification, rotation,
                                SymbolInserts::ParentCheck::SelfOnly));
  return true;
}

// Scaled unevenly, an array becomes one reference an element, all such arrays
// of the file together within the file's copy limit.
void DxfReader::InsertEach(const SymbolDescription& s, const DxfPlacement& p) {
  expandedCopies_ += int64_t{p.columns} * p.rows;
  if (!WithinFileCopyLimit(expandedCopies_)) throw FileCopyLimitReached{};
  for (int32_t i = 0; i < p.columns; ++i)
    for (int32_t j = 0; j < p.rows; ++j) InsertOne(s, p, i, j);
}

// The one place where a DXF text becomes a text object: with the shared
// boolean binding loaded, the text comes with its glyph polygons as members
// (turned with them by group 50); without it, the bare text record.
void DxfReader::Text(const Entity& e) {
  std::string text;
  for (const Group& g : e.groups)
    if (g.code == 1) text = g.value;
  const int32_t x = Coord(Get(e, 10)), y = Coord(Get(e, 20));
  const double angle = Get(e, 50);
  textsRead_ = true;
  if (SharedBoolEngine().IsLoaded()) {
    Inserted(ReadTrueTypeText(*symbol_, text, Coord(Get(e, 40)), x, y, angle, e.layer,
                              readOptions_.textFont));
    return;
  }
  ObjectRecord* r = symbol_->InsertText(x, y, 0, text, Coord(Get(e, 40)), readOptions_.textFont,
                                        static_cast<uint8_t>(e.layer));
  Inserted(r);
  if (!r) return;
  if (angle != 0) {
    double sine, cosine;
    SinCosDegrees(angle, sine, cosine);
    TextEdit(r).SetMatrix({cosine, sine, -sine, cosine, double(x), double(y)});
  }
}

SymbolDescription* DxfReader::SymbolOfName(const std::string& name) {
  return names_.FindOrCreate(name);
}

}  // namespace dxf
}  // namespace lom
