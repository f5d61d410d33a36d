// The mouse edit modes on a real layout view, driven by QTest mouse events
// offscreen: every finished operation is one undo step, a cancelled one
// leaves the layout as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "widgets/coordinates_panel.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace {

using lom::ObjectType;

// The records of a symbol without their flag bits.
std::vector<uint32_t> Words(lom::SymbolDescription& s) {
  std::vector<uint32_t> out;
  for (lom::ObjectRecord* r : s.Objects())
    for (uint32_t i = 0; i < lom::RecordLength(r); ++i) out.push_back(i ? r[i] : r[i] & ~lom::kFlagBits);
  return out;
}

class EditModes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "view_edit_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  // A view of 801 x 801 pixels on -1000..3000 um: 5 um per pixel exactly,
  // and a grid of 1 um whose snap step is then 10 um. No orthogonal snapping.
  void SetUp() override {
    engine = std::make_unique<lom::TLomEngine>();
    engine->SetShowGrid(false);
    engine->SetSnapOrtho(false);
    engine->Grid().SizeX = engine->Grid().SizeY = 1000;
    view = std::make_unique<lom::TLayoutView>(nullptr, engine.get());
    view->resize(801, 801);
    view->show();
    if (!layout()->Layer(0)) layout()->InitLayers();
    layout()->currentLayer = 0;
    view->FinishDrawing();  // the first paint fits the window to the layout
    view->SetWindow(-1000000, -1000000, 3000000, 3000000);
    view->FinishDrawing();
  }
  void TearDown() override {
    layout()->SetModified(false);
    view.reset();
    engine.reset();
  }

  lom::Layout* layout() { return view->GetLayout(); }
  lom::SymbolDescription& symbol() { return *view->CurrentSymbol(); }
  void Mode(uint32_t m) { engine->SetMode(m); }

  QPoint Px(double xum, double yum) {
    const lom::UnitPoint p = view->WindowModel().LayoutToScreen(lom::dtoi(xum * 1000), lom::dtoi(yum * 1000));
    return {p.X, p.Y};
  }
  // A move, delivered at once with its modifier keys and buttons (QTest's
  // moves carry no keys and reach the widget through the window system's queue).
  void Move(QPoint p, Qt::KeyboardModifiers keys = {}, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton,
                  buttons, keys);
    QApplication::sendEvent(view.get(), &e);
  }
  // keys: held from the start; moveKeys: pressed after the button.
  void Drag(QPoint a, QPoint b, Qt::KeyboardModifiers keys = {}, Qt::KeyboardModifiers moveKeys = {}) {
    Move(a, keys);
    QTest::mousePress(view.get(), Qt::LeftButton, keys, a);
    Move((a + b) / 2, keys | moveKeys, Qt::LeftButton);
    Move(b, keys | moveKeys, Qt::LeftButton);
    QTest::mouseRelease(view.get(), Qt::LeftButton, keys | moveKeys, b);
    view->FinishDrawing();
  }
  // What the window system delivers for a double click: a click, then the
  // double click in place of the second press, and its release.
  void DoubleClick(QPoint p) {
    Move(p);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, p);
    view->FinishDrawing();
  }
  void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    Move(p);
    QTest::mouseClick(view.get(), button, Qt::NoModifier, p);
  }
  // Three objects side by side, all selected (box 0,0 - 1000,500 um).
  void ThreeSelected() {
    lom::SymbolDescription& s = symbol();
    s.InsertRectangle(0, 0, 300000, 500000, 0);
    s.InsertRectangle(400000, 0, 600000, 200000, 0);
    s.InsertCircle(900000, 400000, 100000, 0);
    s.UndoList().Clear();
    for (lom::ObjectRecord* r : s.Objects()) s.SelectObject(r);
    s.UpdateSelection();
    Repaint();
  }
  void Repaint() {
    view->Invalidate();
    view->FinishDrawing();
  }
  // The node mode on one object.
  void EditNodesOf(lom::ObjectRecord* r) {
    symbol().SelectObject(r);
    symbol().SetCurrentObject(r);
    Mode(1);
    symbol().UpdateSelection();
    Repaint();
  }
  // The only object of the symbol when it has that kind, else null.
  lom::ObjectRecord* OnlyObject(ObjectType type) {
    if (symbol().ObjectCount() != 1) return nullptr;
    lom::ObjectRecord* r = *symbol().Objects().begin();
    return lom::RecordType(r) == type ? r : nullptr;
  }
  std::string LastStatus() const { return messages.statusTexts.empty() ? "" : messages.statusTexts.back(); }

  lom::testing::TempHome home;
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped{&messages};
  std::unique_ptr<lom::TLomEngine> engine;
  std::unique_ptr<lom::TLayoutView> view;
};

