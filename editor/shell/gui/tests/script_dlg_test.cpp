// The script dialog offscreen: the aspect lock, the pages, the font record, the
// highlighting, and a failed run that reopens the dialog on the faulty line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/script_hosting.h"
#include "engine/script_probe.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/testing/temphome.h"
#include "shell/script_dlg.h"
#include "shell/script_object_command.h"
#include "editor_fixture.h"
#include "engine/lom_engine.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

// Drives the script dialog through its real widgets and then checks fields, visible groups, layout
// objects and undo entries. Tests on the dialog alone call it directly. Tests that run scripts go
// through RunScriptDialog, EditScriptObjectWithDialog or a click in the view, which block while
// the dialog is open, so their clicks are queued with OnEachDialog beforehand. Each step acts on
// the open dialog and closes it, which lets the blocked call go on to run the script, reopen the
// dialog or return. The flags here switch on all four engines, in the order C, Matlab, Trellis,
// Lua.
const lom::ScriptEngineFlags kAll{true, true, true, true};

// Holds a dialog that is shown but not run modally, so a test can work its widgets directly. The
// layout is declared before the dialog and therefore outlives it.
class ScriptDialog : public ::testing::Test {
 protected:
  // The application has to exist before the first widget is made. The dialog is shown because
  // isVisible() is false for every child of a hidden window, which would make the visibility
  // checks meaningless.
  void SetUp() override {
    lom::testing::EnsureApplication();
    dialog_ = std::make_unique<lom::TScriptDlg>(nullptr, kAll);
    dialog_->FillFields(lom::ScriptDialogFields{}, layout_);
    dialog_->show();
  }
  lom::Layout layout_;
  std::unique_ptr<lom::TScriptDlg> dialog_;
};

TEST_F(ScriptDialog, LockedAspectFollowsTheXScale) {
  lom::TScriptDlg& d = *dialog_;
  ASSERT_TRUE(d.CheckLockAspect->isChecked());
  d.EditXscale->clear();
  // The keys are sent one by one as a user would type them, and the Y field has to keep up until
  // both read 250.
  QTest::keyClicks(d.EditXscale, "250");
  EXPECT_EQ(d.EditYscale->text(), "250");
  EXPECT_FALSE(d.EditYscale->isEnabled());
  d.CheckLockAspect->click();  // unlock
  EXPECT_EQ(d.EditYscale->text(), "250");
  EXPECT_TRUE(d.EditYscale->isEnabled());
  // The 0 is typed behind the 250 already there, so X becomes 2500 while the unlocked Y keeps 250.
  QTest::keyClicks(d.EditXscale, "0");
  EXPECT_EQ(d.EditYscale->text(), "250");
}

TEST_F(ScriptDialog, PagesShowTheirOwnGroups) {
  lom::TScriptDlg& d = *dialog_;
  d.ThePageControl->setCurrentIndex(1);  // Matlab
  EXPECT_FALSE(d.GroupBox3->isVisible());
  EXPECT_TRUE(d.GroupBox4->isVisible());
  EXPECT_TRUE(d.ButtonFont->isVisible());
  d.ThePageControl->setCurrentIndex(2);  // Trellis: no texts, no font
  EXPECT_TRUE(d.GroupBox3->isVisible());
  EXPECT_FALSE(d.GroupBox4->isVisible());
  EXPECT_FALSE(d.ButtonFont->isVisible());
  EXPECT_FALSE(d.EditSize->isVisible());
  // The Lua page brings back the size field that the Trellis page has just hidden.
  d.ThePageControl->setCurrentIndex(3);
  EXPECT_TRUE(d.EditSize->isVisible());
}

