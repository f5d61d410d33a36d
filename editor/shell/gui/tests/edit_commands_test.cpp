// The Edit, Layout and Arrange commands in the main window (offscreen): the
// actions run the engine's commands, whose dialogs are the real windows,
// filled and closed by the test as they open; message boxes are recorded.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "editor_fixture.h"
#include "engine/lom_engine.h"
#include "shell/edit_dialogs.h"
#include "shell/main_window.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

using lom::ObjectRecord;
using lom::ObjectType;
using lom::SymbolDescription;
using Rect = std::array<int32_t, 4>;
using Step = std::function<void(QDialog&)>;

// The tests trigger actions as the menu would and compare the symbol's records afterwards. L(),
// S() and the helpers built on them work on the layout window last made by NewWindow.
class EditCommandsGui : public lom::testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
    NewWindow();
  }
  // Moves w_ to the new window, so after a second call the helpers see the second layout and no
  // longer the first.
  lom::TLayoutWindow* NewWindow() {
    w_ = window_->NewLayout();
    return w_;
  }
  lom::Layout& L() { return *w_->GetLayout(); }
  // Asked from the view on each call, so it follows the commands that open or close a symbol. A
  // reference kept across such a command would still mean the old symbol.
  SymbolDescription& S() { return *w_->View()->CurrentSymbol(); }
  // The refresh matters because trigger() is silently ignored on a disabled action, and the
  // selection may have changed since the last one.
  void Trigger(const char* action) {
    window_->UpdateActions();
    window_->Action(action)->trigger();
  }
  void AddRect(Rect r) {
    S().SelectObject(S().InsertRectangle(r[0], r[1], r[2], r[3], 0));
    S().UpdateSelection();
  }
  // "Cell" with one rectangle, placed at (0, 0) by a selected reference.
  void PlaceCell() {
    SymbolDescription* cell = L().NewSymbol(L().NextSymbolNumber(), "Cell");
    cell->InsertRectangle(0, 0, 1000, 1000, 0);
    S().SelectObject(S().InsertReferenceAt(cell->Number(), 0, 0));
    S().UpdateSelection();
    // The cell was made directly in the layout and not by a command, so the tree is filled here to
    // show it.
    w_->FillSymbolTree(true);
  }
  // The order is that of the symbol's object list, so comparisons with the result check the order
  // as well as the coordinates.
  std::vector<Rect> Rects() {
    std::vector<Rect> out;
    for (const ObjectRecord* r : S().Objects())
      if (lom::RecordType(r) == ObjectType::Rectangle)
        out.push_back({lom::Int(r, 1), lom::Int(r, 2), lom::Int(r, 3), lom::Int(r, 4)});
    return out;
  }
  // Only boxes with the caption "Error" count; others are left out and do not fail a test that
  // expects no errors.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& box : messages_.boxes)
      if (box.caption == "Error") out.push_back(box.text);
    return out;
  }
  // Each dialog that opens gets the next step (the last one repeats); a
  // step fills fields and closes the dialog.
  void OnDialogs(std::vector<Step> steps) {
    messages_.dialogs.clear();
    // The counter n is kept inside the lambda and advances with each dialog, while min() holds it
    // at the last step. The list needs at least one step, as size() - 1 would wrap around for an
    // empty one.
    messages_.onDialog = [this, steps, n = size_t{0}](lom::DialogRequest& r) mutable {
      const Step step = steps[std::min(n++, steps.size() - 1)];
      // ShowEditDialog blocks until its dialog closes, so the step is queued beforehand and runs
      // from the dialog's own event loop. A step that leaves the dialog open would leave the test
      // waiting.
      QTimer::singleShot(0, [step] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) step(*d);
      });
      // An empty result means no dialog was shown for the request; it then counts as accepted.
      return lom::ShowEditDialog(window_.get(), r).value_or(true);
    };
  }
  // setText() emits textChanged but not textEdited, as if the program had changed the field. Tests
  // about typing therefore send keys instead. A failed ASSERT leaves only this helper.
  static void Set(QDialog& d, const char* name, const char* text) {
    QLineEdit* edit = d.findChild<QLineEdit*>(name);
    ASSERT_TRUE(edit) << name;
    edit->setText(text);
  }
  static void Check(QDialog& d, const char* name, bool on) {
    QCheckBox* box = d.findChild<QCheckBox*>(name);
    ASSERT_TRUE(box) << name;
    box->setChecked(on);
  }
  static void Page(QDialog& d, int page) {
    d.findChild<QTabWidget*>("ThePageControl")->setCurrentIndex(page);
  }
  static void Cancel(QDialog& d) { d.reject(); }
  int32_t Entries() { return S().UndoList().EntryCount(); }

  lom::TLayoutWindow* w_ = nullptr;
};

