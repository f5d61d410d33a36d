#include "shell/script_object_command.h"

#include <QDialog>

#include <cstring>
#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/lom_engine.h"
#include "engine/script_hosting.h"
#include "shell/script_dlg.h"

namespace lom {
namespace {

// Takes a script record and its generated objects out of the symbol.
void RemoveScriptObject(SymbolDescription& symbol, int32_t index) {
  symbol.DeselectAll();
  symbol.SelectObject(symbol.RecordAt(static_cast<uint32_t>(index)));
  symbol.DeleteSelection();
}

// What Cancel does to a failed run's object: a new object stays when it
// made something (a failed compile leaves an empty one, which goes), an
// edited one goes back to what it was before its dialog opened.
enum class OnCancel { Keep, Restore };

// A run whose script failed at a known line leaves its object (with what it
// made) in the symbol; the dialog opens on that object again with the caret
// on the line, until a run succeeds or the user cancels. Each revision is an
// undo step of its own after the caller's step, so a restore takes back as
// many steps as were made.
bool ReviseFailedRuns(QWidget* parent, ScriptHosting& hosting, SymbolDescription& symbol,
                      ScriptRunOutcome outcome, const std::string& time, OnCancel onCancel) {
  int steps = 1;
  while (outcome.ran && outcome.failed && outcome.errorCode >= 1) {
    ObjectRecord* failed = symbol.RecordAt(static_cast<uint32_t>(outcome.recordIndex));
    if (!failed || !IsScriptType(RecordType(failed))) break;
    ScriptDialogFields fields = FieldsOfScriptRecord(failed);
    fields.time = time;
    fields.caretLine = outcome.errorCode;
    TScriptDlg dialog(parent, hosting.Present());
    dialog.FillFields(fields, *symbol.OwnerLayout());
    if (dialog.exec() != QDialog::Accepted) {
      const bool empty = Int(failed, kScriptObjects) == 0;
      if (onCancel == OnCancel::Restore || empty) {
        for (; steps > 0; --steps) symbol.UndoList().Undo();
        symbol.RebuildUsedSymbols();
      }
      if (onCancel == OnCancel::Keep && empty) return false;
      break;
    }
    fields = dialog.ReadFields();
    hosting.timeoutText = fields.time;
    symbol.UndoList().BeginStep();
    ++steps;
    RemoveScriptObject(symbol, outcome.recordIndex);
    outcome = hosting.RunScriptObject(ScriptRunFromFields(fields, &symbol));
  }
  return outcome.ran;
}

// Whether OK must run the script again: always for MATLAB, for the others
// only when the layer or a value of the object changed.
bool NeedsRun(const ScriptDialogFields& was, const ScriptDialogFields& now) {
  if (now.kind == ObjectType::MatlabScript || now.kind != was.kind) return true;
  const bool limit = now.maxObjects != was.maxObjects;
  return now.Text() != was.Text() || now.layer != was.layer || now.x != was.x || now.y != was.y ||
         now.xScale != was.xScale || now.yScale != was.yScale || now.angle != was.angle ||
         now.size != was.size || limit || std::memcmp(&now.font, &was.font, sizeof now.font) != 0;
}

}  // namespace

bool RunScriptDialog(QWidget* parent, ScriptHosting& hosting, SymbolDescription& symbol,
                     ScriptDialogFields fields) {
  TScriptDlg dialog(parent, hosting.Present());
  dialog.FillFields(fields, *symbol.OwnerLayout());
  if (dialog.exec() != QDialog::Accepted) return false;
  fields = dialog.ReadFields();
  hosting.timeoutText = fields.time;
  symbol.UndoList().BeginStep();
  return ReviseFailedRuns(parent, hosting, symbol, hosting.RunScriptObject(ScriptRunFromFields(fields, &symbol)),
                          fields.time, OnCancel::Keep);
}

bool InsertScriptObjectAt(QWidget* parent, TLomEngine& engine, SymbolDescription& symbol,
                          int32_t x, int32_t y) {
  int firstLayer = 0;
  if (!symbol.OwnerLayout()->LayerAtListIndex(0, &firstLayer)) firstLayer = 0;
  ScriptDialogFields fields = NewScriptFields(x, y, engine.Settings().TextHeight, engine.Settings().TextFont,
                                              firstLayer, engine.ScriptEngines());
  const bool made = RunScriptDialog(parent, engine.Scripts(), symbol, fields);
  engine.RepaintCurrentView();
  return made;
}

bool EditScriptObjectWithDialog(QWidget* parent, ScriptHosting& hosting,
                                SymbolDescription& symbol, ObjectRecord* script) {
  if (!script || !IsScriptType(RecordType(script))) return false;
  ScriptDialogFields fields = FieldsOfScriptRecord(script);
  fields.time = "30.0";
  const uint32_t index = symbol.IndexOf(script);
  TScriptDlg dialog(parent, hosting.Present());
  dialog.FillFields(fields, *symbol.OwnerLayout());
  if (dialog.exec() != QDialog::Accepted) return false;
  const ScriptDialogFields edited = dialog.ReadFields();
  if (!hosting.Ready(edited.kind) || !NeedsRun(fields, edited)) return false;  // the old object stays
  symbol.UndoList().BeginStep();
  RemoveScriptObject(symbol, static_cast<int32_t>(index));
  hosting.timeoutText = edited.time;
  return ReviseFailedRuns(parent, hosting, symbol, hosting.RunScriptObject(ScriptRunFromFields(edited, &symbol)),
                          edited.time, OnCancel::Restore);
}

}  // namespace lom
