// The host writer: hands every polygon of the mask to the layout editor
// through the layer and polygon callbacks it gave the script library.
//
// A layer goes out as "#<number>" only when it changes; the base layer 256
// sends no layer text (its polygons land on the editor's current layer, so
// the mask's hand-over walks the base layer first).
// The editor reads at most three digits after "#", so a layer outside 0..255
// (other than 256) cannot reach it: such a layer's polygons are left out, and
// once the walk is over layerError() names every such layer in one text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lomscript/host_callbacks.h"
#include "mask/maskexport.h"

class lomdll_writer : public maskExport {
 public:
  static constexpr uint32_t boundaryDefault = 30000;
  static constexpr int32_t wireDefault = 1000;

  // host may be null (a host that gave no callbacks).
  lomdll_writer(stdError_Interface* errorTarget, btMask* mask, void* context, const lomscript::HostCallbacks* host);

  // Asked before every polygon; true ends the hand-over with error 8 (the run
  // was stopped or ran out of time). Empty: never.
  void setStopCheck(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

  bool writePolygon(const ccGenericStore<shapePoint>& points) override;
  void markSplitFailure() override { errorCode_ = 5; }
  const char* errorText() override { return maskWriterErrorText(errorCode_); }

  bool sendLayer(int32_t layer);
  bool sendPolygon(const ccGenericStore<shapePoint>& points);

  // The layers left out because the editor cannot select them, as one error
  // text; empty when there were none.
  std::string layerError() const;
  int32_t errorCode() const { return errorCode_; }

 private:
  void noteUnsendableLayer(int32_t layer);

  const lomscript::HostCallbacks* host_;
  std::function<bool()> stopped_;
  int32_t errorCode_ = 0;
  int32_t lastLayer_ = -1;
  bool lastLayerUnsendable_ = false;
  std::vector<int32_t> unsendable_;  // in the order met, each once
};
