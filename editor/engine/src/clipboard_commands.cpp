// Cut, copy and paste through the engine's clipboard layout: the copied
// objects, still selected, in its main symbol with the definitions they
// place and the layers of the layout they came from. Paste copies them back
// at their own coordinates into the current symbol of any open layout.
// Objects never travel through the system clipboard: Cut and Copy only have
// the host offer a picture of the copied objects there.
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/edit_operations.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {

bool CopyToClipboard(Layout& clipboard, const Layout& source, SymbolDescription& s, bool cut) {
  clipboard.Clear();
  clipboard.AssignLayers(source);
  SymbolDescription* target = clipboard.FindSymbolByNumber(Layout::kMainSymbolNumber);
  if (!target || s.SelectedCount() == 0) return false;
  if (cut) s.UndoList().BeginStep();
  return target->CopySelectionFrom(s) == SymbolDescription::CopyResult::Copied;
}

bool PasteFromClipboard(Layout& clipboard, SymbolDescription& target) {
  SymbolDescription* source = clipboard.FindSymbolByNumber(Layout::kMainSymbolNumber);
  if (!source) return false;
  target.UndoList().BeginStep();
  if (target.SelectedCount() > 0) {
    target.DeselectAll();
    target.FreeHandles();
  }
  const SymbolDescription::CopyResult result = target.CopySelectionFrom(*source);
  if (result == SymbolDescription::CopyResult::Copied) {
    target.UpdateSelection();
    return true;
  }
  target.UndoList().Undo();
  if (result == SymbolDescription::CopyResult::Refused)
    ShowError("Cannot complete paste operation. One or more symbol definitions already exist!");
  return false;
}

bool TLomEngine::CopyToClipboard(const char* failure, bool cut) {
  SymbolDescription* source = CommandSymbol();
  Layout* layout = source ? owner_->ActiveLayout() : nullptr;
  if (!layout) return false;
  if (lom::CopyToClipboard(*clipboard_, *layout, *source, cut)) return true;
  ShowError(failure);
  return false;
}

void TLomEngine::Cut() {
  if (!CopyToClipboard("Cannot complete cut operation.", true)) return;
  Delete();
  owner_->AnnounceClipboardPicture();
}

void TLomEngine::Copy() {
  if (CopyToClipboard("Cannot complete copy operation.", false)) owner_->AnnounceClipboardPicture();
}

bool TLomEngine::Paste() {
  SymbolDescription* target = CommandSymbol();
  if (!target) return false;
  const bool pasted = PasteFromClipboard(*clipboard_, *target);
  if (pasted) owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
  return pasted;
}

}  // namespace lom
