#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "database/layout.h"
#include "draw/view_paint.h"
#include "driver.h"

namespace lom {
namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::milli>(elapsed).count();
}

}  // namespace

// render FILE OUT.png --size WxH [--black] [--nofill] [--levels N]
//        [--window X1 Y1 X2 Y2] [--grid] [--mask] [--timing]
// --timing prints the wall time of the read and of the drawing (PNG
// included, the Qt application already made) for benchmarks.
int RunRender(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() < 2) return driver.Usage("render takes a file, a picture and its options");
  if (const std::string bad = PictureNameRefusal(args[1], {".png"}); !bad.empty()) return driver.Usage(bad);
  std::vector<std::string> options(args.begin() + 2, args.end());
  const auto timing = std::find(options.begin(), options.end(), "--timing");
  const bool timed = timing != options.end();
  if (timed) options.erase(timing);
  Layout layout;
  const auto readStart = std::chrono::steady_clock::now();
  if (!driver.Open(layout, args[0])) return kExitFailed;
  const double readMs = MillisecondsSince(readStart);
  if (timed) EnsureGuiApplication();
  std::string error;
  const auto drawStart = std::chrono::steady_clock::now();
  const int code = RenderLayoutToPng(layout, options, args[1], error);
  if (code == kExitUsage) return driver.Usage(error);
  // A picture drawn in part for the drawing's bound is written, with the reason.
  if (!error.empty()) driver.err << "lomcli: " << error << "\n";
  if (timed && code == 0) {
    char line[96];
    std::snprintf(line, sizeof line, "read: %.1f ms, draw: %.1f ms\n", readMs,
                  MillisecondsSince(drawStart));
    driver.out << line;
  }
  return code == 0 ? kExitOk : kExitFailed;
}

}  // namespace lom
