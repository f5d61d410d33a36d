// The CIF writers: the standard flavour (writer "cif", unit 0.01 um, symbol
// 1 at scale 1) and the editor's flavour (writer "lomcif", unit 0.001 um
// through symbol 1 at scale 1/10, called "MainSymbol"), whose head lists the
// enabled layers with their names and colours in comments the editor reads:
// "L L<n>; (Lomira: <n> <name>/<colour> <colour>);". Flat output: one
// polygon statement per polygon piece, a layer statement before each run of
// polygons on one layer; at most five coordinate pairs per line. A negative
// layer number, which no CIF reader takes, gets one warning (level 10) and
// its polygons are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mask/masktextwriter.h"

class cifwriter : public maskTextWriter {
 public:
  // standard: the standard flavour, else the editor's.
  cifwriter(stdError_Interface* errorTarget, bool standard, btMask* mask, void* context);

  bool writePolygon(const ccGenericStore<shapePoint>& points) override;
  bool chooseLayer(int32_t layer);
  bool close();

  // The colour text of a layer comment: "0f" and blue, green, red in hex.
  static std::string colourText(const maskLayerColor& colour);

 private:
  // At open; colours may be null (no layer list).
  bool writeHead() override;
  bool writeLayerList();
  bool refuseLayer(int32_t layer);

  bool standard_;
  int32_t currentLayer_ = -1;
  std::string statement_;
  std::vector<int32_t> refused_;  // negative layers already warned about
};
