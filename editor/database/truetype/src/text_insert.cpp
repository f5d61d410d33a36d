// Text records with their glyph polygons as members.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/record_views.h"
#include "database/units.h"
#include "platform/angles.h"
#include "platform/messages.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

constexpr int32_t kSmallText = 100000;  // 100 um: smaller texts are made larger

struct GlyphRun {
  SymbolDescription& s;
  TBoolEngine& engine;
  const LOGFONTA& font;
  int layer;
  int32_t height;
  bool penOutside = false;  // the last glyph's advance would leave the coordinate range
  // Each glyph's members scaled back by `factor` and turned by `angle` about
  // the text point as soon as they are inserted (else the caller does it).
  bool finishEach = false;
  int32_t textX = 0, textY = 0;
  double factor = 1, angle = 0;
  // The sine and cosine of a quarter turn `angle`: finished members are made
  // only for those, and a quarter turn about the origin is exact in integers.
  int32_t quarterSin = 0, quarterCos = 1;

  void SetAngle(double degrees) {
    angle = degrees;
    if (std::fmod(angle, 90.0) != 0) return;
    double sine, cosine;
    SinCosDegrees(angle, sine, cosine);
    quarterSin = static_cast<int32_t>(sine), quarterCos = static_cast<int32_t>(cosine);
  }

  // A point turned about the origin by the quarter turn, as RotatePoint turns it.
  void TurnQuarter(int32_t& x, int32_t& y) const {
    const int64_t nx = int64_t{x} * quarterCos - int64_t{y} * quarterSin;
    y = static_cast<int32_t>(int64_t{x} * quarterSin + int64_t{y} * quarterCos);
    x = static_cast<int32_t>(nx);
  }

  // Converts every character with the pen at (x, y); the glyph polygons
  // inserted. False when the engine is gone and the run stopped.
  int Run(std::string_view text, int32_t x, int32_t y) {
    std::optional<CGlyph> glyph(std::in_place, font, engine);
    glyph->SetHeight(height);
    int count = 0;
    for (char ch : text) {
      if (ch == '\0') break;
      if (ch == ' ') {
        if (AdvancePen(x, 0.6 * height)) continue;
        TooLong(text);
        break;
      }
      const int inserted = Convert(*glyph, static_cast<unsigned char>(ch), x, y);
      if (inserted >= 0) count += inserted;
      if (inserted >= 0 && !penOutside) continue;
      if (penOutside) {
        TooLong(text);
        break;
      }
      Fail(text, ch);
      if (!engine.IsLoaded()) break;
      glyph.emplace(font, engine);
      glyph->SetHeight(height);
    }
    return count;
  }

  // The polygons of one character, or -1 when it could not be converted.
  int Convert(CGlyph& glyph, uint32_t code, int32_t& x, int32_t& y) {
    thread_local std::vector<int32_t> list;  // the polygons of the last character
    bool penInRange = true;
    InsertedGlyph* before = nullptr;
    const int32_t ox = x, oy = y;
    const bool made = glyph.GlyphPolygons(code, BoolSettings().polygonGrid, x, y, list, penInRange, &before);
    penOutside = !penInRange;
    if (!made) return -1;
    BooleanOps ops(s, engine);
    ops.SetResultLayer(layer);
    const uint32_t from = s.UsedWords();
    int count = 0;
    if (before && before->known && SameRounding(*before, ox, oy)) {
      if (finishEach && InsertFinished(ops, *before, ox, oy, glyph.FinishedWords(), count)) return count;
      count = InsertMoved(ops, *before, ox, oy);
    } else {
      glyph.MovedList(list);
      SplitTrace cuts;
      if (before && !before->known) ops.TraceSplits(&cuts);
      count = ops.InsertResultPolygons(list.data(), true, nullptr);
      if (before && !before->known) Remember(*before, from, ox, oy, cuts);
    }
    if (finishEach) s.ScaleAndTurnPolygonsFrom(from, textX, textY, factor, angle);
    return count;
  }

