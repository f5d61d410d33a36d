// Test helpers of the mask: polygon elements in one line, and host callbacks
// that record what the host writer hands the editor.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "lomscript/host_callbacks.h"
#include "mask/fixelements.h"
#include "mask/mask.h"

namespace masktest {

inline btMaskFixPolygon* polygon(int32_t layer, std::initializer_list<shapePoint> points) {
  auto* element = new btMaskFixPolygon(shapeSettings(layer, 50), static_cast<uint32_t>(points.size()));
  for (const shapePoint& p : points) element->append(p);
  return element;
}

inline btMaskFixPolygon* square(int32_t layer, double x, double y, double side = 1.0) {
  return polygon(layer, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

// What the editor was handed, in order: "L:#7" for a layer text, "P:n" for a
// polygon of n points (its points kept in polygons).
struct HostRecord {
  std::vector<std::string> calls;
  std::vector<std::vector<shapePoint>> polygons;
};

inline HostRecord& hostRecord() {
  static HostRecord record;
  return record;
}

inline void recordLayer(const char* text) { hostRecord().calls.push_back(std::string("L:") + text); }

inline void recordPolygon(int n, const double* xy) {
  hostRecord().calls.push_back("P:" + std::to_string(n));
  std::vector<shapePoint> points;
  for (int i = 0; i < n; ++i) points.push_back({xy[2 * i], xy[2 * i + 1]});
  hostRecord().polygons.push_back(points);
}

// Callbacks that record, with the record emptied.
inline lomscript::HostCallbacks recordingHost() {
  hostRecord() = HostRecord{};
  lomscript::HostCallbacks host;
  host.layer = recordLayer;
  host.polygon = recordPolygon;
  return host;
}

// An error target that keeps every message as "<level>:<text>".
class MessageLog : public stdError_Interface {
 public:
  void message(int32_t code, const char* text, int32_t) override {
    lines.push_back(std::to_string(code) + ":" + text);
  }
  std::vector<std::string> lines;
};

}  // namespace masktest
