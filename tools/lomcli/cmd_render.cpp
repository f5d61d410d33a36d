#include <ostream>

#include "database/layout.h"
#include "draw/view_paint.h"
#include "driver.h"

namespace lom {

// render FILE OUT.png --size WxH [--black] [--nofill] [--levels N]
//        [--window X1 Y1 X2 Y2] [--grid] [--mask]
int RunRender(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() < 2) return driver.Usage("render takes a file, a picture and its options");
  Layout layout;
  if (!driver.Open(layout, args[0])) return kExitFailed;
  std::string error;
  const std::vector<std::string> options(args.begin() + 2, args.end());
  const int code = RenderLayoutToPng(layout, options, args[1], error);
  if (code == kExitUsage) return driver.Usage(error);
  if (code != 0) driver.err << "lomcli: " << error << "\n";
  return code == 0 ? kExitOk : kExitFailed;
}

}  // namespace lom
