// The object property dialogs offscreen, shown by the properties command
// through the Qt message sink: the user's texts, the number message and the
// dialog shown again, and what each dialog writes into the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <cstring>

#include "database/layer.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "editor_fixture.h"
#include "widgets/layout_view.h"
#include "engine/lom_engine.h"
#include "engine/node_table.h"
#include "engine/properties_command.h"
#include "engine/properties_requests.h"
#include "engine/layer_properties.h"
#include "modal_script.h"
#include "platform/testing/temphome.h"
#include "shell/properties_dialogs.h"
#include "shell/properties_nodes.h"
#include "shell/qt_messages.h"

namespace lom {
namespace {

using testing::ModalScript;

// The command tests select a record, hand ModalScript the callbacks for the dialogs that will
// open, run the command and read the record back through a view class. The node table dialogs are
// driven without the command: a NodeTable is built from a raw record, passed in by Prepare and
// checked after the dialog's handlers ran. The last fixture triggers the main window's actions,
// where messages_.onDialog answers the requests in place of a widget. Records hold integers a
// thousand times the micron figures typed, so a typed 8 is stored as 8000.
void EnsureApplication() { testing::StartGuiApplication(); }

template <typename T>
T* As(QWidget* w) {
  T* t = dynamic_cast<T*>(w);
  EXPECT_NE(t, nullptr);
  return t;
}

class PropertyDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    for (int n : {1, 2}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, 0, 0, 0, 0, 1));
  }
  // The undo list is cleared after the selection is made, so entries counted later can only come
  // from the command under test.
  ObjectRecord* Select(ObjectRecord* r) {
    main.SelectObject(r);
    main.UpdateSelection();
    main.UndoList().Clear();
    return r;
  }
  // Blocks until the last dialog is closed, so the ModalScript with the answers has to exist
  // before this is called.
  PropertiesOutcome Run() { return EditProperties(engine, main); }

  // Order matters here: scoped takes the address of sink, and main refers to a symbol owned by
  // layout, so each must be declared after what it points to.
  testing::TempHome home;
  QtMessages sink;
  ScopedMessages scoped{&sink};
  TLomEngine engine{nullptr, ScriptEngineProbe{}};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();
};

TEST_F(PropertyDialogs, RectangleBadNumberShowsTheMessageAndTheTypedTextsAgain) {
  Select(main.InsertRectangle(0, 0, 5000, 5000, 1));
  QString message, again;
  ModalScript script({[](QWidget* w) {
                        auto* d = As<TRectanglePropertiesDlg>(w);
                        EXPECT_EQ(d->windowTitle(), "Rectangle properties...");
                        d->EditXmax->setText("abc");
                        d->EditYmin->setText("1");
                        d->OKBtn->click();
                      },
                      [&](QWidget* w) {
                        auto* box = As<QMessageBox>(w);
                        message = box->text();
                        EXPECT_EQ(box->windowTitle(), "Error");
                        box->accept();
                      },
                      [&](QWidget* w) {
                        auto* d = As<TRectanglePropertiesDlg>(w);
                        // Read before anything is typed: ymin was valid, yet it too must come back
                        // as typed and not as the record's 0.
                        again = d->EditXmax->text() + "," + d->EditYmin->text();
                        d->EditXmax->setText("8");
                        d->LayerComboEx->setCurrentIndex(1);
                        d->OKBtn->click();
                      }});
  EXPECT_TRUE(Run().changed);
  EXPECT_EQ(script.Done(), 3u);
  EXPECT_EQ(message, "'abc' is not a valid number");
  EXPECT_EQ(again, "abc,1");
  const RectangleView v(main.FirstObject());
  EXPECT_EQ(v.X2(), 8000);
  EXPECT_EQ(v.Y1(), 1000);
  EXPECT_EQ(v.Layer(), 2);
}

// Unlike the rectangle's coordinates, a bad angle brings no message: the script has just the one
// step, and the text x is taken as 0, which still counts as a change from 30.
TEST_F(PropertyDialogs, BoxAngleThatIsNoNumberBecomesZero) {
  Select(main.InsertBox(0, 0, 4000, 2000, 30, 1));
  ModalScript script({[](QWidget* w) {
    auto* d = As<TBoxPropertiesDlg>(w);
    EXPECT_EQ(d->EditA->text(), "30");
    d->EditA->setText("x");
    d->OKBtn->click();
  }});
  EXPECT_TRUE(Run().changed);
  EXPECT_EQ(BoxView(main.FirstObject()).Angle(), 0);
}

