// Two value types that results, shapes and the object text share: the point
// of the plane and the field vector.
#pragma once

#include <complex>

// A point of the plane; (0, 0) by default. Plain data: arrays move it bytewise.
struct shapePoint {
  double x = 0.0;
  double y = 0.0;

  bool operator==(const shapePoint& other) const { return x == other.x && y == other.y; }
  bool operator<(const shapePoint& other) const { return x < other.x || (x == other.x && y < other.y); }
};

// A field vector: the six complex components Ex, Ey, Ez, Hx, Hy, Hz, each held
// as real part then imaginary part; all zero by default.
struct VectFld {
  std::complex<double> Ex, Ey, Ez, Hx, Hy, Hz;

  VectFld() = default;
  // From twelve doubles: Ex real, Ex imaginary, Ey real, ..., Hz imaginary.
  VectFld(double exr, double exi, double eyr, double eyi, double ezr, double ezi, double hxr, double hxi,
          double hyr, double hyi, double hzr, double hzi)
      : Ex(exr, exi), Ey(eyr, eyi), Ez(ezr, ezi), Hx(hxr, hxi), Hy(hyr, hyi), Hz(hzr, hzi) {}

  // Component i in the order Ex, Ey, Ez, Hx, Hy, Hz (0..5).
  std::complex<double>& operator[](int i) { return this->*parts[i]; }
  const std::complex<double>& operator[](int i) const { return this->*parts[i]; }

  bool operator==(const VectFld& o) const {
    return Ex == o.Ex && Ey == o.Ey && Ez == o.Ez && Hx == o.Hx && Hy == o.Hy && Hz == o.Hz;
  }
  bool isZero() const { return *this == VectFld(); }

  static constexpr std::complex<double> VectFld::*parts[6] = {&VectFld::Ex, &VectFld::Ey, &VectFld::Ez,
                                                               &VectFld::Hx, &VectFld::Hy, &VectFld::Hz};
};