TEST_F(EditCommandsGui, CutUndoAndPasteTwice) {
  AddRect({100, 200, 300, 400});
  Trigger("ActionEditCut");
  EXPECT_TRUE(Rects().empty());
  Trigger("ActionEditUndo");
  EXPECT_EQ(Rects().size(), 1u);
  // Paste keeps the coordinates, so the restored rectangle and two pasted ones give three equal
  // entries. Only the last one pasted remains selected.
  Trigger("ActionEditPaste");
  Trigger("ActionEditPaste");
  EXPECT_EQ(Rects(), (std::vector<Rect>(3, Rect{100, 200, 300, 400})));
  EXPECT_EQ(S().SelectedCount(), 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EditCommandsGui, CopyInOneLayoutPasteInAnotherBringsTheDefinitions) {
  PlaceCell();
  Trigger("ActionEditCopy");
  // From here L() and S() mean the new, empty layout, so finding "Cell" there shows that paste
  // brought the definition along with the reference.
  NewWindow();
  Trigger("ActionEditPaste");
  ASSERT_TRUE(L().FindSymbolByName("Cell"));
  EXPECT_EQ(S().SelectedCount(), 1);
  EXPECT_FALSE(
      w_->SymbolTree()->findItems("Cell", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(EditCommandsGui, DuplicateChecksKeepTheDialogOpen) {
  AddRect({0, 0, 1000, 1000});
  const int32_t entries = Entries();
  const struct {
    Step fill;
    const char* message;
  } cases[] = {
      {[](QDialog& d) {
         Page(d, 0), Set(d, "EditRows", "1"), Set(d, "EditColumns", "1"), d.accept();
       },
       "Number of rows and columns cannot both be equal to 1"},
      {[](QDialog& d) {
         // With the circle box off the angle counts per step: 5 times 90 is 450 degrees.
         Page(d, 1), Check(d, "CheckBoxCircle", false), Set(d, "EditRotNum", "5");
         Set(d, "EditRotAngle", "90"), d.accept();
       },
       "Total angle is more than 360 degrees"},
      {[](QDialog& d) {
         // With the circle box on no angle is entered, so only the number of instances can be at
         // fault.
         Page(d, 1), Check(d, "CheckBoxCircle", true), Set(d, "EditRotNum", "400000"), d.accept();
       },
       "Too many instances"},
  };
  for (const auto& c : cases) {
    messages_.Clear();
    // The wrong values bring up the error and then the dialog again, which the second step
    // cancels. Without Cancel the last step would repeat and enter the same wrong values each
    // time.
    OnDialogs({c.fill, Cancel});
    Trigger("ActionEditDuplicate");
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(messages_.dialogs.size(), 2u);
    // Neither the refused values nor the cancel may leave an undo entry.
    EXPECT_EQ(Entries(), entries);
  }
  EXPECT_EQ(Rects().size(), 1u);
}

TEST_F(EditCommandsGui, TheRowRuleTurnsTheSpacingIntoADash) {
  AddRect({0, 0, 1000, 1000});
  OnDialogs({[](QDialog& d) {
    Page(d, 0);
    QLineEdit* rows = d.findChild<QLineEdit*>("EditRows");
    // Selecting the text first makes the typed digit replace the old number instead of being added
    // to it.
    rows->selectAll();
    QTest::keyClicks(rows, "0");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditRowSpacing")->text(), "-");
    rows->selectAll();
    QTest::keyClicks(rows, "3");
    // The rectangle is 1000 database units high, which the dialog shows as 1.
    EXPECT_EQ(d.findChild<QLineEdit*>("EditRowSpacing")->text(), "1");  // the box height
    d.reject();
  }});
  Trigger("ActionEditDuplicate");
}

TEST_F(EditCommandsGui, AReferenceArrayWithANegativeColumnStepMovesItsOrigin) {
  PlaceCell();
  OnDialogs({[](QDialog& d) {
    EXPECT_TRUE(d.findChild<QCheckBox*>("CheckBoxArray")->isChecked());
    Page(d, 0), Set(d, "EditRows", "1"), Set(d, "EditColumns", "4");
    Set(d, "EditColSpacing", "-0.5"), d.accept();
  }});
  Trigger("ActionEditDuplicate");
  const ObjectRecord* array = S().FirstObject();
  ASSERT_EQ(lom::RecordType(array), ObjectType::Array);
  // Four columns are three steps of -500 units, so the leftmost column and with it the array's
  // origin lies at -1500.
  EXPECT_EQ(lom::Int(array, lom::kArrayOriginX), -1500);
}

TEST_F(EditCommandsGui, TransformPagesThroughTheDialog) {
  AddRect({1000, 2000, 3000, 5000});
  OnDialogs({[](QDialog& d) {
    // Neither relative nor by the centre: the lower left corner (1000, 2000) goes to (0, 0), and
    // the size of 2000 x 3000 stays.
    Check(d, "CheckBoxMoveRelative", false), Check(d, "CheckBoxMoveCenter", false);
    Set(d, "EditMoveToX", "0"), Set(d, "EditMoveToY", "0"), d.accept();
  }});
  Trigger("ActionEditMove");
  EXPECT_EQ(Rects(), (std::vector<Rect>{{0, 0, 2000, 3000}}));
  // Only the centre box is changed; the target (0, 0) is still there from the move before. The
  // centre was at (1000, 1500), so the rectangle shifts by -1000 and -1500.
  OnDialogs({[](QDialog& d) { Check(d, "CheckBoxMoveCenter", true), d.accept(); }});
  Trigger("ActionEditMove");
  EXPECT_EQ(Rects(), (std::vector<Rect>{{-1000, -1500, 1000, 1500}}));
  // The fields are percentages: the half width of 1000 doubles to 2000 and the half height of 1500
  // shrinks to 750.
  OnDialogs(
      {[](QDialog& d) { Set(d, "EditScaleX", "200"), Set(d, "EditScaleY", "50"), d.accept(); }});
  Trigger("ActionEditScale");
  EXPECT_EQ(Rects(), (std::vector<Rect>{{-2000, -750, 2000, 750}}));
  const int32_t entries = Entries();
  OnDialogs({[](QDialog& d) { Page(d, 0), Set(d, "EditMoveToX", "abc"), d.accept(); }});
  Trigger("ActionEditTransform");
  // The single step would repeat if the dialog came back, so one error shows that a bad number
  // ends this command, unlike the checks in Duplicate.
  EXPECT_EQ(Errors(), std::vector<std::string>{"'abc' is not a valid number"});
  EXPECT_EQ(Entries(), entries);
}

TEST_F(EditCommandsGui, ClipWithLeaveOriginalAndMirrorTwice) {
  AddRect({0, 0, 4000, 4000});
  OnDialogs({[](QDialog& d) {
    Page(d, 0), Check(d, "CheckBoxLeaveOriginal", true);
    Check(d, "CBLeft", true), Check(d, "CBTop", true);
    // Only left and top are switched on. Left 1 moves the left edge to 1000 and top 3 brings the
    // upper edge down to 3000, while the other two edges stay.
    Set(d, "EditClipLeft", "1"), Set(d, "EditClipTop", "3"), d.accept();
  }});
  Trigger("ActionEditClipSlice");
  EXPECT_EQ(Rects(), (std::vector<Rect>{{0, 0, 4000, 4000}, {1000, 0, 4000, 3000}}));
  const std::vector<Rect> before = Rects();
  // Both rectangles are selected by hand so that the mirror takes the original along with the
  // clipped piece.
  for (ObjectRecord* r : S().Objects()) S().SelectObject(r);
  S().UpdateSelection();
  Trigger("ActionEditMirrorH");
  EXPECT_NE(Rects(), before);
  Trigger("ActionEditMirrorH");
  EXPECT_EQ(Rects(), before);
  // Each mirror is an undo entry of its own. Undoing the second shows the state mirrored once, and
  // only the next undo brings back the start.
  Trigger("ActionEditUndo");
  EXPECT_NE(Rects(), before);
  Trigger("ActionEditUndo");
  EXPECT_EQ(Rects(), before);
}

TEST_F(EditCommandsGui, AddAndRemoveLayers) {
  // Cleared first, so that the flag checked below can only come from the command.
  L().SetModified(false);
  // The input 300 is out of range and makes the command ask again; the second answer names two
  // layers, separated by a semicolon.
  messages_.inputs = {"300", "7;9"};
  Trigger("ActionLayoutAddLayers");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Index must be between 0 and 255."});
  EXPECT_TRUE(L().Layer(7) && L().Layer(9));
  EXPECT_TRUE(L().ModifiedFlag());
  // One object on layer 9 is enough to block its removal.
  S().InsertRectangle(0, 0, 5, 5, 9);
  messages_.Clear();
  messages_.inputs = {"9"};
  Trigger("ActionLayoutRemoveLayers");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Layer 9 still contains objects. You need to delete "
                                               "these first before the layer can be removed."});
  EXPECT_TRUE(L().Layer(9));
}

TEST_F(EditCommandsGui, ArrangeCommandsAndTheTree) {
  PlaceCell();
  // Page Down opens the placed symbol through the tree, Page Up returns.
  Trigger("ActionArrangeOpen");
  EXPECT_EQ(S().Name(), "Cell");
  Trigger("ActionArrangeClose");
  // The addresses are compared, so this is the main symbol itself and not one that merely has its
  // name.
  EXPECT_EQ(&S(), L().MainSymbol());
  // The name dialog cancelled: only the undo marker.
  const int32_t entries = Entries();
  OnDialogs({Cancel});
  Trigger("ActionArrangeCombine");
  EXPECT_EQ(messages_.dialogs, std::vector<std::string>{"TNewSymbolDlg"});
  EXPECT_EQ(Entries(), entries + 1);
  // Clone repoints the reference.
  messages_.inputs = {"Clone"};
  Trigger("ActionArrangeClone");
  const SymbolDescription* clone = L().FindSymbolByName("Clone");
  ASSERT_TRUE(clone);
  // The placed reference now carries the clone's number instead of that of "Cell"; a reference
  // finds its symbol by this number.
  EXPECT_EQ(lom::Int(S().FirstObject(), lom::kRefSymbol), clone->Number());
  // Breaking the reference apart rebuilds the tree: "Clone" leaves the main node.
  QTreeWidgetItem* top = w_->SymbolTree()->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 1);
  Trigger("ActionArrangeUncombine");
  // The top item is fetched again because rebuilding the tree may have deleted the one held in
  // top.
  EXPECT_EQ(w_->SymbolTree()->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(Rects(), (std::vector<Rect>{{0, 0, 1000, 1000}}));
}

}  // namespace

namespace {

TEST_F(EditCommandsGui, NewSymbolOriginButtons) {
  // Both sums of opposite edges are odd: -3 + 4 and -5 + 6 are 1, and the halves become 0 for the
  // centre button.
  AddRect({-3, -5, 4, 6});
  OnDialogs({[](QDialog& d) {
    // No button chosen before: bottom left.
    auto* rb7 = d.findChild<QAbstractButton*>("RB7");
    QLineEdit* x = d.findChild<QLineEdit*>("EditXorg");
    EXPECT_TRUE(rb7->isChecked());
    EXPECT_EQ(x->text(), QString::fromStdString(lom::DbUnitsToString(-3)));
    QTest::keyClicks(x, "1");  // typing clears the buttons
    EXPECT_FALSE(rb7->isChecked());
    d.findChild<QAbstractButton*>("RB5")->click();  // half-sums truncated toward zero
    EXPECT_EQ(x->text(), "0");
    EXPECT_EQ(d.findChild<QLineEdit*>("EditYorg")->text(), "0");
    Set(d, "EditName", "Block"), d.accept();
  }});
  Trigger("ActionArrangeCombine");
  const SymbolDescription* block = L().FindSymbolByName("Block");
  ASSERT_TRUE(block);
  EXPECT_EQ(lom::Int(S().FirstObject(), lom::kRefMatrix + 4), 0);  // placed at the origin
}

TEST_F(EditCommandsGui, SymbolPropertiesRenameThroughTheDialog) {
  PlaceCell();
  L().NewSymbol(L().NextSymbolNumber(), "Other");
  // The title is checked on each use, so the second call also shows that the refused name left the
  // symbol as "Cell".
  const auto rename = [this](const char* name) {
    OnDialogs({[name](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Properties of Cell");
      EXPECT_EQ(d.findChild<QLabel*>("StaticNumObjects")->text(), "1");
      EXPECT_EQ(d.findChild<QLabel*>("StaticSize")->text(), "1");
      Set(d, "EditName", name), d.accept();
    }});
    // The properties command works on the context symbol, so it has to be set before the command
    // runs.
    w_->SetContextSymbol(L().FindSymbolByName("Cell"));
    w_->ActionDefinitionPropertiesExecute();
  };
  rename("Other");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Symbol name already exists!"});
  EXPECT_TRUE(L().FindSymbolByName("Cell"));
  rename("Renamed");
  EXPECT_TRUE(L().FindSymbolByName("Renamed"));
  EXPECT_FALSE(
      w_->SymbolTree()->findItems("Renamed", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

}  // namespace

namespace {

TEST_F(EditCommandsGui, RoundCornersAsksForAPositiveRadius) {
  AddRect({0, 0, 4000, 4000});
  // Zero is not positive, so it brings the error and a second question. The answer 0.5 is then
  // kept in the engine's settings as 500 database units.
  messages_.inputs = {"0", "0.5"};
  Trigger("ActionEditRoundCorners");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Radius must be a positive value."});
  EXPECT_EQ(window_->Engine().Settings().RoundingRadius, 500);
  EXPECT_EQ(lom::RecordType(S().FirstObject()), ObjectType::Polygon);  // the corners are round
}

}  // namespace

namespace {

TEST_F(EditCommandsGui, PasteAnsweredNoInTheReplaceDialogPastesNothing) {
  PlaceCell();
  Trigger("ActionEditCopy");
  NewWindow();
  // The target already has a "Cell" with other contents, so the copied definition clashes with it
  // and paste has to ask.
  SymbolDescription* other = L().NewSymbol(L().NextSymbolNumber(), "Cell");
  other->InsertRectangle(0, 0, 5, 5, 0);
  OnDialogs({[](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("ListBox1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Cell");
    d.reject();  // "&No"
  }});
  Trigger("ActionEditPaste");
  EXPECT_EQ(messages_.dialogs, std::vector<std::string>{"TOverwriteDlg"});
  // The refusal stops the whole paste: the reference is not placed on top of the target's own
  // "Cell".
  EXPECT_EQ(S().ObjectCount(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EditCommandsGui, MainSymbolChoice) {
  lom::SelectMainSymbolRequest request;
  request.candidates = {"A", "B"};
  // Queued before the call below, which blocks until the dialog is closed.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Main symbol...");
    d->findChild<QComboBox*>("SymbolCombo")->setCurrentIndex(1);
    d->accept();
  });
  // The value true means that the request was handled and its dialog accepted; selected then holds
  // the index in the candidates, 1 for "B".
  EXPECT_EQ(lom::ShowEditDialog(window_.get(), request), std::optional<bool>(true));
  EXPECT_EQ(request.selected, 1);
}

}  // namespace
