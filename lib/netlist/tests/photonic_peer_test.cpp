// Spirals, meanders and MMIs, each on a layer of its own, expanded into the
// mask and handed through the outline dump and scripts/mask_dump_gds.py
// (gdspy) to klayout: the merged area of each equals the sum of its pieces'
// areas (the pieces only touch), and no point is NaN or infinite. An MMI's
// body and access guides, drawn as gdspy rectangles, XOR ours empty once
// sized by -1 nm. Skipped without klayout or gdspy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mask/crosssection.h"
#include "mask/tests/mask_peer_support.h"
#include "klayout_regions.h"
#include "photonic_fixture.h"
#include "platform/testing/tempfolder.h"

using namespace masktest;

namespace {

const char* const kGrid = "1e-11";

// Per layer of the dump: the sum of the polygons' areas; "bad" for a point
// that is not finite.
const char* const kPieces = R"(import math, sys
sums = {}
lines = open(sys.argv[1]).read().split('\n')
i = 0
while i < len(lines):
    head = lines[i].split('\t')
    i += 1
    if len(head) != 3:
        continue
    layer, n = int(head[0]), int(head[2])
    p = [tuple(float(v) for v in lines[i + k].split('\t')) for k in range(n)]
    i += n
    if any(not math.isfinite(v) for q in p for v in q):
        print('bad', layer)
    a = sum(p[k][0] * p[(k + 1) % n][1] - p[(k + 1) % n][0] * p[k][1] for k in range(n))
    sums[layer] = sums.get(layer, 0.0) + abs(a) / 2
for layer in sorted(sums):
    print(layer, repr(sums[layer]))
)";

// The MMI references: body and access guides as rectangles (body input at
// the origin), written on the MMI's layer.
const char* const kReference = R"(import sys
import gdspy
lib = gdspy.GdsLibrary(unit=1e-6, precision=float(sys.argv[2]))
cell = gdspy.Cell('TOP', exclude_from_current=True)
lib.add(cell)
def guides(layer, wi, wo, W, L, La, gi, go, M, N):
    cell.add(gdspy.Rectangle((0, -W / 2), (L, W / 2), layer=layer))
    def at(i, n, g, w):
        return (i - n // 2 + (0.5 if n % 2 == 0 else 0.0)) * (g + w)
    for i in range(M):
        y = at(i, M, gi, wi)
        cell.add(gdspy.Rectangle((-La, y - wi / 2), (0, y + wi / 2), layer=layer))
    for i in range(N):
        y = at(i, N, go, wo)
        cell.add(gdspy.Rectangle((L, y - wo / 2), (L + La, y + wo / 2), layer=layer))
)";

// After the regions head (see klayout_regions.h).
const char* const kCompare = R"(for info in ours.layer_infos():
    a, b = region(ours, info.layer), region(ref, info.layer)
    print(info.layer, repr(a.area() * ours.dbu * ours.dbu), (a ^ b).sized(-round(0.001 / ours.dbu)).count())
)";

struct PeerCase {
  const char* element;
  std::vector<double> args;
  const char* mmi;  // the reference call's values after the layer, or null
  const char* anchor;
};

const std::vector<PeerCase>& cases() {
  static const std::vector<PeerCase> all = {
      {"SpiralSegment", {20, 3, 6, 2.1, 0}, nullptr, nullptr},
      {"SpiralSegment", {5, 2, 4, 7.75, 1}, nullptr, nullptr},
      {"SpiralSegmentInOut", {4, 2, 4, 3.5, 0}, nullptr, "C"},
      {"Meander", {10, 100, 20, 4, 50, 0, 80, 0}, nullptr, nullptr},
      {"Meander", {4, 30, 6, 7, 0, 0.5, 10, -0.5}, nullptr, nullptr},
      {"MMI1x4", {5, 4, 60, 200, 10, 5}, "5, 4, 60, 200, 10, 0, 5, 1, 4", nullptr},
      {"MMI2xN", {5, 4, 100, 300, 20, 2, 3, 9}, "5, 4, 100, 300, 20, 2, 3, 2, 9", "cin"},
      {"MMI_MxN", {3, 3, 80, 150, 15, 1, 1, 5, 4}, "3, 3, 80, 150, 15, 1, 1, 4, 5", "cin"},
  };
  return all;
}

using lom::testing::TempFolder;

TEST(PhotonicPeer, MergedAreasEqualThePiecesAndMMIsMatchRectangles) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  PhotonicFixture f;
  std::vector<std::unique_ptr<mlCS_Def>> sections;
  std::string reference = kReference;
  int32_t layer = 0;
  for (const PeerCase& c : cases()) {
    sections.push_back(std::make_unique<mlCS_Def>("cs", ++layer));
    f.cs = sections.back().get();
    // Each on its own layer, placed apart; the MMIs with the body's input
    // (or the single input, 10 before it) at the origin.
    const bool single = c.mmi && !c.anchor;
    ASSERT_NE(f.place(c.element, c.args, {}, c.anchor, afTranslation(single ? -10 : 0, 0)), 0)
        << c.element << "\n" << f.owner.text();
    if (c.mmi) reference += "guides(" + std::to_string(layer) + ", " + c.mmi + ")\n";
  }
  reference += "lib.write_gds(sys.argv[1])\n";
  const std::string dump = folder.file("ours.txt"), ours = folder.file("ours.gds"), ref = folder.file("ref.gds");
  std::ofstream(dump) << f.dump();
  EXPECT_EQ(f.owner.text(), "");
  std::ofstream(folder.file("pieces.py")) << kPieces;
  std::ofstream(folder.file("ref.py")) << reference;
  std::ofstream(folder.file("cmp.py")) << kKlayoutRegions << kCompare;
  ASSERT_EQ(shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + dump + " " + ours + " " + kGrid +
                  " >/dev/null 2>&1 && echo done"),
            "done\n");
  ASSERT_EQ(shell("/usr/bin/python3 " + folder.file("ref.py") + " " + ref + " " + kGrid + " 2>&1 && echo done"),
            "done\n");
  const std::string pieceText = shell("/usr/bin/python3 " + folder.file("pieces.py") + " " + dump + " 2>&1");
  EXPECT_EQ(pieceText.find("bad"), std::string::npos) << pieceText;
  std::map<int32_t, double> pieces;
  std::istringstream pieceLines(pieceText);
  double value = 0;
  while (pieceLines >> layer >> value) pieces[layer] = value;
  ASSERT_EQ(pieces.size(), cases().size()) << pieceText;
  std::istringstream lines(
      shell("klayout -b -rd oursfile=" + ours + " -rd reffile=" + ref + " -r " + folder.file("cmp.py") + " 2>&1"));
  size_t seen = 0;
  double area = 0;
  long xorCount = 0;
  while (lines >> layer >> area >> xorCount) {
    ++seen;
    const PeerCase& c = cases()[static_cast<size_t>(layer - 1)];
    EXPECT_NEAR(area, pieces.at(layer), 1e-6 * pieces.at(layer)) << "layer " << layer << " " << c.element;
    if (c.mmi) {
      EXPECT_EQ(xorCount, 0) << "layer " << layer << " " << c.element;
    }
  }
  EXPECT_EQ(seen, cases().size()) << lines.str();
}

}  // namespace
