// The shared enable checks of the editing actions. They only read: the
// update handlers run them on every idle cycle and before a menu shows, so
// they must not end a mouse operation, push an undo step or repaint.
#include "database/symbol.h"
#include "engine/lom_engine.h"

namespace lom {
namespace {

bool IsCompoundType(ObjectType t) { return t >= ObjectType::Group && t <= ObjectType::LuaScript; }

}  // namespace

bool TLomEngine::HasActiveLayout() const { return owner_ && owner_->ActiveLayout(); }

// The steps every selection check shares: a window, a mode that is not in
// the middle of an insert, a current symbol.
static const SymbolDescription* SelectionSymbol(const TLomEngineHost* host, uint32_t mode) {
  if (!host) return nullptr;
  const Layout* layout = host->ActiveLayout();
  if (!layout) return nullptr;
  if (mode >= kEditModeCount) return nullptr;
  if (mode > 2 && host->InsertInProgress()) return nullptr;
  return layout->CurrentSymbol();
}

bool TLomEngine::CanEditSelection() const {
  const SymbolDescription* s = SelectionSymbol(owner_, editMode_);
  return s && s->SelectedCount() >= 1;
}

bool TLomEngine::HasMultipleSelection() const {
  const SymbolDescription* s = SelectionSymbol(owner_, editMode_);
  return s && s->SelectedCount() >= 2;
}

bool TLomEngine::IsSingleReference() const {
  const SymbolDescription* s = SelectionSymbol(owner_, editMode_);
  return s && s->SelectedCount() == 1 && s->CurrentType() == ObjectType::Reference;
}

bool TLomEngine::IsSingleCompound() const {
  const SymbolDescription* s = SelectionSymbol(owner_, editMode_);
  return s && s->SelectedCount() == 1 && IsCompoundType(s->CurrentType());
}

bool TLomEngine::IsSingleScript() const {
  const SymbolDescription* s = SelectionSymbol(owner_, editMode_);
  return s && s->SelectedCount() == 1 && IsScriptType(s->CurrentType());
}

bool TLomEngine::CanUndo() const {
  const Layout* layout = owner_ ? owner_->ActiveLayout() : nullptr;
  return layout && layout->IsCurrentSymbolModified();
}

bool TLomEngine::CanSave() const {
  const Layout* layout = owner_ ? owner_->ActiveLayout() : nullptr;
  return layout && layout->IsModified();
}

}  // namespace lom
