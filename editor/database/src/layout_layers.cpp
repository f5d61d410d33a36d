// The layer table of a layout: 256 slots indexed by layer number.
#include "database/layout.h"

namespace lom {

// Gives null both for a number outside the table and for an empty slot, so a currentLayer of -1
// can be passed straight in. The table keeps ownership.
LayerDescription* Layout::Layer(int number) const {
  if (number < 0 || number >= kLayerSlots) return nullptr;
  return layers_[number].get();
}

// Takes ownership and files the layer under its own number, destroying the slot's previous layer,
// so pointers to that one dangle. A layer numbered outside the table is dropped.
void Layout::SetLayer(std::unique_ptr<LayerDescription> layer) {
  if (!layer || layer->Number() < 0 || layer->Number() >= kLayerSlots) return;
  // Read before the move, which leaves the pointer null.
  const int n = layer->Number();
  layers_[n] = std::move(layer);
}

void Layout::DeleteLayer(int number) {
  if (number >= 0 && number < kLayerSlots) layers_[number].reset();
}

void Layout::DeleteAllLayers() {
  for (auto& slot : layers_) slot.reset();
}

bool Layout::InitLayers() {
  DeleteAllLayers();
  SetLayer(std::make_unique<LayerDescription>(0, "", -1, -1, -1, -1, 0, 1));
  return true;
}

// The other layout must not be this one, since the table is emptied before the source is read.
// currentLayer follows the highest-numbered layer flagged current and keeps its value when none is
// flagged.
void Layout::AssignLayers(const Layout& other) {
  DeleteAllLayers();
  for (int n = 0; n < kLayerSlots; ++n) {
    const LayerDescription* source = other.Layer(n);
    if (!source) continue;
    layers_[n] = std::make_unique<LayerDescription>(n, *source);
    if (source->current) currentLayer = n;
  }
}

// List indexes count only filled slots in number order: with layers 0, 5 and 9, index 1 gives
// layer 5. Past the end the result is null and *number is kLayerSlots.
LayerDescription* Layout::LayerAtListIndex(int n, int* number) const {
  int seen = 0;
  for (int i = 0; i < kLayerSlots; ++i) {
    if (!layers_[i]) continue;
    if (seen++ == n) {
      if (number) *number = i;
      return layers_[i].get();
    }
  }
  if (number) *number = kLayerSlots;
  return nullptr;
}

// The old flag is cleared before the lookup, so an index with no layer leaves nothing current and
// currentLayer at -1.
int Layout::SelectLayerAtListIndex(int n) {
  if (LayerDescription* old = Layer(currentLayer)) old->current = false;
  int number = kLayerSlots;
  LayerDescription* layer = n >= 0 ? LayerAtListIndex(n, &number) : nullptr;
  if (!layer) {
    currentLayer = -1;
    return -1;
  }
  layer->current = true;
  currentLayer = number;
  return number;
}

void Layout::ToggleLayerLocked(int n) {
  if (LayerDescription* layer = n >= 0 ? LayerAtListIndex(n) : nullptr) layer->locked = !layer->locked;
}

void Layout::ToggleLayerVisible(int n) {
  if (LayerDescription* layer = n >= 0 ? LayerAtListIndex(n) : nullptr)
    layer->visible = !layer->visible;
}

void Layout::ShowAllLayers() {
  for (auto& slot : layers_)
    if (slot) slot->visible = true;
}

void Layout::HideAllLayers() {
  for (auto& slot : layers_)
    if (slot) slot->visible = false;
}

// When several layers share the text, the lowest number wins.
int Layout::FindLayerByShortName(std::string_view text) const {
  for (int i = 0; i < kLayerSlots; ++i)
    if (layers_[i] && layers_[i]->shortName == text) return i;
  return -1;
}

int Layout::FindLayerByName(std::string_view text) const {
  for (int i = 0; i < kLayerSlots; ++i)
    if (layers_[i] && layers_[i]->name == text) return i;
  return -1;
}

int Layout::LayerCount() const {
  int count = 0;
  for (const auto& slot : layers_)
    if (slot) ++count;
  return count;
}

// Measurements and arrays carry layer 0 in their header and move with it.
void Layout::ChangeLayerNumber(int oldNumber, int newNumber) {
  for (const auto& s : symbols_) s->RenumberLayer(oldNumber, newNumber);
}

bool Layout::IsLayerUsed(int number) const {
  for (const auto& s : symbols_)
    if (s->UsesLayer(number)) return true;
  return false;
}

// An empty result tells ExportLayer to go ahead: the number has a slot, or some symbol uses it
// without one.
std::string Layout::MissingLayerText(int number) const {
  if (Layer(number) || IsLayerUsed(number)) return "";
  std::string known;
  for (int n = 0; n < kLayerSlots; ++n)
    if (const LayerDescription* l = layers_[static_cast<size_t>(n)].get())
      known += (known.empty() ? "" : ", ") + std::to_string(n) + " \"" + l->name + "\"";
  return "The layout has no layer " + std::to_string(number) + "; its layers: " + (known.empty() ? "none" : known);
}

}  // namespace lom
