// Timed opening of GDS-II files with many structures. The files are written by
// our own GDS-II writer; each is then opened as the editor opens a file (the
// reader, then the choice of the main symbol). klayout reads the same files in
// one batch run, so its start-up is paid once.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/layout.h"
#include "gdsii/gds_formats.h"
#include "gdsii/gds_writer.h"
#include "platform/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Case {
  std::string name;
  std::string path;
};

// `count` structures placed side by side by one top structure, each empty or
// holding one box.
bool WriteFlat(const std::string& path, int count, bool withBox) {
  lom::Layout layout;
  layout.SetLayer(std::make_unique<lom::LayerDescription>(0, "", -1, 0, 0, 0, 0, 1));
  lom::SymbolDescription* top = layout.NewSymbol(1, "top");
  for (int i = 0; i < count; ++i) {
    lom::SymbolDescription* cell = layout.NewSymbol(i + 2, "cell" + std::to_string(i));
    if (withBox) cell->InsertRectangle(0, 0, 100, 100, 0);
    top->InsertReferenceAt(cell->Number(), (i % 1000) * 200, (i / 1000) * 200);
  }
  return lom::SaveGdsFile(layout, path).Run().ok;
}

// A chain: each structure places the next, the last holds one box.
bool WriteChain(const std::string& path, int depth) {
  lom::Layout layout;
  layout.SetLayer(std::make_unique<lom::LayerDescription>(0, "", -1, 0, 0, 0, 0, 1));
  for (int i = 0; i < depth; ++i) layout.NewSymbol(i + 1, "level" + std::to_string(i));
  for (int i = 0; i + 1 < depth; ++i)
    layout.FindSymbolByNumber(i + 1)->InsertReferenceAt(i + 2, 10, 0);
  layout.FindSymbolByNumber(depth)->InsertRectangle(0, 0, 100, 100, 0);
  return lom::SaveGdsFile(layout, path).Run().ok;
}

std::vector<Case> WriteCases(const std::string& folder) {
  std::vector<Case> cases;
  for (int count : {1000, 10000, 100000}) {
    for (bool box : {false, true}) {
      const std::string name = std::to_string(count) + (box ? " with a box" : " empty");
      const std::string path = folder + "/flat_" + std::to_string(count) + (box ? "_box" : "") + ".gds";
      if (WriteFlat(path, count, box)) cases.push_back({name, path});
    }
  }
  const std::string chain = folder + "/chain_1500.gds";
  if (WriteChain(chain, 1500)) cases.push_back({"chain of 1500", chain});
  return cases;
}

// One klayout run reads every file and prints one line of seconds per file.
void TimeKlayout(const std::vector<Case>& cases, const std::string& folder) {
  if (std::system("command -v klayout >/dev/null 2>&1") != 0) {
    std::printf("klayout not installed: no comparison\n");
    return;
  }
  const std::string script = folder + "/read_all.py";
  std::ofstream py(script);
  py << "import time, pya\n";
  for (const Case& c : cases)
    py << "t = time.time(); l = pya.Layout(); l.read('" << c.path << "'); "
       << "print('klayout %-20s %8.3f s  %d cells' % ('" << c.name
       << "', time.time() - t, l.cells()), flush=True)\n";
  py.close();
  const std::string command = "klayout -b -r " + script + " 2>/dev/null";
  (void)std::system(command.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "/tmp/lom_bench_open_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  lom::RecordingMessages quiet;
  lom::ScopedMessages scope(&quiet);
  lom::RegisterGdsFormats();

  const std::vector<Case> cases = WriteCases(folder);
  for (const Case& c : cases) {
    lom::Layout layout;
    const auto start = Clock::now();
    const bool ok = layout.OpenFile(c.path);
    std::printf("lomira  %-20s %8.3f s  %zu symbols%s\n", c.name.c_str(), Seconds(start),
                layout.Symbols().size(), ok ? "" : "  (read failed)");
    std::fflush(stdout);
  }
  TimeKlayout(cases, folder);
  std::filesystem::remove_all(folder);
  return 0;
}
