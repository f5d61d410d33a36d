// What the offscreen tests of the editor's windows share: one QApplication
// with the file formats registered, and a main window in a private home
// whose messages are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPoint>

#include <memory>
#include <string>

#include "database/layer.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "dxf/dxf_formats.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "shell/main_window.h"
#include "viewmodel/draw_budget.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"

namespace lom::testing {

// The test program's application object, made on first use.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "shell_gui_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

inline void StartGuiApplication() {
  EnsureApplication();
  RegisterFileFormats();
  RegisterGdsFormats();
  RegisterDxfFormats();
}

inline void AddMetalLayer(Layout& layout) {
  if (!layout.Layer(1)) layout.SetLayer(std::make_unique<LayerDescription>(1, "metal", 0x0000ff, 0x0000ff, 0, 0, 0, 1));
}

// Symbols 1..levels, each placing the next twice, half overlapping, the last
// holding one square on layer 1; the main symbol places symbol 1 twice. Flat,
// 40 levels are 2^40 squares: only a drawing bounded by its count ends.
inline void AddDoubling(Layout& layout, int levels) {
  AddMetalLayer(layout);
  for (int k = levels; k >= 1; --k) {
    SymbolDescription* s = layout.NewSymbol(k, "L" + std::to_string(k));
    if (k == levels) {
      s->InsertRectangle(0, 0, 100000, 100000, 1);
      continue;
    }
    s->InsertReferenceAt(k + 1, 0, 0);
    s->InsertReferenceAt(k + 1, 50000, 0);
  }
  layout.MainSymbol()->InsertReferenceAt(1, 0, 0);
  layout.MainSymbol()->InsertReferenceAt(1, 50000, 0);
}

// A cell of a thousand boxes of 100 um on layer 1, each a nanometre right of
// the one before, placed a thousand times by symbol 2, which the main symbol
// places ten times: 10^7 boxes, each covering nearly the whole picture of the
// layout, in a few thousand records (92 kB of GDS-II): only a drawing bounded
// by its cost ends.
inline void AddCostlyCopies(Layout& layout) {
  AddMetalLayer(layout);
  SymbolDescription* cell = layout.NewSymbol(1, "C");
  for (int i = 0; i < 1000; ++i) cell->InsertRectangle(i, 0, i + 100000, 100000, 1);
  SymbolDescription* copier = layout.NewSymbol(2, "B");
  for (int i = 0; i < 1000; ++i) copier->InsertReferenceAt(1, i, 0);
  for (int i = 0; i < 10; ++i) layout.MainSymbol()->InsertReferenceAt(2, i, 0);
}

// The layouts that only a bounded drawing ends, with the bound each meets.
struct HostileDrawing {
  const char* name;
  void (*make)(Layout&);
  DrawBound bound;
};
inline void AddDoubling40(Layout& layout) { AddDoubling(layout, 40); }
inline const HostileDrawing kHostileDrawings[] = {
    {"2^40 squares", AddDoubling40, DrawBound::Objects},
    {"10^7 view-covering boxes", AddCostlyCopies, DrawBound::Cost},
};

// One of them made, with the messages shown meanwhile recorded.
struct HostileLayout {
  explicit HostileLayout(const HostileDrawing& drawing) { drawing.make(layout); }
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
};

class EditorFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartGuiApplication(); }
  void TearDown() override { CloseWindow(); }

  void StartWindow() {
    window_ = std::make_unique<TLomMainWindow>();
    window_->resize(900, 600);
    window_->show();
    window_->Engine().SetShowGrid(false);
    scoped_ = std::make_unique<ScopedMessages>(&messages_);
  }
  // Nothing may ask to save while the window goes.
  void CloseWindow() {
    if (!window_) return;
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList())
      if (auto* w = dynamic_cast<TLayoutWindow*>(sub->widget())) w->GetLayout()->SetModified(false);
    scoped_.reset();
    window_.reset();
  }

  // A copy of the chip fixture under the name in the private home.
  std::string CopyChip(const std::string& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(std::string(LOM_GUI_FIXTURES) + "/chip.cif", text));
    const std::string path = home_.ConfigFolder() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, text));
    return path;
  }

  // The layout window a test works in, its view, layout and current symbol,
  // and the view pixel of a layout point.
  TLayoutView& View() { return *w_->View(); }
  Layout& L() { return *w_->GetLayout(); }
  SymbolDescription& S() { return *View().CurrentSymbol(); }
  QPoint Pixel(int32_t x, int32_t y) {
    const UnitPoint p = View().WindowModel().LayoutToScreen(x, y);
    return {p.X, p.Y};
  }

  TempHome home_;
  std::unique_ptr<TLomMainWindow> window_;
  TLayoutWindow* w_ = nullptr;
  RecordingMessages messages_;
  std::unique_ptr<ScopedMessages> scoped_;
};

}  // namespace lom::testing
