// The export drivers of the mask: each builds its writer, walks the main
// level into it and reports a failure to the error target at level 200.
#include "mask/lomdll_writer.h"
#include "mask/mask.h"
#include "mask/maskwalkers.h"

bool btMask::exportHost(stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList,
                        const lomscript::HostCallbacks* host) {
  lomdll_writer writer(errorTarget, this, context, host);
  writer.addLayerFilter(layerList);
  exportML walk(writer, tree_, *this);
  if (!walk.ok) {
    if (errorTarget) errorTarget->message(200, writer.errorText(), 0);
    return false;
  }
  std::string layers = writer.layerError();
  if (!layers.empty()) {
    if (errorTarget) errorTarget->message(200, layers.c_str(), 0);
    return false;
  }
  return true;
}
