// The sampling settings every shape carries: how a curve becomes points.
#pragma once

#include <cstdint>

struct shapeSettings {
  // Bit values of flags.
  static constexpr int32_t byPath = 1;        // steps keep each arc within pathStep of its chord
  static constexpr int32_t byAngle = 2;       // steps turn the tangent by angleStep
  static constexpr int32_t tolerancesSet = 4; // tolerance1 and tolerance2 were given

  shapeSettings() = default;
  shapeSettings(int32_t layerNumber, int32_t sampleCount) : count(sampleCount), layer(layerNumber) {}
  void setCount(int32_t n) { count = n; }

  int32_t flags = 0;    // 0: count evenly spaced samples
  int32_t count = 50;
  double tolerance1 = 0.01;
  double tolerance2 = 0.01;
  double angleStep = 0.0017453292519943296;  // 0.1 degree
  double pathStep = 0.001;
  int32_t layer = 0;
};
