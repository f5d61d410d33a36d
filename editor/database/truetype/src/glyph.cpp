// Glyph outlines from FreeType, flattened and handed to the boolean engine.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/units.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return library;
}

constexpr int64_t kFixedOne = 65536;  // 16.16 fixed point
constexpr int kCubicPieces = 8;

int64_t Sub(FT_Pos v) { return static_cast<int64_t>(v) * CGlyph::kSubUnits * kFixedOne; }
int64_t Mid(int64_t a, int64_t b) { return (a + b) / 2; }

CGlyph* Self(void* user) { return static_cast<CGlyph*>(user); }

int OnMove(const FT_Vector* to, void* user) {
  Self(user)->MoveTo(Sub(to->x), Sub(to->y));
  return 0;
}
int OnLine(const FT_Vector* to, void* user) {
  Self(user)->LineTo(Sub(to->x), Sub(to->y));
  return 0;
}
int OnConic(const FT_Vector* b, const FT_Vector* c, void* user) {
  Self(user)->ConicTo(Sub(b->x), Sub(b->y), Sub(c->x), Sub(c->y));
  return 0;
}
int OnCubic(const FT_Vector* b, const FT_Vector* c, const FT_Vector* d, void* user) {
  Self(user)->CubicTo(Sub(b->x), Sub(b->y), Sub(c->x), Sub(c->y), Sub(d->x), Sub(d->y));
  return 0;
}

}  // namespace

struct CGlyph::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

CGlyph::CGlyph(const LOGFONTA& font, TBoolEngine& engine) : engine_(engine) {
  const std::optional<FontFile> file = FindFontFile(font);
  if (!file || !Library()) return;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(Library(), file->path.c_str(), file->index, &face->face) != 0) return;
  face_ = std::move(face);
}

CGlyph::~CGlyph() = default;

void CGlyph::SetHeight(int32_t height) {
  if (!face_ || !LoadChar('E')) return;
  FT_BBox box;
  FT_Outline_Get_CBox(&face_->face->glyph->outline, &box);
  const double boxHeight = static_cast<double>(box.yMax - box.yMin) * kSubUnits;
  if (boxHeight != 0) scale_ = height / boxHeight;
  loaded_ = false;
}

bool CGlyph::LoadChar(uint32_t code) {
  loaded_ = false;
  if (!face_) return false;
  FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, code);
  if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return false;
  if (f->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  advanceX_ = static_cast<int64_t>(f->glyph->metrics.horiAdvance) * kSubUnits;
  advanceY_ = 0;
  loaded_ = true;
  return true;
}

void CGlyph::AppendPoint(int64_t fx16, int64_t fy16) {
  // Only the integer part of a 16.16 value is used.
  const double u = static_cast<double>(fx16 >> 16), v = static_cast<double>(fy16 >> 16);
  contour_.push_back(dtoi(originX_ + u * scale_));
  contour_.push_back(dtoi(originY_ + v * scale_));
}

void CGlyph::FlushContour() {
  const int n = static_cast<int>(contour_.size() / 2);
  if (n >= 3) {
    engine_.AddPolygon(contour_.data(), n, firstContour_ ? 0 : 1);
    if (!firstContour_) engine_.Operation(kOpXor);
    firstContour_ = false;
  }
  contour_.clear();
}

void CGlyph::MoveTo(int64_t x, int64_t y) {
  FlushContour();
  penX_ = x, penY_ = y;
  AppendPoint(x, y);
}

void CGlyph::LineTo(int64_t x, int64_t y) {
  penX_ = x, penY_ = y;
  AppendPoint(x, y);
}

// From the pen A through the control point B to C in four straight pieces:
// two rounds of halving at the parameter middle, on 16.16 values.
void CGlyph::ConicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  const int64_t ax = penX_, ay = penY_;
  const int64_t abx = Mid(ax, bx), aby = Mid(ay, by), bcx = Mid(bx, cx), bcy = Mid(by, cy);
  const int64_t mx = Mid(abx, bcx), my = Mid(aby, bcy);
  const int64_t q1x = Mid(Mid(ax, abx), Mid(abx, mx)), q1y = Mid(Mid(ay, aby), Mid(aby, my));
  const int64_t q3x = Mid(Mid(mx, bcx), Mid(bcx, cx)), q3y = Mid(Mid(my, bcy), Mid(bcy, cy));
  AppendPoint(q1x, q1y);
  AppendPoint(mx, my);
  AppendPoint(q3x, q3y);
  AppendPoint(cx, cy);
  penX_ = cx, penY_ = cy;
}

void CGlyph::CubicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy) {
  const double ax = static_cast<double>(penX_), ay = static_cast<double>(penY_);
  for (int k = 1; k <= kCubicPieces; ++k) {
    const double t = static_cast<double>(k) / kCubicPieces, s = 1 - t;
    const double x = s * s * s * ax + 3 * s * s * t * bx + 3 * s * t * t * cx + t * t * t * dx;
    const double y = s * s * s * ay + 3 * s * s * t * by + 3 * s * t * t * cy + t * t * t * dy;
    AppendPoint(static_cast<int64_t>(std::floor(x)), static_cast<int64_t>(std::floor(y)));
  }
  penX_ = dx, penY_ = dy;
}

bool CGlyph::EmitGlyph(int32_t& x, int32_t& y) {
  if (!loaded_ || !face_) return true;
  originX_ = x, originY_ = y;
  firstContour_ = true;
  contour_.clear();
  FT_Outline_Funcs funcs{};
  funcs.move_to = OnMove;
  funcs.line_to = OnLine;
  funcs.conic_to = OnConic;
  funcs.cubic_to = OnCubic;
  FT_Outline_Decompose(&face_->face->glyph->outline, &funcs, this);
  FlushContour();
  // Both coordinates move, even when the first leaves the range.
  const bool xInRange = AdvancePen(x, advanceX_ * scale_);
  const bool yInRange = AdvancePen(y, advanceY_ * scale_);
  return xInRange && yInRange;
}

bool AdvancePen(int32_t& coordinate, double step) {
  const double moved = std::trunc(coordinate + step);
  if (!(std::fabs(moved) <= kMaxCoordinate)) return false;
  coordinate = static_cast<int32_t>(moved);
  return true;
}

}  // namespace lom