TEST_F(EditModes, RectangleDragIsOneSelectedRectangleAndOneUndoStep) {
  Mode(3);
  Drag(Px(0, 0), Px(1000, 500));
  lom::ObjectRecord* r = OnlyObject(ObjectType::Rectangle);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(lom::IsSelected(r));
  EXPECT_EQ((std::vector<int32_t>{lom::Int(r, 1), lom::Int(r, 2), lom::Int(r, 3), lom::Int(r, 4)}),
            (std::vector<int32_t>{0, 0, 1000000, 500000}));
  EXPECT_TRUE(layout()->IsModified());
  symbol().UndoList().Undo();
  EXPECT_EQ(symbol().ObjectCount(), 0);

  // A drag of zero height is dropped and changes nothing.
  symbol().UndoList().Clear();
  layout()->SetModified(false);
  Drag(Px(0, 0), Px(1000, 0));
  EXPECT_EQ(symbol().ObjectCount(), 0);
  EXPECT_FALSE(layout()->IsModified());
}

// With a grid coarser than the drag, both ends snap to one point: a drag
// (unlike a click) then draws nothing, says why and leaves no band behind.
TEST_F(EditModes, ADragTheGridSnapsToOnePointDrawsNothingAndLeavesNoBand) {
  engine->Grid().SizeX = engine->Grid().SizeY = 10000000;  // 10 mm, the view shows 4 mm
  Repaint();
  for (uint32_t mode : {3u, 6u}) {
    SCOPED_TRACE(mode);
    Mode(mode);
    Repaint();
    const QImage before = view->Picture();
    Drag(Px(600, 600), Px(1400, 1100));
    EXPECT_EQ(symbol().ObjectCount(), 0);
    EXPECT_FALSE(view->InsertInProgress());
    EXPECT_EQ(view->Picture(), before) << "a band was left on the picture";
    EXPECT_EQ(LastStatus().rfind("Nothing drawn: the grid took the drag to one point.", 0), 0u);
    // A click still starts the two-click shape.
    Click(Px(600, 600));
    EXPECT_TRUE(view->InsertInProgress());
    view->CancelInsert();
  }
}

// Wire clicks that the grid takes to one point would make a wire of no
// length, which nobody sees: refused with the words a drag gets, whether the
// wire is finished by a double click or a right click.
TEST_F(EditModes, AWireTheGridSnapsToOnePointIsRefused) {
  engine->Grid().SizeX = engine->Grid().SizeY = 10000000;  // 10 mm, the view shows 4 mm
  Mode(5);
  Repaint();
  for (bool doubleClick : {true, false}) {
    SCOPED_TRACE(doubleClick);
    layout()->SetModified(false);
    Click(Px(600, 600));
    Click(Px(1400, 1100));
    if (doubleClick)
      DoubleClick(Px(1400, 1100));
    else
      QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, Px(1400, 1100));
    EXPECT_EQ(symbol().ObjectCount(), 0);
    EXPECT_FALSE(view->InsertInProgress());
    EXPECT_FALSE(layout()->IsModified());
    EXPECT_EQ(LastStatus().rfind("Nothing drawn: the grid took the drag to one point.", 0), 0u);
  }
  // A finer grid: the same clicks make a wire.
  engine->Grid().SizeX = engine->Grid().SizeY = 1000;
  Repaint();
  Click(Px(600, 600));
  Click(Px(1400, 1100));
  DoubleClick(Px(1400, 1100));
  EXPECT_NE(OnlyObject(ObjectType::Wire), nullptr) << symbol().ObjectCount() << " objects; " << LastStatus();
}

