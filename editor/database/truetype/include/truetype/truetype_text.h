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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// One text being converted: the font's glyph outlines handed to the boolean
// engine, character by character, with the pen advancing.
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

  // Outline coordinates: font units times this, so that flattened curves
  // keep a sixteenth of a font unit.
  static constexpr int kSubUnits = 16;

  // Used by the outline walk.
  void MoveTo(int64_t x, int64_t y);
  void LineTo(int64_t x, int64_t y);
  void ConicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy);
  void CubicTo(int64_t bx, int64_t by, int64_t cx, int64_t cy, int64_t dx, int64_t dy);

 private:
  void AppendPoint(int64_t fx16, int64_t fy16);  // 16.16 sub-unit coordinates
  void FlushContour();

  TBoolEngine& engine_;
  struct Face;
  std::unique_ptr<Face> face_;
  double scale_ = 1.0;
  int32_t originX_ = 0, originY_ = 0;
  bool loaded_ = false;
  int64_t advanceX_ = 0, advanceY_ = 0;  // sub-units
  std::vector<int32_t> contour_;
  bool firstContour_ = true;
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
// A text placed by a matrix (scale, rotation, offset), selected.
ObjectRecord* InsertTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine);
// The same without selecting (script hosts).
ObjectRecord* CreateTransformedText(SymbolDescription& s, std::string_view text, int32_t height,
                                    const TransformMatrix& m, int layer, const LOGFONTA& font,
                                    TBoolEngine& engine);

}  // namespace lom
