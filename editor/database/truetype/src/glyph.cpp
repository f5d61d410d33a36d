// Glyph outlines from FreeType, flattened and handed to the boolean engine.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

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

namespace {

// Faces are opened and closed under this lock: they share the library.
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

// The placed polygons of one character at one scale are kept this many at
// most per face; the store starts afresh when it is full.
constexpr size_t kMaxPlacedGlyphs = 16384;
std::atomic<bool> placedGlyphReuse{true};

}  // namespace

struct CGlyph::Face {
  struct Placed {
    std::vector<int32_t> atOrigin;  // the contour points with the origin at (0, 0)
    // No scaled point lies near a half: at any whole origin (x, y) whose sums
    // stay below reach of the 32-bit limit, the contour points are atOrigin
    // moved by (x, y).
    bool anyOrigin = false;
    double reach = 0;
    bool haveResult = false;
    std::vector<int32_t> result;  // the engine's polygons at (0, 0), in its list form
    InsertedGlyph inserted;
  };
  FT_Face face = nullptr;
  bool heightKnown = false;
  double eHeight = 0;  // black-box height of 'E', sub-units
  std::unordered_map<uint32_t, GlyphOutline> outlines;
  std::unordered_map<uint64_t, std::unordered_map<uint32_t, Placed>> placed;  // scale bits, code
  size_t placedCount = 0;
  size_t finishedWords = 0;  // kept in the finished members of the placed glyphs

  ~Face() {
    if (!face) return;
    std::lock_guard<std::mutex> hold(LibraryLock());
    FT_Done_Face(face);
  }
};

