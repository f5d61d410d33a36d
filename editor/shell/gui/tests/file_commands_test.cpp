// File > Save As with its dialog and options, and the DXF options form with
// [Dxf], driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include "database/layout.h"
#include "dxf/dxf_formats.h"
#include "dxf/dxf_options.h"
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
#include "draw/view_paint.h"
#include "engine/lom_engine.h"
#include "viewmodel/render_options.h"
#include "widgets/layout_view.h"

namespace {

// Checks what the file commands do to the open layout, to the files on disk and to the settings
// that outlive a command. A test starts the window over the fixture's own home folder and opens or
// builds a layout there. It then either works a dialog object directly, or puts an answer into
// messages_.onDialog and triggers the menu action, which runs that answer. UpdateActions comes
// before a trigger because Qt ignores trigger() on a disabled action. Results are judged by
// reading the written file back, as a Layout or as bytes, and by the layout's name and modified
// flag.
class FileCommands : public lom::testing::EditorFixture {
 protected:
  // The files a test writes and the settings file the program reads both lie below this folder.
  std::string Dir() const { return home_.ConfigFolder(); }
  lom::TLayoutWindow* OpenChip() {
    // A failed open is only recorded here, so the caller has to check the returned window for null
    // before using it.
    EXPECT_TRUE(window_->Engine().OpenFile(CopyChip("chip.cif")));
    return window_->ActiveLayoutWindow();
  }
  // The save-as dialog answered as a user would: a name, a type, boxes
  // ticked while CIF is chosen.
  void AnswerSaveAs(std::string name, int32_t format, std::vector<lom::SaveAsBox> ticks = {}) {
    // Captured by value because the handler runs later, from the triggered action, when the
    // parameters of this call are gone. It stays installed until another answer replaces it.
    messages_.onDialog = [=](lom::DialogRequest& r) {
      // Other dialogs that come up are accepted with their values untouched.
      if (std::string(r.DialogName()) != "ExtendedSaveAs") return true;
      auto& request = static_cast<lom::SaveAsRequest&>(r);
      lom::SaveAsDialogState s(request);
      // CIF comes first because the flatten box is disabled under DXF and GDS-II; a tick has to be
      // set while the box can take it.
      s.ChangeFormat(lom::kFormatCif);
      for (lom::SaveAsBox b : ticks) s.SetOption(b, true);
      // The name goes in before the final type, so that the change of type rewrites its extension:
      // "full.cif" with GDS-II becomes "full.gds".
      s.SetFileName(name);
      s.ChangeFormat(format);
      s.Accept(request);
      return true;
    };
  }
};

// Takes one dialog from CIF to DXF and back. The name follows as x.cif, x.dxf, x.cif, while the
// flatten tick is shown clear under DXF but remembered for CIF.
TEST_F(FileCommands, ChangingTheTypeRewritesTheExtensionAndTheBoxes) {
  StartWindow();
  lom::SaveAsRequest request;
  request.fileName = Dir() + "/x.cif";
  lom::TSaveAsDialog dialog(window_.get(), request);
  EXPECT_TRUE(dialog.Box(lom::kBoxFlatten)->isEnabled());
  // click() toggles, so the test relies on the box starting clear; one click then leaves it
  // ticked.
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

// GDS-II keeps symbols and references: the greyed flatten box is clear, and
// the file written holds the hierarchy.
TEST_F(FileCommands, GdsSaveAsShowsAndKeepsTheHierarchy) {
  StartWindow();
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  const int symbols = static_cast<int>(w->GetLayout()->Symbols().size());
  // With a single symbol, the file read back could not tell a kept hierarchy from a flattened one.
  ASSERT_GT(symbols, 1) << "the fixture has cells";
  lom::SaveAsRequest request;
  request.fileName = Dir() + "/h.cif";
  // This dialog is only looked at; the file is written further down, by the menu command with its
  // own request.
  lom::TSaveAsDialog dialog(window_.get(), request);
  dialog.SelectFormat(lom::kFormatGds);
  EXPECT_FALSE(dialog.Box(lom::kBoxFlatten)->isChecked());
  EXPECT_FALSE(dialog.Box(lom::kBoxFlatten)->isEnabled());
  EXPECT_TRUE(dialog.Box(lom::kBoxNoExtensions)->isChecked());

  AnswerSaveAs(Dir() + "/h.gds", lom::kFormatGds);
  window_->UpdateActions();
  window_->Action("ActionFileSaveAs")->trigger();
  lom::Layout back;
  ASSERT_TRUE(back.OpenFile(Dir() + "/h.gds"));
  EXPECT_GT(back.Symbols().size(), 1u) << "flattening would leave the main symbol alone";
  // Symbols could survive in the file without being placed anywhere, so the main symbol must also
  // hold a reference or an array.
  EXPECT_GT(back.MainSymbol()->CountObjectsOfType(lom::ObjectType::Reference, false) +
                back.MainSymbol()->CountObjectsOfType(lom::ObjectType::Array, false),
            0);
}

// A name typed with a layout extension wins over the selected type: the
// filter follows while typing, and the file is written in that format.
TEST_F(FileCommands, TypedExtensionChoosesTheType) {
  StartWindow();
  lom::SaveAsRequest request;
  request.fileName = Dir() + "/x.cif";
  lom::TSaveAsDialog dialog(window_.get(), request);
  // The name field of Qt's own file dialog, found by its object name; a native dialog would have
  // no such child.
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  const struct {
    const char* typed;
    int32_t format;
    const char* filter;
  } cases[] = {{"y.GDS", lom::kFormatGds, "GDS-II files (*.gds)"},
               {"y.Dxf", lom::kFormatDxf, "DXF files (*.dxf)"},
               {"y.cif", lom::kFormatCif, "CIF files (*.cif)"}};
  // One dialog serves all the cases, and neighbouring cases differ in type, so a filter that
  // stopped following the name would fail the next case.
  for (const auto& c : cases) {
    edit->clear();
    // Typed key by key, as setText would not emit the textEdited signal that real typing does.
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.typed) << "the name stays as typed";
    EXPECT_EQ(dialog.selectedNameFilter().toStdString(), c.filter) << c.typed;
    lom::SaveAsRequest answer;
    dialog.Fill(answer);
    EXPECT_EQ(answer.format, c.format) << c.typed;
    // The bare name typed is completed with the folder of the request the dialog was built from.
    EXPECT_EQ(answer.fileName, Dir() + "/" + c.typed);
  }

  // Through the command: CIF selected, "z.GDS" typed gives a GDS-II stream.
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  messages_.onDialog = [&](lom::DialogRequest& r) {
    if (std::string(r.DialogName()) != "ExtendedSaveAs") return true;
    lom::SaveAsDialogState s(static_cast<lom::SaveAsRequest&>(r));
    // Unlike AnswerSaveAs, no type is chosen after the name: CIF stays selected, and only the
    // extension .GDS can lead to GDS-II.
    s.ChangeFormat(lom::kFormatCif);
    s.SetFileName(Dir() + "/z.GDS");
    s.Accept(static_cast<lom::SaveAsRequest&>(r));
    return true;
  };
  window_->UpdateActions();
  window_->Action("ActionFileSaveAs")->trigger();
  std::string bytes;
  ASSERT_TRUE(lom::ReadWholeFile(Dir() + "/z.GDS", bytes));
  ASSERT_GE(bytes.size(), 4u);
  // The length 4 must be given because the literal begins with a zero byte, where a plain C string
  // would end. The first two bytes are the record's length, 6, high byte first.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x06\x00\x02", 4)) << "a HEADER record, not CIF text";
  lom::Layout back;
  EXPECT_TRUE(back.OpenFile(Dir() + "/z.GDS"));
  EXPECT_EQ(w->GetLayout()->fileName, Dir() + "/z.GDS");
}

// A flattened save only writes flat.cif: the layout stays modified and keeps its name and caption.
// A full save clears the flag and moves the name, the caption and the newest recent entry to the
// new file.
TEST_F(FileCommands, FlattenedSaveIsAnExportAFullSaveRenames) {
  StartWindow();
  lom::TLayoutWindow* w = OpenChip();
  ASSERT_NE(w, nullptr);
  lom::Layout& layout = *w->GetLayout();
  // Set beforehand because both saves are judged by whether the flag is still there afterwards.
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
  // The answer named full.cif; choosing GDS-II after it turned the extension into .gds.
  EXPECT_TRUE(lom::FileExists(Dir() + "/full.gds"));
  EXPECT_FALSE(layout.IsModified());
  EXPECT_EQ(layout.fileName, Dir() + "/full.gds");
  EXPECT_EQ(w->windowTitle().toStdString(), Dir() + "/full.gds");
  // The newest recent file is the last in the list.
  EXPECT_EQ(window_->Engine().Mru().Names().back(), Dir() + "/full.gds");
  // The flatten tick made under CIF must not reach the stored settings when the save was GDS-II.
  EXPECT_FALSE(lom::SaveAsSettings().options.flatten);
}

// A file without layer 0 opens with its first layer current, so drawing can
// start at once; a plain Save leaves the recent files alone.
TEST_F(FileCommands, OpenMakesTheFirstLayerCurrentSaveKeepsTheRecentFiles) {
  StartWindow();
  const std::string file = Dir() + "/metal.gds";
  {
    lom::Layout made;
    made.SetLayer(std::make_unique<lom::LayerDescription>(7, "Metal", -1, -1, -1, 0, 0, 1));
    made.SetLayer(std::make_unique<lom::LayerDescription>(9, "Via", -1, -1, -1, 0, 0, 1));
    made.MainSymbol()->InsertRectangle(0, 0, 10000, 5000, 7);
    made.MainSymbol()->InsertRectangle(0, 0, 2000, 2000, 9);
    ASSERT_TRUE(made.SaveFile(file, lom::kFormatGds));
  }
  ASSERT_TRUE(window_->Engine().OpenFile(file));
  lom::TLayoutWindow* chip = window_->ActiveLayoutWindow();
  ASSERT_NE(chip, nullptr);
  lom::Layout& layout = *chip->GetLayout();
  ASSERT_EQ(layout.Layer(0), nullptr) << "the file has no layer 0";
  ASSERT_NE(layout.Layer(7), nullptr);
  EXPECT_EQ(layout.currentLayer, 7);
  EXPECT_TRUE(layout.Layer(7)->current);
  EXPECT_EQ(window_->Engine().ClipboardLayout().currentLayer, 7) << "the layer list too";

  // Four more files push the first out of the recent files; saving it must
  // not bring it back.
  QMdiSubWindow* chipSub = nullptr;
  // The MDI area activates sub-windows, not the widgets inside them, so the frame that holds this
  // layout window has to be found.
  for (QMdiSubWindow* sub : chip->window()->findChildren<QMdiSubWindow*>())
    if (sub->widget() == chip) chipSub = sub;
  ASSERT_NE(chipSub, nullptr);
  for (const char* name : {"b.cif", "c.cif", "d.cif", "e.cif"})
    ASSERT_TRUE(window_->Engine().OpenFile(CopyChip(name)));
  const std::vector<std::string> recent = window_->Engine().Mru().Names();
  ASSERT_EQ(std::count(recent.begin(), recent.end(), layout.fileName), 0);
  // Save works on the active window, and after the four opens that is no longer this one.
  chipSub->mdiArea()->setActiveSubWindow(chipSub);
  ASSERT_EQ(window_->ActiveLayoutWindow(), chip);
  layout.SetModified(true);
  window_->UpdateActions();
  window_->Action("ActionFileSave")->trigger();
  EXPECT_FALSE(layout.IsModified()) << "saved";
  EXPECT_EQ(window_->Engine().Mru().Names(), recent);
}

// A save into a folder that is not there fails in one box that says why and
// what to do; the progress bar is gone afterwards, as after an export.
TEST_F(FileCommands, AFailedSaveSaysSoInOneBoxAndLeavesNoProgressBar) {
  StartWindow();
  lom::TLayoutWindow* chip = OpenChip();
  ASSERT_NE(chip, nullptr);
  lom::Layout& layout = *chip->GetLayout();
  // A folder that does not exist makes the write fail without any change to permissions.
  layout.fileName = Dir() + "/no such folder/chip.cif";
  layout.SetModified(true);
  // Drops what opening the file may have reported, so that the count of one box below covers the
  // save alone.
  messages_.Clear();
  window_->UpdateActions();
  window_->Action("ActionFileSave")->trigger();
  EXPECT_TRUE(layout.IsModified());
  ASSERT_EQ(messages_.boxes.size(), 1u) << ::testing::PrintToString(messages_.Texts());
  EXPECT_EQ(messages_.boxes[0].caption, "Error");
  // rfind with position 0 matches only at the start of the text, so this is a prefix test; the
  // reason may follow the file name.
  EXPECT_EQ(messages_.boxes[0].text.rfind("Unable to write " + layout.fileName, 0), 0u) << messages_.boxes[0].text;
  EXPECT_NE(messages_.boxes[0].text.find("Please try again using a different folder or file name."), std::string::npos);
  // isHidden() tells whether the widget itself was hidden, whatever the state of its parents.
  EXPECT_TRUE(window_->ProgressBar()->isHidden());
  EXPECT_FALSE(window_->StatusPanel(0)->isHidden());
  layout.SetModified(false);
}

TEST_F(FileCommands, DxfUnitFromTheSettingsFileSurvivesARestart) {
  ASSERT_TRUE(lom::MakeDirectories(Dir() + "/Dorvan/Lomira4"));
  const std::string ini = Dir() + "/Dorvan/Lomira4/lomira.ini";
  // Written before StartWindow, so that the first start already finds the unit.
  ASSERT_TRUE(lom::WriteFileAtomically(ini, "[Dxf]\r\nUnit=25\r\n"));
  StartWindow();
  lom::TImportDxfDlg* form = window_->DxfDialog();
  EXPECT_TRUE(form->RadioCustom->isChecked());
  EXPECT_EQ(form->EditUnit->text(), "25");
  EXPECT_EQ(form->Options().unit, "25");
  CloseWindow();
  std::string text;
  // The file is read between the two runs to show that the unit was on disk after closing, not
  // just kept in memory.
  ASSERT_TRUE(lom::ReadWholeFile(ini, text));
  EXPECT_NE(text.find("Unit=25"), std::string::npos) << text;
  StartWindow();
  EXPECT_TRUE(window_->DxfDialog()->RadioCustom->isChecked());
  EXPECT_EQ(window_->DxfDialog()->EditUnit->text(), "25");
}

// Zero and negative numbers make Store() fail with a message. Text that is no number also gives a
// message, but Store() succeeds and the unit falls back.
TEST_F(FileCommands, CustomDxfUnitMustBePositive) {
  StartWindow();
  lom::TImportDxfDlg* form = window_->DxfDialog();
  for (const char* text : {"0", "-3"}) {
    messages_.Clear();
    form->RadioCustom->setChecked(true);
    form->EditUnit->setText(text);
    EXPECT_FALSE(form->Store()) << text;
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{lom::kDxfUnitNotPositive}) << text;
  }
  // Not a number: the parser's message, and the unit of 1000 database units.
  const struct {
    const char* text;
    // The message quotes at most 20 characters of the input: "twentyfive micrometres" has 22 and
    // loses its last two.
    const char* message;
  } bad[] = {{"abc", "'abc' is not a valid number"},
             {"", "'' is not a valid number"},
             {"twentyfive micrometres", "'twentyfive micrometr' is not a valid number"}};
  for (const auto& c : bad) {
    messages_.Clear();
    form->RadioCustom->setChecked(true);
    form->EditUnit->setText(c.text);
    EXPECT_TRUE(form->Store()) << c.text;
    EXPECT_EQ(messages_.Texts(), std::vector<std::string>{c.message});
    lom::FileResult result;
    // The fallback shows when the options are turned into values, and it does not count as a
    // failure of the import.
    EXPECT_EQ(lom::DxfOptionValues(form->Options(), result).unitFactor, 1000) << c.text;
    EXPECT_FALSE(result.Failed());
  }
  form->EditUnit->setText("2.5");
  EXPECT_TRUE(form->Store());
  EXPECT_EQ(form->Options().unit, "2.5");
  // The field still holds 2.5, yet the unit becomes 1: the custom text counts only while
  // RadioCustom is checked.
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
  // Resets the table after the map is written, so that layer 7 can come back only from the file.
  ASSERT_TRUE(global.InitLayers());
  ASSERT_EQ(global.Layer(7), nullptr);

