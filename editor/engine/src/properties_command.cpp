// The object-properties command: one dialog per object kind over a working
// copy of the record, the write-back as one undo step.
#include "engine/properties_command.h"

#include <algorithm>
#include <vector>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "engine/node_table.h"
#include "engine/object_forms.h"
#include "lists/layout_lists.h"
#include "platform/messages.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

using Words = std::vector<ObjectRecord>;

// The dialogs write into this copy, so Cancel leaves the object in the symbol untouched.
Words CopyOf(const ObjectRecord* r) { return Words(r, r + RecordLength(r)); }

// The retry loop: the dialog again until every field parses or Cancel.
template <typename Request, typename Read>
bool ShowUntilValid(Request& q, Read read) {
  // The same request is shown again, so what the user typed is still in it after a field that did
  // not parse.
  for (;;) {
    if (!Messages().ShowDialog(q)) return false;
    if (read()) return true;
  }
}

// One run of the command on one symbol. Run picks the object and its dialog; the Edit functions
// that answer bool change only the working copy and the layer, and WriteBack alone puts their
// result into the symbol. Texts, script objects and multiple selections take their own way. The
// constructor dereferences the owner layout, so EditProperties checks it first.
class PropertiesRun {
 public:
  PropertiesRun(TLomEngine& engine, SymbolDescription& s)
      : engine_(engine), s_(s), layout_(*s.OwnerLayout()) {}

  PropertiesOutcome Run();

 private:
  PropertiesOutcome SeveralObjects();
  bool EditFixed(ObjectRecord* r, Words& work, int& layer);
  bool EditNodes(ObjectRecord* r, Words& work, int& layer);
  bool EditPlacement(ObjectRecord* r, Words& work);
  PropertiesOutcome EditText(ObjectRecord* r);
  PropertiesOutcome ScriptObject(ObjectRecord* r);
  PropertiesOutcome WriteBack(ObjectRecord* r, Words& work, int layer);
  int PreselectedNode();
  TBoolEngine& Booleans() { return engine_.BoolEngine() ? *engine_.BoolEngine() : SharedBoolEngine(); }

  TLomEngine& engine_;
  SymbolDescription& s_;
  Layout& layout_;
};

PropertiesOutcome PropertiesRun::Run() {
  BoundingBox box;
  if (s_.SelectedCount() < 1 || !s_.SelectionBounds(box)) return {};
  if (s_.SelectedCount() > 1) return SeveralObjects();
  ObjectRecord* r = s_.CurrentObject();
  // The current object need not be part of the selection; the selected one is then taken instead.
  if (!r || !IsSelected(r)) r = s_.FirstSelected();
  if (!r) return {};
  const ObjectType kind = RecordType(r);
  if (kind == ObjectType::Measurement) {
    ShowInfo("Measurement", "Measurement properties...");
    return {};
  }
  if (kind == ObjectType::Group) {
    ShowInfo("Group", "Group properties...");
    return {};
  }
  if (kind == ObjectType::Text) return EditText(r);
  if (IsScriptType(kind)) return ScriptObject(r);
  Words work = CopyOf(r);
  int layer = RecordLayer(r);
  bool accepted = false;
  switch (kind) {
    case ObjectType::Polygon:
    case ObjectType::Wire: accepted = EditNodes(r, work, layer); break;
    case ObjectType::Reference:
    // No layer is passed on, so WriteBack sets the one the record already had.
    case ObjectType::Array: accepted = EditPlacement(r, work); break;
    default: accepted = EditFixed(r, work, layer); break;
  }
  return accepted ? WriteBack(r, work, layer) : PropertiesOutcome{};
}

