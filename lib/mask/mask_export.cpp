// The export drivers of the mask: each builds its writer, walks the main
// level into it and reports a failure to the error target at level 200.
#include <string>

#include "data/messagelevels.h"
#include "mask/cifwriter.h"
#include "mask/gdswriter.h"
#include "mask/lomdll_writer.h"
#include "mask/mask.h"
#include "mask/maskfiles.h"
#include "mask/maskwalkers.h"
#include "mask/mskwriter.h"

bool btMask::exportHost(stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList,
                        const lomscript::HostCallbacks* host, const std::function<bool()>& stopped) {
  lomdll_writer writer(errorTarget, this, context, host);
  writer.setStopCheck(stopped);
  writer.addLayerFilter(layerList);
  // The base layer's polygons land on the editor's current layer, which is
  // the script object's own only until another layer has been sent: they go
  // first, in a walk of their own.
  for (maskExport::LayerPass pass : {maskExport::LayerPass::baseOnly, maskExport::LayerPass::allButBase}) {
    writer.setLayerPass(pass);
    exportML walk(writer, tree_, *this);
    if (!walk.ok) {
      if (errorTarget) errorTarget->message(msgFailure, writer.errorText(), 0);
      return false;
    }
  }
  std::string layers = writer.layerError();
  if (!layers.empty()) {
    if (errorTarget) errorTarget->message(msgFailure, layers.c_str(), 0);
    return false;
  }
  return true;
}

namespace {

// The writer's error text, followed by the file and the reason when writing
// the file failed.
std::string errorWithFile(maskExport& writer) {
  std::string text = writer.errorText();
  if (!writer.fileFailure().empty()) text += "\n" + writer.fileFailure();
  return text;
}

// Open, walk, close; the first failure reports the writer's text.
template <class Writer, class Open>
bool runFileExport(btMask& mask, Writer& writer, stdError_Interface* errorTarget,
                   const ccVarArray<uint32_t>* layerList, Open open) {
  writer.addLayerFilter(layerList);
  bool ok = open();
  if (ok) {
    btMask::exportML walk(writer, mask.tree(), mask);
    ok = walk.ok && writer.close();
  }
  if (!ok && errorTarget) errorTarget->message(msgFailure, errorWithFile(writer).c_str(), 0);
  return ok;
}

}  // namespace

bool btMask::exportGds(const char* path, stdError_Interface* errorTarget, void* context,
                       const ccVarArray<uint32_t>* layerList) {
  gdswriter writer(errorTarget, this, context);
  return runFileExport(*this, writer, errorTarget, layerList, [&] { return writer.open(path); });
}

bool btMask::exportCif(const char* path, bool standard, const maskLayerColorTable* colours,
                       stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList) {
  cifwriter writer(errorTarget, standard, this, context);
  return runFileExport(*this, writer, errorTarget, layerList, [&] { return writer.open(path, colours); });
}

bool btMask::exportMsk(const char* path, const maskLayerColorTable* colours, stdError_Interface* errorTarget,
                       void* context, const ccVarArray<uint32_t>* layerList) {
  mskwriter writer(errorTarget, this, context);
  return runFileExport(*this, writer, errorTarget, layerList, [&] { return writer.open(path, colours); });
}

bool maskExportGds(btMask& mask, maskOutputSink& sink, const char* name, stdError_Interface* errorTarget,
                   void* context, const ccVarArray<uint32_t>* layerList) {
  gdswriter writer(errorTarget, &mask, context);
  return runFileExport(mask, writer, errorTarget, layerList, [&] { return writer.open(sink, name); });
}

bool maskExportCif(btMask& mask, maskOutputSink& sink, bool standard, const maskLayerColorTable* colours,
                   stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList) {
  cifwriter writer(errorTarget, standard, &mask, context);
  return runFileExport(mask, writer, errorTarget, layerList, [&] { return writer.open(sink, colours); });
}

bool maskExportMsk(btMask& mask, maskOutputSink& sink, const maskLayerColorTable* colours,
                   stdError_Interface* errorTarget, void* context, const ccVarArray<uint32_t>* layerList) {
  mskwriter writer(errorTarget, &mask, context);
  return runFileExport(mask, writer, errorTarget, layerList, [&] { return writer.open(sink, colours); });
}
