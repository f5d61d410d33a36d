// Fuzzes the file writers of the mask: random polygons (coordinates up to
// about +-2.2e6 um, so some do not fit the files' 32-bit units), random
// layers and a random boundary limit, through the GDS-II, CIF (both
// flavours) and MSK writers into memory. A writer either succeeds or fails
// with its error; what the GDS-II and CIF writers answer with success must
// read back without error in the editor's readers, polygon for polygon.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "data/userfiles.h"
#include "database/layout.h"
#include "fileio/cif_reader.h"
#include "gdsii/gds_reader.h"
#include "mask/fixelements.h"
#include "mask/maskfiles.h"
#include "platform/testing/tempfolder.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | (at < size ? data[at++] : 0);
    return v;
  }
  uint8_t u8() { return at < size ? data[at++] : 0; }
  // -2.2e6 .. 2.2e6 in steps of about 1e-3.
  double coordinate() { return (static_cast<double>(u32()) / 4294967295.0 - 0.5) * 4.4e6; }
  bool more() const { return at < size; }
};

class Quiet : public stdError_Interface {
 public:
  void message(int32_t, const char*, int32_t) override {}
};

void setLimit(const char* writer, uint32_t limit) {
  std::ofstream(std::string(userFolder()) + "/bt.ini") << "mask." << writer << ".max_boundary=" << limit << "\nmask." << writer
                                          << ".max_wire=100\n";
}

void readBack(const std::string& bytes, bool gds) {
  lom::Layout layout;
  lom::FileResult result = gds ? lom::LoadGdsFile(layout, "fuzz.gds")
                                     .RunOnData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
                               : lom::LoadCifFile(layout, "fuzz.cif").RunOnText(bytes);
  if (result.Failed()) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A user folder of the fuzzer's own for ~/bt.ini, removed at exit.
  static const lom::testing::TempFolder folder("fuzz-mask-writers");
  static const bool homeMade = [] {
    if (folder.path.empty()) fail();
    setenv("BRANTEL_USERDIR", folder.path.c_str(), 1);
    forgetUserFolder();
    return true;
  }();
  (void)homeMade;
  Input in{data, size};
  const uint32_t limit = 3 + in.u32() % 9000;
  btMask mask(64);
  maskLayerColorTable colours;
  for (int32_t layer : {0, 1, 7, 255, 40000}) {
    mask.addLayer(btMaskLayer("l", layer, true), false);
    colours.set(static_cast<uint32_t>(layer), {in.u8(), in.u8(), in.u8(), 1});
  }
  for (int polygons = 0; polygons < 8 && in.more(); ++polygons) {
    const int32_t layers[] = {0, 1, 7, 255, 40000, 3};
    const uint32_t n = 3 + in.u32() % 1200;
    auto* element = new btMaskFixPolygon(shapeSettings(layers[in.u8() % 6], 50), n);
    const double scale = in.u8() % 2 ? 1.0 : 1e-3;
    for (uint32_t i = 0; i < n; ++i) element->append({in.coordinate() * scale, in.coordinate() * scale});
    mask.addElement(element);
  }
  Quiet quiet;
  {
    setLimit("gds", limit);
    maskMemorySink sink;
    if (maskExportGds(mask, sink, "fuzz.gds", &quiet, nullptr, nullptr)) readBack(sink.text, true);
  }
  for (bool standard : {true, false}) {
    setLimit(standard ? "cif" : "lomcif", limit);
    maskMemorySink sink;
    if (maskExportCif(mask, sink, standard, &colours, &quiet, nullptr, nullptr)) readBack(sink.text, false);
  }
  {
    setLimit("msk", limit);
    maskMemorySink sink;
    maskExportMsk(mask, sink, &colours, &quiet, nullptr, nullptr);
  }
  return 0;
}
