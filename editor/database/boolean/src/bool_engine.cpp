/*
 * Binds the functions of a boolean library loaded at run time and feeds it polygons. A run goes
 * StartBoolean, optionally SetWindow, the polygons, Operation, GetPolygons and EndBoolean. On the
 * way in points are clipped to the window and divided by the grid; on the way out they are
 * multiplied back. While the library is not bound its pointers are null, the calls to it are
 * skipped and GetPolygons gives null, which callers treat as failure. Two file-level pointers hold
 * the engine of the latest run, for the error callback, and the installed shared engine.
 */
#include "boolean/bool_engine.h"

#include <cmath>

#include "boolean/boolean_ops.h"
#include "database/convert.h"
#include "database/polygon_cleanup.h"
#include "database/geometry.h"
#include "database/units.h"
#include "platform/messages.h"

namespace lom {
namespace {

// The instance of the current run, which the library's error callback reaches.
TBoolEngine* gCurrent = nullptr;

// With a grid of 100, a coordinate of 12300 enters the library as 123 and MultiplyByGrid brings it
// back as 12300; detail finer than the grid is lost.
int32_t DivideByGrid(int32_t v, double grid) { return dtoi(v / grid); }
int32_t MultiplyByGrid(int32_t v, double grid) { return dtoi(v * grid); }

}  // namespace

BooleanSettings& BoolSettings() {
  static BooleanSettings settings;
  return settings;
}

static TBoolEngine* gShared = nullptr;

// The fallback engine is built on the first call that finds none installed, and is then kept until
// the program ends.
TBoolEngine& SharedBoolEngine() {
  if (gShared) return *gShared;
  static TBoolEngine onDemand;
  return onDemand;
}

// The installed binding also gives SymbolDescription::ConvertToPolygon its
// wire outline and clip and slice their polygon clean-up.
void SetSharedBoolEngine(TBoolEngine* engine) {
  // The callbacks installed below keep hold of this engine, so it must outlive them; the
  // destructor removes them when the installed engine goes away.
  gShared = engine;
  if (engine) {
    InstallWireOutliner(*engine);
    SetPolygonNormaliser([engine](SymbolDescription& s) { NormalisePolygons(s, *engine); });
  } else {
    SetWireOutliner(nullptr);
    SetPolygonNormaliser(nullptr);
  }
}

TBoolEngine::TBoolEngine(const std::string& libraryName) : name_(libraryName) { Load(); }

void TBoolEngine::Reload() {
  // The run is ended while the old function is still bound, and the pointers are cleared before
  // the unload because they point into the library.
  if (endBoolean_) endBoolean_();
  Unbind();
  library_.Unload();
  Load();
}

void TBoolEngine::Unbind() {
  startBoolean_ = nullptr;
  endBoolean_ = nullptr;
  addPolygon_ = nullptr;
  addSimplePolygon_ = nullptr;
  booleanOperation_ = nullptr;
  initialize_ = nullptr;
  getPolygons_ = nullptr;
}

void TBoolEngine::Load() {
  if (!library_.Load(name_)) {
    ShowError("Unable to load the lombool.dll dynamic link library");
    return;
  }
  auto start = library_.Function<LomBoolStartBooleanFn>("_StartBoolean");
  auto end = library_.Function<LomBoolEndBooleanFn>("_EndBoolean");
  auto add = library_.Function<LomBoolAddPolygonFn>("_AddPolygon");
  auto op = library_.Function<LomBoolBooleanOperationFn>("_BooleanOperation");
  auto get = library_.Function<LomBoolGetPolygonsFn>("_GetPolygons");
  initialize_ = library_.Function<LomBoolInitializeFn>("_Initialize");
  // The five required functions are looked up into locals, so an incomplete library leaves those
  // members null. initialize_ was stored directly and has to be cleared by hand. _Initialize and
  // _AddSimplePolygon are optional.
  if (!start || !end || !add || !op || !get) {
    ShowError("Unable to load the boolean functions from lombool.dll");
    initialize_ = nullptr;
    library_.Unload();
    return;
  }
  startBoolean_ = start;
  endBoolean_ = end;
  addPolygon_ = add;
  addSimplePolygon_ = library_.Function<LomBoolAddSimplePolygonFn>("_AddSimplePolygon");
  booleanOperation_ = op;
  getPolygons_ = get;
  if (initialize_) initialize_(&TBoolEngine::ErrorCallback);
}

TBoolEngine::~TBoolEngine() {
  if (gCurrent == this) gCurrent = nullptr;
  // Uninstalling also drops the wire outliner and the polygon normaliser, which would otherwise
  // keep a dangling engine.
  if (gShared == this) SetSharedBoolEngine(nullptr);
  if (endBoolean_) endBoolean_();
}

// Shows only the first error of a run; StartBoolean clears the mark. The callback carries no
// instance, so it finds the engine through gCurrent and drops errors when there is none.
void TBoolEngine::ErrorCallback(const char* text, int32_t level) {
  if (level != LOMBOOL_ERROR || !gCurrent || gCurrent->errorShown_) return;
  gCurrent->errorShown_ = true;
  ShowError(text ? text : "");
}

void TBoolEngine::StartBoolean(double grid) {
  errorShown_ = false;
  gCurrent = this;
  // A grid of 1 or less, 0 included, means that coordinates pass through unscaled.
  grid_ = grid > 1 ? grid : 1.0;
  window_ = false;
  if (startBoolean_) startBoolean_(0);
}

void TBoolEngine::SetWindow(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
  xmin_ = xmin;
  ymin_ = ymin;
  xmax_ = xmax;
  ymax_ = ymax;
  window_ = true;
}

// Each clipping step can at most double the point count of what it is given,
// so the room is taken from the actual input of each step, not from the
// original count: a comb-shaped outline cut by four sides stays in bounds.
bool TBoolEngine::ClipToWindow(std::vector<int32_t>& pts) const {
  int n = static_cast<int>(pts.size() / 2);
  using Step = int (*)(int32_t*, int, int32_t);
  // Steps and limits are paired by index, so reordering one array means reordering the other.
  const Step steps[4] = {ClipPolygonXMin, ClipPolygonYMax, ClipPolygonXMax, ClipPolygonYMin};
  const int32_t limits[4] = {xmin_, ymax_, xmax_, ymin_};
  for (int k = 0; k < 4; ++k) {
    // Two coordinates per point, doubled, plus a margin: 100 points get 408 values, room for 204
    // points. Each step writes its result in place.
    pts.resize(static_cast<size_t>(n) * 4 + 8);
    n = steps[k](pts.data(), n, limits[k]);
    if (n <= 0) return false;
  }
  pts.resize(static_cast<size_t>(n) * 2);
  return true;
}

void TBoolEngine::AddPolygon(const int32_t* points, int n, int group) {
  Add(addPolygon_, points, n, group);
}

void TBoolEngine::AddSimplePolygon(const int32_t* points, int n, int group) {
  Add(addSimplePolygon_ ? addSimplePolygon_ : addPolygon_, points, n, group);
}

// Rejects by bounding box first, so that polygons clear of the window are neither copied nor
// clipped.
void TBoolEngine::Add(LomBoolAddPolygonFn add, const int32_t* points, int n, int group) {
  if (!add || !points || n <= 0) return;
  if (window_) {
    int32_t bx0 = points[0], by0 = points[1], bx1 = points[0], by1 = points[1];
    for (int i = 1; i < n; ++i) {
      bx0 = std::min(bx0, points[2 * i]);
      bx1 = std::max(bx1, points[2 * i]);
      by0 = std::min(by0, points[2 * i + 1]);
      by1 = std::max(by1, points[2 * i + 1]);
    }
    if (bx1 < xmin_ || bx0 > xmax_ || by1 < ymin_ || by0 > ymax_) return;
  }
  // Clipping and scaling change the points, so they work on a copy and the caller's array stays
  // untouched.
  std::vector<int32_t> pts(points, points + 2 * static_cast<size_t>(n));
  if (window_ && !ClipToWindow(pts)) return;
  // The window is kept in unscaled coordinates, so the division must come after the clip.
  if (grid_ > 1)
    for (int32_t& v : pts) v = DivideByGrid(v, grid_);
  add(pts.data(), static_cast<int32_t>(pts.size() / 2), group);
}

void TBoolEngine::AddBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int group) {
  const int32_t pts[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
  AddPolygon(pts, 4, group);
}

void TBoolEngine::Operation(int op) {
  if (booleanOperation_) booleanOperation_(op);
}

int32_t* TBoolEngine::GetPolygons() {
  if (!getPolygons_) return nullptr;
  int32_t* list = getPolygons_();
  if (!list || grid_ <= 1) return list;
  // Scales the list in place, so another pass over the same list would multiply it again. Counts
  // stay as they are: for a count of 4 the entries p[1] to p[8] are scaled and the next count is
  // at p[9].
  for (int32_t* p = list; *p > 0; p += 1 + 2 * *p)
    for (int32_t i = 1; i <= 2 * *p; ++i) p[i] = MultiplyByGrid(p[i], grid_);
  return list;
}

void TBoolEngine::EndBoolean() {
  if (endBoolean_) endBoolean_();
}

}  // namespace lom
