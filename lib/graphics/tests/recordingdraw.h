// A drawing back end for tests: it records every primitive call as a line of
// text ("polygon 255,0,0 fill 0,0 10,0 10,10", "text 0,0,0 5,5 9 'a'").
#pragma once

#include <string>
#include <vector>

#include "graphics/drawoutput.h"

// Lets tests see what drawOutput passes to a device after it has mapped coordinates and built its
// shapes. The three overrides format their arguments through rgb and points and append to calls in
// the order received. Nothing here empties calls, so indexes count from construction.
class recordingDraw : public drawOutput {
 public:
  recordingDraw(uint32_t width, uint32_t height, const btColor& background = {255, 255, 255})
      : drawOutput(nullptr, width, height, background) {}

  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override {
    calls.push_back("polygon " + rgb(colour) + (fill ? " fill" : " line") + points(xs, ys));
  }
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override {
    calls.push_back("polyline " + rgb(colour) + points(xs, ys));
  }
  // The last argument is left out of the record, so tests cannot see it. The label must not be
  // null, as it is appended to a string.
  void text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size, int32_t) override {
    calls.push_back("text " + rgb(colour) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(size) + " '" + label + "'");
  }

  std::vector<std::string> calls;

  static std::string rgb(const btColor& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
  }
  static std::string points(pointList& xs, pointList& ys) {
    std::string out;
    // Stops at the shorter list, so lists of unequal length are recorded without reading past
    // either end.
    for (uint32_t i = 0; i < xs.count() && i < ys.count(); ++i)
      out += " " + std::to_string(xs[i]) + "," + std::to_string(ys[i]);
    return out;
  }
};