// Rectangles, boxes, circles, rings and arc wires: the retry loop.
bool PropertiesRun::EditFixed(ObjectRecord* r, Words& work, int& layer) {
  ObjectRecord* w = work.data();
  // The request type passed in decides which dialog appears. fill reads the stored record, read
  // writes the copy, and the layer is taken over only once every field has parsed.
  auto run = [&](auto q, auto fill, auto read) {
    q.layout = &layout_;
    fill(r, q);
    if (!ShowUntilValid(q, [&] { return read(q, w); })) return false;
    layer = q.layer;
    return true;
  };
  switch (RecordType(r)) {
    case ObjectType::Rectangle: return run(RectanglePropsRequest{}, FillRectangle, ReadRectangle);
    case ObjectType::Box: return run(BoxPropsRequest{}, FillBox, ReadBox);
    case ObjectType::Circle: return run(CirclePropsRequest{}, FillCircle, ReadCircle);
    case ObjectType::Ring: return run(RingPropsRequest{}, FillRing, ReadRing);
    case ObjectType::ArcWire: return run(ArcWirePropsRequest{}, FillArcWire, ReadArcWire);
    default: return false;  // script objects, nodes and unknown kinds
  }
}

// In the node mode with exactly one selected node, that node.
int PropertiesRun::PreselectedNode() {
  // -1 stands for no preselected node.
  if (DbSettings().editMode != kEditModeNodes || s_.SelectedHandles().size() != 1) return -1;
  return s_.SelectedHandles().front();
}

bool PropertiesRun::EditNodes(ObjectRecord* r, Words& work, int& layer) {
  NodeTable table(r);
  NodeTableRequest q;
  q.layout = &layout_;
  q.layer = RecordLayer(r);
  q.table = &table;
  q.selectedNode = PreselectedNode();
  if (table.IsWire()) {
    const WireView v(r);
    q.width = DbUnitsToString(v.Width());
    // An end style above 2 is shown as 0.
    q.endStyle = v.EndStyle() <= 2 ? v.EndStyle() : 0;
  }
  // A table that does not allow OK is treated like Cancel, whatever the dialog answered.
  if (!Messages().ShowDialog(q) || !table.OkEnabled()) return false;
  table.UpdateBounds();
  if (table.IsWire()) {
    WireEdit v(table.Record());
    // Width and style start from the record's own values before the fields are read into them.
    int32_t width = v.Width();
    int style = v.EndStyle();
    WireSettingsRequest settings;
    settings.width = q.width, settings.endStyle = q.endStyle;
    ReadWireSettings(settings, width, style);
    v.WidthWord() = MakeWireWidthWord(width, style);
    // Takes effect on the engine at once, outside the undo step, and also when WriteBack then
    // finds the wire unchanged.
    if (q.makeDefault) {
      engine_.SetWireStyle(style);
      engine_.SetWireThickness(width);
    }
  }
  // The table's record can differ in length from the first copy, so the copy is replaced whole and
  // resized.
  work.assign(table.Record(), table.Record() + RecordLength(table.Record()));
  layer = q.layer;
  return true;
}

// References and arrays: shown once; the array dialog comes back only for
// counts that would make an array of nothing.
bool PropertiesRun::EditPlacement(ObjectRecord* r, Words& work) {
  if (RecordType(r) == ObjectType::Reference) {
    SymbolPropsRequest q;
    FillReference(layout_, &s_, r, q);
    if (!Messages().ShowDialog(q)) return false;
    ReadReference(layout_, q, work.data());
    return true;
  }
  ArrayPropsRequest q;
  FillArray(layout_, &s_, r, q);
  return ShowUntilValid(q, [&] { return ReadArray(layout_, q, work.data()); });
}

PropertiesOutcome PropertiesRun::WriteBack(ObjectRecord* r, Words& work, int layer) {
  // The layer goes into the copy before the comparison, so that a change of layer alone is noticed
  // too.
  SetRecordLayer(work.data(), layer);
  // Both ranges are given with their ends, so records of different length are unequal and neither
  // is read past its end. Equal records leave before BeginStep, so accepting a dialog without
  // changes adds no undo step.
  if (std::equal(work.begin(), work.end(), r, r + RecordLength(r)) && RecordLength(r) == work.size())
    return {};
  s_.UndoList().BeginStep();
  // The index is taken while r still points to the old record; after the replacement only the
  // returned pointer may be used.
  const uint32_t index = s_.IndexOf(r);
  r = s_.ReplaceObject(r, work.data());
  // A handle kept from the old record could name a node that the new one lacks.
  s_.FreeHandles();
  PropertiesOutcome out{true, false};
  // A placement may now name another symbol or cover another area, so its bounds and the used
  // symbols are worked out again, and the caller is told through symbolsChanged.
  if (RecordType(r) == ObjectType::Reference || RecordType(r) == ObjectType::Array) {
    BoundingBox box;
    s_.ObjectBoundsRefreshed(s_.RecordAt(index), box);
    s_.RebuildUsedSymbols();
    out.symbolsChanged = true;
  }
  s_.InvalidateBounds();
  return out;
}

