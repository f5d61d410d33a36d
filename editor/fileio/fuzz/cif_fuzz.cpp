// Fuzz target of the CIF reader: any bytes read as a CIF file must leave a
// sound layout (every owner's members inside its symbol, counts as marked),
// and the writer's text of it, read again, must be written back the same.
// (The first write may still change a file's values: a box angle comes back
// from its direction, odd names become unique, so the second and third
// writes are compared.)
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/layout.h"
#include "database/script_engines.h"
#include "fileio/cif_reader.h"
#include "fileio/cif_writer.h"
#include "platform/messages.h"

namespace {

void CheckSound(const lom::Layout& layout) {
  for (const auto& s : layout.Symbols()) {
    for (const lom::ObjectRecord* r : s->Objects()) {
      if (!lom::IsSoundRecord(r, s->UsedWords() - s->IndexOf(r))) std::abort();
      if (lom::IsOwner(r) && lom::Int(r, lom::kOwnerMembers) != lom::MemberRecordCount(r))
        std::abort();
    }
  }
}

std::string Written(const lom::Layout& layout) {
  return lom::SaveCifFile(layout, "unused.cif", {}).Text(lom::SaveCifFile::kAllLayers);
}

// Reads as the layout's open does: the reader, then the main-symbol choice.
void Read(lom::Layout& layout, std::string_view text) {
  lom::LoadCifFile(layout, "fuzz.cif").RunOnText(text);
  CheckSound(layout);
  layout.ChooseMainSymbol();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lom::SilentMessages quiet;
  lom::ScopedMessages scoped(&quiet);
  lom::ProbedScriptEngines().engines = {true, true, true, true};
  lom::Layout first, second, third;
  Read(first, {reinterpret_cast<const char*>(data), size});
  Read(second, Written(first));
  const std::string text = Written(second);
  Read(third, text);
  if (Written(third) != text) std::abort();
  return 0;
}
