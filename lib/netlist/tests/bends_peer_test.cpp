// The bends and the corner fillets against independent tools. Every case is
// expanded on a layer of its own, handed through the outline dump and
// scripts/mask_dump_gds.py (gdspy) to klayout, whose merged area of each
// layer must equal the closed form of the sampled outline: 50 samples per
// arc edge make an annulus sector of area 49 R W sin(|A|/49), a straight
// between arcs adds W e, and a fillet is the kite R (R - k) less the sampled
// sector 49/2 R^2 sin(s/49). Polar bends also XOR with gdspy's Round sector
// of the same number of points to nothing once sized by -1 nm. The length of
// the centre line (btCurve::length over the component's curve) equals the
// arcs plus straights, and for the cosine and sine bends scipy's quad of
// their speed. Skipped without klayout, gdspy or scipy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "basic_shapes_fixture.h"
#include "klayout_regions.h"
#include "mask/crosssection.h"
#include "mask/tests/mask_peer_support.h"
#include "netlist/bends.h"
#include "netlist/curvepaths.h"
#include "num/tests/python_peer.h"
#include "platform/angles.h"
#include "platform/testing/tempfolder.h"

using namespace masktest;

namespace {

const char* const kGrid = "1e-11";
constexpr int kEdgeSamples = 50;

// The sampled annulus sector of centre radius R, angle A and width W.
double sector(double R, double A, double W) {
  return (kEdgeSamples - 1) * R * W * std::sin(std::fabs(A) / (kEdgeSamples - 1));
}

// The arc from the origin along +x through (x, y): radius from the chord.
struct Arc {
  double R, A;
};
Arc chordArc(double x, double y) { return {(x * x + y * y) / (2 * std::fabs(y)), 2 * std::atan2(y, x)}; }

struct BendCase {
  const char* element;
  std::vector<ShapeArg> args;
  double width;  // of the profile (0: the width is the first argument)
  double area;   // closed form of the sampled outline
  double length; // of the centre line; NaN: from scipy
};

double deg(double a) { return lom::DegreesToRadians(a); }

std::vector<BendCase> bendCases() {
  const ShapeArg u;
  const double nan = std::nan("");
  std::vector<BendCase> all;
  const auto bend = [&](double L, double O, double W) {
    const Arc a = chordArc(L, O);
    all.push_back({"Bend", {u, L, O}, W, sector(a.R, a.A, W), a.R * std::fabs(a.A)});
  };
  bend(300, 40, 5);
  bend(50, -120, 3);
  bend(0, 80, 4);  // a semicircle
  for (const auto& [R, A, W] : {std::tuple{200.0, 90.0, 6.0}, std::tuple{75.0, -135.0, 2.0}})
    all.push_back({"BendPolar", {u, R, A}, W, sector(R, deg(A), W), R * std::fabs(deg(A))});
  const auto sbend = [&](double L, double O, double W) {
    const Arc a = chordArc(L / 2, O / 2);
    all.push_back({"SBend", {u, L, O}, W, 2 * sector(a.R, a.A, W), 2 * a.R * std::fabs(a.A)});
  };
  sbend(400, 60, 4);
  sbend(0, -50, 2);
  {
    const double W = 3, R = 150, O = -90, A = std::acos(1 - std::fabs(O) / (2 * R));
    all.push_back({"BendS", {W, R, O}, 0, 2 * sector(R, A, W), 2 * R * A});
  }
  {
    const double W = 2.5, L = 200, Xb = 30, Xs = 40;
    const Arc a = chordArc(L / 2, Xb);
    const double e = Xs / std::fabs(std::sin(a.A));
    all.push_back({"SB_Bend", {W, L, Xb, -Xs}, 0, 2 * sector(a.R, a.A, W) + W * e, 2 * a.R * std::fabs(a.A) + e});
  }
  {
    const double W = 4, L = 120, R = 90, A = -50;
    all.push_back({"SBBendPolar", {W, L, R, A}, 0, 2 * sector(R, deg(A), W) + W * L, 2 * R * std::fabs(deg(A)) + L});
  }
  // The offset bends' area is not a closed form here; their length is.
  all.push_back({"BendCosine", {u, 500, 80}, 3, nan, nan});
  all.push_back({"BendSine", {u, 300, -120}, 3, nan, nan});
  return all;
}

// The fillet's closed form: the kite between the corner, the two tangent
// points and the arc's centre, less the sampled sector.
double filletArea(double R, double phi) {
  const double k = (1 - std::cos(phi) + std::tan(phi) * (1 - std::sin(phi))) * R;
  return R * (R - k) - (kEdgeSamples - 1) / 2.0 * R * R * std::sin((M_PI / 2 - phi) / (kEdgeSamples - 1));
}

using lom::testing::TempFolder;

struct BendPeerFixture : ShapeFixture {
  std::vector<std::unique_ptr<mlCS_Def>> sections;
  BendPeerFixture() { owner.registry.add(new BeamEndDef(&net)); }
  // The cross section of layer for the next placements.
  void onLayer(int32_t layer) {
    sections.push_back(std::make_unique<mlCS_Def>("cs", layer));
    cs = sections.back().get();
  }
};

// Where each case sits: spread out, turned, so the layers do not touch.
affineTransform frameOf(int32_t layer) {
  return afTranslateRotate(2000.0 * (layer % 5), 2000.0 * (layer / 5), 0.37 * layer);
}

// Layer, merged area and (for layers the reference has) the XOR count.
// After the regions head (see klayout_regions.h).
const char* const kCompare = R"(referenced = set(i.layer for i in ref.layer_infos())
for layer in sorted(set(i.layer for i in ours.layer_infos())):
    a = region(ours, layer)
    x = (a ^ region(ref, layer)).sized(-round(0.001 / ours.dbu)).count() if layer in referenced else -1
    print(layer, repr(a.area() * ours.dbu * ours.dbu), x)
)";

