// tr2l-run: runs a Trellis script as the editor's run does (compile, run,
// netlist to mask, hand-over) and prints what the run collected.
//
//   tr2l-run [--timeout S] [--polygons] [--btf FILE] FILE
//
// Standard output gets the error callbacks ("ERROR line=<n> <text>"), with
// --polygons the layer and polygon callbacks ("LAYER <text>", "POLY n=<n>
// x0 y0 ..."), then the text the run collected. --btf writes the mask's text
// dump to FILE after the hand-over, unless the run failed (an older file
// stays as it was). Exit 0 after a run, 1 when an error was reported, 2 for
// wrong arguments (the refused one is named) or an unreadable script or dump.
// --help (or -h) prints the usage on standard output and exits 0. A test
// driver, not shipped.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "mask/mask.h"
#include "mask/masksink.h"
#include "platform/cnumber.h"
#include "scriptrun.h"

namespace {

bool errorReported = false;
bool showPolygons = false;

void onError(const char* text, int line) {
  errorReported = true;
  std::printf("ERROR line=%d %s\n", line, text ? text : "");
}
void onLayer(const char* layer) {
  if (showPolygons) std::printf("LAYER %s\n", layer ? layer : "");
}
void onPolygon(int n, const double* xy) {
  if (!showPolygons) return;
  std::printf("POLY n=%d", n);
  for (int i = 0; i < 2 * n; ++i) std::printf(" %s", lom::CFormat("%.9g", xy[i]).c_str());
  std::printf("\n");
}

class Observer : public tr2l::RunObserver {
 public:
  explicit Observer(const char* btf) : btf_(btf) {}
  // A run that failed writes no dump: an older file stays as it was.
  void maskHandedOver(btMask& mask, bool failed) override {
    if (!btf_) return;
    kept_ = failed;
    if (!failed) {
      dumped_ = mask.saveToFile(btf_);
      return;
    }
    std::fprintf(stderr, maskFileKeptMessage, btf_);
    std::fprintf(stderr, "\n");
  }
  // Kept in a temporary file, not in memory: the run's printed text may be
  // as large as its memory bound allows, and the driver should not double it.
  void collected(const char* printed, const char* messages) override {
    if (!text_) text_ = std::tmpfile();
    if (!text_) return;
    std::fputs(printed, text_);
    std::fputs(messages, text_);
  }
  // Writes what was collected to standard output.
  void show() const {
    if (!text_) return;
    std::rewind(text_);
    char block[65536];
    for (size_t got; (got = std::fread(block, 1, sizeof block, text_)) > 0;) std::fwrite(block, 1, got, stdout);
  }
  ~Observer() override {
    if (text_) std::fclose(text_);
  }
  bool dumped() const { return !btf_ || dumped_ || kept_; }

 private:
  const char* btf_;
  bool dumped_ = false;
  bool kept_ = false;
  std::FILE* text_ = nullptr;
};

// Why an argument was not taken.
std::string refusal(const std::string& arg) {
  if (arg == "--timeout") return "--timeout takes a number of seconds";
  if (arg == "--btf") return "--btf takes a file name";
  if (arg.rfind("--", 0) == 0) return "unknown option " + arg;
  return "one script only: " + arg;
}

constexpr const char* kUsage = "usage: tr2l-run [--timeout S] [--polygons] [--btf FILE] FILE\n";

}  // namespace

int main(int argc, char** argv) {
  tr2l::LibraryState& state = tr2l::State();
  const char* btf = nullptr;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--timeout" && i + 1 < argc && lom::ParseDouble(argv[i + 1])) {
      state.timeoutSeconds = static_cast<float>(*lom::ParseDouble(argv[++i]));
    } else if (arg == "--polygons") {
      showPolygons = true;
    } else if (arg == "--btf" && i + 1 < argc) {
      btf = argv[++i];
    } else if (arg.rfind("--", 0) != 0 && !file) {
      file = argv[i];
    } else {
      std::fprintf(stderr, "tr2l-run: %s\n", refusal(arg).c_str());
      file = nullptr;
      break;
    }
  }
  if (!file) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Cannot open script %s\n", file);
    return 2;
  }
  std::ostringstream script;
  script << in.rdbuf();
  state.host.error = onError;
  state.host.layer = onLayer;
  state.host.polygon = onPolygon;
  Observer observer(btf);
  tr2l::executeScript(state, script.str().c_str(), &observer);
  observer.show();
  if (!observer.dumped()) {
    std::fprintf(stderr, "Cannot write %s\n", btf);
    return 2;
  }
  return errorReported ? 1 : 0;
}