TEST_F(PropertyDialogs, ReferenceScaledWithTheLockCleared) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 1000, 1000, 1);
  Select(main.InsertReferenceAt(1, 3000, 4000));
  ModalScript script({[](QWidget* w) {
    auto* d = As<TSymbolPropDlg>(w);
    EXPECT_EQ(d->SymbolComboBox->currentText(), "cell");
    EXPECT_TRUE(d->placement.CheckLockAspect->isChecked());
    EXPECT_FALSE(d->placement.EditYscale->isEnabled());
    d->placement.EditXscale->setText("150");  // the locked y scale follows
    EXPECT_EQ(d->placement.EditYscale->text(), "150");
    // With the lock on, the 200 typed next would be copied into the y scale, and the two scales
    // could not differ.
    d->placement.CheckLockAspect->click();
    EXPECT_TRUE(d->placement.EditYscale->isEnabled());
    d->placement.EditXscale->setText("200");
    d->placement.EditYscale->setText("100");
    d->OKBtn->click();
  }});
  EXPECT_TRUE(Run().symbolsChanged);
  // Scales are percentages: 200 and 100 give the factors 2 and 1, and the last two numbers are the
  // insertion point, unchanged.
  EXPECT_EQ(ReferenceView(main.FirstObject()).Matrix(), (TransformMatrix{2, 0, 0, 1, 3000, 4000}));
}

class ArrayDialog : public PropertyDialogs {
 protected:
  void SetUp() override {
    PropertyDialogs::SetUp();
    layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 1000, 1000, 1);
    // Three columns end at x = 30000 and two rows at y = 20000, so both spacings start as 10 um;
    // an end is count times spacing, one step past the last element.
    Select(main.InsertArray(1, 0, 0, 30000, 0, 0, 20000, 3, 2, 1.0, 0.0));
  }
};

// The angle 270 comes back as -90, and the negative spacing is taken out by moving the origin.
// Columns at 0, -10 and -20 um become columns 10 um apart starting from -20, hence the origin x of
// -20000; the rotation then applies about that new origin.
TEST_F(ArrayDialog, AngleAndNegativeColumnSpacing) {
  ModalScript script({[](QWidget* w) {
    auto* d = As<TArrayPropDlg>(w);
    EXPECT_EQ(d->EditColumns->text(), "3");
    d->EditAngle->setText("270");
    d->EditColSpacing->setText("-10");
    d->OKBtn->click();
  }});
  EXPECT_TRUE(Run().changed);
  const ArrayView v(main.FirstObject());
  EXPECT_DOUBLE_EQ(v.Rotation(), -90);
  EXPECT_EQ(v.OriginX(), -20000);
  // The column end lies 3 spacings of 10 um from the origin, turned by -90.
  EXPECT_EQ(v.ColumnEndX(), -20000);
  EXPECT_EQ(v.ColumnEndY(), -30000);
}

TEST_F(ArrayDialog, NoRowsIsRefusedAndCancelKeepsTheArray) {
  const std::vector<ObjectRecord> before(main.FirstObject(), main.FirstObject() + kArrayWords);
  QString message;
  ModalScript script({[](QWidget* w) {
                        auto* d = As<TArrayPropDlg>(w);
                        // 0 is a valid number, so this gets past the number check and is refused
                        // by the separate rule on counts.
                        d->EditRows->setText("0");
                        d->OKBtn->click();
                      },
                      [&](QWidget* w) {
                        message = As<QMessageBox>(w)->text();
                        As<QMessageBox>(w)->accept();
                      },
                      [](QWidget* w) {
                        auto* d = As<TArrayPropDlg>(w);
                        EXPECT_EQ(d->EditRows->text(), "0");
                        d->CancelBtn->click();
                      }});
  EXPECT_FALSE(Run().changed);
  EXPECT_EQ(message, "An array needs at least one row and one column");
  EXPECT_EQ(std::vector<ObjectRecord>(main.FirstObject(), main.FirstObject() + kArrayWords), before);
  EXPECT_EQ(main.UndoList().EntryCount(), 0);
}

// ---- node tables ----------------------------------------------------------------------

