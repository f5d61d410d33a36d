// The options of the MANN writer and their section [Mann] of the settings
// file. The engine reads the section into the shared copy at start and
// writes it back at exit; the options dialog edits the shared copy.
#pragma once

#include <cstdint>

namespace lom {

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

// The options the user chose last, initialised with the single-quadrant
// English preset on first use.
MannOptions& SharedMannOptions();

}  // namespace lom