TEST_F(EditModes, PolygonByClicksAndDoubleClickOrRightClick) {
  Mode(4);
  Click(Px(0, 0));
  Click(Px(1000, 0));
  Move(Px(500, 800));
  DoubleClick(Px(500, 800));
  lom::ObjectRecord* r = OnlyObject(ObjectType::Polygon);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(lom::PolygonPointCount(r), 3);
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 4), 500000);
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 5), 800000);

  // Two points and a right click: nothing.
  Click(Px(2000, 0));
  Click(Px(2500, 0));
  Move(Px(2500, 500));
  Click(Px(2500, 500), Qt::RightButton);
  EXPECT_EQ(symbol().ObjectCount(), 1);
}

TEST_F(EditModes, CircleByCentreAndRadiusClicks) {
  engine->SetSnapOrtho(true);
  Mode(6);
  Click(Px(500, 500));
  Move(Px(500, 800));
  EXPECT_EQ(LastStatus(), "Center: 500,500, radius: 300, diameter: 600 (snap orthogonal)");
  Click(Px(500, 800));
  lom::ObjectRecord* r = OnlyObject(ObjectType::Circle);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::Int(r, lom::kCircleRadius), 300000);
}

TEST_F(EditModes, ArcWireRightClickReversesTheSweep) {
  Mode(7);
  Click(Px(0, 0));        // centre
  Move(Px(1000, 0));
  Click(Px(1000, 0));     // start
  Move(Px(0, 1000));
  Click(Px(0, 1000), Qt::RightButton);
  Move(Px(0, 1000));
  Click(Px(0, 1000));     // stop
  lom::ObjectRecord* r = OnlyObject(ObjectType::ArcWire);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[lom::kArcWidth] >> 31, 1u);
  EXPECT_EQ(lom::Int(r, lom::kArcStopY), 1000000);
}

TEST_F(EditModes, WireParkedWhenThePointerLeavesResumesWhenItReturns) {
  Mode(5);
  Click(Px(0, 0));
  Move(Px(1000, 0));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view.get(), &leave);
  EXPECT_TRUE(view->InsertInProgress());
  Move(Px(1000, 0));  // back: the same wire goes on
  Click(Px(1000, 0));
  Move(Px(1000, 1000));
  DoubleClick(Px(1000, 1000));
  lom::ObjectRecord* r = OnlyObject(ObjectType::Wire);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::WirePointCount(r), 3);
}

