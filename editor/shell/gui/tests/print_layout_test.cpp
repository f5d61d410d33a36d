// Printing to a PDF file: one page that Ghostscript turns into a picture
// showing the layout in the drawing area and the rulers in their band. With
// LOM_DOC_SHOTS set to a folder the page is saved there for docs/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "database/layer.h"
#include "database/layout.h"
#include "editor_fixture.h"
#include "modal_script.h"
#include "shell/print_layout.h"
#include "platform/messages.h"
#include "viewmodel/background.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_settings.h"
#include "viewmodel/grid.h"
#include "database/symbol.h"

namespace lom {
namespace {

int PageCount(const std::string& pdf) {
  std::ifstream in(pdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  int pages = 0;
  for (size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
    pages += text.compare(at, 12, "/Type /Pages") != 0;
  return pages;
}

// Dark pixels in a rectangle given as fractions of the picture.
int DarkPixels(const QImage& image, double x1, double y1, double x2, double y2) {
  int dark = 0;
  for (int y = int(y1 * image.height()); y < int(y2 * image.height()); ++y)
    for (int x = int(x1 * image.width()); x < int(x2 * image.width()); ++x)
      dark += qGray(image.pixel(x, y)) < 160;
  return dark;
}

// The fixture page: two black rectangles, no mask or wafer outline, on a
// landscape page in PDF; a grid of 10 um dots when one is given.
void PrintFixture(const std::string& pdf, TGrid* grid) {
  Layout layout;
  layout.SetLayer(std::make_unique<LayerDescription>(1, "metal", 0x000000, 0x000000, 0, 0, 0, 1));
  SymbolDescription* s = layout.MainSymbol();
  s->InsertRectangle(0, 0, 40000, 30000, 1);
  s->InsertRectangle(60000, 10000, 90000, 80000, 1);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageOrientation(QPageLayout::Landscape);
  TLomBackground background;
  background.ShowMask = background.ShowWafer = false;
  ASSERT_TRUE(PrintLayout(printer, layout, UnitRect{-10000, -10000, 100000, 100000}, 600, 600, &background,
                          grid));
}

bool HaveGhostscript() { return std::system("command -v gs >/dev/null 2>&1") == 0; }

QImage Rasterise(const std::string& pdf, const std::string& png, int dpi) {
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" + std::to_string(dpi) +
                              " -sOutputFile=" + png + " " + pdf + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return QImage(QString::fromStdString(png));
}

// Grid dots are blue on the white page.
int BluePixels(const QImage& image) {
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      blue += c.blue() > 150 && c.red() < 120 && c.green() < 120;
    }
  return blue;
}

// Hierarchies that would print 2^40 squares, or 10^7 boxes that each cover
// the page, print their frames instead, within the drawing's bound, and say so.
TEST(PrintLayoutTest, HostileHierarchiesPrintWithinTheDrawingsBoundWithAWarning) {
  testing::StartGuiApplication();
  const auto dir = std::filesystem::temp_directory_path() / ("lom_print_deep_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  for (const testing::HostileDrawing& c : testing::kHostileDrawings) {
    SCOPED_TRACE(c.name);
    testing::HostileLayout hostile(c);
    const RecordingMessages& messages = hostile.messages;
    const std::string pdf = (dir / "deep.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(
        PrintLayout(printer, hostile.layout, UnitRect{-10000, -10000, 200000, 200000}, 600, 600, nullptr, nullptr));
    EXPECT_EQ(PageCount(pdf), 1);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].caption, "Warning");
    EXPECT_EQ(messages.boxes[0].text, DrawLimitMessage(c.bound));
  }
  std::filesystem::remove_all(dir);
}

TEST(PrintLayoutTest, OnePdfPageWithLayoutAndRulers) {
  testing::StartGuiApplication();
  const auto dir = std::filesystem::temp_directory_path() / ("lom_print_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "page.pdf").string(), png = (dir / "page.png").string();
  PrintFixture(pdf, nullptr);
  ASSERT_EQ(PageCount(pdf), 1);

  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing";
  const QImage page = Rasterise(pdf, png, 40);
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(page.width(), page.height());  // landscape
  // The drawing area holds the two filled rectangles; the ruler band at the
  // top and at the left holds ticks and labels; the right part stays empty.
  EXPECT_GT(DarkPixels(page, 0.08, 0.1, 0.65, 0.95), 500);
  EXPECT_GT(DarkPixels(page, 0.08, 0.0, 0.65, 0.075), 20);
  EXPECT_GT(DarkPixels(page, 0.0, 0.1, 0.075, 0.95), 20);
  EXPECT_EQ(DarkPixels(page, 0.75, 0.1, 1.0, 1.0), 0);
  if (const char* folder = std::getenv("LOM_DOC_SHOTS"))
    std::filesystem::copy_file(png, std::string(folder) + "/printed-layout.png",
                               std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(dir);
}

// With ShowGrid on the page carries the grid's dots over the drawing area,
// one per 10 um step of the 110 um window in each direction; without it none.
TEST(PrintLayoutTest, TheGridIsPrintedWhenShown) {
  testing::StartGuiApplication();
  const auto dir = std::filesystem::temp_directory_path() / ("lom_print_grid_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  TGrid grid;
  grid.SizeX = grid.SizeY = 10000;
  const std::string plain = (dir / "plain.pdf").string(), dotted = (dir / "grid.pdf").string();
  PrintFixture(plain, nullptr);
  PrintFixture(dotted, &grid);
  EXPECT_EQ(grid.DisplayStepX, 10000);  // the steps of a 600-pixel view of 110 um
  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing";
  const QImage without = Rasterise(plain, (dir / "plain.png").string(), 150);
  const QImage with = Rasterise(dotted, (dir / "grid.png").string(), 150);
  ASSERT_FALSE(without.isNull());
  ASSERT_FALSE(with.isNull());
  EXPECT_EQ(BluePixels(without), 0);
  // 12 x 12 dots on top of everything, each at least a pixel.
  EXPECT_GT(BluePixels(with), 80);
  std::filesystem::remove_all(dir);
}

// The page follows the view's drawing settings: with fill off the
// rectangles are outlines. A placed symbol's name is as large beside the
// geometry as on the screen (10 of the view's 600 pixels), not a screen font
// blown up to the page.
TEST(PrintLayoutTest, FillFollowsTheViewAndNamesKeepTheirScreenSize) {
  testing::StartGuiApplication();
  if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript is missing";
  const auto dir = std::filesystem::temp_directory_path() / ("lom_print_fill_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto print = [&](const std::string& name, bool fill) {
    Layout layout;
    layout.SetLayer(std::make_unique<LayerDescription>(1, "metal", 0x000000, 0x000000, kFillSolid, 0, 0, 1));
    SymbolDescription* cell = layout.NewSymbol(layout.NextSymbolNumber(), "cellname");
    cell->InsertRectangle(0, 0, 20000, 20000, 1);
    SymbolDescription* s = layout.MainSymbol();
    s->InsertRectangle(0, 0, 40000, 30000, 1);
    s->InsertReferenceAt(cell->Number(), 60000, 60000);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (dir / (name + ".pdf")).string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageOrientation(QPageLayout::Landscape);
    TLomBackground background;
    background.ShowMask = background.ShowWafer = false;
    DrawSettings settings;
    settings.Fill = fill;
    EXPECT_TRUE(PrintLayout(printer, layout, UnitRect{-10000, -10000, 100000, 100000}, 600, 600, &background,
                            nullptr, settings));
    return pdf;
  };
  const std::string filled = print("filled", true), outlined = print("outlined", false);
  const QImage a = Rasterise(filled, (dir / "filled.png").string(), 60);
  const QImage b = Rasterise(outlined, (dir / "outlined.png").string(), 60);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  // Inside the 40 x 30 um rectangle, away from its edges.
  const auto inside = [](const QImage& page) { return DarkPixels(page, 0.18, 0.7, 0.3, 0.82); };
  EXPECT_GT(inside(a), 50);
  EXPECT_EQ(inside(b), 0);
  // Ghostscript's text listing gives the name's size in points.
  const std::string listing = (dir / "text.xml").string();
  const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -dTextFormat=0 -sOutputFile=" +
                              listing + " " + outlined + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(listing);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // One span per character: the sizes of the letters (the rulers have digits).
  double points = 0;
  for (size_t at = text.find("<span"); at != std::string::npos; at = text.find("<span", at + 1)) {
    const size_t size = text.find("size=\"", at), c = text.find(" c=\"", at);
    if (size == std::string::npos || c == std::string::npos) break;
    if (std::isalpha(static_cast<unsigned char>(text[c + 4])))
      points = std::max(points, std::atof(text.c_str() + size + 6));
  }
  ASSERT_GT(points, 0) << text.substr(0, 400);
  // The drawing is about 400 pt high for 600 view pixels: 10 pixels are about 7 pt.
  EXPECT_GT(points, 3);
  EXPECT_LT(points, 12) << "the name is drawn at " << points << " pt";
  std::filesystem::remove_all(dir);
}

// File > Print setup edits the printer that File > Print then uses.
class PrintCommands : public testing::EditorFixture {};

TEST_F(PrintCommands, PrintSetupShowsThePageSetupOfTheSharedPrinter) {
  StartWindow();
  QPrinter* shown = nullptr;
  QTimer::singleShot(0, [&shown] {
    if (auto* d = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget())) {
      shown = d->printer();
      d->reject();
    }
  });
  window_->UpdateActions();
  window_->Action("ActionFilePrintSetup")->trigger();
  EXPECT_EQ(shown, &SharedPrinter());
}

// A printer that cannot be opened (here a PDF in a folder that does not
// exist) is said, not passed over.
TEST_F(PrintCommands, APrinterThatCannotBeOpenedIsSaid) {
  StartWindow();
  window_->NewLayout();
  QPrinter& printer = SharedPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("/nonexistent-folder/page.pdf");
  testing::ModalScript script({[](QWidget* w) { static_cast<QDialog*>(w)->accept(); }});
  window_->UpdateActions();
  window_->Action("ActionFilePrint")->trigger();
  EXPECT_EQ(script.Done(), 1u);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_NE(messages_.boxes[0].text.find("could not be opened"), std::string::npos) << messages_.boxes[0].text;
  printer.setOutputFileName(QString());
}

}  // namespace
}  // namespace lom