std::map<int32_t, std::pair<double, long>> klayoutAreas(const std::string& command) {
  std::istringstream lines(shell(command));
  std::map<int32_t, std::pair<double, long>> out;
  int32_t layer = 0;
  double area = 0;
  long xorCount = 0;
  while (lines >> layer >> area >> xorCount) out[layer] = {area, xorCount};
  return out;
}

TEST(BendsPeer, AreasAgainstSampledSectorsAndPolarBendsAgainstGdspy) {
  if (!haveKlayout() || !haveGdspy()) GTEST_SKIP() << "klayout or gdspy is missing";
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  BendPeerFixture f;
  std::map<int32_t, double> expected;
  std::map<int32_t, std::string> what;
  std::ostringstream reference;
  reference.precision(17);
  reference << "import sys\nimport gdspy\nimport numpy as np\n"
            << "library = gdspy.GdsLibrary(unit=1e-6, precision=float(sys.argv[2]))\n"
            << "cell = gdspy.Cell('TOP', exclude_from_current=True)\nlibrary.add(cell)\n";
  int32_t layer = 0;
  for (const BendCase& c : bendCases()) {
    ++layer;
    if (std::isnan(c.area)) continue;
    f.onLayer(layer);
    ASSERT_NE(f.place(c.element, c.args, frameOf(layer), c.width), 0) << c.element << "\n" << f.owner.text();
    expected[layer] = c.area;
    what[layer] = c.element;
    if (std::string(c.element) != "BendPolar") continue;
    // The sector of gdspy: centre beside the start, 50 points on each edge.
    const double R = c.args[1].value, A = deg(c.args[2].value), W = c.width, s = A > 0 ? 1 : -1;
    const affineTransform at = frameOf(layer);
    reference << "cell.add(gdspy.Round((0, " << s * R << "), " << R + W / 2 << ", inner_radius=" << R - W / 2
              << ", initial_angle=" << -s * M_PI / 2 << ", final_angle=" << -s * M_PI / 2 + A
              << ", number_of_points=" << 2 * kEdgeSamples << ", layer=" << layer << ").rotate(" << at.angle()
              << ").translate(" << at.tx << ", " << at.ty << "))\n";
  }
  // Fillets alone, turned both ways, and the pair at a beam end whose two
  // fillets add up.
  struct Fillet {
    double R, phi;
  };
  for (const Fillet& c : {Fillet{40, 0}, Fillet{25, 0.4}, Fillet{60, -0.5}}) {
    f.onLayer(++layer);
    auto* fillet = new netCornerPiece(&f.net, f.cs, c.R, c.phi, 10);
    const int32_t number = f.net.addComponent(0, fillet);
    f.net.placePortAbsolute(number, fillet->inputPort(), frameOf(layer));
    expected[layer] = filletArea(c.R, c.phi);
    what[layer] = "fillet " + std::to_string(c.phi);
  }
  {
    const double R1 = 30, phi = 0.35, W = 20, R2 = 12;
    f.onLayer(++layer);
    auto* pair = new netDualCornerPiece(f.net, f.cs, f.definition("BeamEndSmoother"), R1, phi, W, R2);
    const int32_t number = f.net.addComponent(0, pair);
    f.net.placePortAbsolute(number, pair->inputPort(), frameOf(layer));
    expected[layer] = filletArea(R2, -phi) + filletArea(R1, phi);
    what[layer] = "fillet pair";
  }
  const std::string dump = folder.file("ours.txt"), ours = folder.file("ours.gds");
  const std::string ref = folder.file("ref.gds"), generator = folder.file("ref.py"), compare = folder.file("cmp.py");
  std::ofstream(dump) << f.dump();
  EXPECT_EQ(f.owner.text(), "");
  reference << "library.write_gds(sys.argv[1])\n";
  std::ofstream(generator) << reference.str();
  std::ofstream(compare) << kKlayoutRegions << kCompare;
  ASSERT_EQ(shell("/usr/bin/python3 " + sourceDir() + "/scripts/mask_dump_gds.py " + dump + " " + ours + " " + kGrid +
                  " >/dev/null 2>&1 && echo done"),
            "done\n");
  ASSERT_EQ(shell("/usr/bin/python3 " + generator + " " + ref + " " + kGrid + " 2>&1 && echo done"), "done\n");
  const auto measured =
      klayoutAreas("klayout -b -rd oursfile=" + ours + " -rd reffile=" + ref + " -r " + compare + " 2>&1");
  ASSERT_EQ(measured.size(), expected.size());
  for (const auto& [at, want] : expected) {
    const auto found = measured.find(at);
    ASSERT_NE(found, measured.end()) << "layer " << at << " " << what[at];
    EXPECT_NEAR(found->second.first, want, 1e-6 * want) << "layer " << at << " " << what[at];
    if (what[at] == "BendPolar") EXPECT_EQ(found->second.second, 0) << "layer " << at << " XOR";
    else EXPECT_EQ(found->second.second, -1) << "layer " << at;
  }
}