// The coordinates panel's own map and unmap make the X server report the
// pointer leaving the view although it has not: such a leave neither hides the
// panel nor parks the wire. A real leave does both.
TEST_F(EditModes, LeaveWithThePointerStillOverTheViewIsIgnored) {
  lom::TCoordinates panel;
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
  Mode(5);
  Click(Px(0, 0));
  Move(Px(1000, 0));
  ASSERT_TRUE(panel.Shown());
  QCursor::setPos(view->mapToGlobal(Px(1000, 0)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view.get(), &leave);
  EXPECT_TRUE(panel.Shown());
  EXPECT_FALSE(panel.isActiveWindow());
  QCursor::setPos(view->mapToGlobal(QPoint(-50, -50)));
  QApplication::sendEvent(view.get(), &leave);
  EXPECT_FALSE(panel.Shown()) << "a real leave hides it";
}

TEST_F(EditModes, RubberBandSelectsAndAClickOnTheBoxCyclesThroughStackedObjects) {
  // Clicks pick by nodes and edges: the two stacked ones share their left side.
  symbol().InsertRectangle(0, 0, 1000000, 1000000, 0);
  symbol().InsertRectangle(0, 0, 500000, 500000, 0);
  symbol().InsertRectangle(2000000, 0, 2500000, 500000, 0);
  Repaint();
  Mode(0);
  Drag(Px(-100, -100), Px(1100, 1100));
  EXPECT_EQ(symbol().SelectedCount(), 2);
  Click(Px(2000, 200));  // off the box: a new pick
  view->FinishDrawing();
  EXPECT_EQ(symbol().SelectedCount(), 1);
  Click(Px(0, 250));     // one of the stacked ones
  view->FinishDrawing();
  ASSERT_EQ(symbol().SelectedCount(), 1);
  const lom::ObjectRecord* first = symbol().CurrentObject();
  Click(Px(0, 250));     // on the selection: the next object there
  view->FinishDrawing();
  ASSERT_EQ(symbol().SelectedCount(), 1);
  EXPECT_NE(symbol().CurrentObject(), first);
}

TEST_F(EditModes, ShiftClicksAddAndRemoveObjects) {
  symbol().InsertRectangle(0, 0, 500000, 500000, 0);
  symbol().InsertRectangle(1000000, 0, 1500000, 500000, 0);
  symbol().UndoList().Clear();
  layout()->SetModified(false);
  Repaint();
  Mode(0);
  Click(Px(0, 250));
  view->FinishDrawing();
  ASSERT_EQ(symbol().SelectedCount(), 1);
  auto shiftClick = [this](QPoint p) {
    Move(p, Qt::ShiftModifier);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, p);
    view->FinishDrawing();
  };
  shiftClick(Px(1000, 250));
  EXPECT_EQ(symbol().SelectedCount(), 2);
  shiftClick(Px(0, 250));
  ASSERT_EQ(symbol().SelectedCount(), 1);
  EXPECT_EQ(lom::Int(symbol().CurrentObject(), 1), 1000000);
  EXPECT_FALSE(layout()->IsModified());
}

TEST_F(EditModes, SideAndCornerDragsOfAThreeObjectSelection) {
  struct Case {
    const char* what;
    double fromX, fromY, toX, toY;
    Qt::KeyboardModifiers keys, moveKeys;
    lom::BoundingBox box;
  };
  const Case cases[] = {
      // Ctrl on the middle of the top side stretches only y.
      {"stretch", 500, 500, 550, 750, Qt::ControlModifier, {}, {0, 0, 1000000, 750000}},
      // The top-right corner scales both axes about the bottom-left one.
      {"corner", 1000, 500, 2000, 1000, {}, {}, {0, 0, 2000000, 1000000}},
      // Shift held during the drag scales about the centre (at the press it
      // would add to the selection).
      {"centre", 1000, 500, 1500, 750, {}, Qt::ShiftModifier, {-500000, -250000, 1500000, 750000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    symbol().Clear();
    ThreeSelected();
    Mode(0);
    Drag(Px(c.fromX, c.fromY), Px(c.toX, c.toY), c.keys, c.moveKeys);
    EXPECT_EQ(symbol().SelectionBox(), c.box);
    symbol().UndoList().Undo();
    symbol().UpdateSelection();
    EXPECT_EQ(symbol().SelectionBox(), (lom::BoundingBox{0, 0, 1000000, 500000}));
  }
}

TEST_F(EditModes, CtrlOnACornerRotatesByTheWholeDegreesShown) {
  symbol().InsertRectangle(0, 0, 1000000, 1000000, 0);
  symbol().InsertRectangle(1200000, 0, 2000000, 1000000, 0);
  for (lom::ObjectRecord* r : symbol().Objects()) symbol().SelectObject(r);
  symbol().UpdateSelection();
  Repaint();
  Mode(0);
  // Top-right corner (2000, 1000) about the centre (1000, 500), a little past 30 degrees.
  const QPoint from = Px(2000, 1000);
  Move(from, Qt::ControlModifier);
  ASSERT_EQ(view->CurrentCursor(), lom::CursorSlot::Rot);
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::ControlModifier, from);
  Move(Px(1650, 1400), Qt::ControlModifier, Qt::LeftButton);
  const std::string status = LastStatus();
  ASSERT_EQ(status.rfind("Rotate, origin: (1000, 500) angle: ", 0), 0u) << status;
  const int degrees = std::stoi(status.substr(status.rfind(':') + 2));
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::ControlModifier, Px(1650, 1400));
  view->FinishDrawing();
  // The same rotation by the whole degrees, on a copy of the objects.
  lom::Layout reference;
  lom::SymbolDescription& s = *reference.MainSymbol();
  s.InsertRectangle(0, 0, 1000000, 1000000, 0);
  s.InsertRectangle(1200000, 0, 2000000, 1000000, 0);
  for (lom::ObjectRecord* r : s.Objects()) s.SelectObject(r);
  s.RotateSelection(1000000, 500000, degrees, false);
  EXPECT_EQ(Words(symbol()), Words(s));
}

