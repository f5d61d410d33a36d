// The cross-section dialog: one band per visible layer in the layer's colour,
// copy as text giving the lines of `lomcli xsection`, and the hand-over to a
// fake process-flow viewer listening where the registry says (no such viewer
// exists on Linux), plus the boxes of a viewer that is missing or cannot start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QClipboard>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "platform/registry.h"
#include "shell/cross_section_dlg.h"
#include "xsection/section_text.h"

namespace lom {
namespace {

constexpr int32_t kRed = Rgb(255, 0, 0), kBlue = Rgb(0, 0, 255);

// SetUp leaves a calculated section behind, so each test starts with a result in the dialog and
// can copy it, send it or replace it.
class CrossSectionDlg : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::StartGuiApplication(); }
  void SetUp() override {
    // Layer 1 without the clear-field flag (a quote in its name), layer 2 with it.
    layout.SetLayer(std::make_unique<LayerDescription>(1, "Poly \"gate\"", kRed, kRed, kFillSolid, 0, 0, 0));
    layout.SetLayer(std::make_unique<LayerDescription>(2, "Metal", kBlue, kBlue, kFillSolid, 0, 0, 1));
    // The section runs along y = 0 from x = 0 to 10000. It crosses this rectangle from 2000 to
    // 5000 and the next one from 6000 to 8000, which appear as 2, 5 and 6, 8 in the text.
    layout.MainSymbol()->InsertRectangle(2000, -1000, 5000, 1000, 1);
    layout.MainSymbol()->InsertRectangle(6000, -1000, 8000, 1000, 2);
    dialog.SetSectionLine(&layout, layout.MainSymbol(), SectionLine{0, 0, 10000, 0});
    dialog.ButtonCalcClick();
  }
  // An empty server or a null executable leaves that value unwritten, so a test can register one
  // without the other.
  static void SetViewer(const std::string& server, const char* executable) {
    ASSERT_TRUE(UpdateRegistry(RegHive::CurrentUser, [&](RegistryStore& r) {
      r.CreateKey(kQuarrystepKey);
      if (!server.empty()) r.WriteString(kQuarrystepKey, "server", server);
      if (executable) r.WriteString(kQuarrystepKey, "executable", executable);
    }));
  }

  // The temporary home comes first, so it is in place before the dialog is built and outlives it.
  // The registry values written by SetViewer belong to this test alone.
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  TCrossSectionDlg dialog;
};

