// The hierarchy commands: combine, group, break apart, flatten, centre,
// clone and new symbol, and the navigation through the symbol tree.
#include <vector>

#include "database/layout.h"
#include "database/new_symbol.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/edit_operations.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"

namespace lom {
namespace {

// A null symbol, host or layout gives false. FlattenLayout and CenterLayout rely on this test, so
// they do nothing while some other symbol of the layout is current.
bool IsMain(const SymbolDescription* s, const TLomEngineHost* host) {
  const Layout* layout = host ? host->ActiveLayout() : nullptr;
  return s && layout && layout->MainSymbol() == s;
}

// The symbol a single selected reference places, or null.
SymbolDescription* ReferencedSymbol(const Layout& layout, SymbolDescription& s) {
  // The count is tested first: the current object stands for the whole selection only when exactly
  // one object is selected.
  if (s.SelectedCount() != 1 || s.CurrentType() != ObjectType::Reference) return nullptr;
  const ObjectRecord* ref = s.CurrentObject();
  return ref ? layout.FindSymbolByNumber(Int(ref, kRefSymbol)) : nullptr;
}

}  // namespace

// The name dialog may be cancelled; the undo step is pushed before it.
void TLomEngine::Combine() {
  // A symbol from CommandSymbol implies a layout window and a host, so owner_ may be used without
  // a test once s is set.
  SymbolDescription* s = CommandSymbol();
  Layout* layout = s ? owner_->ActiveLayout() : nullptr;
  if (!layout || s->SelectedCount() < 1) return;
  s->UndoList().BeginStep();
  if (!NewSymbolFromSelection(*layout)) return;
  owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
}

void TLomEngine::Group() {
  SymbolDescription* s = CommandSymbol();
  // kPlainEdit makes EditStep skip the progress bar and the tree refresh; the undo step and the
  // repaint remain.
  if (s && s->SelectedCount() >= 2) EditStep(*s, kPlainEdit, [s] { s->GroupSelection(); });
}

// The result tells whether the symbol tree needs a refresh, not whether something was broken
// apart: ungrouping changes the symbol and still returns false.
bool BreakApart(SymbolDescription& s) {
  const ObjectType type = s.CurrentType();
  // The range test depends on the order of ObjectType, from Group to LuaScript. It comes before
  // BeginStep, so a refused call leaves no empty undo step.
  if (s.SelectedCount() != 1 || type < ObjectType::Group || type > ObjectType::LuaScript)
    return false;
  s.UndoList().BeginStep();
  switch (type) {
    case ObjectType::Reference: return s.ExplodeReference();
    case ObjectType::Group: s.Ungroup(); break;
    case ObjectType::Array: s.ExplodeArray(); break;
    default: s.ReleaseScriptMembers(); break;
  }
  return false;
}

void TLomEngine::Uncombine() {
  SymbolDescription* s = CommandSymbol();
  if (!s || s->SelectedCount() != 1) return;
  // False can mean "nothing done" as well as "done, tree unchanged", so the view is repainted in
  // either case.
  if (BreakApart(*s)) owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
}

void TLomEngine::Flatten() {
  SymbolDescription* s = CommandSymbol();
  if (s && s->SelectedCount() >= 1)
    EditStep(*s, kLongEdit | kTreeEdit, [s] { s->FlattenSelection(); });
}

void TLomEngine::FlattenLayout() {
  SymbolDescription* s = CommandSymbol();
  if (IsMain(s, owner_)) EditStep(*s, kLongEdit | kTreeEdit, [s] { s->FlattenAll(); });
}

void TLomEngine::CenterLayout() {
  SymbolDescription* s = CommandSymbol();
  if (IsMain(s, owner_)) EditStep(*s, kPlainEdit, [s] { s->CenterAtOrigin(); });
}

// The clone exists before the undo step; the reference then places it.
SymbolDescription* CloneReferencedSymbol(Layout& layout, SymbolDescription& s) {
  // Each stage passes null on to the next, so when there is no single reference, no clone or no
  // record, the function ends before it pushes an undo step or replaces the record.
  SymbolDescription* placed = ReferencedSymbol(layout, s);
  SymbolDescription* clone = placed ? placed->CloneDefinition() : nullptr;
  ObjectRecord* ref = clone ? s.CurrentObject() : nullptr;
  if (!ref) return nullptr;
  // The symbol number is changed in a copy, so the symbol still holds the old reference when
  // BeginStep runs and undo can return to it.
  std::vector<ObjectRecord> copy(ref, ref + RecordLength(ref));
  Int(copy.data(), kRefSymbol) = clone->Number();
  s.UndoList().BeginStep();
  s.ReplaceObject(ref, copy.data());
  // The reference now places another symbol, so the handles are dropped and the list of used
  // symbols is built again.
  s.FreeHandles();
  s.RebuildUsedSymbols();
  return clone;
}

void TLomEngine::CloneSymbol() {
  SymbolDescription* s = CommandSymbol();
  Layout* layout = s ? owner_->ActiveLayout() : nullptr;
  if (!layout || !CloneReferencedSymbol(*layout, *s)) return;
  owner_->RefreshSymbolTree();
  owner_->InvalidateCurrentView();
}

void TLomEngine::NewSymbol() {
  // Unlike the commands above, this one needs a window and a layout but no current symbol, and it
  // pushes no undo step itself.
  Layout* layout = CurrentLayoutWindow() ? owner_->ActiveLayout() : nullptr;
  if (!layout) return;
  if (layout->AskNewSymbol()) owner_->RefreshSymbolTree();
}

void TLomEngine::OpenSymbol() {
  SymbolDescription* s = CommandSymbol();
  const Layout* layout = s ? owner_->ActiveLayout() : nullptr;
  if (SymbolDescription* placed = layout ? ReferencedSymbol(*layout, *s) : nullptr)
    owner_->OpenSymbolNode(placed->Name());
}

void TLomEngine::CloseSymbol() {
  if (CurrentLayoutWindow()) owner_->CloseSymbolNode();
}

// Changes the selection and no object, so no undo step is pushed here.
void TLomEngine::DeselectAll() {
  SymbolDescription* s = CommandSymbol();
  if (!s || s->SelectedCount() < 1) return;
  s->DeselectAll();
  s->FreeHandles();
  s->UpdateSelection();
  owner_->InvalidateCurrentView();
}

}  // namespace lom