std::vector<ObjectRecord> Polygon(const std::vector<int32_t>& xy, ObjectType type = ObjectType::Polygon) {
  // Wires and polygons keep their first point at different word offsets. xy alternates x and y, so
  // three points add six words after that offset.
  const int first = type == ObjectType::Wire ? kWirePoints : kPolygonPoints;
  std::vector<ObjectRecord> r(first + xy.size(), 0);
  r[0] = MakeHeader(static_cast<uint32_t>(r.size()), 1, type);
  for (size_t i = 0; i < xy.size(); ++i) Int(r.data(), first + static_cast<int>(i)) = xy[i];
  return r;
}

class NodeDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  // A selected node of -1 leaves no row selected. q is one member for the whole test, so preparing
  // a second dialog points the same request at the other table.
  void Prepare(TNodeTableDlg& d, NodeTable& t, int selected = -1) {
    q.table = &t;
    q.selectedNode = selected;
    d.Prepare(q);
  }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  NodeTableRequest q;
};

TEST_F(NodeDialogs, CopyAndPasteOfTheTable) {
  NodeTable t(Polygon({0, 0, 1500, 0, 1500, 2500}).data());
  TPolygonPropDlg d;
  Prepare(d, t);
  EXPECT_EQ(d.windowTitle(), "Polygon properties...");
  d.Copytable1Click();
  // Microns with a tab between x and y and a line break between nodes, with no index column and no
  // break after the last row.
  EXPECT_EQ(QApplication::clipboard()->text(), "0\t0\r\n1.5\t0\r\n1.5\t2.5");
  NodeTable other(Polygon({0, 0, 1, 0, 1, 1, 0, 1}).data());
  TPolygonPropDlg d2;
  Prepare(d2, other);
  EXPECT_TRUE(d2.PasteEnabled());
  d2.Pastetable1Click();
  EXPECT_EQ(other.CopyText(), t.CopyText());
  EXPECT_EQ(d2.model->rowCount(), 3);

  QApplication::clipboard()->setText("1\t2\r\n3\t4");
  EXPECT_FALSE(d2.PasteEnabled());  // two lines: not for a polygon
  NodeTable wire(Polygon({0, 0, 1, 1}, ObjectType::Wire).data());
  TWirePropDlg w;
  Prepare(w, wire);
  EXPECT_TRUE(w.PasteEnabled());
  w.Pastetable1Click();
  EXPECT_EQ(wire.X(1), 3000);
}

TEST_F(NodeDialogs, AreaOrientationAndLength) {
  // The first two cases walk the same 10 um square in opposite directions, so the area agrees and
  // the orientation flips. The third takes the corners in an order that makes both diagonals
  // edges; they cross at (5, 5), and no area is given.
  struct Case {
    std::vector<int32_t> xy;
    const char *area, *type;
  } cases[] = {{{0, 0, 10000, 0, 10000, 10000, 0, 10000}, "100", "counterclockwise"},
               {{0, 10000, 10000, 10000, 10000, 0, 0, 0}, "100", "clockwise"},
               {{0, 0, 10000, 10000, 10000, 0, 0, 10000}, "--", "self intersecting"}};
  for (const Case& c : cases) {
    NodeTable t(Polygon(c.xy).data());
    TPolygonPropDlg d;
    Prepare(d, t);
    EXPECT_EQ(d.LabelSurfaceArea->text(), c.area);
    EXPECT_EQ(d.LabelType->text(), c.type);
  }
  NodeTable t(Polygon(cases[0].xy).data());
  TPolygonPropDlg d;
  Prepare(d, t);
  // The second unit shows the same area divided by a million, as from square microns to square
  // millimetres.
  d.ComboUnits->setCurrentIndex(1);
  EXPECT_EQ(d.LabelSurfaceArea->text(), "0.0001");
  NodeTable wire(Polygon({0, 0, 3000, 0, 3000, 4000}, ObjectType::Wire).data());
  TWirePropDlg w;
  Prepare(w, wire);
  EXPECT_EQ(w.LabelTotalLength->text(), "7 um");
}

