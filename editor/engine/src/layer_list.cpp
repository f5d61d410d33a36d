/*
 * Turns typed text into layer numbers, checks them against a layout and adds or removes those
 * layers. CheckLayerList goes through the whole list without changing anything and must pass
 * before ApplyLayerList is called, so a bad number leaves nothing half done.
 */
#include "engine/layer_list.h"

#include <memory>

#include "database/layout.h"
#include "platform/cnumber.h"

namespace lom {

std::vector<int> ParseIndexList(std::string_view text) {
  std::vector<int> numbers;
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    int value = 0;
    // At most three digits make a number, so it cannot overflow: 1234 gives 123 and 4. A minus
    // sign is a separator like any other, so -5 gives 5.
    for (int digits = 0; digits < 3 && i < text.size() && IsDigit(text[i]); ++digits, ++i)
      value = value * 10 + (text[i] - '0');
    numbers.push_back(value);
  }
  return numbers;
}

std::string CheckLayerList(const Layout& layout, const std::vector<int>& numbers, bool add) {
  if (numbers.empty()) return "Please enter indices separated by colons or semicolons.";
  for (int n : numbers) {
    if (n > 255) return "Index must be between 0 and 255.";
    const std::string number = std::to_string(n);
    if (add && layout.Layer(n)) return "Layer " + number + " already exists!";
    if (!add && !layout.Layer(n)) return "Layer " + number + " does not exist!";
    if (!add && layout.IsLayerUsed(n))
      return "Layer " + number +
             " still contains objects. You need to delete these first before the layer can be "
             "removed.";
  }
  return {};
}

void ApplyLayerList(Layout& layout, const std::vector<int>& numbers, bool add) {
  for (int n : numbers) {
    if (n < 0 || n >= Layout::kLayerSlots) continue;
    if (add && !layout.Layer(n))
      layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, -1, -1, -1, 0, 1));
    else if (!add)
      layout.DeleteLayer(n);
  }
  // Removing may have taken the current layer; the first one in the list then takes its place.
  const int current = layout.currentLayer;
  if (!add && (current < 0 || current >= Layout::kLayerSlots || !layout.Layer(current)))
    layout.SelectLayerAtListIndex(0);
}

}  // namespace lom