TEST_F(EditModes, RightClickDuringAMoveLeavesTheOriginal) {
  ThreeSelected();
  Mode(0);
  const QPoint from = Px(500, 250), to = Px(500, 1250);
  Move(from);
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
  Move(to, Qt::NoModifier, Qt::LeftButton);
  QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, to);
  Move(to + QPoint(0, 1), Qt::NoModifier, Qt::LeftButton);
  Move(to, Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(LastStatus(), "Move, dx: 0 dy: 1000, Leave original");
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
  view->FinishDrawing();
  EXPECT_EQ(symbol().ObjectCount(), 6);
  EXPECT_EQ(symbol().SelectionBox(), (lom::BoundingBox{0, 1000000, 1000000, 1500000}));
}

TEST_F(EditModes, AMovedSideSnapsToAGuideFourPixelsAway) {
  ThreeSelected();
  view->SetRulerGuides({1520000}, {});  // 4 pixels right of where the left side lands
  view->FinishDrawing();
  Mode(0);
  Drag(Px(500, 250), Px(2000, 250));
  EXPECT_EQ(symbol().SelectionBox().xmin, 1520000);
}

TEST_F(EditModes, RingOuterHandleDraggedPastTheInnerEdge) {
  lom::ObjectRecord* r = symbol().InsertRing(1000000, 1000000, 500000, 100000, 0);
  EditNodesOf(r);
  // The outer edge at (1000, 1550) is dragged to (1000, 1300).
  Drag(Px(1000, 1550), Px(1000, 1300));
  r = *symbol().Objects().begin();
  EXPECT_EQ(lom::Int(r, lom::kRingWidth), 150000);
  EXPECT_EQ(lom::Int(r, lom::kRingRadius), 375000);
  symbol().UndoList().Undo();
  r = *symbol().Objects().begin();
  EXPECT_EQ(lom::Int(r, lom::kRingRadius), 500000);

  // With the right button during the drag the edit goes to a copy.
  symbol().UpdateSelection();
  Repaint();
  const QPoint from = Px(1000, 1550), to = Px(1000, 1700);
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, from);
  Move(to, Qt::NoModifier, Qt::LeftButton);
  QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, to);
  Move(to, Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(LastStatus(), "Moving node, dx: 0, dy: 150, Leave original");
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, to);
  view->FinishDrawing();
  ASSERT_EQ(symbol().ObjectCount(), 2);
  lom::ObjectRecord* original = *symbol().Objects().begin();
  EXPECT_EQ(lom::Int(original, lom::kRingRadius), 500000);
  EXPECT_EQ(lom::Int(symbol().CurrentObject(), lom::kRingRadius), 575000);
}