TEST_F(NodeDialogs, ButtonsFollowTheSelectionAndTheNodeCount) {
  NodeTable t(Polygon({0, 0, 1, 0, 1, 1, 0, 1}).data());
  TPolygonPropDlg d;
  Prepare(d, t);
  EXPECT_FALSE(d.ButtonDelete->isEnabled());
  EXPECT_FALSE(d.ButtonInsert->isEnabled());
  d.theView->selectRow(1);
  EXPECT_TRUE(d.ButtonDelete->isEnabled());
  d.ButtonDeleteClick();
  EXPECT_EQ(t.Count(), 3);
  // A row is selected again so that the node count alone can be what disables Delete: a polygon
  // keeps at least three nodes.
  d.theView->selectRow(0);
  EXPECT_FALSE(d.ButtonDelete->isEnabled());
  d.ButtonInsertClick();
  EXPECT_EQ(t.Count(), 4);
  d.ButtonAddClick();
  EXPECT_EQ(d.model->rowCount(), 5);
}

// The in-place editor over the list, when one is open.
QLineEdit* CellEditor(const TNodeTableDlg& d) {
  // Qt deletes a closed cell editor later through the event loop, so a hidden one can still be
  // among the children; only a visible one counts.
  for (QLineEdit* e : d.theView->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return e;
  return nullptr;
}

TEST_F(NodeDialogs, SecondClickOnTheSelectedRowEditsTheCell) {
  NodeTable t(Polygon({0, 0, 1000, 0, 1000, 1000}).data());
  TPolygonPropDlg d;
  // Node 1 starts selected, so a single click in its row is already the second click that opens an
  // editor.
  Prepare(d, t, 1);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  const QRect index = d.theView->visualRect(d.model->index(1, 0));
  const QRect x = d.theView->visualRect(d.model->index(1, 1));
  QTest::mouseClick(d.theView->viewport(), Qt::LeftButton, {}, index.center());
  EXPECT_EQ(CellEditor(d), nullptr);  // the index column has no editor
  // Without this pause the next click could pair with the last one as a double click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(d.theView->viewport(), Qt::LeftButton, {}, x.center());
  // Qt waits out the double-click interval before it opens an editor for a click on a selected
  // row.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QLineEdit* editor = CellEditor(d);
  ASSERT_NE(editor, nullptr);
  editor->setText("2.5");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::qWait(20);  // the delegate commits through a queued call
  EXPECT_EQ(t.X(1), 2500);
  // The triangle is now (0, 0), (2.5, 0), (1, 1): half of 2.5 times 1.
  EXPECT_EQ(d.LabelSurfaceArea->text(), "1.25");  // the figure follows the edit
  // A cell still being edited is committed by OK.
  QTest::mouseClick(d.theView->viewport(), Qt::LeftButton, {}, d.theView->visualRect(d.model->index(1, 2)).center());
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  editor = CellEditor(d);
  ASSERT_NE(editor, nullptr);
  // No Return is sent here, so the 3 can reach the table only by way of the OK click.
  editor->setText("3");
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(t.Y(1), 3000);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(NodeDialogs, LongestRecordOpensAtOnce) {
  std::vector<int32_t> xy;
  for (int i = 0; i < kMaxPolygonPoints; ++i) xy.insert(xy.end(), {i, (i * 7919) % 100000});
  NodeTable t(Polygon(xy).data());
  QElapsedTimer clock;
  clock.start();
  TPolygonPropDlg d;
  Prepare(d, t, kMaxPolygonPoints - 1);
  d.show();
  QApplication::processEvents();
  // Only the rows on screen are asked for (timing goes to the benchmark).
  EXPECT_EQ(d.model->rowCount(), kMaxPolygonPoints);
  RecordProperty("open_ms", static_cast<int>(clock.elapsed()));
}

// ---- texts ------------------------------------------------------------------------------

TEST(TextDialogs, LockAndFontChooserKeepTheGlyphHeight) {
  EnsureApplication();
  TInsertTextDlg d;
  TextPropsRequest q;
  q.xscale = q.yscale = "100";
  LOGFONTA font = DefaultTextFont();
  q.font = &font;
  d.Fill(q);
  d.placement.EditXscale->setText("150");
  EXPECT_EQ(d.placement.EditYscale->text(), "150");
  EXPECT_FALSE(d.placement.EditYscale->isEnabled());
  bool sawChooser = false;
  ModalScript script({[&](QWidget* w) {
    auto* chooser = As<QFontDialog>(w);
    // Noted outside the callback, since expectations inside a callback that never ran could not
    // fail.
    sawChooser = chooser != nullptr;
    if (!chooser) return;
    for (QLabel* label : chooser->findChildren<QLabel*>()) {
      if (label->text() == "&Size") {
        EXPECT_FALSE(label->isVisible());  // no size is offered
      }
    }
    EXPECT_EQ(chooser->windowTitle(), "Select a Font");
    chooser->reject();
  }});
  d.ButtonFont->click();
  EXPECT_TRUE(sawChooser);
  // The chooser was rejected, so the font the request points at must still be the default.
  EXPECT_EQ(font.lfHeight, -2048);
  EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST(TextDialogs, WireSettingsAndLayerSelect) {
  EnsureApplication();
  TWireSettingsDlg w;
  WireSettingsRequest q;
  q.width = "1.5";
  q.endStyle = 1;
  w.Fill(q);
  // End style 1 is the flat button and 2 the extended one; Read writes the choice back into the
  // request.
  EXPECT_TRUE(w.style.RadioFlat->isChecked());
  w.style.RadioExtended->setChecked(true);
  w.Read(q);
  EXPECT_EQ(q.endStyle, 2);
  EXPECT_EQ(w.windowTitle(), "Wire settings...");
  TProgressDlg progress;
  EXPECT_EQ(progress.windowTitle(), "Downloading update...");
}

}  // namespace
}  // namespace lom

// ---- Edit > Properties in the main window ---------------------------------------------


namespace lom {
namespace {

class PropertiesAction : public testing::EditorFixture {};

TEST_F(PropertiesAction, EditPropertiesRunsTheCommandOnTheActiveWindow) {
  StartWindow();
  TLayoutWindow* w = window_->OpenLayoutFile(CopyChip("props.cif"));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  w->View()->FinishDrawing();
  SymbolDescription* s = w->GetLayout()->CurrentSymbol();
  ASSERT_NE(s, nullptr);
  ObjectRecord* box = nullptr;
  for (ObjectRecord* r : s->Objects())
    if (!box && RecordType(r) == ObjectType::Rectangle) box = r;
  ASSERT_NE(box, nullptr);
  s->SelectObject(box);
  s->UpdateSelection();
  // The position is kept in place of the pointer, so the record can be looked up afresh after the
  // command.
  const uint32_t at = s->IndexOf(box);
  // True answers the request as an accepted dialog; a request of another kind is turned down with
  // false.
  messages_.onDialog = [](DialogRequest& q) {
    auto* rect = dynamic_cast<RectanglePropsRequest*>(&q);
    if (!rect) return false;
    rect->xmax = "123";
    return true;
  };
  QAction* action = window_->Action("ActionEditProperties");
  // The selection was made directly on the symbol and not through the window, so the action states
  // are refreshed before they are checked.
  window_->UpdateActions();
  ASSERT_TRUE(action->isEnabled());
  action->trigger();
  EXPECT_EQ(messages_.dialogs, std::vector<std::string>{"TRectanglePropertiesDlg"});
  EXPECT_EQ(Int(s->RecordAt(at), 3), 123000);
  EXPECT_TRUE(window_->Engine().CanUndo());
}

TEST_F(PropertiesAction, LayerPropertiesOfTheCurrentLayer) {
  StartWindow();
  TLayoutWindow* w = window_->OpenLayoutFile(CopyChip("layers.cif"));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  Layout& layout = *w->GetLayout();
  const int current = layout.currentLayer;
  ASSERT_NE(layout.Layer(current), nullptr);
  int edited = -1;
  messages_.onDialog = [&](DialogRequest& q) {
    auto* props = dynamic_cast<LayerPropsRequest*>(&q);
    if (!props) return false;
    edited = props->number;
    props->name = "renamed";
    return true;
  };
  window_->Action("ActionLayoutLayerProperties")->trigger();
  EXPECT_EQ(edited, current);
  // A double click on a row opens the same dialog for that row's layer.
  QListWidget* list = window_->LayerList();
  ASSERT_GT(list->count(), 1);
  const QPoint row = list->visualItemRect(list->item(1)).center() + QPoint(40, 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
  // The row number is not the layer number; the item keeps the latter under UserRole.
  EXPECT_EQ(edited, list->item(1)->data(Qt::UserRole).toInt());
  EXPECT_EQ(layout.Layer(current)->name, "renamed");
  // The new name also has to reach the engine's clipboard layout, which keeps its own layers.
  ASSERT_NE(window_->Engine().ClipboardLayout().Layer(current), nullptr);
  EXPECT_EQ(window_->Engine().ClipboardLayout().Layer(current)->name, "renamed");
}

}  // namespace
}  // namespace lom