TEST(ScriptDialogTabs, AbsentEngineHidesItsTab) {
  lom::testing::EnsureApplication();
  // The flags leave Lua as the one engine present, so the tabs of the C and Matlab pages go while
  // tab 3 stays.
  lom::TScriptDlg d(nullptr, lom::ScriptEngineFlags{false, false, false, true});
  EXPECT_FALSE(d.ThePageControl->isTabVisible(0));
  EXPECT_FALSE(d.ThePageControl->isTabVisible(1));
  EXPECT_TRUE(d.ThePageControl->isTabVisible(3));
  // The missing ones are named with the file looked for and where.
  d.show();
  ASSERT_TRUE(d.MissingEngines->isVisible());
  const std::string note = d.MissingEngines->text().toStdString();
  const std::string folder = lom::ProgramFolder();
  EXPECT_NE(note.find("The C page is missing: liblomscrpt.so was found neither in " + folder), std::string::npos) << note;
  EXPECT_NE(note.find("The Trellis page is missing: libtr2l.so was found neither in " + folder), std::string::npos) << note;
  EXPECT_NE(note.find("octave-cli was found in no folder of PATH"), std::string::npos) << note;
  // An engine that is present must not be named in the note.
  EXPECT_EQ(note.find("Lua"), std::string::npos) << note;
  // The counter-check: with every engine present the note stays hidden even though the dialog is
  // shown.
  lom::TScriptDlg all(nullptr, kAll);
  all.show();
  EXPECT_FALSE(all.MissingEngines->isVisible());
}