TEST_F(EditModes, ArcStartDraggedNearTheCentreLimitsTheWidthToTwiceTheRadius) {
  // Centre (1000, 1000), radius 500, width 400, from (1500, 1000) to (1000, 1500).
  lom::ObjectRecord* r = symbol().InsertArcWire(1000000, 1000000, 1500000, 1000000, 1000000, 1500000,
                                                400000, 0);
  EditNodesOf(r);
  Drag(Px(1500, 1000), Px(1150, 1000));  // the start, to 150 um from the centre
  r = OnlyObject(ObjectType::ArcWire);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::Int(r, lom::kArcStartX), 1150000);
  EXPECT_EQ(r[lom::kArcWidth] & 0x0FFFFFFFu, 300000u);
  EXPECT_EQ(lom::Int(r, lom::kArcStopY), 1150000);
}

TEST_F(EditModes, ArrowKeysOfTheLayoutWindowMoveTheSelectedNodesByTheGrid) {
  std::unique_ptr<lom::TLayoutWindow> w(lom::TLayoutWindow::Create(engine.get()));
  lom::SymbolDescription& s = *w->View()->CurrentSymbol();
  const int32_t square[] = {0, 0, 1000000, 0, 1000000, 1000000, 0, 1000000};
  lom::ObjectRecord* r = s.InsertPolygon(square, 4, 0);
  s.SelectObject(r);
  s.SetCurrentObject(r);
  Mode(1);
  s.UpdateSelection();
  s.SelectedHandles() = {1, 2};
  s.UndoList().Clear();
  const std::vector<uint32_t> before = Words(s);
  EXPECT_TRUE(w->HandleKey(Qt::Key_Right));
  r = *s.Objects().begin();
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 2), 1001000);
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 4), 1001000);
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 0), 0);
  s.UndoList().Undo();
  EXPECT_EQ(Words(s), before);
  w->GetLayout()->SetModified(false);
}

TEST_F(EditModes, DoubleClickOnAPolygonSegmentInsertsASelectedNodeAndArrowsMoveIt) {
  const int32_t square[] = {0, 0, 1000000, 0, 1000000, 1000000, 0, 1000000};
  lom::ObjectRecord* r = symbol().InsertPolygon(square, 4, 0);
  EditNodesOf(r);
  Move(Px(500, 1000));
  QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, Px(500, 1000));
  view->FinishDrawing();
  r = *symbol().Objects().begin();
  ASSERT_EQ(lom::PolygonPointCount(r), 5);
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 6), 500000);
  EXPECT_EQ(symbol().SelectedHandles(), (std::vector<int32_t>{3}));
  const std::vector<uint32_t> before = Words(symbol());
  ASSERT_TRUE(view->MoveSelectedNodes(0, engine->Grid().SizeY));
  r = *symbol().Objects().begin();
  EXPECT_EQ(lom::Int(r, lom::kPolygonPoints + 7), 1001000);
  symbol().UndoList().Undo();
  EXPECT_EQ(Words(symbol()), before);
}

TEST_F(EditModes, MeasuringLineStatusAndInsertMeasurement) {
  Mode(10);
  engine->SetSnapOrtho(false);
  view->SetWindow(-10000, -10000, 30000, 30000);  // 0.05 um per pixel
  view->FinishDrawing();
  Drag(Px(0, 0), Px(3, 4));
  Move(Px(3, 4));
  EXPECT_EQ(LastStatus(), "(0,0)->(3,4) dx: 3 dy: 4 angle: 53.13");
  view->AddMeasurement();
  view->FinishDrawing();
  lom::ObjectRecord* r = OnlyObject(ObjectType::Measurement);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(lom::RecordLayer(r), 0);
  EXPECT_FALSE(symbol().measureLine.valid);
}

