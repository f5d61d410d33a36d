// The area calculator's computation: the covered area of one layer of a
// symbol inside a window. Every record of the symbol whose box meets the
// window is flattened (references and arrays through their symbols, texts and
// groups through their members) and its shapes on the layer go to the boolean
// engine clipped to the window; the union of them is intersected with the
// window and the areas of the result polygons are summed. Overlaps count once.
//
// The computation is plain C++ and may run on a worker thread: the caller
// keeps the symbol unchanged meanwhile, may set the stop flag at any time and
// gets the object count through the progress routine.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace lom {

class SymbolDescription;
class TBoolEngine;

enum class AreaUnit { SquareMicrometre, SquareMillimetre, SquareCentimetre, SquareMetre };
inline constexpr const char* kAreaUnitNames[] = {"um\u00b2", "mm\u00b2", "cm\u00b2", "m\u00b2"};

struct AreaWindow {
  int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // database units
};

struct AreaRequest {
  SymbolDescription* symbol = nullptr;
  int layer = -1;          // 0..255; -1: no layer chosen, nothing counts
  AreaWindow window;
  bool highAccuracy = false;  // false: the engine grid follows the window size
};

struct AreaResult {
  int32_t count = 0;     // objects handed to the boolean engine
  double area = 0;       // square micrometres
  bool stopped = false;  // the stop flag ended the run; no area was summed
  bool failed = false;   // the engine gave no result (kBooleanMemoryError)
  bool tooDeep = false;  // placements deeper than the walk follows: nothing summed
};

// The red line of the dialog for a window in the wrong order, else empty.
std::string AreaWindowError(const AreaWindow& w);
// The engine grid: "Medium" takes a 1/10000 of the window's smaller side but
// at least 100 units, "High" full resolution (0).
double AreaEngineGrid(const AreaWindow& w, bool highAccuracy);

using AreaProgress = std::function<void(int32_t count)>;
// Runs one calculation of a valid window (AreaWindowError empty).
AreaResult CalculateArea(const AreaRequest& request, TBoolEngine& engine,
                         const std::atomic<bool>* stop = nullptr, const AreaProgress& progress = {});
// The summed absolute area of a result list (count, points..., 0) in square
// micrometres.
double ResultListArea(const int32_t* list);

// Where a new opening starts: the selection's box and its current object's
// layer; else the view's visible window rounded to whole micrometres and the
// layout's current layer; else (no view) the fields keep their text
// (fillWindow false) and layer 0.
struct AreaStart {
  bool fillWindow = false;
  AreaWindow window;
  int layer = 0;
};
AreaStart PrepareAreaWindow(SymbolDescription& symbol);

// The three result labels: objects, area in the unit and the covered share.
struct AreaLabels {
  std::string count, area, share;
};
AreaLabels AreaResultLabels(const AreaResult& result, AreaUnit unit, const AreaWindow& w);

}  // namespace lom
