// Text output speed: a table of rows x 1000 real cells (1000 x 1000 by
// default) written with cellReal into a space-padded memory output and into a
// file output. Prints the size and MB/s of each.
//
//   bench_txtoutput [folder] [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/txtreadyoutputs.h"

namespace {

constexpr int kColumns = 1000;

void fillTable(txtOutput& out, int rows) {
  out.tableOpen(0);
  for (int column = 0; column < kColumns; ++column) out.setColumnWidth(column, 12);
  out.tableBegin();
  for (int row = 0; row < rows; ++row) {
    out.newRow();
    for (int column = 0; column < kColumns; ++column) out.cellReal("%.6g", row * 0.001 + column * 1.5);
  }
  out.tableClose();
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void report(const char* what, double bytes, double elapsed) {
  std::printf("%-8s %8.1f MB in %6.3f s: %7.1f MB/s\n", what, bytes / 1e6, elapsed, bytes / 1e6 / elapsed);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const int rows = argc > 2 ? std::atoi(argv[2]) : 1000;
  auto start = std::chrono::steady_clock::now();
  double memoryBytes = 0;
  {
    txtStringOutput memory(1 << 20);
    fillTable(memory, rows);
    memoryBytes = static_cast<double>(memory.length());
    report("memory", memoryBytes, seconds(start));
  }
  const std::string path = folder + "/bench_txtoutput.txt";
  start = std::chrono::steady_clock::now();
  {
    txtFileOutput file(path.c_str(), "w");
    if (!file.isOpen()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    fillTable(file, rows);
  }
  report("file", static_cast<double>(std::filesystem::file_size(path)), seconds(start));
  std::filesystem::remove(path);
  return 0;
}
