// Text output speed: a table of rows x 1000 real cells (1000 x 1000 by
// default) written with cellReal into a space-padded memory output and into a
// file output; the HTML conversion of 100 MB of mixed text; 10^5 polygons of
// 20 points into an SVG page and into a PostScript file; 10^5 dsp::Cell calls
// into a CSS-HTML file. Prints the size and MB/s (or polygons/s, cells/s) of
// each.
//
//   bench_txtoutput [folder] [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "graphics/drawplotfiles.h"
#include "graphics/drawsvg.h"
#include "html/txthtmloutput.h"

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

// 100 MB of text with markup characters, line ends and blanks, written in
// pieces of 64 KiB through an HTML output into memory that is dropped as it fills.
void htmlConversion() {
  std::string piece;
  while (piece.size() < 65536) piece += "a < b & c > \"d\" plain words and numbers 12345\n";
  const int pieces = static_cast<int>(100e6 / static_cast<double>(piece.size()));
  txtStringOutputStream memory(1 << 20);
  txtHtmlOutput page(&memory, false, false);
  double bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < pieces; ++i) {
    page.write(piece.data(), piece.size());
    bytes += static_cast<double>(piece.size());
    if (memory.length() > (64u << 20)) memory.rewind();
  }
  report("html", bytes, seconds(start));
}

void polygons(drawOutput& draw) {
  drawOutput::pointList& xs = draw.xs();
  drawOutput::pointList& ys = draw.ys();
  const btColor red{255, 0, 0};
  for (int polygon = 0; polygon < 100000; ++polygon) {
    xs.clear();
    ys.clear();
    for (int point = 0; point < 20; ++point) {
      xs.append((polygon * 7 + point * 13) % 1000);
      ys.append((polygon * 3 + point * 17) % 800);
    }
    draw.polygon(red, polygon % 2 == 0, xs, ys);
  }
}

void pictures(const std::string& folder) {
  auto start = std::chrono::steady_clock::now();
  {
    txtStringOutputStream memory(1 << 20);
    txtHtmlOutput page(&memory, false, false);
    {
      drawSVG_W3C svg(&page, 1000, 800, 1, btColor{255, 255, 255});
      polygons(svg);
    }
    report("svg", static_cast<double>(memory.length()), seconds(start));
  }
  const std::string prefix = folder + "/bench_picture";
  std::string path;
  start = std::chrono::steady_clock::now();
  {
    drawSVG_PostScript ps(prefix.c_str(), 1, btColor{255, 255, 255});
    path = ps.path();
    polygons(ps);
  }
  report("ps", static_cast<double>(std::filesystem::file_size(path)), seconds(start));
  std::filesystem::remove(path);
}

}  // namespace

// 10^5 cells through the body of dsp::Cell, as a script's calls reach it,
// into a CSS-HTML file (ten cells a row).
void dspCells(const std::string& folder) {
  const std::string path = folder + "/bench_dsp_cells.html";
  const auto start = std::chrono::steady_clock::now();
  constexpr int kCells = 100000;
  {
    txtFileCssHtmlOutput page(path.c_str(), "w");
    exprRunnerBase runner(0, ccRefOutput(&page), nullptr, 64);
    exprWidthProfiles profiles;
    exprValue result;
    const double widths[10] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    exprValue open[2] = {exprValue(1), exprValue(widths, 10)};
    runner.tableOpen(result, open, profiles, 2);
    for (int i = 0; i < kCells; ++i) {
      if (i % 10 == 0) runner.Row(result, nullptr, profiles, 0);
      exprValue cell[3] = {exprValue(i * 0.5), exprValue(1), exprValue(2)};
      runner.Cell(result, cell, profiles, 3);
    }
    runner.tableClose(result, nullptr, profiles, 0);
  }
  const double elapsed = seconds(start);
  std::printf("dsp::Cell %d cells in %6.3f s: %9.0f cells/s\n", kCells, elapsed, kCells / elapsed);
  std::filesystem::remove(path);
}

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
  htmlConversion();
  pictures(folder);
  dspCells(folder);
  return 0;
}
