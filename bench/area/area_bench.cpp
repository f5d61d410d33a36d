// Timed run of the area calculator beside klayout's Region area.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "boolean/area_calc.h"
#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "gdsii/gds_formats.h"
#include "platform/messages.h"

// Has a klayout script write a GDS file and print its own area and seconds, then loads that file
// and times CalculateArea on it, once with the high flag off and once with it on. The klayout
// figures serve as the reference in both printed lines.
int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
  // The command below spells out the same four numbers; change both together, or the two areas
  // cover different windows.
  const lom::AreaWindow window{0, 0, 5030000, 10060000};  // the left half
  const std::string gds = "/tmp/lom_area_bench_" + std::to_string(getpid()) + ".gds";
  const std::string command = std::string("klayout -b -r ") + LOM_AREA_SCRIPT + " -rd count=" +
                              std::to_string(count) + " -rd outfile=" + gds + " -rd window=0,0,5030000,10060000";
  double peerArea = 0, peerSeconds = 0;
  FILE* pipe = popen(command.c_str(), "r");
  // pclose waits for klayout to exit, so the GDS file is finished before OpenFile reads it.
  if (!pipe || std::fscanf(pipe, "%lf %lf", &peerArea, &peerSeconds) != 2 || pclose(pipe) != 0) {
    std::fprintf(stderr, "klayout run failed\n");
    return 1;
  }
  lom::RecordingMessages quiet;
  lom::ScopedMessages guard(&quiet);
  lom::RegisterGdsFormats();
  lom::Layout layout;
  if (!layout.OpenFile(gds)) return 1;
  std::remove(gds.c_str());
  lom::TBoolEngine engine;
  for (bool high : {false, true}) {
    const auto start = std::chrono::steady_clock::now();
    const lom::AreaResult r = lom::CalculateArea({layout.MainSymbol(), 1, window, high}, engine);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d objects, %.6f um2 in %.3f s (klayout Region: %.6f um2 in %.3f s, rel. diff %.2g)\n",
                high ? "High" : "Medium", r.count, r.area, s, peerArea, peerSeconds,
                (r.area - peerArea) / peerArea);
  }
  return 0;
}
