// Reads a curve file's text and uses what it reads as the sampling of a
// shape would: evaluations, fixed-count and adaptive sampling, steps. Any
// failure must come through the error routine. Shared by the hostile-input
// tests and the fuzz target.
#pragma once

#include <cstddef>
#include <memory>

#include "data/stderror.h"
#include "div/io_object.h"
#include "num/curvefit.h"

// Answers whether the text read as a curve (the answer of a failed read is false).
inline bool readAndSampleCurveText(const char* text, size_t size) {
  std::unique_ptr<IO_Object> object;
  try {
    object.reset(Parse_IO_Object::readText(text, size));
  } catch (stdError_Range) {
    return false;
  }
  const auto* curve = dynamic_cast<const btCurve*>(object.get());
  if (!curve) return false;
  try {
    shapePoint p, d1, d2, d3;
    for (double t : {0.0, 0.25, 1.0}) curve->evaluate(t, &p, &d1, &d2, &d3);
    ccVarArray<double> list;
    curve->sample(nullptr, list, 50);
    shapeSettings settings;
    for (int32_t flags : {shapeSettings::byPath, shapeSettings::byAngle, 3}) {
      settings.flags = flags;
      curve->sample(&settings, list, 0);
    }
  } catch (stdError_Range) {
  }
  return true;
}
