// The click modes of the layout view: texts (mode 8) asked for through the
// message interface and made of glyph outlines, script objects (mode 9), and
// the measuring line of modes 10 and 11 with its status text, which can be
// turned into a measurement record.
#include <cstdlib>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "draw/symbol_drawer.h"
#include "engine/lom_engine.h"
#include "platform/messages.h"
#include "truetype/truetype_text.h"
#include "widgets/layout_view.h"

namespace lom {

void TLayoutView::TextMouseUp() {
  SymbolDescription* s = CurrentSymbol();
  const int layer = layout_->currentLayer;
  if (!s || layer < 0 || layer > 255) return;
  std::string text;
  if (!Messages().InputBox("Insert text...", "Enter text:", text)) return;
  const EngineSettings defaults;
  const EngineSettings& settings = engine_ ? engine_->Settings() : defaults;
  s->UndoList().BeginStep();
  s->DeselectAll();
  if (InsertTrueTypeText(*s, text, settings.TextHeight, releaseSnapped_.X, releaseSnapped_.Y,
                         settings.TextAngle * 0.001, layer, settings.TextFont))
    layout_->SetModified(true);
  s->UpdateSelection();
  ShowSelectionStatus();
  Invalidate();
}

void TLayoutView::ScriptMouseUp() {
  SymbolDescription* s = CurrentSymbol();
  if (!s || layout_->currentLayer < 0) return;
  if (!placeScriptObject) {
    ShowError("No script engine is available");
    return;
  }
  placeScriptObject(releaseSnapped_.X, releaseSnapped_.Y);
  ShowSelectionStatus();
  Invalidate();
}

// The measuring line is drawn inverted with solid lines, as the paint draws it.
namespace {
TLayoutView::FeedbackPaint MeasurePaint(const MeasureLine& line) {
  return [line](SymbolDrawer& d, Canvas& c) {
    c.SetPen(QPen(Qt::black, 0));
    d.DrawMeasureLine(line, true);
  };
}
}  // namespace

// The symbol's line on the picture, as the paint draws it: once more erases it.
void TLayoutView::DrawMeasure() {
  SymbolDescription* s = CurrentSymbol();
  if (s && s->measureLine.valid) InvertOnPicture(MeasurePaint(s->measureLine));
}

// While its end follows the mouse the line is the view's feedback and the
// symbol holds none, so that a drawing running meanwhile leaves it alone; the
// line goes back to the symbol when it is finished.
void TLayoutView::MeasureMouseDown(uint32_t mode) {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  insert_.DiscardParked();
  if (measuring_) {  // the second click of a click, move, click line
    EndMeasuring();
    if (mode == 11 && runAction) runAction("ActionCrossSection");
    return;
  }
  DrawMeasure();  // erases the line shown
  const MeasureLine old = s->measureLine;
  const int64_t r = 2 * int64_t{layout_->pickTolerance};
  const UnitPoint p = pressSnapped_;
  auto near = [&](int32_t x, int32_t y) {
    return std::llabs(int64_t{p.X} - x) <= r && std::llabs(int64_t{p.Y} - y) <= r;
  };
  measure_ = MeasureLine{p.X, p.Y, p.X, p.Y, true};
  if (old.valid && near(old.x2, old.y2)) measure_ = MeasureLine{old.x1, old.y1, p.X, p.Y, true};
  else if (old.valid && near(old.x1, old.y1)) measure_ = MeasureLine{old.x2, old.y2, p.X, p.Y, true};
  s->measureLine.valid = false;
  measuring_ = true;
  ShowFeedback(MeasurePaint(measure_));
}

void TLayoutView::EndMeasuring() {
  SymbolDescription* s = CurrentSymbol();
  EraseFeedback();
  measuring_ = false;
  if (!s) return;
  s->measureLine = measure_;
  DrawMeasure();
}

void TLayoutView::MeasureMouseMove() {
  SymbolDescription* s = CurrentSymbol();
  if (!s) return;
  const MeasureLine& m = measuring_ ? measure_ : s->measureLine;
  if (measuring_) {
    SetCursorSlot(CursorSlot::Cross);
    int32_t x = moveSnapped_.X, y = moveSnapped_.Y;
    Snapper().SnapOrtho(measure_.x1, measure_.y1, y, x);
    measure_.x2 = x, measure_.y2 = y;
    ShowFeedback(MeasurePaint(measure_));
  } else {
    const int64_t t = layout_->pickTolerance;
    const bool nearEnd = m.valid && ((std::llabs(int64_t{movePoint_.X} - m.x1) < t &&
                                      std::llabs(int64_t{movePoint_.Y} - m.y1) < t) ||
                                     (std::llabs(int64_t{movePoint_.X} - m.x2) < t &&
                                      std::llabs(int64_t{movePoint_.Y} - m.y2) < t));
    SetCursorSlot(nearEnd ? CursorSlot::Cross : CursorSlot::Arrow);
  }
  SetStatus(m.valid ? MeasureStatusText(m.x1, m.y1, m.x2, m.y2) : "New measurement...");
}

void TLayoutView::MeasureMouseUp(uint32_t mode) {
  if (!CurrentSymbol() || !measuring_) return;
  if (releasePoint_ == pressPoint_ || (measure_.x1 == measure_.x2 && measure_.y1 == measure_.y2)) return;
  EndMeasuring();
  if (mode == 11 && runAction) runAction("ActionCrossSection");
}

void TLayoutView::CancelMeasure() {
  SymbolDescription* s = CurrentSymbol();
  if (leftDown_ || !s) return;
  SettlePicture();
  if (measuring_) EndMeasuring();
  if (s->ObjectCount() <= 100) {
    s->measureLine.valid = false;
    Invalidate();
  } else {
    DrawMeasure();
    s->measureLine.valid = false;
  }
  measuring_ = false;
}

void TLayoutView::AddMeasurement() {
  SymbolDescription* s = CurrentSymbol();
  if (leftDown_ || !s) return;
  SettlePicture();
  if (measuring_) EndMeasuring();
  DrawMeasure();
  s->UndoList().BeginStep();
  if (s->InsertMeasureLine()) layout_->SetModified(true);
  s->measureLine.valid = false;
  measuring_ = false;
  Invalidate();
}

}  // namespace lom
