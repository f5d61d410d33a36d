// Drawing with the cursor coordinates on, driven by real pointer events of an
// X server (run under xvfb-run with xdotool moving and clicking): the
// floating coordinates panel follows the pointer and must never take a click
// or the focus from the view beneath it. Skipped on any other platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "widgets/coordinates_panel.h"
#include "widgets/layout_view.h"

namespace {

using lom::ObjectType;

class X11Pointer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "view_x11_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool";
    engine = std::make_unique<lom::TLomEngine>();
    engine->SetShowGrid(false);
    engine->SetSnapOrtho(false);
    engine->SetShowCoordinates(true);
    engine->Grid().SizeX = engine->Grid().SizeY = 1000;
    panel = std::make_unique<lom::TCoordinates>();
    view = std::make_unique<lom::TLayoutView>(nullptr, engine.get());
    view->setWindowFlag(Qt::FramelessWindowHint);
    view->setGeometry(40, 40, 401, 401);
    view->show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    if (!layout()->Layer(0)) layout()->InitLayers();
    layout()->currentLayer = 0;
    view->FinishDrawing();
    view->SetWindow(-1000000, -1000000, 3000000, 3000000);  // 10 um per pixel
    view->FinishDrawing();
  }
  void TearDown() override {
    if (view) layout()->SetModified(false);
    view.reset();
    panel.reset();
    engine.reset();
  }

  lom::Layout* layout() { return view->GetLayout(); }
  lom::SymbolDescription& symbol() { return *view->CurrentSymbol(); }

  QPoint Screen(double xum, double yum) {
    const lom::UnitPoint p =
        view->WindowModel().LayoutToScreen(lom::dtoi(xum * 1000), lom::dtoi(yum * 1000));
    return view->mapToGlobal(QPoint(p.X, p.Y));
  }
  void Xdotool(const QStringList& args) {
    ASSERT_EQ(QProcess::execute(xdotool, args), 0) << args.join(' ').toStdString();
  }
  // The pointer goes there (the panel follows it), then the clicks: each one
  // a press and release of the X server, with the events handled in between
  // as a user's pauses allow.
  void ClickAt(QPoint at, int button = 1, int repeat = 1) {
    // (--sync waits for a move, so not when the pointer is there already)
    if (QCursor::pos() != at)
      Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(60);
    Xdotool({"click", "--repeat", QString::number(repeat), "--delay", "80", QString::number(button)});
    QTest::qWait(150);
    view->FinishDrawing();
  }
  // The X window the server delivers pointer events to at the pointer.
  WId PointerWindow() {
    QProcess p;
    p.start(xdotool, {"getmouselocation", "--shell"});
    p.waitForFinished();
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    return out.section("WINDOW=", 1).section('\n', 0, 0).trimmed().toULongLong();
  }
  lom::ObjectRecord* OnlyObject(ObjectType type) {
    if (symbol().ObjectCount() != 1) return nullptr;
    lom::ObjectRecord* r = *symbol().Objects().begin();
    return lom::RecordType(r) == type ? r : nullptr;
  }

  QString xdotool;
  lom::testing::TempHome home;
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped{&messages};
  std::unique_ptr<lom::TLomEngine> engine;
  std::unique_ptr<lom::TCoordinates> panel;
  std::unique_ptr<lom::TLayoutView> view;
};

TEST_F(X11Pointer, PolygonFinishedByDoubleClickWithTheCoordinatesShown) {
  engine->SetMode(4);
  ClickAt(Screen(0, 0));
  ASSERT_TRUE(panel->isVisible()) << "the panel shows beside the pointer";
  EXPECT_EQ(PointerWindow(), view->winId()) << "the panel lies under the pointer but takes no input";
  ClickAt(Screen(1000, 0));
  EXPECT_TRUE(panel->isVisible()) << "and it stays there";
  EXPECT_EQ(PointerWindow(), view->winId());
  ClickAt(Screen(500, 800), 1, 2);
  lom::ObjectRecord* r = OnlyObject(ObjectType::Polygon);
  ASSERT_NE(r, nullptr) << "objects: " << symbol().ObjectCount();
  EXPECT_EQ(lom::PolygonPointCount(r), 3);
  EXPECT_FALSE(panel->isActiveWindow());
  EXPECT_TRUE(view->isActiveWindow());
}

TEST_F(X11Pointer, WireFinishedByRightClickWithTheCoordinatesShown) {
  engine->SetMode(5);
  ClickAt(Screen(0, 0));
  ClickAt(Screen(1000, 0));
  ClickAt(Screen(1000, 800));
  EXPECT_EQ(PointerWindow(), view->winId());
  ClickAt(Screen(1000, 800), 3);
  lom::ObjectRecord* r = OnlyObject(ObjectType::Wire);
  ASSERT_NE(r, nullptr) << "objects: " << symbol().ObjectCount();
  EXPECT_FALSE(panel->isActiveWindow());
}

// Without a compositor (as on Xvfb) the translucent background of the panel
// is drawn black: only its label may cover the layout.
TEST_F(X11Pointer, TheCoordinatesPanelCoversOnlyItsLabel) {
  const QPoint at = Screen(-500, 1000);  // the whole panel lies over the view
  Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
  QTest::qWait(150);
  ASSERT_TRUE(panel->isVisible());
  const QRect label = panel->childrenRect();
  const QPoint beside = panel->pos() + QPoint(panel->width() - 4, panel->height() / 2);
  ASSERT_LT(panel->x() + label.right(), beside.x()) << "the label is short";
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const QColor under = view->grab().toImage().pixelColor(view->mapFromGlobal(beside));
  EXPECT_EQ(shot.pixelColor(beside), under) << "the view shows beside the label";
  EXPECT_EQ(shot.pixelColor(panel->pos() + label.topLeft() + QPoint(1, 1)), QColor(Qt::white))
      << "the label is black on white";
  EXPECT_EQ(panel->mask().boundingRect(), label);
}

}  // namespace
