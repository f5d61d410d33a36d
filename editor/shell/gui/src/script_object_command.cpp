#include "shell/script_object_command.h"

#include <QDialog>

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

}  // namespace

bool RunScriptDialog(QWidget* parent, ScriptHosting& hosting, SymbolDescription& symbol,
                     ScriptDialogFields fields) {
  while (true) {
    TScriptDlg dialog(parent, hosting.Present());
    dialog.FillFields(fields, *symbol.OwnerLayout());
    if (dialog.exec() != QDialog::Accepted) return false;
    fields = dialog.ReadFields();
    hosting.timeoutText = fields.time;
    symbol.UndoList().BeginStep();
    const ScriptRunOutcome outcome = hosting.RunScriptObject(ScriptRunFromFields(fields, &symbol));
    if (!outcome.ran) return false;
    if (!outcome.failed || outcome.errorCode < 1) return true;
    RemoveScriptObject(symbol, outcome.recordIndex);
    fields.caretLine = outcome.errorCode;
  }
}

bool InsertScriptObjectAt(QWidget* parent, TLomEngine& engine, SymbolDescription& symbol,
                          int32_t x, int32_t y) {
  ScriptDialogFields fields =
      NewScriptFields(x, y, engine.Settings().TextHeight, engine.Settings().TextFont,
                      symbol.OwnerLayout()->currentLayer, engine.ScriptEngines());
  fields.time = engine.Scripts().timeoutText;
  const bool made = RunScriptDialog(parent, engine.Scripts(), symbol, fields);
  engine.RepaintCurrentView();
  return made;
}

bool EditScriptObjectWithDialog(QWidget* parent, ScriptHosting& hosting,
                                SymbolDescription& symbol, ObjectRecord* script) {
  if (!script || !IsScriptType(RecordType(script))) return false;
  ScriptDialogFields fields = FieldsOfScriptRecord(script);
  fields.time = hosting.timeoutText;
  const uint32_t index = symbol.IndexOf(script);
  TScriptDlg dialog(parent, hosting.Present());
  dialog.FillFields(fields, *symbol.OwnerLayout());
  if (dialog.exec() != QDialog::Accepted) return false;
  fields = dialog.ReadFields();
  if (!hosting.Ready(fields.kind)) return false;  // the old object stays
  symbol.UndoList().BeginStep();
  RemoveScriptObject(symbol, static_cast<int32_t>(index));
  fields.caretLine = 0;
  hosting.timeoutText = fields.time;
  const ScriptRunOutcome outcome = hosting.RunScriptObject(ScriptRunFromFields(fields, &symbol));
  if (outcome.ran && outcome.failed && outcome.errorCode >= 1) {
    RemoveScriptObject(symbol, outcome.recordIndex);
    fields.caretLine = outcome.errorCode;
    return RunScriptDialog(parent, hosting, symbol, fields);
  }
  return outcome.ran;
}

}  // namespace lom
