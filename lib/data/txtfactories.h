// The outputs that lib/data creates by kind but that live in the areas above
// it: the picture back ends (lib/graphics) and the HTML flavours (lib/html).
// Those areas install their makers here (registerReportOutputs in
// html/reportoutputs.h); until then the picture factory answers none and the
// HTML kinds fall back to what the caller does without them.
#pragma once

#include <cstdint>

class drawOutput;
class txtOutput;

struct txtOutputFactories {
  // What the picture maker answers: the picture (none for a kind that makes
  // none) and, for a picture written to a file of its own, that file's name
  // (owned by the picture).
  struct picture {
    drawOutput* drawing = nullptr;
    const char* fileName = nullptr;
  };
  // A picture of a kind for the page output owner, numbered number; fileName
  // is the name the caller gave (may be empty). May raise through the error
  // routine, with nothing left allocated.
  using pictureMaker = picture (*)(txtOutput& owner, int32_t kind, int32_t number, int32_t width, int32_t height,
                                   const uint8_t colour[3], const char* fileName);
  // A file output of kind 1 (HTML: menus off, page on) or 2 (HTML with style
  // sheets, page on) on a "~"-expanded name with a C file-open mode; none
  // for another kind.
  using htmlFileMaker = txtOutput* (*)(int32_t kind, const char* name, const char* mode);

  // A Java applet output on a "~"-expanded applet name (see the Java output in
  // lib/html); none while not installed.
  using javaMaker = txtOutput* (*)(const char* appletName, int32_t width, int32_t height, uint32_t options);

  pictureMaker makePicture = nullptr;
  htmlFileMaker makeHtmlFile = nullptr;
  javaMaker makeJava = nullptr;

  static txtOutputFactories& instance();
};