  // The glyph's members as the finished ones of an earlier glyph with the
  // same pen offset from its text point, moved; false when they would not
  // be the same (a coordinate near a half, an angle other than a quarter
  // turn, or too near the range's limits).
  bool InsertFinished(BooleanOps& ops, InsertedGlyph& g, int32_t x, int32_t y, size_t& finishedWords,
                      int& count) {
    const int64_t penX = int64_t(x) - textX, penY = int64_t(y) - textY;
    // Kept per glyph (the glyph's store starts afresh when full) and, all
    // glyphs of the face together, up to a number of words.
    constexpr size_t kMaxFinished = 64;
    constexpr size_t kMaxFinishedWords = size_t{8} << 20;
    const std::tuple key{penX, penY, Bits(factor), Bits(angle)};
    auto it = g.finished.find(key);
    if (it == g.finished.end()) {
      if (g.finished.size() >= kMaxFinished) {
        for (const auto& kept : g.finished) finishedWords -= std::min(finishedWords, Words(kept.second));
        g.finished.clear();
      }
      if (finishedWords >= kMaxFinishedWords) return false;
      it = g.finished.try_emplace(key).first;
      Finish(g, penX, penY, it->second);
      finishedWords += Words(it->second);
    }
    const InsertedGlyph::Finished& f = it->second;
    // A coordinate near a half may round one further.
    if (!f.exact || std::abs(int64_t{textX}) + f.reach + 1 >= kMaxCoordinate ||
        std::abs(int64_t{textY}) + f.reach + 1 >= kMaxCoordinate)
      return false;
    const int resultLayer = ops.FixResultLayer();
    const uint32_t from = s.UsedWords();
    count = s.AppendMemberPolygons(f.words, g.grown, textX, textY, x - g.x, y - g.y,
                                   static_cast<uint8_t>(resultLayer));
    if (static_cast<size_t>(count) == g.grown.size()) MakeNearHalves(f, from);
    engine.EndBoolean();
    return true;
  }

  // The points of appended members whose scaled coordinates lie near a half,
  // rounded at this place as the scale about the text point rounds them,
  // turned; their polygons' boxes are the settled boxes with these points.
  void MakeNearHalves(const InsertedGlyph::Finished& f, uint32_t from) {
    BoundingBox box = f.settled.empty() ? BoundingBox{} : f.settled[0];
    for (size_t k = 0, polygon = 0; k < f.nearHalf.size(); ++k) {
      const InsertedGlyph::NearHalf& e = f.nearHalf[k];
      int32_t px = e.px, py = e.py;
      if (e.nearX) px = dtoi(double(textX) + static_cast<double>(e.offX) * factor) - textX;
      if (e.nearY) py = dtoi(double(textY) + static_cast<double>(e.offY) * factor) - textY;
      TurnQuarter(px, py);
      box.Extend(BoundingBox::Point(px, py));
      ObjectRecord* r = s.RecordAt(from + e.polygon);
      PolygonPoints(r)[2 * e.point] = textX + px;
      PolygonPoints(r)[2 * e.point + 1] = textY + py;
      if (k + 1 < f.nearHalf.size() && f.nearHalf[k + 1].polygon == e.polygon) continue;
      PolygonEdit(r).SetStoredBox({textX + box.xmin, textY + box.ymin, textX + box.xmax, textY + box.ymax});
      if (++polygon < f.settled.size()) box = f.settled[polygon];
    }
  }

  static size_t Words(const InsertedGlyph::Finished& f) {
    return f.words.size() + f.nearHalf.size() * sizeof(InsertedGlyph::NearHalf) / sizeof(int32_t) +
           f.settled.size() * sizeof(BoundingBox) / sizeof(int32_t);
  }