// The speed of the cosine and sine bends of length L and offset O, over
// t in [0, 1], as scipy integrates it.
double scipyLength(const char* element, double L, double O) {
  std::ostringstream script;
  script.precision(17);
  script << "import numpy as np\nfrom scipy.integrate import quad\nL, O = " << L << ", " << O << "\n";
  if (std::string(element) == "BendCosine")
    script << "speed = lambda t: np.hypot(L, O / 2 * np.pi * np.sin(np.pi * t))\n";
  else
    script << "speed = lambda t: np.hypot(L, O * (1 - np.cos(2 * np.pi * t)))\n";
  script << "print('%.17g' % quad(speed, 0, 1, epsabs=0, epsrel=1e-13, limit=200)[0])\n";
  const auto out = runPython(script.str());
  return out ? std::stod(*out) : std::nan("");
}

TEST(BendsPeer, CentreLengthsAgainstArcsStraightsAndScipy) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy, scipy.integrate");
  for (const BendCase& c : bendCases()) {
    BendPeerFixture f;
    mlNetlistObj* made = f.make(c.element, c.args, c.width);
    ASSERT_NE(made, nullptr) << c.element;
    const double want = std::isnan(c.length) ? scipyLength(c.element, c.args[1].value, c.args[2].value) : c.length;
    ASSERT_TRUE(std::isfinite(want)) << c.element;
    const ccRefPtr<btCurve> centre = made->makeCurve(0, &f.net, f.number);
    ASSERT_TRUE(centre) << c.element;
    EXPECT_NEAR(centre->length(1), want, 1e-9 * want) << c.element << " " << c.args[1].value;
    EXPECT_EQ(f.owner.text(), "") << c.element;
  }
}

}  // namespace