TEST_F(ScriptDialog, CancelledFontDialogStillLeavesTheFixedHeight) {
  lom::LOGFONTA font = lom::DefaultTextFont();
  // 77 differs from the height expected at the end, so the check proves that the height was
  // written in spite of the cancel.
  font.lfHeight = 77;
  dialog_->fontRecord = &font;
  // The timer is set before ButtonFontClick because that call blocks in the font dialog. It fires
  // inside the font dialog's own event loop and rejects it there.
  QTimer::singleShot(0, [] {
    if (auto* f = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) f->reject();
  });
  dialog_->ButtonFontClick();
  EXPECT_EQ(font.lfHeight, -2048);
  EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST_F(ScriptDialog, CPageHighlightsKeywordsAndBlockComments) {
  QPlainTextEdit* memo = dialog_->ScriptMemo;
  // The comment runs over the line break, so the second line is right only if the open comment is
  // carried from one block to the next.
  memo->setPlainText("int x; /* one\ntwo */ return");
  QApplication::processEvents();
  const QTextBlock first = memo->document()->firstBlock();
  const QTextBlock second = first.next();
  // A syntax highlighter puts its formats into the block's layout and not into the document's own
  // character formats, so they are looked up there. A range covers start up to, but not including,
  // start + length; a position in no range gets a plain format.
  auto formatAt = [](const QTextBlock& b, int at) {
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
      if (at >= r.start && at < r.start + r.length) return r.format;
    return QTextCharFormat();
  };
  EXPECT_EQ(formatAt(first, 0).fontWeight(), QFont::Bold);  // int
  // In the first line the comment opens at positions 7 and 8, so 9 lies inside it. In the second
  // line it closes at 4 and 5, so 1 is still inside and 8 falls on the second letter of return.
  EXPECT_TRUE(formatAt(first, 9).fontItalic());             // inside the comment
  EXPECT_TRUE(formatAt(second, 1).fontItalic());            // still inside
  EXPECT_EQ(formatAt(second, 8).fontWeight(), QFont::Bold);  // return, after it
  EXPECT_FALSE(formatAt(second, 8).fontItalic());
}

// Each time a script dialog shows, the next step runs on it.
void OnEachDialog(std::vector<std::function<void(lom::TScriptDlg&)>> steps) {
  // The steps and the poll function are held by shared pointers because the timers use them after
  // this function has returned.
  auto remaining = std::make_shared<decltype(steps)>(std::move(steps));
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [remaining, poll] {
    // Once the steps are used up no new timer is set, and the polling ends.
    if (remaining->empty()) return;
    auto* d = dynamic_cast<lom::TScriptDlg*>(QApplication::activeModalWidget());
    // A step is used up only by a visible modal script dialog; otherwise the poll tries again 10
    // ms later. A step should end by closing its dialog, or the next step would run on the same
    // one.
    if (d && d->isVisible()) {
      // The step is copied out first, since erasing destroys the stored one. The next timer is set
      // after the step returns, so steps of one list do not overlap.
      auto step = remaining->front();
      remaining->erase(remaining->begin());
      step(*d);
    }
    QTimer::singleShot(10, *poll);
  };
  // The first poll waits for an event loop, which gives the caller time to enter the call that
  // opens the dialog.
  QTimer::singleShot(0, *poll);
}

// Gives each test its own layout, script hosting and recorded messages. The order of the fields
// matters: guard takes the address of messages, and symbol refers into layout, so each must come
// after what it uses.
class ScriptDialogRun : public ::testing::Test {
 protected:
  void SetUp() override { lom::testing::EnsureApplication(); }
  lom::RecordingMessages messages;
  lom::ScopedMessages guard{&messages};
  lom::Layout layout;
  lom::SymbolDescription& symbol = *layout.MainSymbol();
  lom::ScriptHosting hosting{kAll};

  // A Lua script object drawing one rectangle, made through the dialog's OK.
  bool MakeRectangleScript(const std::string& angle = "0") {
    lom::ScriptDialogFields fields = lom::NewScriptFields(0, 0, 1000, lom::DefaultTextFont(), 0, kAll);
    fields.kind = lom::ObjectType::LuaScript;
    fields.Text() = "rectangle(0,0,1,1)";
    fields.angle = angle;
    // The click on OK is queued first, because RunScriptDialog returns only after the dialog has
    // been answered.
    OnEachDialog({[](lom::TScriptDlg& d) { d.OKBtn->click(); }});
    return lom::RunScriptDialog(nullptr, hosting, symbol, fields);
  }
};

// A failed run keeps its object and its script: the dialog reopens on it with
// the caret on the faulty line, and Cancel leaves the object in the layout.
TEST_F(ScriptDialogRun, FailedRunKeepsTheObjectAndReopensOnTheFaultyLine) {
  lom::ScriptDialogFields fields;
  fields.kind = lom::ObjectType::LuaScript;
  const std::string faulty = "rectangle(0,0,1,1)\n\nx = nil + 1\n";
  fields.Text() = faulty;
  int caretLine = -1;
  bool editorFocused = false;
  std::string shownText;
  OnEachDialog({[](lom::TScriptDlg& d) { d.OKBtn->click(); },
                [&](lom::TScriptDlg& d) {
                  caretLine = d.LuaMemo->textCursor().blockNumber() + 1;
                  editorFocused = d.focusWidget() == d.LuaMemo;
                  shownText = d.LuaMemo->toPlainText().toStdString();
                  d.CancelBtn->click();
                }});
  // The result is true although the last dialog is cancelled, because the script object stays.
  EXPECT_TRUE(lom::RunScriptDialog(nullptr, hosting, symbol, fields));
  EXPECT_EQ(caretLine, 3);
  EXPECT_TRUE(editorFocused);
  EXPECT_EQ(shownText, faulty);
  EXPECT_EQ(messages.Texts().size(), 1u);
  const lom::ObjectRecord* kept = symbol.FirstObject();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(lom::RecordType(kept), lom::ObjectType::LuaScript);
  EXPECT_EQ(lom::RecordText(kept), faulty);
}

// A new Lua object whose script does not compile made nothing: Cancel in
// the reopened dialog leaves no empty object behind, also after a second
// faulty try.
TEST_F(ScriptDialogRun, CancelAfterAFailedCompileLeavesNoEmptyObject) {
  lom::ScriptDialogFields fields;
  fields.kind = lom::ObjectType::LuaScript;
  fields.Text() = "rectangle(0,0,1,1)\nx = = 1\n";
  int reopened = 0;
  OnEachDialog({[](lom::TScriptDlg& d) { d.OKBtn->click(); },
                [&](lom::TScriptDlg& d) {
                  ++reopened;
                  d.LuaMemo->setPlainText("rectangle(0,0,2,2)\ny = = 2\n");
                  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                },
                [&](lom::TScriptDlg& d) {
                  ++reopened;
                  QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
                }});
  EXPECT_FALSE(lom::RunScriptDialog(nullptr, hosting, symbol, fields));
  EXPECT_EQ(reopened, 2);
  EXPECT_EQ(symbol.ObjectCount(), 0);
  // Taking the object out must also take its undo entry along and leave the layout unmodified, as
  // if the dialog had never opened.
  EXPECT_EQ(symbol.UndoList().EntryCount(), 0);
  EXPECT_FALSE(layout.IsModified());
}

// Editing a working script into a faulty one and cancelling the reopened
// dialog, also after a second faulty try: the object is as it was before the
// dialog opened, its script and its generated rectangle, and no undo step is
// left of the tries.
TEST_F(ScriptDialogRun, CancelAfterAFaultyEditPutsTheObjectBack) {
  ASSERT_TRUE(MakeRectangleScript());
  const std::string original = lom::RecordText(symbol.FirstObject());
  lom::BoundingBox before;
  ASSERT_TRUE(symbol.ObjectBounds(symbol.FirstObject(), before));
  // Counted after the working script was made, so the comparison at the end covers the edit alone.
  const int32_t entries = symbol.UndoList().EntryCount();
  int reopened = 0;
  // Builds a step that enters a script and presses OK. The text pointer is captured by value,
  // because the step runs long after this call's parameter is gone.
  const auto faultyTry = [&](const char* text) {
    return [&, text](lom::TScriptDlg& d) {
      d.LuaMemo->setPlainText(text);
      QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    };
  };
  // Joining nil to a number compiles and fails at run time, so the 2 by 2 rectangle comes before
  // the error. The next try does the same with a 3 by 3 one. Putting the object back therefore has
  // to undo drawn shapes as well as the script text.
  OnEachDialog({faultyTry("rectangle(0,0,2,2)\ny = nil .. 1\n"),
                [&](lom::TScriptDlg& d) {
                  ++reopened;
                  d.LuaMemo->setPlainText("rectangle(0,0,3,3)\nz = nil + 1\n");
                  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
                },
                [&](lom::TScriptDlg& d) {
                  ++reopened;
                  QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
                }});
  EXPECT_TRUE(lom::EditScriptObjectWithDialog(nullptr, hosting, symbol, symbol.FirstObject()));
  EXPECT_EQ(reopened, 2);
  // A shape left over from either faulty try would raise the count above 2.
  ASSERT_EQ(symbol.ObjectCount(), 2) << "the script and its rectangle";
  EXPECT_EQ(symbol.CountObjectsOfType(lom::ObjectType::LuaScript, false), 1);
  EXPECT_EQ(lom::RecordText(symbol.FirstObject()), original);
  lom::BoundingBox after;
  ASSERT_TRUE(symbol.ObjectBounds(symbol.FirstObject(), after));
  EXPECT_EQ(after.xmax, before.xmax);
  EXPECT_EQ(after.ymax, before.ymax);
  EXPECT_EQ(symbol.UndoList().EntryCount(), entries);
}

// OK without a change runs a Lua script not again.
TEST_F(ScriptDialogRun, UnchangedOkDoesNotRunAgain) {
  ASSERT_TRUE(MakeRectangleScript());
  const int32_t entries = symbol.UndoList().EntryCount();
  OnEachDialog({[](lom::TScriptDlg& d) { d.OKBtn->click(); }});
  EXPECT_FALSE(lom::EditScriptObjectWithDialog(nullptr, hosting, symbol, symbol.FirstObject()));
  // The object count alone could not show a second run, since a rerun replaces the old objects and
  // also ends with 2. The undo entries are what tell them apart.
  EXPECT_EQ(symbol.UndoList().EntryCount(), entries);
  EXPECT_EQ(symbol.ObjectCount(), 2);
}

TEST_F(ScriptDialogRun, GoodRunMakesTheObjectAtThePosition) {
  lom::ScriptDialogFields fields = lom::NewScriptFields(5000, 0, 1000, lom::DefaultTextFont(), 0, kAll);
  fields.kind = lom::ObjectType::LuaScript;
  fields.Text() = "rectangle(0,0,1,1)";
  OnEachDialog({[](lom::TScriptDlg& d) { d.OKBtn->click(); }});
  EXPECT_TRUE(lom::RunScriptDialog(nullptr, hosting, symbol, fields));
  EXPECT_TRUE(messages.boxes.empty());
  ASSERT_EQ(symbol.ObjectCount(), 2);
  // What a script draws follows its script object in the symbol's list.
  const lom::ObjectRecord* rect = lom::SymbolDescription::NextObject(symbol.FirstObject());
  // The script draws from x = 0, so the 5000 comes entirely from the position given to
  // NewScriptFields.
  EXPECT_EQ(lom::Int(rect, 1), 5000);
}

TEST_F(ScriptDialogRun, PropertiesShowTheObjectAndRunItAgain) {
  ASSERT_TRUE(MakeRectangleScript("90"));
  std::string angleShown;
  OnEachDialog({[&](lom::TScriptDlg& d) {
    // The text is copied out here because the dialog is gone by the time the expectations run.
    angleShown = d.EditAngle->text().toStdString();
    d.EditXscale->setText("200");
    d.OKBtn->click();
  }});
  ASSERT_TRUE(lom::EditScriptObjectWithDialog(nullptr, hosting, symbol, symbol.FirstObject()));
  EXPECT_EQ(angleShown, "90");
  ASSERT_EQ(symbol.ObjectCount(), 2);  // the old object gave way
  const lom::ObjectRecord* script = symbol.FirstObject();
  // 200 percent is a factor of 2 and the angle is 90 degrees, so the cosine terms are 0 and the
  // sine terms 2 and -2. The -2 shows that the Y scale followed the X scale, which alone was
  // changed.
  EXPECT_EQ(lom::ReadMatrix(script, lom::kScriptMatrix), (lom::TransformMatrix{0, 2, -2, 0, 0, 0}));
  EXPECT_TRUE(messages.boxes.empty());
}

// The MATLAB page runs its script through Octave and the shape commands of build/matlab.
TEST_F(ScriptDialogRun, MatlabPageRunsItsScript) {
  const char* commands = std::getenv("LOM_MATLAB_DIR");
  // The null test on commands stands before the path is built, as a std::string must not be made
  // from a null pointer.
  if (!lom::ProgramOnPath("octave-cli") || !commands ||
      !lom::FileExists(std::string(commands) + "/polygon.mex"))
    GTEST_SKIP() << "octave-cli or the MEX files are missing";
  hosting.matlabFolder = commands;
  layout.SetLayer(std::make_unique<lom::LayerDescription>(0, "", -1, -1, -1, -1, 0, 1));
  lom::ScriptDialogFields fields = lom::NewScriptFields(3000, 0, 1000, lom::DefaultTextFont(), 0, kAll);
  fields.kind = lom::ObjectType::MatlabScript;
  fields.Text() = "for i = 0:2\n  polygon([i 0; i+1 0; i+1 1]);\nend\n";
  bool matlabPage = false;
  OnEachDialog({[&](lom::TScriptDlg& d) {
    // No tab is selected here: the dialog has to open on the page that belongs to the kind in the
    // fields.
    matlabPage = d.ThePageControl->currentWidget() == d.TabSheet2;
    d.OKBtn->click();
  }});
  EXPECT_TRUE(lom::RunScriptDialog(nullptr, hosting, symbol, fields));
  EXPECT_TRUE(matlabPage);
  // The streamed part is evaluated only when the expectation fails, so front() is not called on an
  // empty list after a good run.
  EXPECT_TRUE(messages.boxes.empty()) << messages.Texts().front();
  // The loop runs for i = 0, 1 and 2 and draws one triangle each time: three polygons and the
  // script object make 4.
  ASSERT_EQ(symbol.ObjectCount(), 4);
  const lom::ObjectRecord* script = symbol.FirstObject();
  EXPECT_EQ(lom::RecordType(script), lom::ObjectType::MatlabScript);
  // The first triangle starts at x = 0, so its stored coordinate equals the position.
  EXPECT_EQ(lom::Int(lom::SymbolDescription::NextObject(script), 5), 3000) << "moved to the position";
}

// The Trellis page: a script typed there runs through libtr2l.so into polygons on the
// object's layer; one with an error reopens the dialog on its line and stays.
TEST_F(ScriptDialogRun, TrellisPageRunsTypedScriptsAndReopensOnTheFaultyLine) {
  const lom::testing::TempHome home;  // the run completes ~/bt.ini
  struct Case {
    const char* script;
    int caretLine;  // 0: the run works
  };
  const Case cases[] = {
      {"ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n", 0},
      {"int a = 1;\nint b = 2;\nint c = a + ;\n", 3},
  };
  for (const Case& c : cases) {
    // A new layout for each case lets the object and undo counts start from zero.
    lom::Layout fresh;
    lom::SymbolDescription& target = *fresh.MainSymbol();
    // The recorded messages belong to the fixture and would otherwise carry over into the next
    // case's count.
    messages.boxes.clear();
    lom::ScriptDialogFields fields = lom::NewScriptFields(0, 0, 1000, lom::DefaultTextFont(), 0, kAll);
    fields.kind = lom::ObjectType::TrellisScript;
    int caretLine = -1;
    bool trellisPage = false;
    OnEachDialog({[&](lom::TScriptDlg& d) {
                    trellisPage = d.ThePageControl->currentWidget() == d.TabSheet3;
                    // The script is typed into the page and not passed in the fields, so the run
                    // has to take its text from the editor.
                    d.TrellisMemo->setPlainText(c.script);
                    d.OKBtn->click();
                  },
                  [&](lom::TScriptDlg& d) {
                    caretLine = d.TrellisMemo->textCursor().blockNumber() + 1;
                    d.CancelBtn->click();
                  }});
    const bool made = lom::RunScriptDialog(nullptr, hosting, target, fields);
    EXPECT_TRUE(trellisPage);
    if (c.caretLine == 0) {
      EXPECT_TRUE(made);
      EXPECT_TRUE(messages.boxes.empty()) << messages.Texts().front();
      // The two Straight calls give one polygon each, which with the script object makes 3.
      ASSERT_EQ(target.ObjectCount(), 3);
      EXPECT_EQ(lom::RecordType(target.FirstObject()), lom::ObjectType::TrellisScript);
      EXPECT_EQ(lom::RecordType(lom::SymbolDescription::NextObject(target.FirstObject())), lom::ObjectType::Polygon);
    } else {
      // Cancel takes the failed object, which made nothing, out again.
      EXPECT_FALSE(made);
      EXPECT_EQ(caretLine, c.caretLine);
      EXPECT_EQ(messages.Texts().size(), 1u);
      EXPECT_EQ(target.ObjectCount(), 0);
      EXPECT_EQ(target.UndoList().EntryCount(), 0);
    }
  }
}

}  // namespace

