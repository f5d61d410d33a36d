// The picture factory behind txtOutput::newPicture: the back end of a picture
// kind (the index of the script argument pictureFormat).
//
// | kind  | back end                                  | where it goes        |
// | 0     | drawSVG_JavaScript                        | into the page        |
// | 1     | drawSVG_PostScript                        | file "ps"            |
// | 2, 3  | drawSVG_W3C, drawSVG_W3C_nb               | into the page        |
// | 4-9   | drawPDC: fails, no drawing device         | bmp jpg png pcx pnm xpm |
// | 10-31 | drawSVG_HPGL_A0..A10, drawSVG_HPGL_B0..B10 | file "hpgl"         |
// | 34    | drawToAnyFile: a numbered name only        | file of the given extension |
// | other | none (32, the Java applet picture, comes with the Java output) |
//
// File pictures are named after the given file name, or the page stream's
// name when none is given ("%s%04d.%s"). Pictures whose size is requested
// refuse a width or height below 1 with a level-30 message on the page.
#pragma once

#include <cstdint>

#include "data/txtfactories.h"

txtOutputFactories::picture drawNewPicture(txtOutput& owner, int32_t kind, int32_t number, int32_t width,
                                           int32_t height, const uint8_t colour[3], const char* fileName);
