// The file exports of the mask into a sink of the caller's (memory in tests
// and fuzzers); the btMask drivers do the same into files. Each builds its
// writer with the layer filter, opens, walks the main level, closes; a
// failure passes the writer's error text to the error target at level 200
// and answers false.
#pragma once

#include <cstdint>

#include "data/store.h"
#include "mask/layercolors.h"
#include "mask/mask.h"
#include "mask/masksink.h"

// name gives the GDS-II library and structure names (the file's name).
bool maskExportGds(btMask& mask, maskOutputSink& sink, const char* name, stdError_Interface* errorTarget,
                   void* context, const ccVarArray<uint32_t>* layerList);
bool maskExportCif(btMask& mask, maskOutputSink& sink, bool standard, const maskLayerColorTable* colours,
                   stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList);
bool maskExportMsk(btMask& mask, maskOutputSink& sink, const maskLayerColorTable* colours,
                   stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList);