  static uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }

  // A coordinate v of a member, scaled back about the text point c, becomes
  // round(c + (v - c) * factor): c plus the rounded scaled offset, wherever c
  // lies, when that offset is not near a half (the sum in doubles is then
  // rounded the same way). A quarter turn about c is exact.
  void Finish(const InsertedGlyph& g, int64_t penX, int64_t penY, InsertedGlyph::Finished& f) const {
    constexpr double kHalfMargin = 1.0 / 65536;
    f.exact = std::fmod(angle, 90.0) == 0;
    auto scaled = [&](int64_t offset, int32_t& out, bool& nearHalf) {
      const double t = static_cast<double>(offset) * factor;
      nearHalf = factor != 1 && std::fabs(t - std::floor(t) - 0.5) < kHalfMargin;
      const double r = factor != 1 ? std::floor(t + 0.5) : t;
      if (!(std::fabs(r) < kMaxCoordinate)) return void(f.exact = false);
      out = static_cast<int32_t>(r);
      f.reach = std::max(f.reach, static_cast<int64_t>(std::fabs(r)));
    };
    f.words.reserve(g.polygons.size() + 4 * g.grown.size());
    for (size_t k = 0; f.exact && g.polygons[k] > 0; k += 1 + 2 * static_cast<size_t>(g.polygons[k])) {
      const int32_t n = g.polygons[k];
      const size_t at = f.words.size(), nearBefore = f.nearHalf.size();
      BoundingBox all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, settled = all;
      f.words.insert(f.words.end(), {n, 0, 0, 0, 0});
      for (int32_t q = 0; q < n && f.exact; ++q) {
        InsertedGlyph::NearHalf e{static_cast<uint32_t>(at), static_cast<uint32_t>(q),
                                  g.polygons[k + 1 + 2 * q] - int64_t{g.x} + penX,
                                  g.polygons[k + 2 + 2 * q] - int64_t{g.y} + penY};
        scaled(e.offX, e.px, e.nearX);
        scaled(e.offY, e.py, e.nearY);
        int32_t px = e.px, py = e.py;
        TurnQuarter(px, py);
        if (e.nearX || e.nearY)
          f.nearHalf.push_back(e);
        else
          settled.Extend(BoundingBox::Point(px, py));
        all.Extend(BoundingBox::Point(px, py));
        f.words.push_back(px);
        f.words.push_back(py);
      }
      f.words[at + 1] = all.xmin, f.words[at + 2] = all.ymin, f.words[at + 3] = all.xmax, f.words[at + 4] = all.ymax;
      if (f.nearHalf.size() > nearBefore) f.settled.push_back(settled);
    }
    if (!f.exact) f.words.clear(), f.nearHalf.clear(), f.settled.clear();
  }

  // Polygons with more points than the limit are cut in halves at the middle
  // of their bounds, rounded half away from zero: a glyph moved within one
  // quadrant is cut at the moved places, and so is one whose cuts were all
  // level cuts that round alike at the new place (see SplitTrace); its
  // polygons are then the ones inserted before, moved.
  static bool SameRounding(const InsertedGlyph& g, int32_t x, int32_t y) {
    const int64_t dx = int64_t(x) - g.x, dy = int64_t(y) - g.y;
    // Points are also clamped to the coordinate range: both places keep inside it.
    auto inRange = [](int64_t lo, int64_t hi, int64_t d) {
      return lo > -kMaxCoordinate && hi < kMaxCoordinate && lo + d > -kMaxCoordinate && hi + d < kMaxCoordinate;
    };
    if (!inRange(g.xmin, g.xmax, dx) || !inRange(g.ymin, g.ymax, dy)) return false;
    auto oneSide = [](int64_t lo, int64_t hi, int64_t d) {
      return (lo > 0 && lo + d > 0) || (hi < 0 && hi + d < 0);
    };
    if (oneSide(g.xmin, g.xmax, dx) && oneSide(g.ymin, g.ymax, dy)) return true;
    if (!g.onlyLevelCuts) return false;
    for (const int64_t sum : g.levelSums)
      if (sum % 2 != 0 && (sum > 0) != (sum + 2 * dy > 0)) return false;
    return true;
  }

  int InsertMoved(BooleanOps& ops, const InsertedGlyph& g, int32_t x, int32_t y) {
    const int resultLayer = ops.FixResultLayer();
    const int32_t dx = x - g.x, dy = y - g.y;
    thread_local std::vector<int32_t> points;
    int count = 0;
    for (size_t k = 0; g.polygons[k] > 0; k += 1 + 2 * static_cast<size_t>(g.polygons[k])) {
      points.assign(g.polygons.begin() + static_cast<std::ptrdiff_t>(k + 1),
                    g.polygons.begin() + static_cast<std::ptrdiff_t>(k + 1 + 2 * static_cast<size_t>(g.polygons[k])));
      for (size_t q = 0; q < points.size(); q += 2) points[q] += dx, points[q + 1] += dy;
      ObjectRecord* r = s.InsertPolygon(points.data(), g.polygons[k], static_cast<uint8_t>(resultLayer));
      if (!r) continue;
      r[0] |= kMemberBit;
      ++count;
    }
    engine.EndBoolean();
    return count;
  }

  // The polygon records from word `from` on, as inserted with the pen at (x, y).
  void Remember(InsertedGlyph& g, uint32_t from, int32_t x, int32_t y, const SplitTrace& cuts) {
    g.onlyLevelCuts = cuts.onlyLevelCuts;
    g.levelSums = cuts.levelSums;
    g.grown.clear();
    g.polygons.clear();
    g.xmin = g.ymin = INT32_MAX, g.xmax = g.ymax = INT32_MIN;
    for (uint32_t at = from; at < s.UsedWords(); at += RecordLength(s.RecordAt(at))) {
      const ObjectRecord* r = s.RecordAt(at);
      if (IsEndOfBuffer(r) || RecordType(r) != ObjectType::Polygon) return;
      const int n = PolygonPointCount(r);
      const int32_t* p = PolygonPoints(r);
      g.polygons.push_back(n);
      g.grown.push_back({Int(r, kBoxXmin) - x, Int(r, kBoxYmin) - y, Int(r, kBoxXmax) - x, Int(r, kBoxYmax) - y});
      for (int q = 0; q < 2 * n; q += 2) {
        g.polygons.push_back(p[q]), g.polygons.push_back(p[q + 1]);
        g.xmin = std::min(g.xmin, p[q]), g.xmax = std::max(g.xmax, p[q]);
        g.ymin = std::min(g.ymin, p[q + 1]), g.ymax = std::max(g.ymax, p[q + 1]);
      }
    }
    g.polygons.push_back(0);
    g.x = x, g.y = y;
    g.known = !g.polygons.empty() && g.polygons.size() > 1;
  }

  void TooLong(std::string_view text) {
    ShowWarning("The text \"" + std::string(text.substr(0, 64)) + "\" in symbol \"" + s.Name() +
                "\" reaches beyond the coordinate range; the characters beyond it were left out.");
  }

  void Fail(std::string_view text, char ch) {
    ShowError("Error inserting text \"" + std::string(text) + "\" in symbol \"" + s.Name() +
              "\"\nProblem converting character: " + std::string(1, ch));
    engine.Reload();
  }
};

