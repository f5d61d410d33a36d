// The settings that the Gerber and drill (TAP) writers and readers share with
// the application engine: the Gerber coordinate format and block characters,
// the aperture table D10..D59, and the drill coordinate format. They live in
// static storage for the whole run; the engine reads them from the settings
// file sections [Gbr] and [Tap] at start and writes them back at exit, and the
// option dialogs change them in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace lom {

// Where the Gerber writer fills polygons as regions (G36/G37). The values are
// those of "Polygons" in [Gbr] of the settings file.
enum class GerberRegions : int32_t {
  Always = 0,         // every shape is a region
  Never = 1,          // strokes and flashes only; a shape no aperture fits is left out
  WhenNecessary = 2,  // a region only where strokes would miss the shape
};

struct GerberSettings {
  int32_t Integers = 3;    // digits before the decimal point in the format statement
  int32_t Decimals = 4;    // digits after it; sets the coordinate unit
  bool Inch = true;        // true: inches ("IN"), false: millimetres ("MM")
  char EndOfBlock = '*';   // written at the end of every block
  char ParDelim = '%';     // written around every parameter block
  GerberRegions Polygons = GerberRegions::WhenNecessary;  // region fill (G36/G37)

  bool operator==(const GerberSettings&) const = default;
};

// One aperture: its size in database units (0 or less: not defined), the same
// size in whole mils (used for inch output) and its shape.
struct Aperture {
  int32_t Size = 0;
  int32_t Mils = 0;
  bool Square = false;

  bool Defined() const { return Size > 0; }
  bool operator==(const Aperture&) const = default;
};

// The 50 apertures D10..D59; row i is aperture D(i + 10).
struct ApertureTable {
  static constexpr int kRows = 50;
  static constexpr int kFirstCode = 10;

  // The built-in table: D10-D13 square and D14-D17 round, of 10160, 20320,
  // 40640 and 99060 nm (4, 8, 16 and 39 mils); D18-D59 not defined.
  ApertureTable();

  std::array<Aperture, kRows> Rows;

  Aperture& operator[](int i) { return Rows.at(static_cast<size_t>(i)); }
  const Aperture& operator[](int i) const { return Rows.at(static_cast<size_t>(i)); }
  bool operator==(const ApertureTable&) const = default;
};

struct TapSettings {
  int32_t Integers = 2;  // integer digits of a coordinate
  int32_t Decimals = 4;  // decimal digits of a coordinate
  bool Inch = true;

  bool operator==(const TapSettings&) const = default;
};

// The PostScript and EPS options the user chose last ([Eps]).
struct EpsSettings {
  double Scale = 1.0;    // the scaling factor
  bool UseMask = false;  // the extent is the mask about the origin
  bool Invert = false;   // white shapes on a black extent

  bool operator==(const EpsSettings&) const = default;
};

// The shared instances, initialised with the values above on first use.
GerberSettings& SharedGerberSettings();
EpsSettings& SharedEpsSettings();
ApertureTable& SharedApertureTable();
TapSettings& SharedTapSettings();

// Key name of aperture row i ("D10".."D59") and its text ("%ld,%ld,%s" with
// "S" for a square aperture and "C" for a round one).
std::string ApertureKey(int row);
std::string ApertureText(const Aperture& aperture);

// Applies a stored aperture text to a row: a text that begins with "*" changes
// nothing; otherwise the leading integer is the size, the integer after the
// first comma (when there is one) the mils, and the letter after the second
// comma (when there is one) the shape, "S" square and anything else round.
// Parts that are absent leave their members as they were.
void ApplyApertureText(std::string_view text, Aperture& aperture);

// Section [Gbr]: Integers (default 3, 0..100), Decimals (4, 0..100), Units
// (inch unless it begins with "M"; an empty value changes nothing), EndOfBlock
// and ParDelim (first character; "*" and "%" when missing or empty), Polygons
// (2, 0..2), then D10..D59 (a missing key keeps its row).
void ReadGerberSettings(const IniFile& ini, GerberSettings& settings, ApertureTable& apertures);
void WriteGerberSettings(IniFile& ini, const GerberSettings& settings,
                         const ApertureTable& apertures);

// Section [Tap]: Integers (default 2, 0..100), Decimals (4, 0..100), Units.
void ReadTapSettings(const IniFile& ini, TapSettings& settings);
void WriteTapSettings(IniFile& ini, const TapSettings& settings);

// Section [Eps]: Scale (a decimal number, default 1.0; written with three
// decimals), UseMask and Invert (default 0).
void ReadEpsSettings(const IniFile& ini, EpsSettings& settings);
void WriteEpsSettings(IniFile& ini, const EpsSettings& settings);

}  // namespace lom
