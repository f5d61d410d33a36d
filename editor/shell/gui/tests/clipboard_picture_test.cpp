// The clipboard picture of a 2 mm x 1 mm selection: SVG with a 640 x 320 view
// box and a 640 x 320 PNG, the black background when it is chosen, rendered
// on request and kept after RenderAll without the layout. In the main window
// Copy puts it on the clipboard and the exit question keeps or drops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

#include <memory>
#include <utility>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "editor_fixture.h"
#include "shell/clipboard_picture.h"
#include "platform/messages.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_settings.h"
#include "widgets/layout_view.h"

namespace lom {
namespace {

// Pixels in the rectangle that differ from the background colour.
int Drawn(const QImage& png, const QRect& r, const QColor& background) {
  int drawn = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) drawn += png.pixelColor(x, y) != background;
  return drawn;
}

TEST(ClipboardPictureTest, SvgAndPngOfTheCopiedExtent) {
  testing::StartGuiApplication();
  // The view's settings: the background, and fill on or off.
  for (const auto& [black, fill] : {std::pair{false, true}, {true, true}, {false, false}}) {
    auto layout = std::make_unique<Layout>();
    layout->SetLayer(std::make_unique<LayerDescription>(1, "metal", 0x0000ff, 0x0000ff, 0, 0, 0, 1));
    // Two squares in opposite corners of the 2 mm x 1 mm extent.
    layout->MainSymbol()->InsertRectangle(0, 0, 200000, 200000, 1);
    layout->MainSymbol()->InsertRectangle(1800000, 800000, 2000000, 1000000, 1);
    DrawSettings settings;
    settings.BackgroundBlack = black, settings.Fill = fill;
    ClipboardPicture picture(*layout, 2000000, 1000000, [settings] { return settings; });
    EXPECT_TRUE(picture.hasFormat("image/svg+xml"));
    EXPECT_TRUE(picture.hasFormat("image/png"));
    const QByteArray svg = picture.data("image/svg+xml");
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 320\"")) << svg.left(400).toStdString();
    // Suggested size: 20 hundredths of a millimetre per unit, 128 x 64 mm.
    EXPECT_TRUE(svg.contains("width=\"128mm\" height=\"64mm\"")) << svg.left(400).toStdString();
    QImage png;
    ASSERT_TRUE(png.loadFromData(picture.data("image/png"), "PNG"));
    EXPECT_EQ(png.size(), QSize(640, 320));
    EXPECT_EQ(png.dotsPerMeterX(), 5000);
    // The top-left corner is empty: the background; the top-right holds a square.
    const QColor corner = png.pixelColor(3, 3);
    EXPECT_EQ(corner, black ? QColor(Qt::black) : QColor(Qt::white)) << corner.name().toStdString();
    EXPECT_GT(Drawn(png, QRect(580, 0, 60, 60), corner), fill ? 100 : 40);
    // Its interior is filled only with fill on.
    EXPECT_EQ(Drawn(png, QRect(590, 10, 40, 40), corner) > 0, fill);

    picture.RenderAll();
    layout.reset();  // the data no longer need the layout
    EXPECT_EQ(picture.data("image/png").size() > 0, true);
    EXPECT_TRUE(picture.data("image/svg+xml").contains("640"));
  }
}

// The picture of a hierarchy that would draw 2^40 squares, or 10^7 boxes that
// each cover it, is drawn within the drawing's bound, and the status bar says so.
TEST(ClipboardPictureTest, HostileHierarchiesAreDrawnWithinTheDrawingsBound) {
  testing::StartGuiApplication();
  for (const testing::HostileDrawing& c : testing::kHostileDrawings) {
    SCOPED_TRACE(c.name);
    testing::HostileLayout hostile(c);
    ClipboardPicture picture(hostile.layout, 2000000, 1000000, [] { return DrawSettings{}; });
    QImage png;
    ASSERT_TRUE(png.loadFromData(picture.data("image/png"), "PNG"));
    EXPECT_GT(Drawn(png, png.rect(), Qt::white), 0);  // the frames
    ASSERT_FALSE(hostile.messages.statusTexts.empty());
    EXPECT_EQ(hostile.messages.statusTexts.back(), DrawLimitMessage(c.bound));
    EXPECT_FALSE(picture.data("image/svg+xml").isEmpty());
  }
}