namespace {

// A click in the script mode opens the dialog on the layout's first layer
// (whatever layer is current) with a time-out of 30 s, whatever the last
// dialog used.
class ScriptModeClick : public lom::testing::EditorFixture {};

TEST_F(ScriptModeClick, ANewScriptObjectStartsOnTheFirstLayerWithThirtySeconds) {
  StartWindow();
  window_->Engine().SetShowCoordinates(false);
  if (!window_->Engine().ScriptEngines().Any()) GTEST_SKIP() << "no script engine beside the program";
  lom::TLayoutWindow* w = window_->NewLayout();
  lom::Layout& layout = *w->GetLayout();
  for (int n : {3, 7})
    layout.SetLayer(std::make_unique<lom::LayerDescription>(n, "L" + std::to_string(n), 0, 0, 0, 0, 0, 1));
  // Walks the list until no layer is found, which leaves the index of the last one.
  int last = 0;
  while (layout.LayerAtListIndex(last + 1)) ++last;
  layout.SelectLayerAtListIndex(last);
  // The current layer must not be the first, or a combo index of 0 would prove nothing.
  ASSERT_GT(last, 0);
  // Stands for the time-out of an earlier dialog; it differs from 30 so that a value carried over
  // would be noticed.
  window_->Engine().Scripts().timeoutText = "5";
  w->View()->FinishDrawing();
  window_->Engine().SetMode(9);
  // -1 is no valid choice, so the test also fails if the click opens no dialog.
  int comboIndex = -1;
  std::string time;
  OnEachDialog({[&](lom::TScriptDlg& d) {
    comboIndex = d.LayerCombo->currentIndex();
    time = d.EditTime->text().toStdString();
    d.CancelBtn->click();
  }});
  // The click blocks while the dialog is open, which is why the step that reads the fields and
  // cancels was queued before it.
  QTest::mouseClick(w->View(), Qt::LeftButton, {}, w->View()->rect().center());
  EXPECT_EQ(comboIndex, 0);
  EXPECT_EQ(time, "30");
}

}  // namespace
