// Texts on the mask: "SysText" draws its text in the built-in block font
// (10 rows, 1 to 7 columns per glyph, the printable ASCII characters but the
// grave accent) so that it comes out the same on every machine; "Text"
// hands its text to the mask application's rasteriser of named fonts, which
// here draws nothing. The text's origin, port "wher", is the lower left
// corner of its block.
#pragma once

#include <cstdint>

#include "data/label.h"
#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

// One glyph of the built-in font: n columns, ten rows from the top whose n
// low bits give the pixels from left to right.
struct mlGlyph {
  int32_t columns;
  uint8_t rows[10];
};
// The glyph of a character; null for characters the font has none for.
const mlGlyph* mlSystemGlyph(unsigned char c);

// The three styles of the built-in font.
enum mlSysFont : int32_t { sysWideBlocks = 0, sysBlocks = 1, sysSystem = 2 };

// Port handling shared by the two texts: the only port is "wher".
class netTextBase : public netObj_StdBase {
 public:
  using netObj_StdBase::netObj_StdBase;
  bool placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) override;
  affineTransform portToPort(uint32_t, uint32_t) override { return affineTransform(); }
  uint32_t inputPort() const override;
  uint32_t outputPort() const override { return inputPort(); }
  affineTransform transformAt(double, int32_t) override { return affineTransform(); }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
};

class netSysText : public netTextBase {
 public:
  netSysText(const mlCS_Def* cs, const mlElmDef* def, const char* text, bool comment, int32_t font, double height)
      : netTextBase(cs, def), text(text), comment(comment ? 1 : 0), H(height), fontType(font) {}
  // One rectangle per pixel ("Blocks", "WideBlocks") or per run of set
  // pixels in a row ("System"); every character is followed by two empty
  // columns.
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;

  strLabelSize<768> text;
  uint8_t comment;
  double H;
  int32_t fontType;
};

class netText : public netTextBase {
 public:
  netText(const mlCS_Def* cs, const mlElmDef* def, const char* text, bool comment, const char* font, double height)
      : netTextBase(cs, def), text(text), fontName(font), comment(comment ? 1 : 0), H(height) {}
  // The rasteriser's runs as rectangles; none (and still true) when it
  // cannot draw the text, so a placement that draws nothing is no failure.
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;

  strLabelSize<768> text;
  strLabelSize<768> fontName;
  uint8_t comment;
  double H;
};

// What both text definitions declare: the port "wher" and the arguments
// "Text", "Comment" and "FontHeight", then fontType (left out allowed).
class mlDef_TextBase : public mlDef_Pictured {
 public:
  mlDef_TextBase(stdError_Interface* errorSink, const char* name, exprArgRecord fontType);
};

ML_PLACED_DEFINITION(mlDef_MaskText, mlDef_TextBase);

ML_PLACED_DEFINITION(mlDef_SystemMaskText, mlDef_TextBase);
