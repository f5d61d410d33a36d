// The curve elements through their definitions: centre-path ports and their
// cache, curve files written by the fit writer and read back, files that
// hold no curve, the corner fillet's ports against its own arc, the pair of
// fillets at a beam end, and the connection that must not pass for drawn
// while an end is loose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/userfiles.h"
#include "mask/mask.h"
#include "netlist/curvedefs.h"
#include "netlist/curvepaths.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"
#include "num/width.h"
#include "result/result.h"
#include "result/resultfactory.h"

namespace {

// The script function t -> (100 t, 20 t^2).
struct Parabola : stdFunction {
  double value(double t) const override { return 100 * t; }
  void valuePair(double t, double& x, double& y) const override {
    x = 100 * t;
    y = 20 * t * t;
  }
};

struct CurveFixture {
  TestOwner owner;
  mlNetwork net{&owner};
  exprValue result;
  std::string folder;
  int32_t lastNumber = 0;  // the number of the last component made

  CurveFixture() {
    registerElement_Waveguides(owner.registry, &net);
    char pattern[] = "/tmp/tr2l_curve_paths_XXXXXX";
    folder = mkdtemp(pattern);
  }
  ~CurveFixture() { std::filesystem::remove_all(folder); }

  // One placement: values by argument position, the function list as given.
  mlNetlistObj* make(const char* name, std::vector<exprValue> values, exprWidthProfiles functions) {
    mlElmDef* def = owner.registry.findElement(name, false);
    mlNetlistObj* made = def->create(nullptr, result, values.data(), functions, static_cast<int32_t>(values.size()),
                                     3, &net);
    if (made) lastNumber = net.addComponent(0, made);
    return made;
  }
  static exprWidthProfiles list(std::initializer_list<stdFunction*> functions) {
    exprWidthProfiles out;
    for (stdFunction* f : functions) out.append(refStdFunction(f));
    return out;
  }
  mlNetlistObj* fromFile(const std::string& path) {
    return make("CenterPathFile", {exprValue(path.c_str()), exprValue()}, list({new widthConstant(1)}));
  }
};

affineTransform between(mlNetlistObj* c, const char* a, const char* b) {
  return c->portToPort(mlPortCode(a), mlPortCode(b));
}

const mlElmDef* const kNoDefinition = nullptr;

void expectFrame(const affineTransform& t, double x, double y, double heading, double tolerance,
                 const std::string& what) {
  EXPECT_NEAR(t.tx, x, tolerance) << what;
  EXPECT_NEAR(t.ty, y, tolerance) << what;
  EXPECT_NEAR(std::remainder(t.angle() - heading, 2 * M_PI), 0, tolerance) << what;
}

// "Ref" is the curve's origin, "cin" and "cout" sit on its ends facing along
// it; asking twice computes once.
TEST(CurvePaths, CenterPathEndsAndTheirCache) {
  CurveFixture f;
  mlNetlistObj* made = f.make("CenterPath", {exprValue(), exprValue()}, f.list({new Parabola, new widthConstant(2)}));
  auto* path = dynamic_cast<netCenterPath*>(made);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->n, 100);
  EXPECT_FALSE(path->curves[1]) << "no derivative function given, none handed on";
  expectFrame(between(path, "Ref", "cout"), 100, 20, std::atan2(40, 100), 1e-6, "cout");
  expectFrame(between(path, "Ref", "cin"), 0, 0, 0, 1e-6, "cin");
  const int32_t computed = path->computed;
  expectFrame(between(path, "Ref", "cout"), 100, 20, std::atan2(40, 100), 1e-6, "cout again");
  EXPECT_EQ(path->computed, computed);
  // The edges of the guide at its end: half the width either side of "cout".
  expectFrame(between(path, "cout", "lout"), 0, 1, 0, 1e-6, "lout");
  expectFrame(between(path, "cout", "rout"), 0, -1, 0, 1e-6, "rout");
}

