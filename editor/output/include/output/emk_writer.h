// The EMK writer: one layer as the flash list of an optical pattern
// generator. Each flash is a rectangle W x V rotated by U tenths of a degree
// (0..899) about its centre (X, Y); the commands are modal ("X%ldY%ld...S",
// only changed values) and packed into blocks of 800 characters that start
// with "<" and are padded with "."; the data end with "Z.". Values are whole
// output units of `unit` micrometres (or mils).
//
//   EmkOptions o;  // unit 0.1 um, flashes 2.54 .. 1524 um
//   EmkResult r = ExportEmkFile(layout, "layer1.emk", 1, o);
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "output/export_result.h"
#include "output/flash_messages.h"

namespace lom {

class Layout;

struct EmkOptions {
  double unit = 0.1;       // micrometres (or mils) per output unit
  double minFlash = 2.54;  // smallest flash, micrometres (or mils)
  double maxFlash = 1524;  // largest flash, micrometres (or mils)
  bool mils = false;       // the three values are in mils
  int64_t maxFlashes = 200'000'000;  // a file with more is not written
};

inline constexpr int kEmkBlock = 800;

// Errors (nothing written) and warnings as messages for the caller to show.
using EmkResult = FileResult;

// The messages of the run.
inline constexpr const char* kEmkUnitText = "Unit must be a positive value";
inline constexpr const char* kEmkMaxFlashText = "Max. flash size must be a positive value";
inline constexpr const char* kEmkMinFlashText = "Min. flash size must not be negative";

// The options the user chose last (the export and the reader share them);
// they last while the program runs and are not stored.
EmkOptions& SharedEmkOptions();

// Checks the options; empty when they can be used, else the message.
std::string CheckEmkOptions(const EmkOptions& options);
EmkResult WriteEmk(const Layout& layout, int layer, const EmkOptions& options, std::ostream& out);
// Writes through a temporary file beside fileName, renamed over it when complete.
EmkResult ExportEmkFile(const Layout& layout, const std::string& fileName, int layer, const EmkOptions& options);

}  // namespace lom
