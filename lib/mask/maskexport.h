// The writer family of the mask: what every way out of the script engine
// shares (the editor's callbacks, GDS-II, CIF, MSK).
//
// A writer is made for one export on the driver's stack. It holds the layer
// filter (empty: every layer), the point limits of its format, read from
// "~/bt.ini" ("mask.<name>.max_boundary", "mask.<name>.max_wire"), and a
// transform stack whose top the export walk applies to the elements. Mask
// elements call selectLayer, then addPolygon (or addTransformedPolygon);
// polygons with more points than the boundary limit are cut into pieces
// that each respect it, and every piece goes to writePolygon.
#pragma once

#include <cstdint>
#include <string>

#include "data/stderror.h"
#include "data/store.h"
#include "num/affine.h"
#include "num/maskexport_interface.h"

class btMask;

// The two limits of a writer name from the settings file. A key missing from
// the file is added with its default (the file is written only then); a
// missing file, or a key that is not a whole number, leaves the default.
struct maskPointLimits {
  uint32_t maxBoundary;
  int32_t maxWire;
};
maskPointLimits readMaskPointLimits(const char* name, uint32_t boundaryDefault, int32_t wireDefault);

// The number of pieces addPolygon cuts n points into at the limit; 0 when it
// writes nothing (n < 3 or limit < 3).
uint32_t maskPieceCount(uint32_t n, uint32_t limit);

class maskExport : public maskExport_Interface, public stdErrorForwarder, public affineStack {
 public:
  // An empty name reads no settings and keeps the two defaults.
  maskExport(stdError_Interface* errorTarget, btMask* mask, void* context, const char* name, uint32_t boundaryDefault,
             int32_t wireDefault);

  bool addTransformedPolygon(const ccGenericStore<shapePoint>& points, const affineTransform& placement) override;
  // Nothing for fewer than 3 points or a limit below 3 (true); otherwise
  // writePolygon for the whole list or for each piece of the cut.
  bool addPolygon(const ccGenericStore<shapePoint>& points) override;
  void* context() override { return context_; }

  // A polygon that respects the limit; true when written.
  virtual bool writePolygon(const ccGenericStore<shapePoint>& points) = 0;
  // Sets the writer's "polygon splitter failed" code.
  virtual void markSplitFailure() = 0;
  virtual const char* errorText() = 0;

  void addLayerFilter(const ccVarArray<uint32_t>* layers);
  // Which layers a walk takes besides the filter: all, only the base layer
  // 256, or all but it (a writer that must hand the base layer over first).
  enum class LayerPass { all, baseOnly, allButBase };
  // The layer whose polygons go to the host's current layer.
  static constexpr int32_t baseLayer = 256;
  void setLayerPass(LayerPass pass) { pass_ = pass; }
  bool isLayerSelected(int32_t layer) const;
  // Stores the layer of the element about to deliver its polygons; false
  // when the filter refuses it.
  bool selectLayer(int32_t layer);

  int32_t selectedLayer() const { return selectedLayer_; }
  uint32_t maxBoundary() const { return maxBoundary_; }
  int32_t maxWire() const { return maxWire_; }
  btMask* mask() const { return mask_; }
  // The file and the reason of a failed open, write or completion of the
  // file ("" when none): the export driver adds it to the error text.
  const std::string& fileFailure() const { return fileFailure_; }

 protected:
  void noteFileFailure(const std::string& failure) {
    if (fileFailure_.empty()) fileFailure_ = failure;
  }
  // A format whose records bound a polygon lowers the configured limit.
  void setMaxBoundary(uint32_t limit) { maxBoundary_ = limit; }

 private:
  uint32_t maxBoundary_;
  int32_t maxWire_;
  int32_t selectedLayer_ = 0;
  LayerPass pass_ = LayerPass::all;
  btMask* mask_;
  void* context_;
  ccVarArray<uint32_t> filter_{8};
  std::string fileFailure_;
};

// The shared error texts of the host, CIF and MSK writers: 0 "No error" ...
// 5 "Internal error: polygon splitter failed", 6 a host without callbacks,
// 7 a coordinate the file format cannot hold, 8 a hand-over that was stopped.
const char* maskWriterErrorText(int32_t code);