void SetGlyphCount(SymbolDescription& s, uint32_t textIndex, int count) {
  ObjectRecord* r = s.RecordAt(textIndex);
  Int(r, kTextMembers) = count;
}

ObjectRecord* MakeTransformed(SymbolDescription& s, std::string_view text, int32_t height,
                              const TransformMatrix& m, int layer, const LOGFONTA& font,
                              TBoolEngine& engine) {
  if (!engine.IsLoaded()) return nullptr;
  // A transform whose parts are not finite or whose offset leaves the 32-bit plane places nothing.
  const DecomposedMatrix d = DecomposeMatrix(m);
  const auto inPlane = [](double v) { return std::isfinite(v) && std::fabs(v) < 2147483647.0; };
  if (!inPlane(d.tx) || !inPlane(d.ty) || !std::isfinite(d.sx) || !std::isfinite(d.sy) || !std::isfinite(d.angle))
    return nullptr;
  ObjectRecord* r = s.InsertText(0, 0, 0, text, height, font, static_cast<uint8_t>(layer));
  if (!r) return nullptr;
  const uint32_t at = s.IndexOf(r);
  GlyphRun run{s, engine, font, layer, height};
  SetGlyphCount(s, at, run.Run(text, 0, 0));
  r = s.RecordAt(at);
  if (d.sx != 1 || d.sy != 1) r = s.ScaleObject(r, 0, 0, d.sx, d.sy);
  if (d.angle != 0) r = s.RotateObject(r, 0, 0, std::round(RadiansToDegrees(d.angle) * 1000) * 0.001);
  const auto tx = static_cast<int32_t>(std::trunc(d.tx)), ty = static_cast<int32_t>(std::trunc(d.ty));
  if (tx != 0 || ty != 0) r = s.OffsetObject(r, tx, ty);
  return r;
}

}  // namespace

