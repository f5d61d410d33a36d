// Add and remove layers by number, on the active window's layout or, with no
// window open, on the global layer table. Layer changes are not undoable;
// nothing changes until every number of the list has passed.
#include "database/layout.h"
#include "engine/layer_list.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {

void TLomEngine::LayerCommand(bool add) {
  const bool window = CurrentLayoutWindow();
  Layout* target = window ? owner_->ActiveLayout() : clipboard_.get();
  if (!target) return;
  std::string text;
  std::vector<int> numbers;
  for (;;) {
    if (!Messages().InputBox(add ? "Add layers..." : "Remove layers...",
                             "Enter indices (0-255):", text))
      return;
    numbers = ParseIndexList(text);
    const std::string problem = CheckLayerList(*target, numbers, add);
    if (problem.empty()) break;
    ShowError(problem);
  }
  ApplyLayerList(*target, numbers, add);
  if (owner_) owner_->FillLayerList(*target);
  if (!window) return;
  target->SetModified(true);
  clipboard_->AssignLayers(*target);
  owner_->InvalidateCurrentView();
}

void TLomEngine::AddLayers() { LayerCommand(true); }
void TLomEngine::RemoveLayers() { LayerCommand(false); }

}  // namespace lom
