// Degrees and radians: the one pair of conversion factors every layer uses
// (the editor's records keep degrees, the geometry works in radians), and the
// two conversions built on it. Pi itself is std::numbers::pi.
#pragma once

#include <numbers>

namespace lom {

// Radians in one degree, and degrees in one radian.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

constexpr double DegreesToRadians(double degrees) { return degrees * kRadiansPerDegree; }
constexpr double RadiansToDegrees(double radians) { return radians * kDegreesPerRadian; }

}  // namespace lom