  window_->ReadLayerMapFile(map);
  ASSERT_NE(global.Layer(7), nullptr);
  EXPECT_EQ(global.Layer(7)->name, "poly");
  // Reading a map without a layout must not open a window for it.
  EXPECT_TRUE(window_->MdiArea()->subWindowList().isEmpty());

  lom::TLayoutWindow* w = window_->NewLayout();
  // Cleared so that the modified flag checked below can come only from reading the map.
  w->GetLayout()->SetModified(false);
  window_->ReadLayerMapFile(map);
  EXPECT_NE(w->GetLayout()->Layer(7), nullptr);
  EXPECT_TRUE(w->GetLayout()->IsModified());

  window_->ReadLayerMapFile(Dir() + "/missing.map");
  EXPECT_EQ(messages_.Texts().back(), "Unable to read file!");
}

}  // namespace

namespace {

// The metafile draws the view as it is: fill off, and the mask plate that the
// view shows around the layout.
TEST_F(FileCommands, MetafileDrawsWithTheViewsSettingsAndMaskPlate) {
  StartWindow();
  lom::TLomEngine& e = window_->Engine();
  e.SetFill(false);
  e.Background().ShowMask = true;
  e.Background().ShowWafer = false;
  e.Background().MaskType = 0;
  // The plate is 2000000 wide and the view set below spans 6000000, so the picture's corners lie
  // outside the plate.
  e.Background().MaskWidth = e.Background().MaskHeight = 2000000;
  lom::TLayoutWindow* w = window_->NewLayout();
  w->View()->FinishDrawing();
  lom::Layout& layout = *w->GetLayout();
  layout.CurrentSymbol()->InsertRectangle(-500000, -500000, 500000, 500000, 0);
  w->View()->SetWindow(-3000000, -3000000, 3000000, 3000000);
  w->View()->FinishDrawing();
  const lom::RenderOptions options = window_->MetafileOptions(*w);
  ASSERT_TRUE(options.settings.has_value());
  EXPECT_FALSE(options.settings->Fill);
  // Compares addresses: the options point at the engine's own background, not at a copy, so they
  // must not outlive the engine.
  EXPECT_EQ(options.background, &e.Background());
  const QImage picture = lom::RenderLayoutToImage(layout, options);
  // A copy that differs only in the plate, so that a differing pixel can be put down to the plate
  // alone.
  lom::RenderOptions bare = options;
  bare.background = nullptr;
  bare.mask = false;
  const QImage without = lom::RenderLayoutToImage(layout, bare);
  // Near the picture's corner, beyond the plate, the plate's surroundings show.
  int differ = 0;
  // Compares 18 by 18 = 324 pixels in the corner; a single difference is enough.
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 20; ++x) differ += picture.pixel(x, y) != without.pixel(x, y);
  EXPECT_GT(differ, 0);
  // The rectangle is an outline: its middle shows the background.
  const QPoint middle(picture.width() / 2, picture.height() / 2);
  // The mask drops the alpha byte, leaving the colour to compare with white. Rectangle and view
  // are both centred on the origin, so the picture's middle lies inside the rectangle.
  EXPECT_EQ(picture.pixel(middle) & 0xFFFFFF, 0xFFFFFFu);
  lom::RenderOptions filled = options;
  filled.settings->Fill = true;
  // The counter-check: with fill on, the same pixel is not white, so the white above comes from
  // the fill setting and not from a rectangle that misses the middle.
  EXPECT_NE(lom::RenderLayoutToImage(layout, filled).pixel(middle) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
