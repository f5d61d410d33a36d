// The MANN writer: one layer as the flash file of a MANN optical pattern
// generator, single-quadrant (whole numbers, positive coordinates; "Mann
// 1600A/2600/3000") or four-quadrant (decimal numbers about the centre;
// "GCA/Mann 3600"). A record is the changed fields of X, Y, W, H and A
// followed by ";"; with the header option the file is written in blocks of
// 512 characters after a "#"00"" block, and no record crosses a block.
//
//   MannOptions o = FourQuadrantMetric();
//   MannResult r = ExportManFile(layout, "layer1.man", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "output/export_result.h"
#include "output/flash_messages.h"

namespace lom {

class Layout;
class IniFile;

// Lengths in millimetres when metric, in inches otherwise.
struct MannOptions {
  bool singleQuadrant = true;
  bool metric = false;
  bool mirror = false;        // mirror x
  double scale = 1;
  double minCoordinate = 0;   // header only
  double maxCoordinate = 4;   // x is mirrored against it (single quadrant)
  double resolution = 0.00025;
  double minFlash = 0.00025;
  double maxFlash = 0.12;
  double flashStep = 0.00025;  // header only
  double angleStep = 1.0;      // degrees; 0.1 writes tenths
  bool implicitDecimalPoint = true;
  bool lineBreaks = true;
  bool header = true;          // "#"00"" block and 512-character blocks
  int64_t maxFlashes = 200'000'000;  // a file with more is not written

  bool operator==(const MannOptions&) const = default;
};

// The presets of the dialog for one machine kind and unit (Edit2 to Edit7).
void ApplyMannPreset(MannOptions& options, bool singleQuadrant, bool metric);

// Section [Mann] of the settings file: Scale, Metric, Mann1600, MirrorX,
// XminYmin, XmaxYmax, MinStep, MinFlash, MaxFlash, FlashStep (the four in
// micrometres or mils, as the dialog shows them), Astep, ImplicitDP,
// UseLineBreaks, InsertHeader. Missing keys keep the preset of the kind.
void ReadMannSettings(const IniFile& ini, MannOptions& options);
void WriteMannSettings(IniFile& ini, const MannOptions& options);

inline constexpr int kMannBlock = 512;
inline constexpr const char* kNegativeCoordinateText = "File contains negative coordinate values.";

// Errors (nothing written) and warnings as messages for the caller to show.
using MannResult = FileResult;

std::string CheckMannOptions(const MannOptions& options);
MannResult WriteMann(const Layout& layout, int layer, const MannOptions& options, std::ostream& out);
MannResult ExportManFile(const Layout& layout, const std::string& fileName, int layer, const MannOptions& options);

}  // namespace lom
