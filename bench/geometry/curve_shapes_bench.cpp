// Outlines of the mask's curve elements (bends, S-bends, tapers, a polynomial
// path, ellipses, a closed curve) at the default settings (50 samples per
// edge) and at adaptive settings (path step 1e-3 um, angle step 0.1 degree).
// Each round drops the cached outlines and makes them again; prints the time
// per outline and the points made. Asserts nothing.
// Run: bench_curve_shapes [rounds] [--dump FILE]
//   --dump writes the outline dump of one element of each kind (adaptive
//   settings) for scripts/mask_dump_gds.py.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <vector>

#include "mask/curveelements.h"
#include "mask/mask.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr double pi = std::numbers::pi;

// A quadratic width from 2 to 6, so that the band is not drawn by its corners.
class Widening : public stdFunction {
 public:
  double value(double t) const override { return 2 + 4 * t * t; }
};

// The closed curve (r(t) cos 2 pi t, r(t) sin 2 pi t) with a five-fold ripple.
class Flower : public btNoIO_Curve {
 public:
  Flower() : btNoIO_Curve(0, 1, 1e-14) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    const double a = 2 * pi * t, r = 40 + 8 * std::cos(5 * a), dr = -80 * pi * std::sin(5 * a);
    if (pos) *pos = {r * std::cos(a), r * std::sin(a)};
    if (d1) *d1 = {dr * std::cos(a) - 2 * pi * r * std::sin(a), dr * std::sin(a) + 2 * pi * r * std::cos(a)};
    derivatives(t, nullptr, d2, d3);
  }
};

refStdFunction Constant(double w) { return refStdFunction(new widthConstant(w)); }

using Maker = std::function<btMaskElement*(const shapeSettings&)>;

struct Kind {
  const char* name;
  Maker make;
};

std::vector<Kind> Kinds() {
  return {
      {"bend R=100 90deg W=2", [](const shapeSettings& s) { return new btMaskBend(s, 2, 100, pi / 2, 0, 1); }},
      {"bend to (40,60) widening",
       [](const shapeSettings& s) {
         return new btMaskC_BendFunTaper(s, refStdFunction(new Widening), 40, 60, 0, 1);
       }},
      {"cosine S-bend 200x20",
       [](const shapeSettings& s) { return new btMaskCosBendFunTaper(s, Constant(2), 200, 20, 0, 1); }},
      {"sine S-bend 200x-30",
       [](const shapeSettings& s) { return new btMaskSinBendFunTaper(s, Constant(2), 200, -30, 0, 1); }},
      {"taper widening 100",
       [](const shapeSettings& s) { return new btMaskFunTaper(s, refStdFunction(new Widening), 100, 10, 0, 1); }},
      {"polynomial path",
       [](const shapeSettings& s) {
         ccVarArray<shapePoint> p;
         for (const shapePoint& c : {shapePoint{0, 0}, shapePoint{100, 0}, shapePoint{0, 60}, shapePoint{-20, -30}})
           p.append(c);
         return new btMaskPolynomFunTaper(s, Constant(3), p, 1, 0, 1);
       }},
      {"ellipse 60x25", [](const shapeSettings& s) { return new btMaskEllipse(s, 60, 25, 0, 1); }},
      {"closed curve (flower)",
       [](const shapeSettings& s) { return new btMaskCurveBoundary(s, ccRefPtr<btCurve>(new Flower), 0, 1); }},
  };
}

shapeSettings Adaptive(int32_t layer) {
  shapeSettings s(layer, 50);
  s.flags = shapeSettings::byPath | shapeSettings::byAngle;
  s.pathStep = 1e-3;
  s.angleStep = 0.1 * pi / 180;
  return s;
}

void Time(const Kind& kind, const char* mode, const shapeSettings& settings, int rounds) {
  btMaskElement::Ref element(kind.make(settings));
  uint32_t points = 0;
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    element->releaseSource();
    auto* outline = dynamic_cast<ccGenericStore<shapePoint>*>(element->sourceShape());
    points = outline ? outline->count() : 0;
  }
  std::printf("%-28s %-9s %7u points %10.3f ms each\n", kind.name, mode, points, Seconds(start) / rounds * 1e3);
}

// One element of each kind side by side, on layers 1, 2, ...
bool Dump(const char* path) {
  btMask mask(16);
  int32_t layer = 1;
  double x = 0;
  for (const Kind& kind : Kinds()) {
    btMaskElement* element = kind.make(Adaptive(layer++));
    element->applyTransform(afTranslation(x, 0));
    mask.addElement(element);
    x += 250;
  }
  std::ofstream out(path, std::ios::binary);
  out << maskOutlineDump(mask);
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) {
      if (!Dump(argv[++i])) {
        std::fprintf(stderr, "cannot write %s\n", argv[i]);
        return 1;
      }
    } else {
      rounds = std::max(1, std::atoi(argv[i]));
    }
  }
  for (const Kind& kind : Kinds()) {
    Time(kind, "default", shapeSettings(1, 50), rounds);
    Time(kind, "adaptive", Adaptive(1), rounds);
  }
  return 0;
}