namespace {

// The fonts of one thread: a face name, weight and slant to its face (null
// when none is found), and the open faces by file.
struct FontCache {
  std::unordered_map<std::string, CGlyph::Face*> byFont;
  std::map<std::pair<std::string, int>, std::unique_ptr<CGlyph::Face>> byFile;
};

std::string FontKey(const LOGFONTA& font) {
  std::string key(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
  key += '\0' + std::to_string(font.lfWeight) + (font.lfItalic ? "i" : "r");
  return key;
}

CGlyph::Face* FindFace(FontCache& cache, const LOGFONTA& font) {
  const std::string key = FontKey(font);
  if (auto it = cache.byFont.find(key); it != cache.byFont.end()) return it->second;
  CGlyph::Face* found = nullptr;
  const std::optional<FontFile> file = FindFontFile(font);
  if (file && Library()) {
    std::unique_ptr<CGlyph::Face>& face = cache.byFile[{file->path, file->index}];
    if (!face) {
      auto made = std::make_unique<CGlyph::Face>();
      std::lock_guard<std::mutex> hold(LibraryLock());
      if (FT_New_Face(Library(), file->path.c_str(), file->index, &made->face) != 0) made->face = nullptr;
      face = std::move(made);
    }
    if (face->face) found = face.get();
  }
  cache.byFont.emplace(key, found);
  return found;
}

// Whether two fonts have the same key (face name, weight and slant).
bool SameFontKey(const LOGFONTA& a, const LOGFONTA& b) {
  return a.lfWeight == b.lfWeight && (a.lfItalic != 0) == (b.lfItalic != 0) &&
         strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

CGlyph::Face* OpenFace(const LOGFONTA& font) {
  thread_local FontCache cache;
  // A file's texts nearly all have one font: the last one is found without its key.
  thread_local LOGFONTA lastFont{};
  thread_local CGlyph::Face* lastFace = nullptr;
  thread_local bool haveLast = false;
  if (haveLast && SameFontKey(lastFont, font)) return lastFace;
  lastFace = FindFace(cache, font);
  lastFont = font, haveLast = true;
  return lastFace;
}

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace

CGlyph::CGlyph(const LOGFONTA& font, TBoolEngine& engine) : engine_(engine), face_(OpenFace(font)) {}

CGlyph::~CGlyph() = default;

void CGlyph::SetHeight(int32_t height) {
  if (!face_) return;
  if (!face_->heightKnown) {
    FT_Face f = face_->face;
    if (FT_Load_Glyph(f, FT_Get_Char_Index(f, 'E'), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
        f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&f->glyph->outline, &box);
      face_->eHeight = static_cast<double>(box.yMax - box.yMin) * kSubUnits;
    }
    face_->heightKnown = true;
  }
  if (face_->eHeight != 0) scale_ = height / face_->eHeight;
  loaded_ = nullptr;
}

// Reads a character through FreeType once per face; the outline walk
// records its points. Null when it cannot be read.
const GlyphOutline* CGlyph::Outline(uint32_t code) {
  if (!face_) return nullptr;
  auto [it, fresh] = face_->outlines.try_emplace(code);
  GlyphOutline& o = it->second;
  if (!fresh) return o.ok ? &o : nullptr;
  FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, code);
  if (FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
      f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return nullptr;
  o.advanceX = static_cast<int64_t>(f->glyph->metrics.horiAdvance) * kSubUnits;
  FT_Outline_Funcs funcs{};
  funcs.move_to = OnMove;
  funcs.line_to = OnLine;
  funcs.conic_to = OnConic;
  funcs.cubic_to = OnCubic;
  recording_ = &o;
  FT_Outline_Decompose(&f->glyph->outline, &funcs, this);
  recording_ = nullptr;
  const auto n = static_cast<uint32_t>(o.points.size() / 2);
  if (n > (o.ends.empty() ? 0 : o.ends.back())) o.ends.push_back(n);
  o.ok = true;
  return &o;
}

bool CGlyph::LoadChar(uint32_t code) {
  loaded_ = Outline(code);
  return loaded_ != nullptr;
}

void CGlyph::AppendPoint(int64_t fx16, int64_t fy16) {
  // Only the integer part of a 16.16 value is used.
  recording_->points.push_back(fx16 >> 16);
  recording_->points.push_back(fy16 >> 16);
}

void CGlyph::MoveTo(int64_t x, int64_t y) {
  const auto n = static_cast<uint32_t>(recording_->points.size() / 2);
  if (n > (recording_->ends.empty() ? 0 : recording_->ends.back())) recording_->ends.push_back(n);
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

void CGlyph::Place(const GlyphOutline& o, int32_t x, int32_t y, std::vector<int32_t>& points,
                   std::vector<uint32_t>& ends) const {
  points.clear();
  ends.clear();
  uint32_t from = 0;
  for (uint32_t end : o.ends) {
    if (end - from >= 3) {
      for (uint32_t k = from; k < end; ++k) {
        points.push_back(dtoi(x + static_cast<double>(o.points[2 * k]) * scale_));
        points.push_back(dtoi(y + static_cast<double>(o.points[2 * k + 1]) * scale_));
      }
      ends.push_back(static_cast<uint32_t>(points.size() / 2));
    }
    from = end;
  }
}

// The first contour into group 0, each further one into group 1 followed by
// an exclusive or; the engine's list copied out.
bool CGlyph::Combine(const std::vector<int32_t>& points, const std::vector<uint32_t>& ends, double grid,
                     std::vector<int32_t>& list) {
  engine_.StartBoolean(grid);
  uint32_t from = 0;
  for (uint32_t end : ends) {
    engine_.AddPolygon(points.data() + 2 * from, static_cast<int>(end - from), from == 0 ? 0 : 1);
    if (from != 0) engine_.Operation(kOpXor);
    from = end;
  }
  const int32_t* result = engine_.GetPolygons();
  list.clear();
  if (!result) return false;
  const int32_t* p = result;
  while (*p > 0) p += 1 + 2 * static_cast<size_t>(*p);
  list.assign(result, p + 1);
  return true;
}

bool CGlyph::Advance(const GlyphOutline& o, int32_t& x, int32_t& y) const {
  // Both coordinates move, even when the first leaves the range.
  const bool xInRange = AdvancePen(x, static_cast<double>(o.advanceX) * scale_);
  const bool yInRange = AdvancePen(y, 0.0 * scale_);
  return xInRange && yInRange;
}

bool CGlyph::EmitGlyph(int32_t& x, int32_t& y) {
  if (!loaded_ || !face_) return true;
  std::vector<int32_t> points;
  std::vector<uint32_t> ends;
  Place(*loaded_, x, y, points, ends);
  uint32_t from = 0;
  for (uint32_t end : ends) {
    engine_.AddPolygon(points.data() + 2 * from, static_cast<int>(end - from), from == 0 ? 0 : 1);
    if (from != 0) engine_.Operation(kOpXor);
    from = end;
  }
  return Advance(*loaded_, x, y);
}

void CGlyph::SetPlacedGlyphReuse(bool on) { placedGlyphReuse = on; }

bool CGlyph::PlacedGlyphReuse() { return placedGlyphReuse; }

size_t& CGlyph::FinishedWords() { return face_->finishedWords; }

namespace {

// x + t, for a whole x, rounds to x + round(t) when the fraction of t is this
// far from a half and the sum stays well inside the range where doubles keep
// 2^-22 of a unit.
constexpr double kHalfMargin = 1.0 / 65536;
constexpr double kSumLimit = 2147483648.0 - 2;

// Whether Place at any whole origin gives the points at (0, 0) moved by it;
// reach is the largest scaled coordinate.
void MarkAnyOrigin(const GlyphOutline& o, double scale, CGlyph::Face::Placed& p) {
  p.anyOrigin = false;
  p.reach = 0;
  uint32_t from = 0;
  for (uint32_t end : o.ends) {
    for (uint32_t k = from; end - from >= 3 && k < end; ++k)
      for (int64_t v : {o.points[2 * k], o.points[2 * k + 1]}) {
        const double t = static_cast<double>(v) * scale;
        if (std::fabs(t - std::floor(t) - 0.5) < kHalfMargin) return;
        p.reach = std::max(p.reach, std::fabs(t));
      }
    from = end;
  }
  p.anyOrigin = true;
}

}  // namespace

void CGlyph::MovedList(std::vector<int32_t>& list) {
  if (!deferred_) return;
  list = *deferred_;
  deferred_ = nullptr;
  for (size_t k = 0; list[k] > 0; k += 1 + 2 * static_cast<size_t>(list[k]))
    for (size_t q = k + 1; q < k + 1 + 2 * static_cast<size_t>(list[k]); q += 2)
      list[q] += deferX_, list[q + 1] += deferY_;
}

bool CGlyph::GlyphPolygons(uint32_t code, double grid, int32_t& x, int32_t& y, std::vector<int32_t>& list,
                           bool& penInRange, InsertedGlyph** inserted) {
  loaded_ = nullptr;
  deferred_ = nullptr;
  if (inserted) *inserted = nullptr;
  const GlyphOutline* o = Outline(code);
  if (!o) return false;
  thread_local std::vector<int32_t> points;
  thread_local std::vector<uint32_t> ends;
  const int32_t ox = x, oy = y;
  penInRange = Advance(*o, x, y);
  if (!placedGlyphReuse) {
    Place(*o, ox, oy, points, ends);
    return Combine(points, ends, grid, list);
  }
  if (face_->placedCount >= kMaxPlacedGlyphs) face_->placed.clear(), face_->placedCount = 0, face_->finishedWords = 0;
  auto [it, fresh] = face_->placed[Bits(scale_)].try_emplace(code);
  Face::Placed& known = it->second;
  if (fresh) {
    ++face_->placedCount;
    std::vector<uint32_t> originEnds;
    Place(*o, 0, 0, known.atOrigin, originEnds);
    MarkAnyOrigin(*o, scale_, known);
  }
  // The engine's work depends only on the shape of its input: the same
  // contours moved by the pen give the polygons moved by the pen.
  const bool anyOrigin = known.anyOrigin && known.haveResult && std::fabs(double(ox)) + known.reach < kSumLimit &&
                         std::fabs(double(oy)) + known.reach < kSumLimit;
  if (!anyOrigin) Place(*o, ox, oy, points, ends);
  bool moved = anyOrigin || known.atOrigin.size() == points.size();
  for (size_t k = 0; !anyOrigin && moved && k < points.size(); k += 2)
    moved = int64_t(points[k]) == int64_t(known.atOrigin[k]) + ox &&
            int64_t(points[k + 1]) == int64_t(known.atOrigin[k + 1]) + oy;
  if (moved && inserted) *inserted = &known.inserted;
  if (moved && known.haveResult) {
    deferred_ = &known.result, deferX_ = ox, deferY_ = oy;
    if (inserted && known.inserted.known) {
      list.clear();  // the caller moves the known insertion, or asks MovedList
      return true;
    }
    MovedList(list);
    return true;
  }
  if (!Combine(points, ends, grid, list)) return false;
  if (moved) {
    known.result = list;
    for (size_t k = 0; known.result[k] > 0; k += 1 + 2 * static_cast<size_t>(known.result[k]))
      for (size_t q = k + 1; q < k + 1 + 2 * static_cast<size_t>(known.result[k]); q += 2)
        known.result[q] -= ox, known.result[q + 1] -= oy;
    known.haveResult = true;
  }
  return true;
}

bool AdvancePen(int32_t& coordinate, double step) {
  const double moved = std::trunc(coordinate + step);
  if (!(std::fabs(moved) <= kMaxCoordinate)) return false;
  coordinate = static_cast<int32_t>(moved);
  return true;
}

}  // namespace lom
