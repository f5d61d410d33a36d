// Fuzzes the expat adapter and the Ptolemy II translator with its first
// context over arbitrary bytes, compiled elements looked up in the
// waveguide registry. Parse and translation errors are fine; a crash, a
// hang or runaway memory is not, and neither is a translated text that the
// scanner reads otherwise than written: it must hold the statements the
// translator counted (one per element, variable and loop head) and keep the
// model's strings strings.
#include <cstdint>
#include <string>

#include "netlist/ptolemy.h"
#include "netlist/registry.h"
#include "netlist/waveguides.h"
#include "ptolemy_shape.h"

namespace {

class QuietTranslator : public SAX2PYX_Ptolemy {
 public:
  QuietTranslator(const mlElementRegistry* registry, const char* exclusion)
      : SAX2PYX_Ptolemy("fuzz.xml", nullptr, exclusion, registry) {}
  void standardOutput(const char*) override {}
};

const mlElementRegistry& library() {
  static mlElementRegistry* registry = [] {
    auto* r = new mlElementRegistry;
    registerElement_Waveguides(*r, nullptr);
    return r;
  }();
  return *registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte chooses the exclusion list.
  const char* exclusion = size > 0 && (data[0] & 1) ? "w,len" : nullptr;
  QuietTranslator translator(&library(), exclusion);
  std::string error;
  if (!mlTranslatePtolemy(translator, reinterpret_cast<const char*>(data), size, error)) return 0;
  const PtolemyTextShape shape = ptolemyTextShape(translator.text());
  if (!shape.fault.empty() || shape.statements != translator.statementCount()) __builtin_trap();
  return 0;
}