// A curve saved by the fit writer (the parabolic fit alone, and both fits)
// and read by "CenterPathFile" ends where the curve does.
TEST(CurvePaths, CurveFileOfSavedFitsEndsLikeTheCurve) {
  for (int kind : {1, 3}) {
    CurveFixture f;
    const ccRefPtr<btCurve> curve(new mlDemoCurve(mlDemoCurve::centrePath));
    const std::string file = f.folder + "/path" + std::to_string(kind) + ".crv";
    ASSERT_TRUE(curve->saveFits(file.c_str(), kind, 1e-6));
    mlNetlistObj* read = f.fromFile(file);
    ASSERT_NE(read, nullptr) << f.owner.text();
    netCenterPath original(nullptr, nullptr, curve, mlConstantWidthOne(), 100);
    // The fits pass through the curve's ends; their tangents are those of
    // the fitted pieces.
    const affineTransform a = between(read, "Ref", "cout"), b = between(&original, "Ref", "cout");
    expectFrame(a, b.tx, b.ty, b.angle(), 1e-4, "kind " + std::to_string(kind));
    EXPECT_NEAR(a.tx, b.tx, 1e-9);
    EXPECT_NEAR(a.ty, b.ty, 1e-9);
    expectFrame(between(read, "Ref", "cin"), 0, 0, 0, 1e-4, "cin, kind " + std::to_string(kind));
  }
}

// Files that hold no curve: a stored result, an empty file and a missing
// one give their messages and no component.
TEST(CurvePaths, CurveFilesWithoutCurve) {
  CurveFixture f;
  registerResultClasses();
  const std::string result = f.folder + "/result.crv";
  std::unique_ptr<btResult> stored(createResult(1, 3, 0));
  ASSERT_EQ(stored->writeFile(result.c_str()), 0) << "the result is written";
  EXPECT_EQ(f.fromFile(result), nullptr);
  EXPECT_EQ(f.owner.count("No suitable data read from file '" + result + "'"), 1) << f.owner.text();
  // A fit without pieces is refused by the reader: no curve either.
  const std::string empty = f.folder + "/empty.crv";
  std::ofstream(empty) << "Curve_Fit_Parabolic\r\n  {\r\n  err_f = 1e-14;\r\n  err_f2 = 1e-07;\r\n"
                          "  err_f3 = 2e-05;\r\n  ts = 0;\r\n  te = 1;\r\n  Eps = 1e-06;\r\n"
                          "  Approximation = [];\r\n  }\r\n";
  EXPECT_EQ(f.fromFile(empty), nullptr);
  EXPECT_EQ(f.owner.count("No suitable data read from file '" + empty + "'"), 1) << f.owner.text();
  const std::string missing = f.folder + "/missing.crv";
  EXPECT_EQ(f.fromFile(missing), nullptr);
  EXPECT_EQ(f.owner.count("Can not read file '" + missing + "'"), 1) << f.owner.text();
  // "~" is the user folder in the message too.
  setenv("HOME", f.folder.c_str(), 1);
  forgetUserFolder();
  EXPECT_EQ(f.fromFile("~/result.crv"), nullptr);
  EXPECT_EQ(f.owner.count("No suitable data read from file '" + result + "'"), 2) << f.owner.text();
}

// A FIFO named as a curve file would hold the open for ever, /dev/zero would be
// read until memory ran out: both are refused unread, like a missing file.
TEST(CurvePaths, CurveFileThatIsNoRegularFile) {
  CurveFixture f;
  const std::string pipe = f.folder + "/pipe.crv";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero"), f.folder}) {
    EXPECT_EQ(f.fromFile(path), nullptr) << path;
    EXPECT_EQ(f.owner.count("Can not read file '" + path + "'"), 1) << f.owner.text();
  }
}

