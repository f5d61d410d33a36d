// The mask settings of a runner: the part that ties a script run to its mask
// and declares the mask's layers.
//
// addLayer enters a layer record in the mask and its colour in the
// process-wide layer colour table (mask/layercolors.h), and tells the event
// target. The first layer a run adds (after construction or reset) is
// preceded by the annotation layer "System" (30000, not enabled, grey,
// filled) and empties the colour table first, so each run that declares
// layers starts with a table of its own layers.
#pragma once

#include <cstdint>

#include "data/eventproducer.h"
#include "expr/expressionbases.h"
#include "mask/layercolors.h"
#include "mask/mask.h"

// Sent to the event target for a layer added through the settings.
class addLayerMaskEvent : public ccEvent {
 public:
  explicit addLayerMaskEvent(int32_t code) : ccEvent(3, code) {}
  int32_t layer = 0;
  char name[768] = {};
  uint8_t red = 0, green = 0, blue = 0;
  uint8_t filled = 0;
  int32_t visible = 0;
};
class add1LayerMaskEvent : public addLayerMaskEvent {
 public:
  add1LayerMaskEvent() : addLayerMaskEvent(1) {}
  int32_t extra = 1;
};

// The declaration of one mask-application command: its namespace group
// (groupMask or groupSim), script name and body; the constructor of the
// concrete declaration appends the argument records.
class maskgen_sptGlbDef : public exprArgChecker::sptGlbDef {
 public:
  maskgen_sptGlbDef(int32_t group, const char* name, exprArgChecker::sptCallback body, uint32_t argumentCount)
      : sptGlbDef(group, name, body, argumentCount) {}
};

class exprBtMaskSettings : public virtual exprMatSettings {
 public:
  static constexpr int32_t systemLayerNumber = 30000;
  static constexpr const char* systemLayerName = "System";

  // Either may be null: without a mask nothing is added, without a target
  // no event is sent.
  exprBtMaskSettings(ccEventProducerBase* eventTarget, btMask* mask) : eventTarget_(eventTarget), mask_(mask) {}

  // Adds the record to the mask (preceded by "System" on the first call)
  // and its colour to the colour table; answers the event target's summed
  // answers, 0 without a target or a mask.
  int addLayer(const btMaskLayer& layer, const maskLayerColor& color, bool visible);
  // A material display record as a layer (its display name, its index as
  // the number, not enabled) with the material's colour, unless the mask has
  // a layer of that name; "System" and the emptied table come first as for
  // addLayer.
  void addMaterialLayer(const TCSMaterial& material) override;
  // The next added layer empties the colour table and brings "System" again.
  void resetMaskSettings();
  // Whether a layer the mask is given counts as in use; always here.
  virtual bool acceptsLayers() const { return true; }

  btMask* settingsMask() const { return mask_; }

 private:
  ccEventProducerBase* eventTarget_;
  // Tells the event target of a layer added.
  int notifyLayer(const btMaskLayer& layer, const maskLayerColor& color, bool visible);

  bool resetColors_ = true;
  bool systemLayer_ = true;
  btMask* mask_;
};
