// The editor's one grid: the size the user chose, whether points snap to it,
// and the steps derived from the current zoom: the snap step (at least 2
// pixels), the display step of the drawn dots (at least 10 pixels apart) and
// the fine step (a power of ten) used when snapping is off. Sizes grow and
// shrink in 1-2-5 steps. The settings live in section [Grid] of the settings
// file. Painting belongs to the view; this class is its model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/profile.h"

namespace lom {

// What the grid needs of a layout view for one zoom.
struct GridViewport {
  int ClientWidth = 0;   // pixels
  int ClientHeight = 0;
  double Width = 0;      // visible width in database units
  double Height = 0;     // visible height in database units
  double ScaleX = 0;     // pixels per unit
  double ScaleY = 0;
};

class TGrid {
 public:
  // Defaults only: sizes 1 mm, Snap and SquareGrid on.
  TGrid();
  // Defaults, then section [Grid] of the settings file when a path is given;
  // the destructor then writes the section back.
  explicit TGrid(std::optional<std::string> settingsPath);
  ~TGrid();
  TGrid(const TGrid&) = delete;
  TGrid& operator=(const TGrid&) = delete;

  void ReadSettings(const IniFile& ini);
  void WriteSettings(IniFile& ini) const;
  // Writes [Grid] to the settings path; false without a path or when the
  // file cannot be written.
  bool SaveSettings() const;

  // Recomputes the snap, display and fine steps for the view's zoom.
  void UpdateSteps(const GridViewport& view);

  // The status-bar text, e.g. "grid: 1 (2)".
  std::string StatusText() const;

  // One 1-2-5 step of both sizes, or of one; the snap step follows the size.
  void Smaller();
  void Larger();
  void SmallerX();
  void SmallerY();
  void LargerX();
  void LargerY();

  // Grid-snapped copies of a point or one coordinate: the nearest multiple of
  // the step (snap step with Snap on, fine step with it off), halves away from zero.
  void SnapPoint(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
  void SnapPointInPlace(int32_t& x, int32_t& y) const;
  void SnapX(int32_t x, int32_t& out) const;
  void SnapY(int32_t y, int32_t& out) const;

  // The fields, as the grid dialog and the painting use them.
  double DisplayPixelsX = 0;
  double DisplayPixelsY = 0;
  bool Snap = true;
  bool SquareGrid = true;
  int32_t SizeX = 1000000;
  int32_t SnapStepX = 1000000;
  int32_t DisplayStepX = 1000000;
  int32_t FineStepX = 1;
  int32_t SizeY = 1000000;
  int32_t SnapStepY = 1000000;
  int32_t DisplayStepY = 1000000;
  int32_t FineStepY = 1;

 private:
  std::optional<std::string> settingsPath_;
};

}  // namespace lom
