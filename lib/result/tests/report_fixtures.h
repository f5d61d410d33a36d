// Results with units, labels and axis values for the report tests.
#pragma once

#include "result/resultmatrixnd.h"

// A one-dimensional double item in Volt over a time axis of 0, 1 and 2 ms.
inline btResArrayItemSub<double> voltsOverTime() {
  const double values[] = {1.5, -2.25, 1e-7};
  btResArrayItemSub<double> item(values, 3, "u", btUnit::Volt);
  btResult::Axis& axis = *item.axis(0);
  axis.unit = btUnit::Seconds;
  axis.label = "time";
  for (uint32_t i = 0; i < 3; ++i) axis.get(i) = 0.001 * i;
  return item;
}

// A 2 x 2 x 30 double item whose elements are their flat index; axis 0 is a
// Length axis "x" of 0.5 um and 2500 um (shown as 0.0005 and 2.5 mm).
inline btResMatrix3DItemSub<double> lengthCube() {
  btResMatrix3DItemSub<double> cube({2, 2, 30}, "c", btUnit::Volt);
  for (uint32_t i = 0; i < cube.elements.count(); ++i) cube.elements.get(i) = i;
  btResult::Axis& x = *cube.axis(0);
  x.unit = btUnit::Length;
  x.label = "x";
  x.get(0) = 0.5;
  x.get(1) = 2500;
  return cube;
}
