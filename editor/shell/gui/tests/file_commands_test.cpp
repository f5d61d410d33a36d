// File > Save As with its dialog and options, and the DXF options form with
// [Dxf], driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <memory>
#include <string>

#include "database/layout.h"
#include "dxf/dxf_formats.h"
#include "fileio/file_io.h"
#include "fileio/save_as_dialog.h"
#include "gdsii/gds_formats.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "shell/file_dialogs.h"
#include "editor_fixture.h"
#include "shell/main_window.h"
#include "widgets/layout_window.h"

namespace {

class FileCommands : public lom::testing::EditorFixture {
 protected:
  std::string Dir() const { return home_.ConfigFolder(); }
  lom::TLayoutWindow* OpenChip() {
    EXPECT_TRUE(window_->Engine().OpenFile(CopyChip("chip.cif")));
    return window_->ActiveLayoutWindow();
  }
  // The save-as dialog answered as a user would: a name, a type, boxes
  // ticked while CIF is chosen.
  void AnswerSaveAs(std::string name, int32_t format, std::vector<lom::SaveAsBox> ticks = {}) {
    messages_.onDialog = [=](lom::DialogRequest& r) {
      if (std::string(r.DialogName()) != "ExtendedSaveAs") return true;
      auto& request = static_cast<lom::SaveAsRequest&>(r);
      lom::SaveAsDialogState s(request);
      s.ChangeFormat(lom::kFormatCif);
      for (lom::SaveAsBox b : ticks) s.SetOption(b, true);
      s.SetFileName(name);
      s.ChangeFormat(format);
      s.Accept(request);
      return true;
    };
  }
};

TEST_F(FileCommands, ChangingTheTypeRewritesTheExtensionAndTheBoxes) {
  StartWindow();
  lom::SaveAsRequest request;
  request.fileName = Dir() + "/x.cif";
  lom::TSaveAsDialog dialog(window_.get(), request);
  EXPECT_TRUE(dialog.Box(lom::kBoxFlatten)->isEnabled());
  dialog.Box(lom::kBoxFlatten)->click();
  dialog.SelectFormat(lom::kFormatDxf);
  EXPECT_EQ(dialog.FieldText(), Dir() + "/x.dxf");
  EXPECT_TRUE(dialog.Box(lom::kBoxNoExtensions)->isChecked());
  EXPECT_FALSE(dialog.Box(lom::kBoxFlatten)->isChecked());
  EXPECT_FALSE(dialog.Box(lom::kBoxFlatten)->isEnabled());
  dialog.SelectFormat(lom::kFormatCif);
  EXPECT_EQ(dialog.FieldText(), Dir() + "/x.cif");
  EXPECT_TRUE(dialog.Box(lom::kBoxFlatten)->isChecked()) << "the CIF choice comes back";
}

TEST_F(FileCommands, FlattenedSaveIsAnExportAFullSaveRenames) {
  StartWindow();
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::Layout& layout = *w->GetLayout();
  layout.SetModified(true);
  const QString caption = w->windowTitle();

  AnswerSaveAs(Dir() + "/flat.cif", lom::kFormatCif, {lom::kBoxFlatten});
  window_->UpdateActions();
  window_->Action("ActionFileSaveAs")->trigger();
  EXPECT_TRUE(lom::FileExists(Dir() + "/flat.cif"));
  EXPECT_TRUE(layout.IsModified());
  EXPECT_EQ(layout.fileName, Dir() + "/chip.cif");
  EXPECT_EQ(w->windowTitle(), caption);

  // Flatten ticked under CIF, then GDS-II chosen: a full save under the new name.
  AnswerSaveAs(Dir() + "/full.cif", lom::kFormatGds, {lom::kBoxFlatten});
  window_->UpdateActions();
  window_->Action("ActionFileSaveAs")->trigger();
  EXPECT_TRUE(lom::FileExists(Dir() + "/full.gds"));
  EXPECT_FALSE(layout.IsModified());
  EXPECT_EQ(layout.fileName, Dir() + "/full.gds");
  EXPECT_EQ(w->windowTitle().toStdString(), Dir() + "/full.gds");
  EXPECT_EQ(window_->Engine().Mru().Names().back(), Dir() + "/full.gds");
  EXPECT_FALSE(lom::SaveAsSettings().options.flatten);
}

TEST_F(FileCommands, DxfUnitFromTheSettingsFileSurvivesARestart) {
  ASSERT_TRUE(lom::MakeDirectories(Dir() + "/Dorvan/Lomira4"));
  const std::string ini = Dir() + "/Dorvan/Lomira4/lomira.ini";
  ASSERT_TRUE(lom::WriteFileAtomically(ini, "[Dxf]\r\nUnit=25\r\n"));
  StartWindow();
  lom::TImportDxfDlg* form = window_->DxfDialog();
  EXPECT_TRUE(form->RadioCustom->isChecked());
  EXPECT_EQ(form->EditUnit->text(), "25");
  EXPECT_EQ(form->Options().unit, "25");
  CloseWindow();
  std::string text;
  ASSERT_TRUE(lom::ReadWholeFile(ini, text));
  EXPECT_NE(text.find("Unit=25"), std::string::npos) << text;
  StartWindow();
  EXPECT_TRUE(window_->DxfDialog()->RadioCustom->isChecked());
  EXPECT_EQ(window_->DxfDialog()->EditUnit->text(), "25");
}

TEST_F(FileCommands, CustomDxfUnitMustBePositive) {
  StartWindow();
  lom::TImportDxfDlg* form = window_->DxfDialog();
  for (const char* text : {"0", "-3", "abc", ""}) {
    messages_.Clear();
    form->RadioCustom->setChecked(true);
    form->EditUnit->setText(text);
    EXPECT_FALSE(form->Store()) << text;
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{lom::kDxfUnitNotPositive}) << text;
  }
  form->EditUnit->setText("2.5");
  EXPECT_TRUE(form->Store());
  EXPECT_EQ(form->Options().unit, "2.5");
  form->Radio1->setChecked(true);
  EXPECT_TRUE(form->Store());
  EXPECT_EQ(form->Options().unit, "1");
}

TEST_F(FileCommands, LayerMapGoesToTheGlobalTableWithoutAWindowElseToTheLayout) {
  StartWindow();
  lom::Layout& global = window_->Engine().ClipboardLayout();
  ASSERT_TRUE(global.InitLayers());
  global.SetLayer(std::make_unique<lom::LayerDescription>(7, "poly", -1, 0, 0, 0, 0, 0));
  const std::string map = Dir() + "/seven.map";
  ASSERT_TRUE(global.WriteLayerMapFile(map));
  ASSERT_TRUE(global.InitLayers());
  ASSERT_EQ(global.Layer(7), nullptr);

  window_->ReadLayerMapFile(map);
  ASSERT_NE(global.Layer(7), nullptr);
  EXPECT_EQ(global.Layer(7)->name, "poly");
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());

  lom::TLayoutWindow* w = window_->NewLayout();
  w->GetLayout()->SetModified(false);
  window_->ReadLayerMapFile(map);
  EXPECT_NE(w->GetLayout()->Layer(7), nullptr);
  EXPECT_TRUE(w->GetLayout()->IsModified());

  window_->ReadLayerMapFile(Dir() + "/missing.map");
  EXPECT_EQ(messages_.Texts().back(), "Unable to read file!");
}

}  // namespace
