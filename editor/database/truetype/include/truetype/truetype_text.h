// Texts as polygons: a text record (kind 8) carries its characters, height,
// font and matrix, and is drawn, exported and hit through the member polygon
// records that hold its glyph outlines. The outlines come from FreeType, the
// font file from fontconfig (the record's LOGFONTA face name, weight and
// italic flag); quadratic and cubic segments are flattened into straight
// pieces, and the contours of one character are combined by exclusive or in
// the boolean engine, so holes and separate parts come out right.
//
// Every insert records its undo entries; the caller pushes the step marker.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "database/logfont.h"
#include "database/symbol.h"
#include "database/transform_matrix.h"

namespace lom {

class TBoolEngine;

// The font file (and face index in it) that fontconfig chooses for a font:
// the face name as the family ("Arial" finds its metric twin Liberation Sans),
// lfWeight as the weight (0: normal), lfItalic as the slant.
struct FontFile {
  std::string path;
  int index = 0;
};
std::optional<FontFile> FindFontFile(const LOGFONTA& font);

// Moves a pen coordinate by a step (truncated toward zero); false (the pen
// kept) when it would leave the coordinate range of +-1e9.
bool AdvancePen(int32_t& coordinate, double step);

// One character's outline as FreeType gives it: integer sub-unit points
// (font units times CGlyph::kSubUnits, curves flattened), contour by contour.
struct GlyphOutline {
  bool ok = false;               // the outline could be read
  std::vector<int64_t> points;   // (u, v) pairs
  std::vector<uint32_t> ends;    // the point index after each contour
  int64_t advanceX = 0;          // sub-units
};

// What a glyph became in a symbol with the pen at (x, y): its member
// polygons as inserted (point count, points, ..., 0) and their bounds, and
// what the cuts of its long polygons depended on: whether all were level
// cuts, and the sum of the y bounds of each.
struct InsertedGlyph {
  bool known = false;
  int32_t x = 0, y = 0;
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::vector<int32_t> polygons;
  bool onlyLevelCuts = false;
  std::vector<int64_t> levelSums;
  // The box of each polygon as inserted, less (x, y).
  std::vector<BoundingBox> grown;
  // Its member polygons scaled back and turned as the text's members are, for
  // a pen offset from the text point, a factor and a quarter turn: each as
  // its point count, box and points, less the text point. A scaled
  // coordinate not near a half is the same wherever the text lies (within
  // `reach` of the range's limits); the points with one near a half are
  // listed, to be made again at each place.
  struct NearHalf {
    uint32_t polygon = 0;      // the word of its polygon's point count
    uint32_t point = 0;        // its index in the polygon
    int64_t offX = 0, offY = 0;  // its offset from the text point before scaling
    int32_t px = 0, py = 0;    // scaled, before the turn
    bool nearX = false, nearY = false;
  };
  struct Finished {
    bool exact = false;
    int64_t reach = 0;
    std::vector<int32_t> words;
    std::vector<NearHalf> nearHalf;
    // For each polygon with points near a half, in their order: the box of
    // its other points (those are the same at every place), less the text point.
    std::vector<BoundingBox> settled;
  };
  std::map<std::tuple<int64_t, int64_t, uint64_t, uint64_t>, Finished> finished;
};

// One text being converted: the font's glyph outlines handed to the boolean
// engine, character by character, with the pen advancing.
//
// Fonts are found and their faces opened once per thread and kept; each
// character's outline is read once per face, and its polygons (after the
// exclusive or of its contours) once per face, character and scale. A glyph
// placed where its rounded points are the points at the origin moved by the
// pen (nearly always) takes those polygons moved by the pen; elsewhere the
// engine combines the contours afresh, so the polygons are the same either way.
class CGlyph {
 public:
  CGlyph(const LOGFONTA& font, TBoolEngine& engine);
  ~CGlyph();
  CGlyph(const CGlyph&) = delete;
  CGlyph& operator=(const CGlyph&) = delete;

