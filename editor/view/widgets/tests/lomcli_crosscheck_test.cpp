// A move, a scale and a rotation dragged in the select mode give the same
// records as the same operation run through `lomcli run` on the same file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/file_formats.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "engine/lom_engine.h"
#include "fileio/file_io.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "widgets/layout_view.h"

namespace {

std::string Lomcli() {
  const char* bin = std::getenv("LOM_BINARY_DIR");
  const std::string path = std::string(bin ? bin : ".") + "/bin/lomcli";
  return std::filesystem::exists(path) ? path : "";
}

// The standard output of a command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

class LomcliCrossCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "view_crosscheck_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    lom::RegisterFileFormats();
  }

  void SetUp() override {
    if (Lomcli().empty()) GTEST_SKIP() << "lomcli is not built";
    engine = std::make_unique<lom::TLomEngine>();
    engine->SetShowGrid(false);
    engine->SetSnapOrtho(false);
    engine->Grid().SizeX = engine->Grid().SizeY = 1000;
    // Three objects on layer 1, written as the start file.
    lom::Layout start;
    start.InitLayers();
    lom::SymbolDescription& s = *start.MainSymbol();
    s.InsertRectangle(0, 0, 300000, 500000, 0);
    const int32_t triangle[] = {400000, 0, 600000, 0, 500000, 200000};
    s.InsertPolygon(triangle, 3, 0);
    s.InsertCircle(900000, 400000, 100000, 0);
    startFile = home.Path("start.cif");
    ASSERT_TRUE(start.SaveFile(startFile, lom::kFormatCif));
  }

  // Opens the start file in a view of 5 um per pixel and selects everything
  // with a rubber band; the view stays for the drag.
  void OpenAndSelectAll() {
    view = std::make_unique<lom::TLayoutView>(nullptr, engine.get());
    view->resize(801, 801);
    view->show();
    ASSERT_TRUE(view->OpenFile(startFile));
    view->FinishDrawing();
    view->SetWindow(-1000000, -1000000, 3000000, 3000000);
    view->FinishDrawing();
    Drag(Px(-100, -100), Px(1100, 1100), {});
    ASSERT_EQ(view->CurrentSymbol()->SelectedCount(), 3);
  }
  QPoint Px(double xum, double yum) {
    const lom::UnitPoint p = view->WindowModel().LayoutToScreen(lom::dtoi(xum * 1000), lom::dtoi(yum * 1000));
    return {p.X, p.Y};
  }
  void Move(QPoint p, Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(view->mapToGlobal(p)), Qt::NoButton, buttons, keys);
    QApplication::sendEvent(view.get(), &e);
  }
  void Drag(QPoint a, QPoint b, Qt::KeyboardModifiers keys) {
    Move(a, keys, Qt::NoButton);
    QTest::mousePress(view.get(), Qt::LeftButton, keys, a);
    Move((a + b) / 2, keys, Qt::LeftButton);
    Move(b, keys, Qt::LeftButton);
    QTest::mouseRelease(view.get(), Qt::LeftButton, keys, b);
    view->FinishDrawing();
  }
  // The dump of the view's layout and of lomcli's run of the command on the start file.
  void Compare(const std::string& command) {
    const std::string gui = home.Path("gui.cif"), ref = home.Path("ref.cif");
    ASSERT_TRUE(view->GetLayout()->SaveFile(gui, lom::kFormatCif));
    view->GetLayout()->SetModified(false);
    std::ofstream(home.Path("edit.txt")) << "open " << startFile << "\nselect all\n" << command
                                         << "\nsave " << ref << "\n";
    Output(Lomcli() + " run " + home.Path("edit.txt"));
    const std::string expected = Output(Lomcli() + " dump " + ref);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Output(Lomcli() + " dump " + gui), expected) << command;
  }

  lom::testing::TempHome home;
  lom::SilentMessages messages;
  lom::ScopedMessages scoped{&messages};
  std::unique_ptr<lom::TLomEngine> engine;
  std::unique_ptr<lom::TLayoutView> view;
  std::string startFile;
};

TEST_F(LomcliCrossCheck, MoveScaleAndRotate) {
  OpenAndSelectAll();
  Drag(Px(500, 250), Px(800, 1000), {});
  Compare("move 300 750");

  OpenAndSelectAll();
  Drag(Px(1000, 500), Px(2000, 1000), {});  // the top-right corner: about (0, 0)
  Compare("scale 0 0 2 2");

  OpenAndSelectAll();
  const QPoint corner = Px(1000, 500), to = Px(600, 900);
  Move(corner, Qt::ControlModifier, Qt::NoButton);
  ASSERT_EQ(view->CurrentCursor(), lom::CursorSlot::Rot);
  Drag(corner, to, Qt::ControlModifier);
  // (1000, 500) about (500, 250) turned towards (600, 900): from 26.57 to
  // 81.25 degrees, shown and applied as 55.
  Compare("rotate 500 250 55");
}

}  // namespace
