// A new symbol from the selection, and a copy of a symbol's definition under a new name.
#include "database/new_symbol.h"

#include <optional>

#include "database/hierarchy_walk.h"
#include "database/undo_list.h"
#include "database/units.h"

namespace lom {

namespace {

int g_lastOriginButton = 0;  // the dialog remembers its origin button between uses

bool HasParentheses(const std::string& name) {
  return name.find_first_of("()") != std::string::npos;
}

// The name the new symbol gets, asking while it is taken; *replace tells
// whether the user chose to overwrite an existing symbol. Nothing: cancelled.
// A taken symbol that the selection places, or that is the current symbol or
// places it, cannot be replaced: its contents would be lost or nest in itself.
std::optional<std::string> ChooseName(Layout& layout, const SymbolDescription& current,
                                      std::string name, bool* replace) {
  *replace = false;
  while (const SymbolDescription* existing = layout.FindSymbolByNameString(name)) {
    const int32_t number = existing->Number();
    if (current.SelectionUsesSymbol(number) || current.WouldBeParent(number)) {
      if (!Messages().InputBox("Symbol exists!", "Input new symbol name:", name)) return {};
      continue;
    }
    const MsgAnswer a = Messages().MessageBox("Warning",
                            "Symbol already exists! Do you want to replace the existing definition?",
                            MsgButtons::YesNoCancel, MsgKind::Warning, MsgAnswer::Cancel);
    if (a == MsgAnswer::Yes) {
      *replace = true;
      break;
    }
    if (a != MsgAnswer::No) return {};
    if (!Messages().InputBox("New symbol", "Input new symbol name:", name)) return {};
  }
  return name;
}

// Copies every record of `from` that is not a member (members come with their
// owners) into `into`, the copies unselected.
void CopyTopLevel(SymbolDescription& into, SymbolDescription& from, bool selectedOnly) {
  for (ObjectRecord* r : from.Objects()) {
    if (IsMember(r) || (selectedOnly && !IsSelected(r))) continue;
    into.InsertObjectCopy(r, from);
  }
  for (ObjectRecord* c : into.Objects()) c[0] &= ~kSelectedBit;
}

// Moving a selection into a new symbol adds at most one level of placement
// below the main symbol and below the current one; files deeper than the
// walks follow are refused on opening, so the edit must stay within that.
bool RoomForOneMoreLevel(const Layout& layout, const SymbolDescription& current) {
  constexpr int kLimit = HierarchyWalk::kMaxDepth;
  const SymbolDescription* main = layout.MainSymbol();
  if (main && HierarchyDepth(layout, *main, kLimit) + 1 >= kLimit) return false;
  return HierarchyDepth(layout, current, kLimit) + 1 < kLimit;
}

}  // namespace

void NewSymbolRequest::ClickOrigin(int button) {
  if (button < 1 || button > 9) return;
  originButton = button;
  const int column = (button - 1) % 3, row = (button - 1) / 3;
  const int64_t midX = (int64_t{xmin} + xmax) / 2, midY = (int64_t{ymin} + ymax) / 2;
  const int32_t x = column == 0 ? xmin : column == 1 ? static_cast<int32_t>(midX) : xmax;
  const int32_t y = row == 0 ? ymax : row == 1 ? static_cast<int32_t>(midY) : ymin;
  xOrigin = DbUnitsToString(x);
  yOrigin = DbUnitsToString(y);
}

SymbolDescription* NewSymbolFromSelection(Layout& layout) {
  SymbolDescription* current = layout.CurrentSymbol();
  if (!current || !current->FirstSelected()) return nullptr;
  if (!RoomForOneMoreLevel(layout, *current)) {
    ShowError(DepthLimitMessage() + " A new level would make a layout that cannot be opened again.");
    return nullptr;
  }
  const int32_t n = layout.NextSymbolNumber();
  NewSymbolRequest request;
  BoundingBox box;
  if (current->SelectionBounds(box)) {
    request.xmin = static_cast<int32_t>(box.xmin), request.ymin = static_cast<int32_t>(box.ymin);
    request.xmax = static_cast<int32_t>(box.xmax), request.ymax = static_cast<int32_t>(box.ymax);
  }
  request.name = "Symbol " + std::to_string(n);
  request.ClickOrigin(g_lastOriginButton == 0 ? 7 : g_lastOriginButton);
  if (!Messages().ShowDialog(request)) return nullptr;
  g_lastOriginButton = request.originButton;
  int32_t ox = 0, oy = 0;
  if (TextToDbUnits(request.xOrigin, ox) != 0 || TextToDbUnits(request.yOrigin, oy) != 0) return nullptr;
  bool replace = false;
  const std::optional<std::string> name = ChooseName(layout, *current, request.name, &replace);
  if (!name) return nullptr;
  if (HasParentheses(*name)) {
    ShowError(kSymbolNameParentheses);
    return nullptr;
  }
  SymbolDescription* target =
      replace ? layout.FindSymbolByNameString(*name) : layout.NewSymbol(n, *name);
  if (!target) return nullptr;
  target->Clear();
  current->MoveSelection(-ox, -oy, false);
  CopyTopLevel(*target, *current, true);
  target->UndoList().SetRecording(true);
  current->DeleteSelection();
  ObjectRecord* ref = current->InsertReferenceAt(target->Number(), ox, oy);
  const int64_t refIndex = ref ? current->IndexOf(ref) : -1;
  target->RebuildUsedSymbols();
  current->RebuildUsedSymbols();
  target->RecomputeBounds();  // symbols placing a replaced definition follow
  current->DeselectAll();
  if (refIndex >= 0) current->SelectObject(current->RecordAt(static_cast<uint32_t>(refIndex)));
  current->UpdateSelection();
  if (refIndex >= 0) current->SetCurrentObject(current->RecordAt(static_cast<uint32_t>(refIndex)));
  return target;
}

SymbolDescription* SymbolDescription::CloneDefinition() {
  std::string name = name_;
  if (!Messages().InputBox("Clone symbol definition...", "Enter a new name:", name)) return nullptr;
  while (layout_->FindSymbolByNameString(name)) {
    if (!Messages().InputBox("Symbol already exists!", "Enter a new symbol name:", name)) return nullptr;
  }
  if (HasParentheses(name)) {
    ShowError(kSymbolNameParentheses);
    return nullptr;
  }
  SymbolDescription* clone = layout_->NewSymbol(layout_->NextSymbolNumber(), name);
  if (!clone) return nullptr;
  clone->Clear();
  CopyTopLevel(*clone, *this, false);
  clone->UndoList().SetRecording(true);
  clone->RebuildUsedSymbols();
  return clone;
}

}  // namespace lom