// The fillet's ports against closed forms, and "Rbs" and "Lbs" against the
// ends of its own arc: where it leaves the floor and where it meets the wall,
// tangent to it.
TEST(CurvePaths, CornerFilletPorts) {
  const double R = 10, W = 4;
  for (double phi : {0.0, 0.3, -0.3}) {
    netCornerPiece fillet(nullptr, kNoDefinition, R, phi, W);
    const double k = (1 - std::cos(phi) + std::tan(phi) * (1 - std::sin(phi))) * R;
    const std::string at = "phi " + std::to_string(phi);
    expectFrame(fillet.portTransform(mlPortCode("Cper")), 0, 0, M_PI / 2, 1e-12, at + " Cper");
    const double d = phi >= 0 ? std::cos(phi) : 1 / std::cos(phi) + std::sin(phi) * std::tan(phi);
    expectFrame(fillet.portTransform(mlPortCode("Coff")), -d * W / 2, -std::fabs(std::sin(phi) * W / 2),
                phi + M_PI / 2, 1e-12, at + " Coff");
    expectFrame(fillet.portTransform(mlPortCode("Crot")), -W / 2 / std::cos(phi), 0, M_PI / 2, 1e-12, at + " Crot");
    shapePoint start, end, tangent;
    fillet.up->evaluate(0, &start, nullptr, nullptr, nullptr);
    fillet.up->evaluate(1, &end, &tangent, nullptr, nullptr);
    expectFrame(fillet.portTransform(mlPortCode("Rbs")), start.x, start.y, 0, 1e-12, at + " Rbs");
    EXPECT_NEAR(start.x, R - k, 1e-12);
    const affineTransform lbs = fillet.portTransform(mlPortCode("Lbs"));
    EXPECT_NEAR(lbs.tx, end.x, 1e-9) << at;
    EXPECT_NEAR(lbs.ty, end.y, 1e-9) << at;
    // The arc ends along the wall, heading away from the corner as "Lbs" does.
    EXPECT_NEAR(std::remainder(std::atan2(tangent.y, tangent.x) - lbs.angle(), 2 * M_PI), 0, 1e-9) << at;
    EXPECT_NEAR(std::remainder(lbs.angle() - (phi + M_PI / 2), 2 * M_PI), 0, 1e-12) << at;
    EXPECT_NEAR(std::hypot(lbs.tx, lbs.ty), R * (1 - std::sin(phi)) / std::cos(phi), 1e-9) << at;
  }
}

// The pair of fillets at a beam end of width W placed at the frame F: the
// upper fillet (radius R2 for phi > 0, else R1, turned by -phi) has its
// corner at (h, v) = (tan phi W/2, W/2), the lower one (the other radius,
// turned by phi) mirrored at (-h, -v); "Lbs" and "Rbs" are where their arcs
// meet the wall, "Coff" and "Crot" are "C" itself for phi = 0 and otherwise
// moved by -|h| and turned by -phi.
TEST(CurvePaths, BeamEndFilletPairPlacesItsMembers) {
  const double R1 = 10, R2 = 6, W = 8;
  const affineTransform F = afTranslateRotate(50, 20, 0.2);
  for (double phi : {0.0, 0.3, -0.25}) {
    CurveFixture f;
    f.owner.registry.add(new BeamEndDef(&f.net));
    auto* pair = new netDualCornerPiece(f.net, nullptr, f.owner.registry.findElement("CurveUpDown", false), R1, phi,
                                        W, R2);
    const int32_t number = f.net.addComponent(0, pair);
    f.net.setAbsolute(f.net.setPort(number, pair->inputPort(), true, false), F, 0);
    f.net.propagate();
    ASSERT_TRUE(pair->built);
    const double h = std::tan(phi) * W / 2, v = W / 2;
    const auto frame = [&](const char* port) {
      int32_t state = 0;
      const affineTransform at = f.net.nodeTransform(f.net.setPort(number, mlPortCode(port), false, false), state);
      EXPECT_EQ(state, mlNetwork::stateAbsolute) << port;
      return at;
    };
    const std::string at = "phi " + std::to_string(phi);
    const netCornerPiece upper(nullptr, kNoDefinition, phi > 0 ? R2 : R1, -phi, 0);
    const netCornerPiece lower(nullptr, kNoDefinition, phi > 0 ? R1 : R2, phi, 0);
    const auto wallPoint = [](const netCornerPiece& c) {
      shapePoint p;
      c.up->evaluate(1, &p, nullptr, nullptr, nullptr);
      return p;
    };
    const shapePoint lbs = F.compose(afTranslation(h, v)).map(wallPoint(upper));
    const shapePoint rbs = F.compose(afTranslation(-h, -v)).compose(afMirror(2)).map(wallPoint(lower));
    expectFrame(frame("Lbs"), lbs.x, lbs.y, frame("Lbs").angle(), 1e-9, at + " Lbs");
    expectFrame(frame("Rbs"), rbs.x, rbs.y, frame("Rbs").angle(), 1e-9, at + " Rbs");
    // The upper wall point lies on the end wall through C at pi/2 - phi.
    const shapePoint wall = F.inverse().map(shapePoint{frame("Lbs").tx, frame("Lbs").ty});
    EXPECT_NEAR(wall.x, std::tan(phi) * wall.y, 1e-9) << at;
    const affineTransform off = F.compose(afTranslation(-std::fabs(h), 0)), turned = F.compose(afRotation(-phi));
    expectFrame(frame("Coff"), off.tx, off.ty, off.angle(), 1e-9, at + " Coff");
    expectFrame(frame("Crot"), turned.tx, turned.ty, turned.angle(), 1e-9, at + " Crot");
    // Both fillets are drawn, once each.
    btMask mask(16);
    f.net.expandToMask(mask, genSlice, false, 0, nullptr);
    EXPECT_EQ(f.owner.text(), "") << at;
    int drawn = 0;
    for (auto* node = mask.tree().first(); node; node = node->next) ++drawn;
    EXPECT_EQ(drawn, 2) << at;
  }
}

