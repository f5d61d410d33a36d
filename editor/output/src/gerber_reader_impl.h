// The Gerber reader's state and its parts: the block parser
// (gerber_reader.cpp) and the shapes of draws, arcs and flashes
// (gerber_shapes.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "output/gerber_reader.h"
#include "reader_input.h"

namespace lom {

class SymbolDescription;

struct GerberAperture {
  char shape = 0;  // 'C', 'R', 'O', 'P' or 'T'
  double m[5] = {0, 0, 0, 0, 0};
  // A circle of size 0 (as regions' files define): what it would draw has no
  // area. The warning its first use gives; emptied once given.
  std::string unsized;
};

// Stops the read with the text as the error.
struct GerberStop {
  std::string text;
};

class GerberReader {
 public:
  GerberReader(Layout& layout, SymbolDescription& main, std::streambuf& in, const GerberSettings& settings,
               const GerberReadLimits& limits, FileResult& result);
  void Run();

 private:
  // gerber_reader.cpp
  bool NextBlock(std::string& block);
  bool Parse(const std::string& b);  // false: the block ends the file
  void Execute();
  size_t FormatStatement(const std::string& b, size_t i);
  void ApertureDefinition(const std::string& b, size_t i);
  void RefuseAperture(int32_t number, const std::string& block, const char* fault);
  void StepAndRepeat(const std::string& b, size_t i);
  // A coordinate number after its letter; stop is set when a decimal point ends the scan.
  int64_t Coordinate(const std::string& b, size_t& i, int integers, int decimals, bool& stop);
  void GCode(int code, bool& skipRest);

  // gerber_shapes.cpp
  int32_t X(double fileX) const;
  int32_t Y(double fileY) const;
  int32_t Half(double v, bool modeScale) const;
  double Unit() const { return inch_ ? 25.4 : 1; }
  double ModeScale() const;
  const GerberAperture* Current();
  bool Unsized(const GerberAperture& a);
  void InvalidAperture();
  void Draw();
  void Arc();
  void Flash();
  void FlashCircle(const GerberAperture& a, int32_t cx, int32_t cy);
  void FlashRectangle(const GerberAperture& a, int32_t cx, int32_t cy);
  void FlashObround(const GerberAperture& a, int32_t cx, int32_t cy);
  void FlashPolygon(const GerberAperture& a, int32_t cx, int32_t cy);
  void Wire(const std::vector<double>& points, double width);
  void Polygon(const std::vector<double>& points);
  void Rectangle(double x1, double y1, double x2, double y2);
  void CloseRegion();
  SymbolDescription& Target() { return repeat_ ? *repeat_ : main_; }

  Layout& layout_;
  SymbolDescription& main_;
  ReaderInput in_;
  const GerberSettings& settings_;
  const GerberReadLimits& limits_;
  FileResult& result_;

  std::map<int32_t, GerberAperture> apertures_;
  std::vector<double> region_;
  SymbolDescription* repeat_ = nullptr;
  int32_t repeats_ = 0;
  int64_t copies_ = 0;  // references made by all step and repeat blocks
  int apertureMessages_ = 0;
  int64_t line_ = 1, blockLine_ = 1;  // the file's line at hand, and the one the block starts on
  int64_t shapesWithoutArea_ = 0;  // regions and shapes left out: no area in database units

  // Modal state.
  int operation_ = 0;        // 1, 2, 3 or 0 for none
  int32_t aperture_ = -1;
  int mode_ = 0;             // interpolation mode
  int xi_ = 3, xd_ = 4, yi_ = 3, yd_ = 4;
  bool trailing_ = false, incremental_ = false, inch_ = true, region_mode_ = false, multiQuadrant_ = false;
  double cx_ = 0, cy_ = 0;   // current point, file units
  // Of one block.
  double nx_ = 0, ny_ = 0, i_ = 0, j_ = 0;
  bool seen_ = false;
};

}  // namespace lom