TEST_F(EditModes, CrossSectionLineTurnedRoundAndCancelled) {
  std::vector<std::string> actions;
  view->runAction = [&actions](const std::string& name) { actions.push_back(name); };
  Mode(11);
  view->SetWindow(-10000, -10000, 30000, 30000);
  view->FinishDrawing();
  Drag(Px(0, 0), Px(3, 4));
  EXPECT_EQ(actions, (std::vector<std::string>{"ActionCrossSection"}));
  const lom::MeasureLine& m = symbol().measureLine;
  EXPECT_TRUE(m.valid);
  // A press at the start turns the line round: the old end stays.
  Drag(Px(0, 0), Px(1, 1));
  EXPECT_EQ((std::vector<int32_t>{m.x1, m.y1, m.x2, m.y2}), (std::vector<int32_t>{3000, 4000, 1000, 1000}));
  EXPECT_EQ(actions.size(), 2u);
  // Click, move and a right click: the line is gone, no cross section.
  Click(Px(20, 20));
  Move(Px(25, 20));
  Click(Px(25, 20), Qt::RightButton);
  EXPECT_FALSE(m.valid);
  EXPECT_FALSE(view->InsertInProgress());
  EXPECT_EQ(actions.size(), 2u);
}

TEST_F(EditModes, TextModeInsertsGlyphsAtTheClick) {
  Mode(8);
  messages.inputs = {"AB"};
  Click(Px(500, 500));
  view->FinishDrawing();
  ASSERT_GE(symbol().ObjectCount(), 1);
  lom::ObjectRecord* r = *symbol().Objects().begin();
  ASSERT_EQ(lom::RecordType(r), ObjectType::Text);
  EXPECT_EQ(lom::Int(r, lom::kTextX), 500000);
  EXPECT_EQ(lom::Int(r, lom::kTextY), 500000);
  EXPECT_GT(lom::Int(r, lom::kOwnerMembers), 0);  // the glyph outlines
  // Cancelled: nothing more.
  const int32_t count = symbol().ObjectCount();
  Click(Px(1500, 500));
  EXPECT_EQ(symbol().ObjectCount(), count);
}

TEST_F(EditModes, ScriptModeOpensTheScriptDialogAtTheSnappedClick) {
  Mode(9);
  Click(Px(500, 500));  // no script dialog in this view
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_EQ(messages.boxes.back().text, "No script engine is available");
  EXPECT_EQ(symbol().ObjectCount(), 0);
  std::vector<int32_t> at;
  view->placeScriptObject = [&at](int32_t x, int32_t y) { at = {x, y}; };
  Click(Px(1500, 700) + QPoint(1, 0));  // 1 pixel = 5 um beside: snapped to the 10 um grid
  EXPECT_EQ(at, (std::vector<int32_t>{1510000, 700000}));
}

// Random presses, moves, releases, right clicks, double clicks and leaves in
// every mode on a small layout: nothing crashes, and undoing every step that
// was recorded gives the layout back as it was.
TEST_F(EditModes, RandomMouseInEveryModeIsUndoneCompletely) {
  ThreeSelected();
  const int32_t triangle[] = {0, 800000, 600000, 800000, 300000, 1200000};
  symbol().InsertPolygon(triangle, 3, 0);
  symbol().InsertRing(1500000, 1500000, 300000, 100000, 0);
  symbol().InsertArcWire(2000000, 0, 2400000, 0, 2000000, 400000, 50000, 0);
  symbol().UndoList().Clear();
  const std::vector<uint32_t> before = Words(symbol());
  messages.inputs.assign(20, "Q");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> action(0, 9), mode(0, 11), coordinate(-200, 2800);
  Qt::MouseButtons held = Qt::NoButton;
  for (int i = 0; i < 1500; ++i) {
    const QPoint p = Px(coordinate(rng), coordinate(rng));
    const Qt::KeyboardModifiers keys = i % 7 == 0 ? Qt::ControlModifier : i % 11 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
    switch (action(rng)) {
      case 0: if (mode(rng) < 3) Mode(mode(rng)); break;
      case 1: QTest::mousePress(view.get(), Qt::LeftButton, keys, p), held = Qt::LeftButton; break;
      case 2: QTest::mouseRelease(view.get(), Qt::LeftButton, keys, p), held = Qt::NoButton; break;
      case 3: QTest::mouseClick(view.get(), Qt::RightButton, keys, p); break;
      case 4: DoubleClick(p), held = Qt::NoButton; break;
      case 5: {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view.get(), &leave);
        break;
      }
      case 6: Mode(static_cast<uint32_t>(mode(rng))); break;
      default: Move(p, keys, held); break;
    }
    if (symbol().SelectedHandles().size() > 0 && i % 50 == 0) view->MoveSelectedNodes(1000, -1000);
  }
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, Px(0, 0));
  view->FinishDrawing();
  EXPECT_GT(symbol().UndoList().EntryCount(), 0);
  while (symbol().UndoList().EntryCount() > 0) symbol().UndoList().Undo();
  EXPECT_EQ(Words(symbol()), before);
}

}  // namespace

