/*
 * Derives grid steps from the grid size and the zoom, snaps points to them, and loads and saves
 * the grid settings. The size gives the snap step, and the snap step gives the spacing of the
 * displayed dots. UpdateSteps has to run after a change of view or size, since the size methods
 * reset the snap step but leave the display step as it was.
 */
#include "viewmodel/grid.h"

#include <algorithm>
#include <cmath>

#include "platform/settingsio.h"

namespace lom {
namespace {

constexpr const char* kGridSection = "Grid";
constexpr int32_t kMinSize = 1000;          // 1 micrometre: the smallest size read from the file
constexpr int64_t kMaxStep = 2000000000;    // the whole coordinate range
constexpr int64_t kLargestGrowable = 99999999;

// Pixels per unit that the step loops can work with. A view one pixel wide
// gives 0, and a zero-sized window an infinity or NaN; such a view has no
// room for dots, so its steps stay at the sizes themselves.
bool UsableRate(double r) { return std::isfinite(r) && r > 0; }

// Smallest power of ten that covers at least a tenth of a pixel: at 0.002 pixels per unit, 10
// covers 0.02 and 100 covers 0.2, so the step is 100.
int32_t FineStep(double rate) {
  int64_t fine = 1;
  if (!UsableRate(rate)) return 1;
  while (static_cast<double>(fine) * rate < 0.1 && fine * 10 <= kMaxStep) fine *= 10;
  return static_cast<int32_t>(fine);
}

// Size times 2, 5, 2, 5 ... until a cell is at least 2 pixels wide.
int32_t SnapStep(int32_t size, double rate) {
  // At least 1, because a zero step would stay zero however often it is multiplied.
  int64_t e = std::max<int64_t>(size, 1);
  if (!UsableRate(rate)) return static_cast<int32_t>(e);
  int64_t factor = 2;
  // At 0.0006 pixels per unit, size 1000 covers 0.6 pixels, 2000 covers 1.2 and 10000 covers 6, so
  // the step is 10000.
  while (static_cast<double>(e) * rate < 2 && e * factor <= kMaxStep) {
    e *= factor;
    factor = factor == 2 ? 5 : 2;
  }
  return static_cast<int32_t>(e);
}

// The snap step doubled until the dots are at least 10 pixels apart.
int32_t DisplayStep(int32_t snap, double rate) {
  // Continuing that example, 10000 covers 6 pixels and 20000 covers 12, so dots are drawn 20000
  // apart.
  int64_t h = snap;
  if (!UsableRate(rate)) return snap;
  while (static_cast<double>(h) * rate < 10 && h * 2 <= kMaxStep) h *= 2;
  return static_cast<int32_t>(h);
}

int32_t SnapValue(int32_t v, int32_t step) {
  if (step <= 1) return v;
  int64_t half = step / 2;
  // Division truncates towards zero, so the half step is added with the sign of v. With step 1000,
  // 1500 gives 2000 and -1500 gives -2000.
  int64_t q = v >= 0 ? (int64_t{v} + half) / step : (int64_t{v} - half) / step;
  int64_t r = q * step;
  // Near the ends of the range the nearest multiple may not fit: take the next inward one.
  if (r > INT32_MAX) r -= step;
  if (r < INT32_MIN) r += step;
  return static_cast<int32_t>(r);
}

// Goes down the series 1, 2, 5, 10: 1000 becomes 500, then 200, then 100. A size of 1 stays, since
// p ends at 0.
void SmallerSize(int32_t& size, int32_t& snap) {
  int64_t p = 1;
  while (p < size) p *= 10;
  p /= 10;
  if (p == 0) return;
  int64_t next = 5 * p < size ? 5 * p : 2 * p < size ? 2 * p : p;
  size = snap = static_cast<int32_t>(next);
}

// Goes up the same series: 1000 becomes 2000, then 5000, then 10000. The largest result is
// 100000000, as bigger sizes are refused on entry.
void LargerSize(int32_t& size, int32_t& snap) {
  if (size > kLargestGrowable) return;
  int64_t p = 1;
  while (size >= p) p *= 10;
  int64_t next = size < p / 5 ? p / 5 : size < p / 2 ? p / 2 : p;
  size = snap = static_cast<int32_t>(next);
}

int32_t ReadSize(const IniFile& ini, const char* key) {
  int32_t v = MicronTextToUnits(ini.GetString(kGridSection, key, "1000", 30));
  return v < kMinSize ? kMinSize : v;
}

}  // namespace

TGrid::TGrid() = default;

TGrid::TGrid(std::optional<std::string> settingsPath) : settingsPath_(std::move(settingsPath)) {
  if (!settingsPath_) return;
  IniFile ini;
  ini.Load(*settingsPath_);
  ReadSettings(ini);
}

TGrid::~TGrid() {
  if (settingsPath_) SaveSettings();
}

void TGrid::ReadSettings(const IniFile& ini) {
  SizeX = ReadSize(ini, "SizeX");
  SizeY = ReadSize(ini, "SizeY");
  Snap = ini.GetInt(kGridSection, "Snap", 1) != 0;
  SquareGrid = ini.GetInt(kGridSection, "SquareGrid", 1) != 0;
  // A square grid ignores the SizeY read from the file.
  if (SquareGrid) SizeY = SizeX;
  SnapStepX = SizeX;
  SnapStepY = SizeY;
}

void TGrid::WriteSettings(IniFile& ini) const {
  WriteIniMicrons(ini, kGridSection, "SizeX", SizeX);
  WriteIniMicrons(ini, kGridSection, "SizeY", SizeY);
  WriteIniBool(ini, kGridSection, "Snap", Snap);
  WriteIniBool(ini, kGridSection, "SquareGrid", SquareGrid);
}

bool TGrid::SaveSettings() const {
  if (!settingsPath_) return false;
  return UpdateProfile(*settingsPath_, [this](IniFile& ini) { WriteSettings(ini); });
}

void TGrid::UpdateSteps(const GridViewport& view) {
  // X wins on a square grid: a Y size changed alone is overwritten here.
  if (SquareGrid) SizeY = SizeX;
  const double rx = (view.ClientWidth - 1) / view.Width;
  const double ry = (view.ClientHeight - 1) / view.Height;
  FineStepX = FineStep(rx);
  FineStepY = FineStep(ry);
  SnapStepX = SnapStep(SizeX, rx);
  DisplayStepX = DisplayStep(SnapStepX, rx);
  DisplayPixelsX = DisplayStepX * view.ScaleX;
  // Equal sizes share the X steps, so the grid stays square even if rounding makes the two pixel
  // rates differ slightly.
  if (SizeY != SizeX) {
    SnapStepY = SnapStep(SizeY, ry);
    DisplayStepY = DisplayStep(SnapStepY, ry);
  } else {
    SnapStepY = SnapStepX;
    DisplayStepY = DisplayStepX;
  }
  DisplayPixelsY = DisplayStepY * view.ScaleY;
}

std::string TGrid::StatusText() const {
  std::string text = "grid: " + MicronText(SizeX);
  // The step in brackets appears only when the zoom has made it coarser than the chosen size.
  if (SnapStepX != SizeX) text += " (" + MicronText(SnapStepX) + ")";
  if (SizeY != SizeX) {
    text += ", " + MicronText(SizeY);
    if (SnapStepY != SizeY) text += " (" + MicronText(SnapStepY) + ")";
  }
  return text;
}

void TGrid::Smaller() {
  SmallerX();
  SmallerY();
}

void TGrid::Larger() {
  LargerX();
  LargerY();
}

void TGrid::SmallerX() { SmallerSize(SizeX, SnapStepX); }
void TGrid::SmallerY() { SmallerSize(SizeY, SnapStepY); }
void TGrid::LargerX() { LargerSize(SizeX, SnapStepX); }
void TGrid::LargerY() { LargerSize(SizeY, SnapStepY); }

void TGrid::SnapPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
  SnapX(x, outX);
  SnapY(y, outY);
}

// Safe to alias: SnapPoint takes its inputs by value before it writes the outputs.
void TGrid::SnapPointInPlace(int32_t& x, int32_t& y) const { SnapPoint(x, y, x, y); }

void TGrid::SnapX(int32_t x, int32_t& out) const {
  // With snapping off, points are still rounded to the fine step, which follows the zoom.
  out = SnapValue(x, Snap ? SnapStepX : FineStepX);
}

void TGrid::SnapY(int32_t y, int32_t& out) const {
  out = SnapValue(y, Snap ? SnapStepY : FineStepY);
}

}  // namespace lom
