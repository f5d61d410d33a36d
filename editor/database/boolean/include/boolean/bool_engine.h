// The editor's binding to lombool, the polygon boolean library loaded by name
// at run time ("lombool.dll", the shared object liblombool.so beside the
// program). Everything in the editor reaches the library through this object:
// it scales coordinates to a working grid, can clip every added polygon to a
// window, and shows the library's first error of a run.
//
// A run: StartBoolean, any number of SetWindow / AddPolygon / AddBox /
// Operation, GetPolygons, EndBoolean. StartBoolean may be called again
// without EndBoolean; the library then begins afresh.
//
// When the library or one of its entry points is missing, the constructor
// says so once and every call does nothing: GetPolygons returns null.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lombool/lombool.h"
#include "platform/dynlib.h"

namespace lom {

class TBoolEngine {
 public:
  // Loads the library by the given name (the editor's "lombool.dll").
  explicit TBoolEngine(const std::string& libraryName = "lombool.dll");
  ~TBoolEngine();
  TBoolEngine(const TBoolEngine&) = delete;
  TBoolEngine& operator=(const TBoolEngine&) = delete;

  // Loads the library again, as a newly constructed binding would (the text
  // command does so after a character failed to convert).
  void Reload();

  // True when the library and its required entry points are bound.
  bool IsLoaded() const { return startBoolean_ != nullptr; }

  // grid > 1: coordinates are divided by it (rounded) on the way in and
  // multiplied by it on the way out; otherwise they pass unchanged.
  void StartBoolean(double grid);
  // Clips every later polygon of this run to the window.
  void SetWindow(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax);
  // One closed polygon of n points into group 0 or 1. The caller's points
  // are not changed.
  void AddPolygon(const int32_t* points, int n, int group);
  // The same for a polygon known not to cross itself (one of a result list):
  // the library takes it as it is when it offers that, else as any polygon.
  void AddSimplePolygon(const int32_t* points, int n, int group);
  void AddBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int group);
  // '1' union, '2' intersection, '3' exclusive or, '4' group 0 minus group 1.
  void Operation(int op);
  // The result list (count, points..., 0) in layout coordinates, owned by the
  // library until the next StartBoolean or EndBoolean; null on failure.
  int32_t* GetPolygons();
  void EndBoolean();

  double Grid() const { return grid_; }

 private:
  void Load();
  void Unbind();
  static void ErrorCallback(const char* text, int32_t level);
  bool ClipToWindow(std::vector<int32_t>& pts) const;
  void Add(LomBoolAddPolygonFn add, const int32_t* points, int n, int group);

  std::string name_;
  DynamicLibrary library_;
  double grid_ = 1.0;
  bool window_ = false;
  int32_t xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
  LomBoolStartBooleanFn startBoolean_ = nullptr;
  LomBoolEndBooleanFn endBoolean_ = nullptr;
  LomBoolAddPolygonFn addPolygon_ = nullptr;
  LomBoolAddSimplePolygonFn addSimplePolygon_ = nullptr;  // optional
  LomBoolBooleanOperationFn booleanOperation_ = nullptr;
  LomBoolInitializeFn initialize_ = nullptr;
  LomBoolGetPolygonsFn getPolygons_ = nullptr;
  bool errorShown_ = false;
};

// The settings of the polygon operations; the engine fills them from its
// settings, tests change them directly.
struct BooleanSettings {
  int32_t polygonGrid = 1;          // working grid of the boolean engine
  bool splitLargePolygons = true;   // cut result polygons of MaxPolyNodes points or more
  int32_t maxPolyNodes = 200;
};
BooleanSettings& BoolSettings();

// The binding that code without an engine at hand uses (file readers that
// insert texts, script hosts): the one installed by the application engine,
// else one made on first use.
TBoolEngine& SharedBoolEngine();
// Installs the application's binding, with its wire outline for
// SymbolDescription::ConvertToPolygon and the polygon clean-up of clip and
// slice (null: back to the one made on demand, and both removed).
void SetSharedBoolEngine(TBoolEngine* engine);

}  // namespace lom