// Texts are made anew from the edited values unless only the layer changed.
PropertiesOutcome PropertiesRun::EditText(ObjectRecord* r) {
  TextPropsRequest q;
  q.layout = &layout_;
  FillText(r, q);
  // The dialog edits this local font through q.font, so it has to live until the values have been
  // read back.
  LOGFONTA font = TextView(r).Font();
  q.font = &font;
  const std::string oldText = q.text;
  if (!Messages().ShowDialog(q)) return {};
  Words work = CopyOf(r);
  ReadTextPlacement(q, work.data());
  WriteFont(work.data(), kTextFont, font);
  // The first word is left out, and the layer is tested on its own below. This form of std::equal
  // checks no length; it relies on work still being as long as r, as CopyOf made it.
  const bool same = q.text == oldText && std::equal(work.begin() + 1, work.end(), r + 1);
  const bool layerChanged = q.layer != RecordLayer(r);
  if (same && !layerChanged) return {};
  s_.UndoList().BeginStep();
  // With only the layer changed the text object is kept and not built again.
  if (same) {
    s_.ChangeLayer(r, q.layer);
    s_.UpdateSelection();
    return {true, false};
  }
  // Looks at the copy and not at r, because the next line deletes the selected record while height
  // and matrix are still needed.
  const TextView v(work.data());
  s_.DeleteSelectionQuiet();
  if (!InsertTransformedText(s_, q.text, v.Height(), v.Matrix(), q.layer, font, Booleans())) {
    s_.UndoList().Undo();  // the old text comes back rather than nothing
    // Still reported as changed, so that Properties repaints.
    return {true, false};
  }
  s_.UpdateSelection();
  return {true, false};
}

// Script objects are edited in the script dialog, which needs the kind's
// engine; without it they cannot be edited at all.
PropertiesOutcome PropertiesRun::ScriptObject(ObjectRecord* r) {
  const ObjectType kind = RecordType(r);
  // Nothing is edited here: the record is handed back with changed false, for the caller to open
  // the script dialog on it.
  if (engine_.ScriptEngines().Available(kind)) return {false, false, r};
  static const char* const kNames[] = {"C script engine", "MatLab engine", "Trellis engine", "Lua engine"};
  // The script kinds must follow one another from CScript on in the order of kNames; a new kind
  // needs its name at the same place, or the index misses.
  const int i = static_cast<int>(kind) - static_cast<int>(ObjectType::CScript);
  ShowError(std::string("Script cannot be edited: ") + kNames[i] + " not available");
  return {};
}

PropertiesOutcome PropertiesRun::SeveralObjects() {
  LayerSelectRequest q;
  q.layout = &layout_;
  const ObjectRecord* current = s_.CurrentObject();
  const LayerComboItems items = LayerComboBoxItems(layout_, 0);
  // Preselects the current object's layer, else the first one in the list, else 0.
  q.layer = current ? RecordLayer(current) : (items.numbers.empty() ? 0 : items.numbers.front());
  if (!Messages().ShowDialog(q)) return {};
  s_.UndoList().BeginStep();
  s_.SetSelectionLayer(q.layer, false);
  return {true, false};
}

}  // namespace

PropertiesOutcome EditProperties(TLomEngine& engine, SymbolDescription& symbol) {
  if (!symbol.OwnerLayout()) return {};
  return PropertiesRun(engine, symbol).Run();
}

// Does nothing without a host, a layout window or a current symbol. The outcome is passed on
// whole, as the caller needs the script record and symbolsChanged even when nothing is repainted.
PropertiesOutcome Properties(TLomEngine& engine) {
  TLomEngineHost* host = engine.Owner();
  if (!host || !host->CurrentLayoutWindow()) return {};
  SymbolDescription* s = host->CurrentSymbol();
  if (!s) return {};
  const PropertiesOutcome out = EditProperties(engine, *s);
  if (out.changed) engine.RepaintCurrentView();
  return out;
}

}  // namespace lom