// Without a "BeamEndSmoother" the fillets cannot be made.
TEST(CurvePaths, FilletWithoutItsDefinitionIsRefused) {
  CurveFixture f;
  EXPECT_THROW(netCornerPiece(&f.net, nullptr, 10, 0, 4), stdError_Range);
  EXPECT_THROW(netCornerPiece(static_cast<mlNetwork*>(nullptr), nullptr, 10, 0, 4), stdError_Range);
}

// A script curve through (100 t, 10 t) that answers bad past t = start.
struct Broken : stdFunction {
  Broken(double b, double from) : bad(b), start(from) {}
  double value(double t) const override { return 100 * t; }
  void valuePair(double t, double& x, double& y) const override {
    x = 100 * t;
    y = t > start ? bad : 10 * t;
  }
  double bad, start;
};

// A curve that answers NaN or an infinity somewhere fails its generation:
// the expansion names the component instead of drawing the point.
TEST(CurvePaths, CurvesWithPointsThatAreNotFiniteFailToExpand) {
  struct Case {
    const char* name;
    double bad, start;
    uint32_t functions;  // how many copies of the broken curve the placement takes
  };
  const Case cases[] = {
      {"CenterPath", NAN, 0.3, 1},      {"CenterPath", INFINITY, 0.99, 1}, {"CenterPathW", -INFINITY, -1, 1},
      {"CurveBoundary", NAN, -1, 1},    {"CurveSymmetric", INFINITY, 0.5, 1},
      {"CurveUpDown", NAN, 0.5, 2},
  };
  for (const Case& c : cases) {
    CurveFixture f;
    exprWidthProfiles functions;
    for (uint32_t i = 0; i < c.functions; ++i) functions.append(refStdFunction(new Broken(c.bad, c.start)));
    functions.append(refStdFunction(new widthConstant(1)));
    functions.append(refStdFunction(new widthConstant(1)));
    mlNetlistObj* made = f.make(c.name, {exprValue(), exprValue(), exprValue()}, functions);
    ASSERT_NE(made, nullptr) << c.name;
    const int32_t number = f.lastNumber;
    f.net.setAbsolute(f.net.setPort(number, made->inputPort(), true, false), affineTransform(), 0);
    f.net.propagate();
    btMask mask(16);
    f.net.expandToMask(mask, genSlice, false, 0, nullptr);
    EXPECT_EQ(f.owner.count("Curve gives a point that is not finite"), 1) << c.name << " " << c.start;
    EXPECT_EQ(f.owner.count("Error in mask expansion"), 1) << c.name << " " << c.start;
    const std::string dump = maskOutlineDump(mask);
    EXPECT_EQ(dump.find("nan"), std::string::npos) << c.name;
    EXPECT_EQ(dump.find("inf"), std::string::npos) << c.name;
  }
}

// The connection with a loose end fails to generate, so the expansion
// reports it instead of passing it as drawn.
TEST(CurvePaths, ConnectionWithALooseEndFails) {
  CurveFixture f;
  mlNetlistObj* made = f.make("InBetween", {exprValue(), exprValue(2.0)}, f.list({new widthConstant(1)}));
  auto* link = dynamic_cast<netCurveInBetween*>(made);
  ASSERT_NE(link, nullptr);
  EXPECT_DOUBLE_EQ(link->L0, 2);
  EXPECT_DOUBLE_EQ(link->L1, 1) << "an omitted factor is 1";
  ccVarArray<btMaskElement::Ref> elements(2);
  EXPECT_FALSE(link->makeGeometry(elements, shapeSettings()));
  EXPECT_TRUE(elements.isEmpty());
  EXPECT_EQ(f.make("InBetween", {exprValue(), exprValue(0.0005)}, f.list({new widthConstant(1)})), nullptr);
  EXPECT_EQ(f.owner.count("Coef. is too small"), 1);
}

}  // namespace
