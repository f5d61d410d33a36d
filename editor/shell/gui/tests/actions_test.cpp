// The action table in the main window (offscreen): captions and shortcuts,
// the update rules without a window and with one, the key hook, the recent
// files and the open command's messages.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>
#include <string>

#include "database/layout.h"
#include "dxf/dxf_formats.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "shell/action_table.h"
#include "editor_fixture.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

// Each test drives a whole main window set up by SetUp. The tests go through the window's actions
// or its engine and read the message boxes back from the fixture's messages_.
class Actions : public lom::testing::EditorFixture {
 protected:
  void SetUp() override { StartWindow(); }
  // An action keeps the enabled state of the last refresh, so the rules are run first. Asking
  // isEnabled() alone would report the state from before the test's latest change.
  bool Enabled(const char* name) {
    window_->UpdateActions();
    return window_->Action(name)->isEnabled();
  }
};

TEST_F(Actions, EveryRowIsAnActionWithItsCaptionAndShortcuts) {
  for (const lom::ActionSpec& spec : lom::ActionTable()) {
    QAction* a = window_->Action(spec.name);
    ASSERT_NE(a, nullptr) << spec.name;
    // rfind with position 0 matches only at the start, so this is a prefix test. These rows are
    // left out because their text is replaced by the names of recently opened files, such as "1
    // a.cif".
    if (std::string(spec.name).rfind("ActionMRU", 0) != 0) {
      EXPECT_EQ(a->text(), spec.caption) << spec.name;
    }
    QList<QKeySequence> expected;
    // A row holds its shortcuts in one string, for example two of them joined by ", ". Skipping
    // empty parts turns an empty string into an empty list, which is what an action without
    // shortcuts returns.
    for (const QString& k : QString(spec.shortcuts).split(", ", Qt::SkipEmptyParts))
      expected.append(QKeySequence(k));
    EXPECT_EQ(a->shortcuts(), expected) << spec.name;
  }
  // A few rows checked by hand.
  struct Row {
    const char* name;
    const char* caption;
    QKeySequence key;
  };
  const Row rows[] = {
      {"ActionFileSaveAs", "Save &As...", QKeySequence("Ctrl+Shift+S")},
      {"ActionFileExportLayer", "&Export layer...", QKeySequence("Ctrl+E")},
      {"ActionEditRotate", "&Rotate...", QKeySequence("Alt+F8")},
      {"ActionEditInvert", "I&nvert...", QKeySequence("Ctrl+Shift+F10")},
      {"ActionEditDeselectAll", "Deselect all", QKeySequence(Qt::Key_Escape)},
      {"ActionArrangeOpen", "&Open symbol", QKeySequence(Qt::Key_PageDown)},
      {"ActionArrangeClose", "C&lose symbol", QKeySequence(Qt::Key_PageUp)},
      {"ActionViewRedraw", "&Redraw window", QKeySequence(Qt::Key_F12)},
      {"ActionLayoutFlatten", "&Flatten", QKeySequence("Ctrl+Alt+F")},
      {"ActionModeArcwire", "Insert arc-wires and rings", QKeySequence()},
  };
  for (const Row& r : rows) {
    QAction* a = window_->Action(r.name);
    EXPECT_EQ(a->text(), r.caption) << r.name;
    // shortcut() gives the first of an action's shortcuts, or an empty sequence if there are none,
    // which is why the arc-wire row expects QKeySequence().
    EXPECT_EQ(a->shortcut(), r.key) << r.name;
  }
  // The loop above sees only the primary key, so the second one of this action is checked by
  // itself.
  EXPECT_EQ(window_->Action("ActionEditRotate")->shortcuts().size(), 2);
  EXPECT_EQ(window_->Action("ActionEditRotate")->shortcuts()[1], QKeySequence("Ctrl+R"));
}

TEST_F(Actions, WithoutAWindowTheFileEditAndZoomActionsAreDisabled) {
  for (const char* name :
       {"ActionFileSave", "ActionFileSaveAs", "ActionFileExportLayer", "ActionFilePrint",
        "ActionFileMetafile", "ActionEditUndo", "ActionEditCut", "ActionEditCopy",
        "ActionEditPaste", "ActionEditDelete", "ActionEditMerge", "ActionArrangeOpen",
        "ActionArrangeUncombine", "ActionViewZoomin", "ActionViewZoomout", "ActionViewZoomall",
        "ActionViewRedraw", "ActionLayoutCenter", "ActionArrangeNew"})
    EXPECT_FALSE(Enabled(name)) << name;
  for (const char* name : {"ActionFileNew", "ActionFileOpen", "ActionViewShowGrid",
                           "ActionShowLayers", "ActionShowAllLayers", "ActionLayoutLayerProperties"})
    EXPECT_TRUE(Enabled(name)) << name;

  // A layout with one selected rectangle enables cut, not merge.
  lom::TLayoutWindow* w = window_->OpenLayoutFile(CopyChip("chip.cif"));
  ASSERT_NE(w, nullptr);
  lom::SymbolDescription* s = w->GetLayout()->CurrentSymbol();
  ASSERT_NE(s, nullptr);
  // The new rectangle is selected directly in the symbol, without the mouse or a command.
  // UpdateSelection follows the change before the update rules look at the selection.
  s->SelectObject(s->InsertRectangle(0, 0, 1000, 1000, 1));
  s->UpdateSelection();
  EXPECT_TRUE(Enabled("ActionEditCut"));
  EXPECT_FALSE(Enabled("ActionEditMerge"));
  EXPECT_TRUE(Enabled("ActionFileSaveAs"));
  EXPECT_TRUE(Enabled("ActionViewZoomall"));
  // QAction::trigger() does nothing on a disabled action, so this relies on the refresh made by
  // the Enabled() calls just before it, while the rectangle was selected.
  window_->Action("ActionEditDeselectAll")->trigger();
  EXPECT_EQ(s->SelectedCount(), 0);
  EXPECT_FALSE(Enabled("ActionEditCut"));
}

