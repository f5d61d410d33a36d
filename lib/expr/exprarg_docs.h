// The fixed choice lists that several built-ins share, their small decoders,
// and the output a text-format choice selects. The choice records made from
// these lists are exprArgRecord::pictureFormat, textFormat, unitChoice and
// settingsTypeChoice; the documentation of a record is exprArgRecord::title,
// defaultText and writeDoc.
#pragma once

#include <cstdint>

#include "data/txtreadyoutputs.h"

// Tab-separated lists; positions count from 0.
// "JavaScript", "PostScript", "SVG", "SVGnoBackground", "BMP", "JPG", "PNG",
// "PCX", "PNM", "XPM", "hpgl_A0" to "hpgl_A10", "hpgl_B0" to "hpgl_B10".
const char* pictureFormatList();
// "HTML", "TEXT", "XML", "CSSHTML", "Java".
const char* textFormatList();
// "None", "T", "Open_Arrow", "Closed_Arrow", "Reversed_Open", "Reversed_Closed".
const char* arrowEndKinds();
// "Center", "X0", "X1".
const char* textPositions();
// "none" and the names of the units 1 to 38, built on first use (at most 767
// characters).
const char* unitList();

// An arrow-end choice as a flag: 1 gives 1, 2 gives 4, 3 gives 8, 4 gives 16,
// 5 gives 32 (the value truncated toward zero); anything else 0.
int32_t arrowEndFlag(double value);
// A text-position choice as a flag: 0x40000 when not enabled; else 1 gives
// 0x10000, 2 gives 0x20000 and anything else 0x40000.
int32_t textPositionFlag(bool enabled, double value);
// The picture-format index; the bitmap kinds (4 BMP to 9 XPM) become 0
// (JavaScript) while there is no bitmap back end.
int32_t filterPictureType(int32_t index);
// A new output on fileName, owned by the reference, for a text-format index:
// 0 HTML (menus off, page on) and 3 HTML with style sheets, once their makers
// are installed (txtfactories.h); 2 XML; 4 the Java applet output on
// "~/javagen" (512 x 512, option 0x01; fileName is not used) once installed;
// every other index plain text without tab expansion.
// Preformatted mode is switched off on the new output.
ccRefOutput makeTextOutput(int32_t formatIndex, const char* fileName);
