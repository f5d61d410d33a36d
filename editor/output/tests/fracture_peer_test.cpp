// Coverage of the fracturing judged by klayout: the pieces of each polygon
// (written as GDS-II polygons by gdspy) against the polygon itself. At most
// 0.5 % of a polygon's area may be left out, and nothing may lie outside it
// beyond the 0.1 um overlap that the writers allow at acute corners.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fracture_fixtures.h"

namespace lom {
namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kKlayout = "/usr/bin/klayout";

// Returns what the command printed, or an empty string when it could not be started or ended with
// a non-zero status. Commands that print nothing on success therefore get `echo ok` appended by
// the callers.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) out.clear();
  }
  return out;
}

// In the order of the numbers on a report line, which the reading loop below relies on.
struct Verdict {
  double area, missing, outside, thickOutside;
};

TEST(FracturePeer, KlayoutXorOfPiecesAndSources) {
  namespace fs = std::filesystem;
  if (!fs::exists(kKlayout)) GTEST_SKIP() << "klayout is not installed";
  if (Capture(std::string(kPython) + " -c 'import gdspy' && echo ok").find("ok") == std::string::npos)
    GTEST_SKIP() << "gdspy is not installed";
  // mkdtemp replaces the X's in place, so this has to be a writable array, and the path is taken
  // from it afterwards.
  char pattern[] = "/tmp/lom_fracture_peer_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;

  std::vector<test::NamedPolygon> shapes = test::CoveragePolygons();
  shapes.push_back({"bend5000", test::Bend(5000, 100000, 4000)});
  std::ofstream text(dir / "pieces.txt");
  for (const test::NamedPolygon& p : shapes) {
    Fracture f(p.points.data(), static_cast<int>(p.points.size() / 2), 250, 100);
    f.AddCornerPoints();
    test::CollectingSink sink;
    ASSERT_TRUE(f.BuildGrid()) << p.name;
    f.Write(sink);
    // One block per polygon: its name, its own points, then a line of eight coordinates for each
    // piece.
    text << "cell " << p.name << "\nsource";
    for (int32_t v : p.points) text << ' ' << v;
    text << '\n';
    for (const auto& piece : sink.pieces) {
      text << "piece";
      // Corners of turned flashes are fractions; rounding shifts a coordinate by at most half a
      // unit.
      for (int c = 0; c < 4; ++c) text << ' ' << std::lround(piece.x[c]) << ' ' << std::lround(piece.y[c]);
      text << '\n';
    }
  }
  // Flushes the text to disk before the script reads it.
  text.close();

  const std::string scripts = LOM_OUTPUT_SCRIPTS;
  const fs::path gds = dir / "pieces.gds";
  ASSERT_FALSE(Capture(std::string(kPython) + " " + scripts + "/flashes_to_gds.py " + (dir / "pieces.txt").string() + " " +
                   gds.string() + " && echo ok")
                   .empty());
  std::istringstream report(Capture(std::string(kKlayout) + " -b -r " + scripts + "/flash_xor.py -rd infile=" + gds.string()));
  std::map<std::string, Verdict> verdicts;
  for (std::string line; std::getline(report, line);) {  // klayout may warn on its own lines
    std::istringstream words(line);
    std::string name;
    Verdict v;
    // Lines without a name and four numbers are dropped.
    if (words >> name >> v.area >> v.missing >> v.outside >> v.thickOutside) verdicts[name] = v;
  }
  fs::remove_all(dir);

  for (const test::NamedPolygon& p : shapes) {
    // Stops at a polygon the report left out; otherwise [] would insert an all-zero verdict.
    ASSERT_TRUE(verdicts.count(p.name)) << p.name;
    const Verdict& r = verdicts[p.name];
    EXPECT_GT(r.area, 0) << p.name;
    // The L shape covers 600 um2, so up to 3 um2 of it may be left out.
    EXPECT_LE(r.missing, 0.005 * r.area) << p.name << ": " << r.missing << " of " << r.area << " um2 left out";
    EXPECT_EQ(r.thickOutside, 0) << p.name << ": " << r.outside << " um2 outside";
    std::printf("%-10s area %12.3f um2  left out %.4f %%  outside %.6f um2\n", p.name.c_str(), r.area,
                100 * r.missing / r.area, r.outside);
  }
}

}  // namespace
}  // namespace lom
