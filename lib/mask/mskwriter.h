// The MSK writer (writer "msk"): a head with the view window (the mask's box
// with a margin of 5 % on each side), the enabled layers with colour and
// label, the cell rectangle, then one object per polygon piece: its layer
// and colour, the point count with the first point repeated, and one "N"
// line per point in micrometres. Coordinates keep four decimals (0.1 nm) in
// a 16-character column; an empty mask gives a zero box. A polygon on a
// layer without a colour is written in black; without a colour table the
// export ends ("Internal error: no layer number").
#pragma once

#include <cstdint>
#include <string>

#include "mask/masktextwriter.h"

class mskwriter : public maskTextWriter {
 public:
  mskwriter(stdError_Interface* errorTarget, btMask* mask, void* context);

  bool writePolygon(const ccGenericStore<shapePoint>& points) override;
  bool close();

 private:
  // At open; without colours there is no layer table and every polygon fails.
  bool writeHead() override;
  bool coordinate(double micrometres);

  std::string statement_;
};
