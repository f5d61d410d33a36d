// Fuzz target: any text typed into the add or remove layer prompt is read
// without reading past it, gives numbers of at most three digits, and the
// checks and the change that follow keep the layer table sound.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "database/layout.h"
#include "engine/layer_list.h"
#include "platform/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lom::SilentMessages quiet;
  lom::ScopedMessages scoped(&quiet);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<int> numbers = lom::ParseIndexList(text);
  if (numbers.size() > size) std::abort();
  for (int n : numbers)
    if (n < 0 || n > 999) std::abort();
  lom::Layout layout;
  layout.InitLayers();
  const bool add = size > 0 && (data[0] & 1);
  if (!lom::CheckLayerList(layout, numbers, add).empty()) return 0;
  lom::ApplyLayerList(layout, numbers, add);
  for (int n : numbers) {
    if (add != (layout.Layer(n) != nullptr)) std::abort();
  }
  if (layout.currentLayer >= lom::Layout::kLayerSlots) std::abort();
  return 0;
}