TEST_F(CrossSectionDlg, BandsInTheLayerColoursAndCopyAsText) {
  // The numbers are the ends of stretches that are filled and open in turn, beginning with a
  // filled one. Layer 1, without the flag, is filled to 2, open to 5 and filled to 10. Layer 2,
  // with it, has an empty first stretch ending at 0, is open to 6, filled to 8 and open to 10.
  const std::string expected = "1 \"Poly \\\"gate\\\"\" 2 5 10\r\n2 \"Metal\" 0 6 8 10\r\n";
  EXPECT_EQ(dialog.ResultText(), expected);
  // A default third argument gives the same text as the line set in SetUp.
  EXPECT_EQ(dialog.ResultText(), SectionText(ComputeCrossSection(layout, *layout.MainSymbol(), {})));
  EXPECT_TRUE(dialog.SpeedButtonCopy->isEnabled());
  const QImage picture = dialog.Picture(100);
  // Eight pixels for each of the two layers and 16 more. The probes at y = 12 and y = 20 fall in
  // the two bands, those at 4 and 28 above and below them.
  EXPECT_EQ(picture.height(), 8 * 2 + 16);
  const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  struct Probe {
    int x, y;
    QRgb colour;
  } probes[] = {{10, 12, red},   {30, 12, white}, {70, 12, red},   {70, 20, blue},
                {30, 20, white}, {90, 20, white}, {50, 4, white},  {50, 28, white}};
  // At 100 pixels for a length of 10, x = 30 stands for 3, inside the opening of layer 1, and x =
  // 70 for 7, where both layers are filled.
  for (const Probe& p : probes) EXPECT_EQ(picture.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  dialog.CopyTextClick();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
}

TEST_F(CrossSectionDlg, AFakeViewerReceivesThePokeAndTheExecute) {
  // The process id keeps test runs at the same time from using one server name.
  const QString name = QString("quarrystep-test-%1").arg(::getpid());
  // A socket file left by a run that crashed would make listen() fail on Unix, so it is removed
  // first.
  QLocalServer::removeServer(name);
  QLocalServer server;
  ASSERT_TRUE(server.listen(name));
  SetViewer(name.toStdString(), nullptr);
  dialog.CopyQuarrystepClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000));
  QLocalSocket* client = server.nextPendingConnection();
  QByteArray received;
  (void)QTest::qWaitFor([&] {
    // The data may come in several pieces, so they are gathered on every poll until the dialog's
    // side disconnects. The read after the wait picks up what arrived between the last readAll and
    // the change of state.
    received += client->readAll();
    return client->state() == QLocalSocket::UnconnectedState;
  }, 5000);
  received += client->readAll();
  const std::string script = ViewerPokeText(dialog.Section());
  // The number after the item name is the length of the script in bytes, line ends included, so a
  // viewer knows where the script stops and EXECUTE begins.
  EXPECT_EQ(received.toStdString(),
            "POKE masklayer " + std::to_string(script.size()) + "\r\n" + script + "EXECUTE 1\r\n;");
  // Layer 1 is written twice, as "l1" and under its name with the quotes escaped. The lists leave
  // out the closing 10 of the text form, which is given once as Xright.
  for (const char* line : {"string MaskSet=\"Internal mask definition\";\r\nif(1) {\r\n",
                           "sys::varAttrSet(&MaskSet,\"Xleft\",0.000);\r\n",
                           "sys::varAttrSet(&MaskSet,\"Xright\",10);\r\n",
                           "sys::varAttrSet(&MaskSet,\"l1\",{2,5});\r\n",
                           "sys::varAttrSet(&MaskSet,\"Poly \\\"gate\\\"\",{2,5});\r\n",
                           "sys::varAttrSet(&MaskSet,\"l2\",{0,6,8});\r\n", "}\r\n"})
    EXPECT_NE(script.find(line), std::string::npos) << line;
  EXPECT_FALSE(dialog.Link().Connected());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CrossSectionDlg, AMissingOrBrokenViewerIsReported) {
  // Nothing is registered in the fresh home, so there is neither a server to reach nor a program
  // to start.
  dialog.CopyQuarrystepClick();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Quarrystep not found");
  messages.Clear();
  // Both ways fail here: no one listens under the name, and the executable does not exist. The box
  // differs from the one for a viewer that is not registered.
  SetViewer("quarrystep-nobody-listens", "/nonexistent/quarrystep");
  dialog.CopyQuarrystepClick();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_FALSE(dialog.Link().Connected());
}

TEST_F(CrossSectionDlg, ALineWithoutLengthIsRefused) {
  // Start and end are the same point. The good result from SetUp must not survive the refused
  // calculation, or Copy would hand out the old section.
  dialog.SetSectionLine(&layout, layout.MainSymbol(), SectionLine{5, 5, 5, 5});
  dialog.ButtonCalcClick();
  EXPECT_TRUE(dialog.ResultText().empty());
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_FALSE(dialog.SpeedButtonCopy->isEnabled());
}

// The command cuts along the selected measurement, else the measure mode's
// line, else the default line.
TEST_F(CrossSectionDlg, CommandLineFromMeasurementOrMeasureLine) {
  SymbolDescription& s = *layout.MainSymbol();
  auto same = [](const SectionLine& a, const SectionLine& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
  };
  EXPECT_TRUE(same(CrossSectionLineOf(s), SectionLine{}));
  s.measureLine = MeasureLine{1, 2, 3, 4, true};
  EXPECT_TRUE(same(CrossSectionLineOf(s), SectionLine{1, 2, 3, 4}));
  // The measure line above stays set, so this also shows that a selected measurement goes before
  // it.
  ObjectRecord* m = s.InsertMeasurement(100, 200, 900, 800);
  ASSERT_NE(m, nullptr);
  s.ToggleSelected(m);
  s.UpdateSelection();
  EXPECT_TRUE(same(CrossSectionLineOf(s), SectionLine{100, 200, 900, 800}));
}

}  // namespace
}  // namespace lom
