// Text records with their glyph polygons as members.
#include <cmath>
#include <memory>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/units.h"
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

  // Converts every character with the pen at (x, y); the glyph polygons
  // inserted. False when the engine is gone and the run stopped.
  int Run(std::string_view text, int32_t x, int32_t y) {
    auto glyph = std::make_unique<CGlyph>(font, engine);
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
      glyph = std::make_unique<CGlyph>(font, engine);
      glyph->SetHeight(height);
    }
    return count;
  }

  // The polygons of one character, or -1 when it could not be converted.
  int Convert(CGlyph& glyph, uint32_t code, int32_t& x, int32_t& y) {
    thread_local std::vector<int32_t> list;  // the polygons of the last character
    bool penInRange = true;
    const bool made = glyph.GlyphPolygons(code, BoolSettings().polygonGrid, x, y, list, penInRange);
    penOutside = !penInRange;
    if (!made) return -1;
    BooleanOps ops(s, engine);
    ops.SetResultLayer(layer);
    return ops.InsertResultPolygons(list.data(), true, nullptr);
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
  ObjectRecord* r = s.InsertText(0, 0, 0, text, height, font, static_cast<uint8_t>(layer));
  if (!r) return nullptr;
  const uint32_t at = s.IndexOf(r);
  GlyphRun run{s, engine, font, layer, height};
  SetGlyphCount(s, at, run.Run(text, 0, 0));
  const DecomposedMatrix d = DecomposeMatrix(m);
  r = s.RecordAt(at);
  if (d.sx != 1 || d.sy != 1) r = s.ScaleObject(r, 0, 0, d.sx, d.sy);
  if (d.angle != 0) r = s.RotateObject(r, 0, 0, std::round(d.angle * 180000 / M_PI) * 0.001);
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
  int32_t made = height;
  double factor = 1;
  if (height < kSmallText) {
    made = height >= 1000 ? height * 1000 : height * 100000;
    factor = height >= 1000 ? 0.001 : 0.00001;
  }
  GlyphRun run{s, engine, font, layer, made};
  const int count = run.Run(text, x, y);
  SetGlyphCount(s, at, count);
  if (select) s.SelectObject(s.RecordAt(at));
  if (factor != 1) s.ScaleMembers(s.RecordAt(at), count, x, y, factor, factor);
  if (angle != 0) s.RotateObject(s.RecordAt(at), x, y, angle);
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
