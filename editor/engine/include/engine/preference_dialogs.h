// The grid setup, mask size and preferences commands: each fills a request,
// shows it through Messages().ShowDialog and applies what came back. None of
// them touches a layout (no undo step); the values go to the settings file
// with the other settings. Invalid entries never reach a setting: a bad grid
// spacing asks again, a bad plate size keeps the old one, and Cancel leaves
// everything as it was.
#pragma once

#include <string>

#include "platform/messages.h"

namespace lom {

class TGrid;
class TLomBackground;
class TLomEngine;
struct EngineSettings;

// The grid dialog works on the live grid (its spin buttons change it at
// once); the command restores the grid on Cancel.
struct GridSetupRequest : DialogRequest {
  const char* DialogName() const override { return "TGridSetupDlg"; }
  TGrid* grid = nullptr;
  bool showGrid = true;
  bool inputError = false;  // set on OK when a spacing was not a number
};
// A spin button: the text parsed quietly into the grid's spacing, then one
// 1-2-5 step up or down when that succeeded; the spacing's text either way.
std::string GridSpinStep(TGrid& grid, const std::string& text, bool vertical, bool up);
// OK: the spacings (y = x when the grid is square), ≤ 0 becomes 1; false and
// the number message for a text that is not a number.
bool ReadGridSpacings(TGrid& grid, const std::string& x, const std::string& y);
// Layout > Grid setup; true when a spacing or the grid's visibility changed.
bool GridSetup(TLomEngine& engine);
// Grid + and Grid -: one 1-2-5 step of both spacings, the status text, a repaint.
void GridStep(TLomEngine& engine, bool larger);

inline constexpr const char* kMaskSizeNames[] = {"Custom", "3 inch x 3 inch", "4 inch x 4 inch",
                                                 "5 inch x 5 inch", "6 inch x 6 inch", "7 inch x 7 inch",
                                                 "9 inch x 9 inch"};
inline constexpr const char* kWaferNames[] = {"2 inch", "3 inch", "4 inch", "6 inch", "8 inch", "12 inch"};

struct MaskSizeRequest : DialogRequest {
  const char* DialogName() const override { return "TMaskSizeDlg"; }
  int maskType = 3, waferType = 2;
  bool warn = false, showMask = true, showWafer = true;
  std::string width, height;  // micrometres
};
void LoadMaskForm(const TLomBackground& background, MaskSizeRequest& q);
// The width and length text of a plate item; empty for "Custom".
std::string MaskSizeText(int maskType);
// Writes the form into the outline; true when the picture must be redrawn
// (the plate or wafer type or a shown flag changed, or a custom plate).
bool StoreMaskForm(const MaskSizeRequest& q, TLomBackground& background);
// Layout > Mask size; true when the view was asked to repaint.
bool MaskSize(TLomEngine& engine);

struct PreferencesRequest : DialogRequest {
  const char* DialogName() const override { return "TPreferencesDlg"; }
  int selectMode = 1;  // -1: no button checked, the mode stays
  bool allNodes = true, splitLargePolygons = true;
  std::string circleSegments, ringSegments, maxPolyNodes, polygonGrid, connectWiresTol;
};
void FillPreferences(const EngineSettings& s, PreferencesRequest& q);
// Writes the form through the engine's setters with the fallbacks and lower
// limits of the fields.
void ApplyPreferences(TLomEngine& engine, const PreferencesRequest& q);
// Layout > Preferences; false when cancelled.
bool Preferences(TLomEngine& engine);

}  // namespace lom
