// Cut, copy and paste through the engine's clipboard layout: the copied
// objects, still selected, in its main symbol with the definitions they
// place and the layers of the layout they came from. Paste copies them back
// at their own coordinates into the current symbol of any open layout.
// Nothing travels through the system clipboard as data.
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {

// Steps shared by Cut and Copy: the clipboard starts over with the source
// layout's layers and receives the selection. Cut pushes its undo step
// before the copy. False after the failure message.
bool TLomEngine::CopyToClipboard(const char* failure, bool cut) {
  SymbolDescription* source = CommandSymbol();
  Layout* layout = source ? owner_->ActiveLayout() : nullptr;
  if (!layout) return false;
  clipboard_->Clear();
  clipboard_->AssignLayers(*layout);
  SymbolDescription* target = clipboard_->FindSymbolByNumber(Layout::kMainSymbolNumber);
  if (target && source->SelectedCount() > 0) {
    if (cut) source->UndoList().BeginStep();
    if (target->CopySelectionFrom(*source) == SymbolDescription::CopyResult::Copied) return true;
  }
  ShowError(failure);
  return false;
}

void TLomEngine::Cut() {
  if (CopyToClipboard("Cannot complete cut operation.", true)) Delete();
}

void TLomEngine::Copy() { CopyToClipboard("Cannot complete copy operation.", false); }

// A paste that is refused (it would make a symbol place its own parent) or
// whose overwrite question is cancelled takes its undo step back, so the
// target is left as it was and nothing counts as pasted.
bool TLomEngine::Paste() {
  SymbolDescription* target = CommandSymbol();
  SymbolDescription* source = clipboard_->FindSymbolByNumber(Layout::kMainSymbolNumber);
  if (!target || !source) return false;
  target->UndoList().BeginStep();
  if (target->SelectedCount() > 0) {
    target->DeselectAll();
    target->FreeHandles();
  }
  const SymbolDescription::CopyResult result = target->CopySelectionFrom(*source);
  if (result != SymbolDescription::CopyResult::Copied) {
    target->UndoList().Undo();
    if (result == SymbolDescription::CopyResult::Refused)
      ShowError("Cannot complete paste operation. One or more symbol definitions already exist!");
    owner_->InvalidateCurrentView();
    return false;
  }
  target->UpdateSelection();
  owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
  return true;
}

}  // namespace lom
