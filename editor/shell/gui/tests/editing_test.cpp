// Editing as a designer meets it, offscreen through the real widgets: the
// preferences reach picking at once and after a restart, a dropped symbol
// lands on the grid, Escape drops a shape being drawn, the status bar follows
// what was just placed, the first rulers match the view, the bitmap size has
// one unit and the exit prompt names the layout it asks about.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "engine/lom_engine.h"
#include "engine/preference_dialogs.h"
#include "modal_script.h"
#include "output/bmp_writer.h"
#include "output/export_options.h"
#include "shell/export_dialogs.h"
#include "shell/main_window.h"
#include "shell/prefs_dialogs.h"
#include "shell/script_dlg.h"
#include "viewmodel/grid.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"
#include "widgets/ruler_panel.h"

namespace {

using lom::SymbolDescription;

class Editing : public lom::testing::EditorFixture {
 protected:
  void SetUp() override { Start(); }
  void Start() {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
  }
  // A new layout shown on about -10..10 mm from a corner off the grid, the
  // grid 1 um with snapping.
  void NewLayout() {
    w_ = window_->NewLayout();
    View().FinishDrawing();
    View().SetWindow(-10000037, -10000011, 9999963, 9999989);
    View().FinishDrawing();
    lom::TGrid& grid = window_->Engine().Grid();
    grid.SizeX = grid.SizeY = 1000;
    grid.Snap = true;
  }
  void Click(int32_t x, int32_t y, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = Pixel(x, y);
    QTest::mouseMove(&View(), at);
    QTest::mouseClick(&View(), button, {}, at);
  }
  // A rubber band in the select mode.
  void Band(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const QPoint from = Pixel(x1, y1), to = Pixel(x2, y2);
    QTest::mousePress(&View(), Qt::LeftButton, {}, from);
    QTest::mouseMove(&View(), (from + to) / 2);
    QTest::mouseMove(&View(), to);
    QTest::mouseRelease(&View(), Qt::LeftButton, {}, to);
  }
  void Trigger(const char* action) {
    window_->UpdateActions();
    window_->Action(action)->trigger();
  }
  // Edit > Preferences answered by the real dialog after the given clicks.
  void ChangePreferences(const std::function<void(lom::TPreferencesDlg&)>& clicks) {
    messages_.onDialog = [&](lom::DialogRequest& r) {
      auto* q = dynamic_cast<lom::PreferencesRequest*>(&r);
      if (!q) return true;
      lom::TPreferencesDlg dialog;
      dialog.Fill(*q);
      dialog.show();
      clicks(dialog);
      dialog.Read(*q);
      return true;
    };
    Trigger("ActionLayoutPreferences");
    messages_.onDialog = nullptr;
  }
  size_t SelectedAfterClickInside() {
    S().DeselectAll();
    S().UpdateSelection();
    Click(2000000, 2000000);
    return static_cast<size_t>(S().SelectedCount());
  }
  size_t SelectedAfterBandOverHalf() {
    S().DeselectAll();
    S().UpdateSelection();
    Band(-1000000, -1000000, 2000000, 5000000);
    return static_cast<size_t>(S().SelectedCount());
  }
  std::string LastStatus() const {
    return messages_.statusTexts.empty() ? std::string() : messages_.statusTexts.back();
  }
  std::string FreshDescription() {
    S().DescribeSelection();
    return SymbolDescription::StatusText();
  }

};

// Each preference of the dialog changes what it governs at once, and the
// next start of the editor begins with it.
TEST_F(Editing, EveryPreferenceTakesEffectAtOnceAndAfterARestart) {
  NewLayout();
  S().InsertRectangle(0, 0, 4000000, 4000000, L().currentLayer);
  S().UpdateBounds();
  window_->Engine().SetMode(0);
  ASSERT_EQ(SelectedAfterClickInside(), 0u) << "nodes and edges: the interior picks nothing";
  ASSERT_EQ(SelectedAfterBandOverHalf(), 0u) << "all nodes must be inside";

  ChangePreferences([](lom::TPreferencesDlg& d) {
    QTest::mouseClick(d.RB_interiors, Qt::LeftButton);
    QTest::mouseClick(d.CheckBox1, Qt::LeftButton);  // all nodes: off
    for (auto [edit, text] : {std::pair{d.Edit1, "24"}, {d.Edit2, "40"}, {d.Edit3, "300"},
                              {d.Edit4, "5"}, {d.Edit5, "70"}}) {
      edit->clear();
      QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(d.CheckBox2, Qt::LeftButton);  // split large polygons: off
  });
  const auto expectChanged = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(SelectedAfterClickInside(), 1u) << "a click inside the filled shape picks it";
    EXPECT_EQ(SelectedAfterBandOverHalf(), 1u) << "a band over part of the shape picks it";
    EXPECT_EQ(lom::DbSettings().circleNumSegments, 24);
    EXPECT_EQ(lom::DbSettings().ringNumSegments, 40);
    EXPECT_FALSE(lom::BoolSettings().splitLargePolygons);
    EXPECT_EQ(lom::BoolSettings().maxPolyNodes, 300);
    EXPECT_EQ(lom::BoolSettings().polygonGrid, 5);
    EXPECT_EQ(window_->Engine().Settings().ConnectWiresTol, 70);
  };
  expectChanged("at once");

  CloseWindow();
  lom::DbSettings() = lom::DatabaseSettings{};
  lom::BoolSettings() = lom::BooleanSettings{};
  Start();
  NewLayout();
  S().InsertRectangle(0, 0, 4000000, 4000000, L().currentLayer);
  S().UpdateBounds();
  window_->Engine().SetMode(0);
  expectChanged("after a restart");

  // Tests that make no engine expect the defaults.
  lom::DbSettings() = lom::DatabaseSettings{};
  lom::BoolSettings() = lom::BooleanSettings{};
}

// A symbol dragged from the tree is placed at the snapped point, like every
// other point the mouse gives, and the status bar describes it.
TEST_F(Editing, ADroppedSymbolLandsOnTheGridAndTheStatusBarSaysSo) {
  NewLayout();
  SymbolDescription* cell = L().NewSymbol(L().NextSymbolNumber(), "cell");
  ASSERT_NE(cell, nullptr);
  cell->InsertRectangle(0, 0, 1000000, 1000000, 0);
  w_->FillSymbolTree();
  SymbolDescription& main = S();
  main.SelectObject(main.InsertRectangle(-9000000, -9000000, -8000000, -8000000, 0));
  main.UpdateSelection();
  const std::string before = FreshDescription();
  ASSERT_EQ(before.rfind("Rectangle", 0), 0u) << before;

  L().SetModified(false);
  const QPoint drop = Pixel(3100057, 1000333);
  ASSERT_TRUE(View().DropSymbol("cell", drop.x(), drop.y()));
  lom::ObjectRecord* reference = main.FirstSelected();
  ASSERT_NE(reference, nullptr);
  lom::BoundingBox b;
  ASSERT_TRUE(main.ObjectBounds(reference, b));
  EXPECT_EQ(b.xmin % 1000, 0) << b.xmin;
  EXPECT_EQ(b.ymin % 1000, 0) << b.ymin;
  EXPECT_TRUE(L().IsModified()) << "a drop is a change to save";
  EXPECT_EQ(LastStatus().rfind("Symbol, ", 0), 0u) << LastStatus();
  EXPECT_EQ(LastStatus(), FreshDescription());
}

// Escape while a polygon or a wire is being drawn drops it: nothing is
// inserted, and the next shape starts from its own first point.
TEST_F(Editing, EscapeCancelsAPolygonOrWireBeingDrawn) {
  NewLayout();
  for (uint32_t mode : {4u, 5u}) {
    SCOPED_TRACE(mode);
    window_->Engine().SetMode(mode);
    const int before = S().ObjectCount();
    Click(-5000000, -5000000);
    Click(-2000000, -5000000);
    QTest::mouseMove(&View(), Pixel(-2000000, -2000000));
    ASSERT_TRUE(View().InsertInProgress());
    QTest::keyClick(&View(), Qt::Key_Escape);
    EXPECT_FALSE(View().InsertInProgress());
    EXPECT_EQ(S().ObjectCount(), before);

    Click(1000000, 1000000);
    Click(3000000, 1000000);
    Click(3000000, 3000000);
    Click(3000000, 3000000, Qt::RightButton);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    ASSERT_EQ(S().ObjectCount(), before + 1);
    lom::ObjectRecord* last = S().FirstObject();
    for (lom::ObjectRecord* r = last; r; r = SymbolDescription::NextObject(r)) last = r;
    lom::BoundingBox b;
    ASSERT_TRUE(S().ObjectBounds(last, b));
    EXPECT_GT(b.xmin, 0) << "no point of the cancelled shape";
  }
  window_->Engine().SetMode(0);
}

// After a text is placed (text mode) the status bar describes the new
// selection, not the one before.
TEST_F(Editing, TheStatusBarFollowsAPlacedText) {
  NewLayout();
  S().SelectObject(S().InsertRectangle(-9000000, -9000000, -8000000, -8000000, L().currentLayer));
  S().UpdateSelection();
  View().ShowSelectionStatus();
  ASSERT_EQ(LastStatus().rfind("Rectangle", 0), 0u) << LastStatus();
  window_->Engine().SetMode(8);
  messages_.inputs = {"Hi"};
  Click(1000000, 1000000);
  window_->Engine().SetMode(0);
  EXPECT_EQ(LastStatus().rfind("Rectangle", 0), std::string::npos) << LastStatus();
  EXPECT_EQ(LastStatus(), FreshDescription());
}

// A script object placed with a click: the status bar describes it, and a
// count of one says "1 object".
TEST_F(Editing, APlacedScriptObjectIsDescribedWithItsCount) {
  if (!window_->Engine().ScriptEngines().lua) GTEST_SKIP() << "no Lua engine beside the program";
  NewLayout();
  S().SelectObject(S().InsertRectangle(-9000000, -9000000, -8000000, -8000000, L().currentLayer));
  S().UpdateSelection();
  View().ShowSelectionStatus();
  window_->Engine().SetMode(9);
  lom::testing::ModalScript script({[](QWidget* w) {
    auto* d = dynamic_cast<lom::TScriptDlg*>(w);
    if (!d) {
      w->close();
      return;
    }
    d->ThePageControl->setCurrentWidget(d->TabSheet4);
    d->LuaMemo->setPlainText("rectangle(0,0,1,1)");
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  }});
  Click(1000000, 1000000);
  window_->Engine().SetMode(0);
  ASSERT_EQ(script.Done(), 1u);
  EXPECT_NE(LastStatus().find("generating 1 object,"), std::string::npos) << LastStatus();
  EXPECT_EQ(LastStatus(), FreshDescription());
}

// The first layout of a session: before any zoom the rulers show the window
// the view shows.
TEST_F(Editing, TheFirstNewLayoutsRulersMatchItsView) {
  lom::TLayoutWindow* w = window_->NewLayout();
  QApplication::processEvents();
  w->View()->FinishDrawing();
  const lom::LayoutViewWindow& v = w->View()->WindowModel();
  EXPECT_EQ(w->HRulerPanel()->MinVal(), std::llround(v.xmin));
  EXPECT_EQ(w->HRulerPanel()->MaxVal(), std::llround(v.xmax));
  EXPECT_EQ(w->VRulerPanel()->MinVal(), std::llround(v.ymin));
  EXPECT_EQ(w->VRulerPanel()->MaxVal(), std::llround(v.ymax));
  EXPECT_EQ(std::llround(v.xmin), -40000000);
}

// The size shown in the bitmap options has one unit: the one its text gives.
TEST_F(Editing, TheBitmapSizeHasOneUnit) {
  lom::BmpOptionsRequest request;
  request.options.xmin = request.options.ymin = 0;
  request.options.xmax = request.options.ymax = 10000000;
  request.options.resolution = 10000;
  lom::TBmpOptionsDlg dialog;
  dialog.Fill(request);
  dialog.show();
  auto* form = dialog.findChild<QFormLayout*>();
  ASSERT_NE(form, nullptr);
  auto* label = qobject_cast<QLabel*>(form->labelForField(dialog.LabelSize));
  ASSERT_NE(label, nullptr);
  const QString shown = label->text() + " " + dialog.LabelSize->text();
  EXPECT_EQ(dialog.LabelSize->text(), "123kB");
  int units = 0;
  for (const char* unit : {"MB", "kB", "bytes"}) units += static_cast<int>(shown.count(unit));
  EXPECT_EQ(units, 1) << shown.toStdString();
}

// Leaving with unsaved changes: each box names the layout it asks about.
TEST_F(Editing, TheExitPromptNamesEachModifiedLayout) {
  const std::vector<std::string> paths = {CopyChip("first.cif"), CopyChip("second.cif")};
  for (const std::string& path : paths) {
    ASSERT_TRUE(window_->Engine().OpenFile(path));
    window_->ActiveLayoutWindow()->GetLayout()->SetModified(true);
  }
  messages_.answers = {lom::MsgAnswer::No, lom::MsgAnswer::Cancel};
  EXPECT_FALSE(window_->close()) << "Cancel keeps the editor open";
  ASSERT_EQ(messages_.boxes.size(), 2u);
  std::vector<std::string> named;
  for (const auto& box : messages_.boxes) {
    EXPECT_EQ(box.text.rfind("Do you want to save the layout?", 0), 0u) << box.text;
    for (const std::string& path : paths)
      if (box.text.find(path) != std::string::npos) named.push_back(path);
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, paths);
}

}  // namespace