namespace {

// Pixels that differ between two pictures inside a rectangle of layout
// micrometres.
int Changed(const QImage& a, const QImage& b, QRect pixels) {
  int n = 0;
  for (int y = std::max(pixels.top(), 0); y <= std::min(pixels.bottom(), a.height() - 1); ++y)
    for (int x = std::max(pixels.left(), 0); x <= std::min(pixels.right(), a.width() - 1); ++x)
      n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// While a polygon's node is dragged only the two segments at that node follow
// it; an array's origin drags its frames; without a button the status
// describes the selection.
TEST_F(EditModes, NodeDragFeedbackShowsTheMovingSegmentsAndArrays) {
  const int32_t square[] = {0, 0, 2000000, 0, 2000000, 2000000, 0, 2000000};
  lom::ObjectRecord* polygon = symbol().InsertPolygon(square, 4, 0);
  ASSERT_NE(polygon, nullptr);
  EditNodesOf(polygon);
  Move(Px(500, 500));
  EXPECT_EQ(LastStatus().rfind("Polygon, ", 0), 0u) << LastStatus();
  const QImage before = view->Picture();
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, Px(2000, 2000));
  Move(Px(2300, 2300), Qt::NoModifier, Qt::LeftButton);
  const QImage during = view->Picture();
  // Far from the dragged corner: the lower and the left edge stay untouched.
  EXPECT_EQ(Changed(before, during, QRect(Px(300, 100), Px(1700, -100))), 0);
  EXPECT_EQ(Changed(before, during, QRect(Px(-100, 1700), Px(100, 300))), 0);
  // The segment from (2000, 0) to the corner's new place shows.
  EXPECT_GT(Changed(before, during, QRect(Px(2050, 1200), Px(2250, 1000))), 0);
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, Px(2300, 2300));
  view->FinishDrawing();

  lom::Layout& l = *layout();
  lom::SymbolDescription* cell = l.NewSymbol(l.NextSymbolNumber(), "cell");
  cell->InsertRectangle(0, 0, 400000, 400000, 0);
  symbol().DeselectAll();
  lom::ObjectRecord* array = symbol().InsertArray(cell->Number(), -800000, 0, 200000, 0, -800000, 1000000, 2, 2,
                                                  1.0, 0.0);
  ASSERT_NE(array, nullptr);
  EditNodesOf(array);
  const QImage still = view->Picture();
  QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, Px(-800, 0));
  Move(Px(-700, 100), Qt::NoModifier, Qt::LeftButton);
  // The far instance (-300..100, 500..900) moved by 100 um shows its frame.
  EXPECT_GT(Changed(still, view->Picture(), QRect(Px(-250, 1050), Px(250, 550))), 0);
  QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, Px(-700, 100));
}

}  // namespace