namespace {

// The text record at (x, y) with its glyphs, scaled back when made larger and
// turned; its word index, or -1 when nothing was inserted.
int64_t PlaceTextWithGlyphs(SymbolDescription& s, std::string_view text, int32_t height, int32_t x,
                            int32_t y, double angle, int layer, const LOGFONTA& font,
                            TBoolEngine& engine, bool select) {
  // Without the library every character would fail; its absence was
  // reported once when it failed to load.
  if (!engine.IsLoaded()) return -1;
  ObjectRecord* r = s.InsertText(x, y, 0, text, height, font, static_cast<uint8_t>(layer));
  if (!r) return -1;
  const uint32_t at = s.IndexOf(r);
  // A height of zero or less (a damaged file's) has no glyphs to draw: the
  // text stays as its bare record.
  if (height <= 0) {
    if (select) s.SelectObject(r);
    return at;
  }
  int32_t made = height;
  double factor = 1;
  if (height < kSmallText) {
    made = height >= 1000 ? height * 1000 : height * 100000;
    factor = height >= 1000 ? 0.001 : 0.00001;
  }
  GlyphRun run{s, engine, font, layer, made};
  // Reading a file, each glyph is finished as it comes (its words are those
  // of the members finished together, which the comparison without placed
  // glyphs taken again keeps doing).
  run.finishEach = (factor != 1 || angle != 0) && s.ScalesMembersDirectly() && CGlyph::PlacedGlyphReuse();
  run.textX = x, run.textY = y, run.factor = factor;
  run.SetAngle(angle);
  const int count = run.Run(text, x, y);
  SetGlyphCount(s, at, count);
  if (select) s.SelectObject(s.RecordAt(at));
  if (run.finishEach)
    s.TurnOwnerWords(s.RecordAt(at), x, y, angle);
  else if (factor != 1 || angle != 0)
    s.ScaleAndTurnMembers(s.RecordAt(at), count, x, y, factor, angle);
  return at;
}

}  // namespace

ObjectRecord* InsertTextWithGlyphs(SymbolDescription& s, std::string_view text, int32_t height,
                                   int32_t x, int32_t y, double angle, int layer,
                                   const LOGFONTA& font, TBoolEngine& engine) {
  const int64_t at = PlaceTextWithGlyphs(s, text, height, x, y, angle, layer, font, engine, true);
  if (at < 0) return nullptr;
  s.UpdateSelection();
  return s.RecordAt(static_cast<uint32_t>(at));
}

ObjectRecord* ReadTrueTypeText(SymbolDescription& s, std::string_view text, int32_t height,
                               int32_t x, int32_t y, double angle, int layer, const LOGFONTA& font) {
  const int64_t at =
      PlaceTextWithGlyphs(s, text, height, x, y, angle, layer, font, SharedBoolEngine(), false);
  return at < 0 ? nullptr : s.RecordAt(static_cast<uint32_t>(at));
}

ObjectRecord* InsertTrueTypeText(SymbolDescription& s, std::string_view text, int32_t height,
                                 int32_t x, int32_t y, double angle, int layer,
                                 const LOGFONTA& font) {
  return InsertTextWithGlyphs(s, text, height, x, y, angle, layer, font, SharedBoolEngine());
}

ObjectRecord* InsertTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine) {
  ObjectRecord* r = MakeTransformed(s, text, height, m, layer, font, engine);
  if (!r) return nullptr;
  const uint32_t at = s.IndexOf(r);
  s.SelectObject(r);
  s.UpdateSelection();
  return s.RecordAt(at);
}

ObjectRecord* CreateTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine) {
  return MakeTransformed(s, text, height, m, layer, font, engine);
}

}  // namespace lom
