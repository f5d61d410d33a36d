// Readers of the files the layer writers make: EMK and MANN flash files and
// TAP drill files come back as layouts, everything on layer 0 of the main
// symbol (a flash a rectangle, or a box when it is rotated; a hole a circle),
// so that a designer can check what was sent. The files do not carry all of
// their units: the caller asks for them (the writer's options dialog) and
// passes them in. The readers take any stream buffer (a file or text).
//
//   EmkOptions o;  // unit 0.1 um
//   FileResult r = LoadEmkFile(layout, "layer1.emk", o);
//
// Hostile input ends with an error: numbers of more than 18 digits, values
// beyond the coordinate range (1 m from the origin), lines of a TAP file
// longer than its limit.
#pragma once

#include <streambuf>
#include <string>

#include "database/file_options.h"
#include "output/emk_writer.h"
#include "output/mann_settings.h"
#include "output/outputsettings.h"

namespace lom {

class Layout;

FileResult ReadEmk(Layout& layout, std::streambuf& in, const EmkOptions& options);
FileResult LoadEmkFile(Layout& layout, const std::string& fileName, const EmkOptions& options);

// The kind, unit and presets a MANN file's header tells ("T360M", "T360E",
// ".English" of the single-quadrant header; metric single quadrant when
// nothing is recognised). The other options are left as they are.
void ReadMannHeader(std::streambuf& in, MannOptions& options);
FileResult ReadMann(Layout& layout, std::streambuf& in, const MannOptions& options);
FileResult LoadManFile(Layout& layout, const std::string& fileName, const MannOptions& options);

inline constexpr const char* kTapDecimalsText = "Number of decimals must be between 0 and 6";
inline constexpr int kTapMaxLine = 201;
FileResult ReadTap(Layout& layout, std::streambuf& in, const TapSettings& settings);
FileResult LoadTapFile(Layout& layout, const std::string& fileName, const TapSettings& settings);

// Registers the three readers and the Gerber reader with the layout document's reader table
// (database/file_formats.h): each asks for its options through
// Messages().ShowDialog with the writer's request, filled from the shared
// options and, for MANN, from the file's header; the answers are kept for
// the next export. The Gerber reader reads the block characters of the
// shared [Gbr] settings. Call once at start-up.
void RegisterLayerReaders();

}  // namespace lom
