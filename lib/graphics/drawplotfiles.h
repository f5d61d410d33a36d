// The picture back ends that write files of their own: PostScript (kind 1),
// HPGL on ISO 216 paper (kinds 10-31) and the bitmap kinds (4-9), which have
// no drawing device in this system and fail when made.
//
// PostScript and HPGL count y upwards: device points are written as they are.
// Nothing is written when the file could not be opened.
#pragma once

#include <cstdint>
#include <string>

#include "data/penkey.h"
#include "graphics/drawfileoutput.h"

// Kind 1: a PostScript file "prefix%04d.ps" of 14042 by 18000 device units,
// a device unit being 0.035 point.
class drawSVG_PostScript : public drawFileOutput {
 public:
  drawSVG_PostScript(const char* prefix, int32_t number, const btColor& background);
  ~drawSVG_PostScript() override;

  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override;
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override;
  void text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size,
            int32_t placement) override;

  // The text as the body of a PostScript string: "(", ")" and "\" escaped.
  static std::string psString(const char* text);

 private:
  void pathStart(const btColor& colour, int32_t x, int32_t y);
};

// Kinds 10-31: an HPGL file "prefix%04d.hpgl" on a sheet of paper in
// hundredths of a millimetre. Pens are numbered 1, 2, 3... in the order in
// which colours first appear.
class drawSVG_HPGL : public drawFileOutput {
 public:
  drawSVG_HPGL(const char* prefix, int32_t number, const btColor& background, uint32_t paperWidth,
               uint32_t paperHeight);
  ~drawSVG_HPGL() override;

  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override;
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override;

  // The ISO 216 sheet of series 'A' or 'B' and size 0-10, short side first,
  // in hundredths of a millimetre; false for another paper.
  static bool paperSize(char series, int size, uint32_t& width, uint32_t& height);

 private:
  void selectPen(const btColor& colour);

  hpglPenTable pens_;
};

// One paper of the A or B series.
template <char Series, int Size>
class drawSVG_HPGL_Paper : public drawSVG_HPGL {
 public:
  drawSVG_HPGL_Paper(const char* prefix, int32_t number, const btColor& background)
      : drawSVG_HPGL(prefix, number, background, paperWidth(), paperHeight()) {}

 private:
  static uint32_t paperWidth() {
    uint32_t w = 0, h = 0;
    paperSize(Series, Size, w, h);
    return w;
  }
  static uint32_t paperHeight() {
    uint32_t w = 0, h = 0;
    paperSize(Series, Size, w, h);
    return h;
  }
};

using drawSVG_HPGL_A0 = drawSVG_HPGL_Paper<'A', 0>;
using drawSVG_HPGL_A1 = drawSVG_HPGL_Paper<'A', 1>;
using drawSVG_HPGL_A2 = drawSVG_HPGL_Paper<'A', 2>;
using drawSVG_HPGL_A3 = drawSVG_HPGL_Paper<'A', 3>;
using drawSVG_HPGL_A4 = drawSVG_HPGL_Paper<'A', 4>;
using drawSVG_HPGL_A5 = drawSVG_HPGL_Paper<'A', 5>;
using drawSVG_HPGL_A6 = drawSVG_HPGL_Paper<'A', 6>;
using drawSVG_HPGL_A7 = drawSVG_HPGL_Paper<'A', 7>;
using drawSVG_HPGL_A8 = drawSVG_HPGL_Paper<'A', 8>;
using drawSVG_HPGL_A9 = drawSVG_HPGL_Paper<'A', 9>;
using drawSVG_HPGL_A10 = drawSVG_HPGL_Paper<'A', 10>;
using drawSVG_HPGL_B0 = drawSVG_HPGL_Paper<'B', 0>;
using drawSVG_HPGL_B1 = drawSVG_HPGL_Paper<'B', 1>;
using drawSVG_HPGL_B2 = drawSVG_HPGL_Paper<'B', 2>;
using drawSVG_HPGL_B3 = drawSVG_HPGL_Paper<'B', 3>;
using drawSVG_HPGL_B4 = drawSVG_HPGL_Paper<'B', 4>;
using drawSVG_HPGL_B5 = drawSVG_HPGL_Paper<'B', 5>;
using drawSVG_HPGL_B6 = drawSVG_HPGL_Paper<'B', 6>;
using drawSVG_HPGL_B7 = drawSVG_HPGL_Paper<'B', 7>;
using drawSVG_HPGL_B8 = drawSVG_HPGL_Paper<'B', 8>;
using drawSVG_HPGL_B9 = drawSVG_HPGL_Paper<'B', 9>;
using drawSVG_HPGL_B10 = drawSVG_HPGL_Paper<'B', 10>;

// The pixel back end of the bitmap kinds. It needs a drawing device; none
// exists in this system, so constructing it raises "Unexpected NULL pointer
// found;\ninternal data storage error".
class drawPwxDC : public txtStringOutput, public drawOutput {
 public:
  drawPwxDC(void* device, uint32_t width, uint32_t height, const btColor& background);

  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override;
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override;

 private:
  btColor pen_{127, 127, 127};
  btColor brush_{127, 127, 127};
  bool brushFill_ = false;
  ccVarArray<int32_t> buffer_{512};  // x, H - y pairs
};

// Kinds 4-9: a bitmap file named like the other file pictures, drawn by its
// drawPwxDC; making one fails with the error of drawPwxDC.
class drawPDC : public drawFileOutput {
 public:
  drawPDC(const char* prefix, int32_t number, const char* extension, uint32_t width, uint32_t height,
          const btColor& background);

  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override;
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override;

 private:
  drawPwxDC device_;
};