  bool HasFont() const { return face_ != nullptr; }
  // scale := height / black-box height of 'E' (unchanged when that is 0).
  void SetHeight(int32_t height);
  // Reads the outline of a character; false when it cannot be read.
  bool LoadChar(uint32_t code);
  // Hands every contour of the loaded outline to the engine with its origin
  // at (x, y) (the first to group 0, each further one to group 1 followed by
  // an exclusive or), then advances (x, y) by the glyph's advance. False
  // (the pen kept) when the advance would leave the coordinate range.
  bool EmitGlyph(int32_t& x, int32_t& y);
  double Scale() const { return scale_; }

  // The polygons of a character with its origin at (x, y), in the engine's
  // result form (point count, points, ..., 0), and (x, y) advanced as
  // EmitGlyph does (penInRange false when it would leave the range). False
  // when the character cannot be read (the pen kept) or the engine gave no
  // result (the pen advanced). grid goes to the engine's StartBoolean.
  // inserted (when given) points to what the glyph became the last time
  // it was inserted, when this placement is its exact move (else null);
  // when that insertion is known, the list is left empty until MovedList.
  bool GlyphPolygons(uint32_t code, double grid, int32_t& x, int32_t& y, std::vector<int32_t>& list,
                     bool& penInRange, InsertedGlyph** inserted = nullptr);
  // The list the last GlyphPolygons left empty (nothing when it filled it).
  void MovedList(std::vector<int32_t>& list);
  // Off: every glyph goes through the engine (the comparison in the tests).
  static void SetPlacedGlyphReuse(bool on);
  static bool PlacedGlyphReuse();
  // The words kept in the finished members (InsertedGlyph::finished) of the
  // face's placed glyphs, which go with them (only with a font).
  size_t& FinishedWords();

  // Outline coordinates: font units times this, so that flattened curves
  // keep a sixteenth of a font unit.
  static constexpr int kSubUnits = 16;

  // Used by the outline walk.
  void MoveTo(int64_t x, int64_t y);
  void LineTo(int64_t x, int64_t y);
  void ConicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy);
  void CubicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy);

  struct Face;

 private:
  void AppendPoint(int64_t fx16, int64_t fy16);  // 16.16 sub-unit coordinates
  const GlyphOutline* Outline(uint32_t code);
  // The points of the outline's contours of 3 points or more at an origin.
  void Place(const GlyphOutline& o, int32_t x, int32_t y, std::vector<int32_t>& points,
             std::vector<uint32_t>& ends) const;
  bool Combine(const std::vector<int32_t>& points, const std::vector<uint32_t>& ends, double grid,
               std::vector<int32_t>& list);
  bool Advance(const GlyphOutline& o, int32_t& x, int32_t& y) const;

  TBoolEngine& engine_;
  Face* face_ = nullptr;  // kept by the thread's font cache
  double scale_ = 1.0;
  const GlyphOutline* loaded_ = nullptr;
  GlyphOutline* recording_ = nullptr;
  const std::vector<int32_t>* deferred_ = nullptr;  // the result list MovedList moves
  int32_t deferX_ = 0, deferY_ = 0;
  int64_t penX_ = 0, penY_ = 0;  // 16.16 sub-units
};

// Inserts a text record at (x, y) with its glyph polygons as members,
// selected; texts below 100 um are made larger and scaled back for accuracy;
// a non-zero angle (degrees) turns it about (x, y). Null when nothing was
// inserted (the text record was refused, or the boolean library is missing,
// which was reported once when it failed to load).
ObjectRecord* InsertTextWithGlyphs(SymbolDescription& s, std::string_view text, int32_t height,
                                   int32_t x, int32_t y, double angle, int layer,
                                   const LOGFONTA& font, TBoolEngine& engine);
// The same with the shared binding (file readers, script hosts).
ObjectRecord* InsertTrueTypeText(SymbolDescription& s, std::string_view text, int32_t height,
                                 int32_t x, int32_t y, double angle, int layer,
                                 const LOGFONTA& font);
// The same, not selected, for file readers: a reader that gives the file's
// texts this way clears the structure's selection once when it ends,
// instead of walking the structure after every text.
ObjectRecord* ReadTrueTypeText(SymbolDescription& s, std::string_view text, int32_t height,
                               int32_t x, int32_t y, double angle, int layer,
                               const LOGFONTA& font);
// A text placed by a matrix (scale, rotation, offset), selected.
ObjectRecord* InsertTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine);
// The same without selecting (script hosts).
ObjectRecord* CreateTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine);

}  // namespace lom