class ClipboardOffer : public testing::EditorFixture {
 protected:
  void SetUp() override {
    StartWindow();
    window_->Engine().SetShowCoordinates(false);
    TLayoutWindow* w = window_->NewLayout();
    SymbolDescription& s = *w->View()->CurrentSymbol();
    // Two squares in opposite corners of a 2 mm x 1 mm box, and an unselected
    // one far away that the picture must not widen to.
    s.SelectObject(s.InsertRectangle(0, 0, 200000, 200000, 0));
    s.SelectObject(s.InsertRectangle(1800000, 800000, 2000000, 1000000, 0));
    s.InsertRectangle(9000000, 9000000, 9100000, 9100000, 0);
    s.UpdateSelection();
  }
  void Copy() {
    window_->UpdateActions();
    window_->Action("ActionEditCopy")->trigger();
  }
  static const QMimeData* Offered() { return QGuiApplication::clipboard()->mimeData(); }
  static QImage OfferedPng() {
    QImage png;
    if (const QMimeData* data = Offered()) png.loadFromData(data->data("image/png"), "PNG");
    return png;
  }
  // Closes the main window as File > Exit does, answering the exit question.
  void Exit(MsgAnswer answer) {
    messages_.answers = {MsgAnswer::No};  // the layout is not saved
    window_->MdiArea()->closeAllSubWindows();
    ASSERT_TRUE(window_->MdiArea()->subWindowList().isEmpty());
    messages_.Clear();
    messages_.answers = {answer};
    window_->close();
  }
  std::vector<std::string> Questions() const {
    std::vector<std::string> out;
    for (const auto& box : messages_.boxes)
      if (box.caption == "Lomira4" && box.buttons == MsgButtons::YesNo) out.push_back(box.text);
    return out;
  }
};

TEST_F(ClipboardOffer, CopyOffersTheSelectionsPictureOnTheBackgroundSetWhenItIsDrawn) {
  // The view's settings: the background, and fill on or off.
  for (const auto& [black, fill] : {std::pair{false, true}, {true, true}, {false, false}}) {
    Copy();  // always on white
    window_->Engine().SetBackgroundBlack(black);
    ASSERT_TRUE(window_->OfferedClipboardPicture());
    const QMimeData* data = Offered();
    EXPECT_TRUE(data->formats().contains("image/svg+xml"));
    EXPECT_TRUE(data->formats().contains("image/png"));
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 320\"")) << svg.left(400).toStdString();
    const QImage png = OfferedPng();
    ASSERT_EQ(png.size(), QSize(640, 320));
    const QColor background = black ? QColor(Qt::black) : QColor(Qt::white);
    EXPECT_EQ(png.pixelColor(320, 3), background);
    // The selected squares fill the corners: the far one is not in the picture.
    EXPECT_GT(Drawn(png, QRect(580, 0, 60, 60), background), 100);
    EXPECT_GT(Drawn(png, QRect(0, 260, 60, 60), background), 100);
    EXPECT_EQ(Drawn(png, QRect(200, 100, 240, 120), background), 0);
  }
  EXPECT_TRUE(Questions().empty());
}

TEST_F(ClipboardOffer, ExitAnsweredYesLeavesTheDrawnPictureNoTakesItOff) {
  for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
    if (!window_) SetUp();
    Copy();
    Exit(answer);
    EXPECT_EQ(Questions(), std::vector<std::string>{"Leave data on clipboard for other applications?"});
    EXPECT_FALSE(window_->OfferedClipboardPicture());  // drawn in full, or gone
    EXPECT_EQ(Offered() && Offered()->hasFormat("image/png"), answer == MsgAnswer::Yes);
    messages_.Clear();
    CloseWindow();  // the clipboard layout goes with the engine; the data stay
    if (answer == MsgAnswer::No) continue;
    ASSERT_TRUE(Offered());
    EXPECT_EQ(OfferedPng().size(), QSize(640, 320));
    EXPECT_TRUE(Offered()->data("image/svg+xml").contains("viewBox=\"0 0 640 320\""));
  }
}

TEST_F(ClipboardOffer, NoQuestionOnceAnotherProgramTookTheClipboard) {
  Copy();
  QGuiApplication::clipboard()->setText("another program's text");
  Exit(MsgAnswer::Yes);
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "another program's text");
  // A window closed without the exit question takes its undrawn picture off.
  CloseWindow();
  SetUp();
  Copy();
  CloseWindow();
  EXPECT_FALSE(Offered() && Offered()->hasFormat("image/png"));
}

}  // namespace
}  // namespace lom