// The keys are sent to the layer list, not to the drawing, to show that the list passes mode
// letters on to the engine. R chooses mode 3 and Space switches between mode 0 and the mode used
// before it.
TEST_F(Actions, KeyHookTypedIntoTheLayerListChangesTheMode) {
  lom::TLomEngine& engine = window_->Engine();
  engine.SetMode(0);
  window_->LayerList()->setFocus();
  QTest::keyClick(window_->LayerList(), Qt::Key_R);
  EXPECT_EQ(engine.GetMode(), 3u);
  QTest::keyClick(window_->LayerList(), Qt::Key_Space);
  EXPECT_EQ(engine.GetMode(), 0u);
  QTest::keyClick(window_->LayerList(), Qt::Key_Space);
  EXPECT_EQ(engine.GetMode(), 3u) << "space returns to the mode before";
  EXPECT_TRUE(window_->ModeAction(3)->isChecked());
  // Typed into any other control the letter stays a letter.
  QLineEdit edit(window_.get());
  // The edit is a child of the main window but lives on the stack. It is destroyed at the end of
  // the test, before the fixture's window, and so takes itself off its parent in time.
  edit.show();
  QTest::keyClicks(&edit, "w");
  EXPECT_EQ(edit.text(), "w");
  EXPECT_EQ(engine.GetMode(), 3u);
  engine.SetMode(0);
}

TEST_F(Actions, RecentFilesKeepFourAbsoluteNamesAndOpenQuotedNames) {
  // Five files are one more than the recent list holds, so the last open has to push one name out.
  std::vector<std::string> files;
  for (const char* n : {"a.cif", "b.cif", "c.cif", "d.cif", "e.cif"}) files.push_back(CopyChip(n));
  lom::TLomEngine& engine = window_->Engine();
  // The quotes around the name are removed before the file is opened: the layout's file name
  // equals the plain path.
  EXPECT_TRUE(engine.OpenFile("\"" + files[0] + "\""));
  EXPECT_EQ(window_->ActiveLayoutWindow()->GetLayout()->fileName, files[0]);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(engine.OpenFile(files[i]));
  // Opening a file a second time is refused with a message. It does not move the name in the
  // recent list either, as the order checked below is still a to d.
  EXPECT_FALSE(engine.OpenFile(files[1]));
  // Comparing the whole list also shows that the four successful opens reported nothing.
  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{"File is already open"});
  window_->UpdateActions();
  // The oldest name stands first. After a, b, c and d the entries are "1 a.cif" to "4 d.cif";
  // opening e drops a and moves the rest up, so that b becomes number 1.
  EXPECT_EQ(window_->Action("ActionMRU1")->text(), "1 a.cif");
  EXPECT_EQ(window_->Action("ActionMRU4")->text(), "4 d.cif");
  EXPECT_TRUE(engine.OpenFile(files[4]));
  window_->UpdateActions();
  EXPECT_EQ(window_->Action("ActionMRU1")->text(), "1 b.cif");
  EXPECT_EQ(window_->Action("ActionMRU4")->text(), "4 e.cif");

  messages_.Clear();
  EXPECT_FALSE(engine.OpenFile(home_.ConfigFolder() + "/gone.cif"));
  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{"The file:\n" + home_.ConfigFolder() + "/gone.cif\ndoes not exist!"});
  // Five windows for five files: neither the repeated open nor the missing file left an empty
  // window behind.
  EXPECT_EQ(window_->MdiArea()->subWindowList().size(), 5);
}

TEST_F(Actions, DroppedFilesOpenInOrderEachThroughTheOpenCommand) {
  const std::string a = CopyChip("one.cif"), b = CopyChip("two.cif");
  QMimeData data;
  // The four names cover a good file, a missing one, another good one and a repeat. A failure in
  // the middle must not stop the names after it.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)),
                QUrl::fromLocalFile(QString::fromStdString(home_.ConfigFolder() + "/gone.cif")),
                QUrl::fromLocalFile(QString::fromStdString(b)),
                QUrl::fromLocalFile(QString::fromStdString(a))});
  // In a scroll area such as QMdiArea the viewport is the widget that receives drag and drop
  // events, so they are sent there.
  QWidget* target = window_->MdiArea()->viewport();
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // In a real drag Qt offers the drop only where the enter event was accepted. sendEvent delivers
  // the drop regardless, so acceptance has to be checked separately.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  // subWindowList() returns the windows in order of creation by default, so the indices below
  // prove the order in which the files were opened.
  const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 2);
  EXPECT_EQ(subs[0]->windowTitle().toStdString(), a);
  EXPECT_EQ(subs[1]->windowTitle().toStdString(), b);
  EXPECT_EQ(messages_.Texts(),
            (std::vector<std::string>{"The file:\n" + home_.ConfigFolder() + "/gone.cif\ndoes not exist!",
                                      "File is already open"}));
}

}  // namespace
