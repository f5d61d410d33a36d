#include "mask/maskexport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/cparse.h"
#include "data/inifile.h"
#include "mask/polygoncut.h"

namespace {

const char* const settingsFile = "~/bt.ini";
// A value read from the file is trimmed, so it is never a lone blank: the
// default that tells a key the file does not have.
const char* const absentValue = " ";

struct LimitKey {
  char key[320];
  bool missing = false;
  bool found = false;
  int32_t value = 0;
};

void readLimitKey(IniFile& probe, LimitKey& limit) {
  char text[64];
  if (probe.getString(limit.key, text, sizeof text) != 0) return;  // present but too long: not a number
  if (std::strcmp(text, absentValue) == 0) {
    limit.missing = true;
    return;
  }
  limit.found = tr2lParseWholeInt(text, limit.value);
}

}  // namespace

maskPointLimits readMaskPointLimits(const char* name, uint32_t boundaryDefault, int32_t wireDefault) {
  maskPointLimits limits{boundaryDefault, wireDefault};
  LimitKey boundary, wire;
  std::snprintf(boundary.key, sizeof boundary.key, "mask.%s.max_boundary", name);
  std::snprintf(wire.key, sizeof wire.key, "mask.%s.max_wire", name);
  {
    IniFile probe(settingsFile, 1024, 256, 0xfffe);
    probe.setString(boundary.key, absentValue, false);
    probe.setString(wire.key, absentValue, false);
    if (probe.read() != 0) boundary.missing = wire.missing = true;
    else readLimitKey(probe, boundary), readLimitKey(probe, wire);
  }
  if (boundary.found) limits.maxBoundary = static_cast<uint32_t>(boundary.value);
  if (wire.found) limits.maxWire = wire.value;
  if (boundary.missing || wire.missing) {
    // Only the missing keys are defined: the write keeps every other line.
    IniFile update(settingsFile, 1024, 256, 0xfffe);
    if (boundary.missing) update.setInt(boundary.key, static_cast<int32_t>(boundaryDefault), true);
    if (wire.missing) update.setInt(wire.key, wireDefault, true);
    update.write();
  }
  return limits;
}

uint32_t maskPieceCount(uint32_t n, uint32_t limit) {
  if (n < 3 || limit < 3) return 0;
  if (n <= limit) return 1;
  // Every piece after the first adds limit - 2 new points.
  return 1 + (n - limit + (limit - 2) - 1) / (limit - 2);
}

maskExport::maskExport(stdError_Interface* errorTarget, btMask* mask, void* context, const char* name,
                       uint32_t boundaryDefault, int32_t wireDefault)
    : stdErrorForwarder(errorTarget),
      affineStack(64),
      maxBoundary_(boundaryDefault),
      maxWire_(wireDefault),
      mask_(mask),
      context_(context) {
  if (name && *name) {
    maskPointLimits limits = readMaskPointLimits(name, boundaryDefault, wireDefault);
    maxBoundary_ = limits.maxBoundary;
    maxWire_ = limits.maxWire;
  }
}

bool maskExport::addTransformedPolygon(const ccGenericStore<shapePoint>& points, const affineTransform& placement) {
  ccVarArray<shapePoint> placed(points.count());
  for (uint32_t i = 0; i < points.count(); ++i) placed.append(placement.map(points.get(i)));
  return addPolygon(placed);
}

namespace {

// Whether a point repeats the one before it (the last one: the first).
bool repeatsPoint(const ccGenericStore<shapePoint>& points) {
  const uint32_t n = points.count();
  for (uint32_t i = 0; n > 1 && i < n; ++i)
    if (points.get(i) == points.get((i + 1) % n)) return true;
  return false;
}

// The points without those that repeat the one before (nor a last one that
// repeats the first).
void dropRepeatedPoints(const ccGenericStore<shapePoint>& points, ccVarArray<shapePoint>& out) {
  for (uint32_t i = 0; i < points.count(); ++i)
    if (out.isEmpty() || !(points.get(i) == out[out.count() - 1])) out.append(points.get(i));
  while (out.count() > 1 && out[out.count() - 1] == out[0]) out.dropLast();
}

}  // namespace

// Pieces of at most the limit's points (mask/polygoncut.h), each given to
// writePolygon in order; the first refusal ends the hand-over. A long
// outline loses its repeated points first: a cut through a repeated point
// would seem to leave the polygon and give triangles instead of a few pieces.
bool maskExport::addPolygon(const ccGenericStore<shapePoint>& points) {
  if (points.count() > maxBoundary_ && repeatsPoint(points)) {
    ccVarArray<shapePoint> distinct(points.count());
    dropRepeatedPoints(points, distinct);
    if (distinct.count() < points.count()) return addPolygon(distinct);
  }
  const uint32_t pieces = maskPieceCount(points.count(), maxBoundary_);
  if (pieces == 0) return true;
  if (pieces == 1) return writePolygon(points);
  maskPolygonCut cut;
  maskCutPolygon(points, maxBoundary_, cut);
  ccVarArray<shapePoint> piece(maxBoundary_);
  size_t start = 0;
  for (uint32_t size : cut.sizes) {
    piece.clear();
    for (uint32_t i = 0; i < size; ++i) piece.append(points.get(cut.indices[start + i]));
    start += size;
    if (!writePolygon(piece)) return false;
  }
  return true;
}

void maskExport::addLayerFilter(const ccVarArray<uint32_t>* layers) {
  if (!layers) return;
  for (uint32_t layer : *layers) filter_.append(layer);
}

bool maskExport::isLayerSelected(int32_t layer) const {
  if (pass_ == LayerPass::baseOnly && layer != baseLayer) return false;
  if (pass_ == LayerPass::allButBase && layer == baseLayer) return false;
  return filter_.isEmpty() || filter_.find(static_cast<uint32_t>(layer)) >= 0;
}

bool maskExport::selectLayer(int32_t layer) {
  if (!isLayerSelected(layer)) return false;
  selectedLayer_ = layer;
  return true;
}

const char* maskWriterErrorText(int32_t code) {
  switch (code) {
    case 0: return "No error";
    case 1: return "Out of memory";
    case 2: return "Could not write file.\nCheck permissions and available diskspace";
    case 3: return "Internal error: no layer number";
    case 4: return "Internal error: no polygon data";
    case 5: return "Internal error: polygon splitter failed";
    case 6: return "no layer or polygon callback";
    case 7: return "Coordinate outside the range of the file format";
    case 8: return "Hand-over to the editor stopped";
    default: return "Internal error: unknown error";
  }
}
