// The picture back ends written into the report page: JavaScript calls of the
// browser library wz_jsgraphics (kind 0) and inline SVG elements (kinds 2
// and 3). Both count y downwards and write every y as height - y.
//
// Markup and numbers go to the page's stream unconverted; label texts are
// escaped for where they land (a JavaScript string, XML character data), so
// a label can neither end the script element nor break an XHTML page.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/drawoutput.h"

// Kind 0. Nothing is written until the first drawing operation, so a picture
// that is never drawn on leaves no trace in the page.
class drawSVG_JavaScript : public drawOutput {
 public:
  drawSVG_JavaScript(txtOutput* output, uint32_t width, uint32_t height, int32_t number, const btColor& background);
  ~drawSVG_JavaScript() override;

  DRAW_OVERRIDE_SHAPES;
  void image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) override;

  // The text as the body of a double-quoted JavaScript string.
  static std::string scriptString(const char* text);

 private:
  void start();
  void useColor(const btColor& colour);
  void writeArrays(pointList& xs, pointList& ys);
  void raw(const std::string& text);

  int32_t number_;
  btColor last_;
  bool started_ = false;
};

// Kind 3: an SVG element without background; shapes in their own colours,
// labels black.
class drawSVG_W3C_nb : public drawOutput {
 public:
  drawSVG_W3C_nb(txtOutput* output, uint32_t width, uint32_t height, int32_t number, const char* attributes);
  ~drawSVG_W3C_nb() override;

  DRAW_OVERRIDE_SHAPES;

 protected:
  drawSVG_W3C_nb(txtOutput* output, uint32_t width, uint32_t height, const btColor& background,
                 const char* attributes);

 private:
  void open(const char* attributes);
  void points(std::string& out, pointList& xs, pointList& ys);
  void raw(const std::string& text);
  int64_t flip(int32_t y) const { return int64_t{height()} - y; }
};

// Kind 2: an SVG element in the SVG namespace on a filled background, labels
// in the contrast colour.
class drawSVG_W3C : public drawSVG_W3C_nb {
 public:
  drawSVG_W3C(txtOutput* output, uint32_t width, uint32_t height, int32_t number, const btColor& background);
};
