// TScriptDlg ("Script editor"): the script of a script object on one page per script
// kind, its placement, layer, text height and font, and its stop conditions (the memory
// buffer for MATLAB). Callers fill it from ScriptDialogFields and read it back after OK;
// script_object_command.h holds the commands that do so.
#pragma once

#include <QTabWidget>

#include "database/logfont.h"
#include "database/script_engines.h"
#include "engine/script_dialog_fields.h"
#include "shell/ok_right_dlg.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QShowEvent;

namespace lom {

class Layout;

class TScriptDlg : public TOKRightDlg {
 public:
  // Tabs of kinds that are not present are hidden; a line under the pages
  // says for each what was looked for and where.
  TScriptDlg(QWidget* parent, const ScriptEngineFlags& present);

  // Fills every control; the layer combo from the layout's layers. The caret goes to
  // fields.caretLine of the active page's editor.
  void FillFields(const ScriptDialogFields& fields, const Layout& layout);
  // The controls as fields (the layer through the layout given to FillFields).
  ScriptDialogFields ReadFields() const;

  QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4;
  QLineEdit *EditX, *EditY, *EditXscale, *EditYscale, *EditAngle;
  QCheckBox* CheckLockAspect;
  QComboBox* LayerCombo;
  QLineEdit* EditSize;
  QLabel* LabelSize;
  QPushButton* ButtonFont;
  QLineEdit *EditMaxObjects, *EditTime, *EditBufSize;
  QTabWidget* ThePageControl;
  // Under the pages: which engine libraries were looked for and not found.
  QLabel* MissingEngines;
  QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
  QPlainTextEdit *ScriptMemo, *MatLabMemo, *TrellisMemo, *LuaMemo;
  // The font the font button edits (the caller's record); null: the default text font.
  LOGFONTA* fontRecord = nullptr;

  void CheckLockAspectClick();
  void EditXscaleChange();
  void ThePageControlChange();
  void ButtonFontClick();
  // The editor of a page 0..3 (C, MATLAB, Trellis, Lua).
  QPlainTextEdit* Memo(int page) const;

 protected:
  void showEvent(QShowEvent* event) override;  // the form's activation

 private:
  QWidget* MakePage(QPlainTextEdit*& memo, int language);
  QGroupBox* MakePlacementGroup();
  QGroupBox* MakeLayerGroup();
  QGroupBox* MakeStopGroup();
  QGroupBox* MakeBufferGroup();
  const Layout* layout_ = nullptr;
  LOGFONTA font_ = DefaultTextFont();
};

}  // namespace lom
