// Degrees and radians: the one pair of conversion factors every layer uses
// (the editor's records keep degrees, the geometry works in radians), and the
// two conversions. Pi itself is std::numbers::pi.
#pragma once

#include <numbers>

namespace lom {

// Radians in one degree, and degrees in one radian.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Multiplied first, then divided, not multiplied by the factor above: the two
// differ in the last bit for about a quarter of all angles, and the stored
// files (a GDS-II angle keeps every bit) and reports were written this way.
constexpr double DegreesToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
constexpr double RadiansToDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

}  // namespace lom
