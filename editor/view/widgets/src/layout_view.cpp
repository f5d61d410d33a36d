#include "widgets/layout_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

#include "database/units.h"
#include "draw/view_paint.h"
#include "widgets/coordinates_panel.h"
#include "widgets/ruler_panel.h"
#include "engine/lom_engine.h"

namespace lom {

namespace {
// Modes: 2 is the zoom mode, whose drag is a zoom box.
constexpr uint32_t kZoomMode = 2;
}  // namespace

TLayoutView::TLayoutView(QWidget* owner, std::function<void()> requestClose)
    : QWidget(owner), requestClose_(std::move(requestClose)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(40, 40);
  layout_ = std::make_unique<Layout>(this);
  if (TLomEngine* engine = LomEngine()) window_.lockAspect = engine->Settings().LockAspect;
}

TLayoutView::~TLayoutView() { layout_.reset(); }

bool TLayoutView::OpenFile(const std::string& path) { return layout_->OpenFile(path); }

SymbolDescription* TLayoutView::CurrentSymbol() const {
  return layout_ ? layout_->CurrentSymbol() : nullptr;
}

void TLayoutView::SetWindow(double x1, double y1, double x2, double y2) {
  window_.SetWindow(x1, y1, x2, y2);
  update();
}

void TLayoutView::ZoomAll() {
  window_.ZoomAll(CurrentSymbol());
  update();
}

void TLayoutView::ZoomInAtCentre() {
  window_.ZoomInAtCentre(CurrentSymbol());
  update();
}

void TLayoutView::ZoomOut() {
  window_.ZoomOut(CurrentSymbol());
  update();
}

SymbolDescription* TLayoutView::OpenSymbol(const std::string& name) {
  SymbolDescription* symbol = layout_->FindSymbolByNameString(name);
  if (!symbol || symbol == CurrentSymbol()) return symbol;
  if (SymbolDescription* old = CurrentSymbol()) {
    old->InvalidateBounds();
    old->RecomputeBounds();
  }
  if (SymbolDescription* old = CurrentSymbol()) RulerGuides(old->verticalGuides, old->horizontalGuides);
  layout_->currentSymbol = symbol->Number();
  window_.ShowSymbol(symbol);
  SetRulerGuides(symbol->verticalGuides, symbol->horizontalGuides);
  update();
  return symbol;
}

ViewWindow TLayoutView::Window() const {
  ViewWindow w;
  w.xmin = window_.xmin;
  w.ymin = window_.ymin;
  w.xmax = window_.xmax;
  w.ymax = window_.ymax;
  w.width = window_.width;
  w.height = window_.height;
  w.scaleX = window_.scaleX;
  w.scaleY = window_.scaleY;
  return w;
}

void TLayoutView::RequestClose() {
  if (requestClose_) requestClose_();
}

void TLayoutView::RulerGuides(std::vector<int32_t>& vertical,
                              std::vector<int32_t>& horizontal) const {
  vertical = hRuler_ ? hRuler_->GuideLines() : verticalGuides_;
  horizontal = vRuler_ ? vRuler_->GuideLines() : horizontalGuides_;
}

void TLayoutView::SetRulerGuides(const std::vector<int32_t>& vertical,
                                 const std::vector<int32_t>& horizontal) {
  verticalGuides_ = vertical;
  horizontalGuides_ = horizontal;
  if (hRuler_) hRuler_->SetGuideLines(vertical);
  if (vRuler_) vRuler_->SetGuideLines(horizontal);
  update();
}

void TLayoutView::SetRulers(TRulerPanel* horizontal, TRulerPanel* vertical) {
  hRuler_ = horizontal;
  vRuler_ = vertical;
  window_.onWindowChanged = [this](const LayoutViewWindow& w) {
    if (hRuler_) {
      hRuler_->SetMinMax(std::llround(w.xmin), std::llround(w.xmax));
      hRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
    }
    if (vRuler_) {
      vRuler_->SetMinMax(std::llround(w.ymin), std::llround(w.ymax));
      vRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
    }
    HideCursorCoordinates();
  };
}

void TLayoutView::ShowCursorCoordinates(int col, int row, int32_t x, int32_t y) {
  if (onCursor) onCursor(x, y);
  TLomEngine* engine = LomEngine();
  TCoordinates* panel = TCoordinates::Instance();
  if (!panel || window_.repaintPending || (engine && !engine->Settings().ShowCoordinates)) return;
  const std::string text = DbUnitsToString(x) + ", " + DbUnitsToString(y);
  panel->ShowAt(mapToGlobal(QPoint(col, row)), text,
                engine && engine->Settings().BackgroundBlack);
}

void TLayoutView::HideCursorCoordinates() {
  if (TCoordinates* panel = TCoordinates::Instance()) panel->HideLabel();
}

void TLayoutView::leaveEvent(QEvent* event) {
  HideCursorCoordinates();
  if (hRuler_) hRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
  if (vRuler_) vRuler_->SetCurrentPos(TRulerPanel::kHiddenPos);
  QWidget::leaveEvent(event);
}

// The whole picture is painted into the backing image and then copied to the
// screen. The drawing runs on this thread, so nothing else touches the layout
// while it runs.
void TLayoutView::FormPaint() {
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  TLomEngine* engine = LomEngine();
  const DrawSettings settings = engine ? engine->DrawSettingsForView() : DrawSettings{};
  window_.lockAspect = settings.LockAspect;
  ViewPaint v;
  v.layout = layout_.get();
  v.window = &window_;
  v.settings = &settings;
  v.looks = &looks_;
  v.grid = engine ? &engine->Grid() : nullptr;
  v.background = engine ? &engine->Background() : nullptr;
  if (hRuler_) verticalGuides_ = hRuler_->GuideLines();
  if (vRuler_) horizontalGuides_ = vRuler_->GuideLines();
  v.verticalGuides = &verticalGuides_;
  v.horizontalGuides = &horizontalGuides_;
  v.resolutionX = std::max(1, logicalDpiX());
  v.resolutionY = std::max(1, logicalDpiY());
  if (!PaintLayoutView(image_, v)) image_.fill(settings.BackgroundBlack ? Qt::black : Qt::white);
  // The paint may have fitted the window to the client's aspect.
  if (hRuler_) hRuler_->SetMinMax(std::llround(window_.xmin), std::llround(window_.xmax));
  if (vRuler_) vRuler_->SetMinMax(std::llround(window_.ymin), std::llround(window_.ymax));
  if (onPainted) onPainted();
}

void TLayoutView::paintEvent(QPaintEvent*) {
  FormPaint();
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void TLayoutView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();
}

void TLayoutView::wheelEvent(QWheelEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!rect().contains(p) || event->angleDelta().y() == 0) {
    event->ignore();
    return;
  }
  if (event->angleDelta().y() > 0)
    window_.ZoomIn(p.x(), p.y(), p.x(), p.y(), CurrentSymbol());
  else
    window_.ZoomOutAt(p.x(), p.y(), CurrentSymbol());
  repaint();
  event->accept();
}

void TLayoutView::mouseMoveEvent(QMouseEvent* event) {
  const UnitPoint p = window_.ScreenToLayout(event->pos().x(), event->pos().y());
  if (hRuler_) hRuler_->SetCurrentPos(p.X);
  if (vRuler_) vRuler_->SetCurrentPos(p.Y);
  ShowCursorCoordinates(event->pos().x(), event->pos().y(), p.X, p.Y);
}

// Of the edit modes only the zoom works here: a drag in the zoom mode (or
// after the zoom-in command) zooms into the box, a click into the point, the
// right button zooms out. The other modes come with their editing code.
void TLayoutView::mousePressEvent(QMouseEvent* event) {
  TLomEngine* engine = LomEngine();
  const bool zoom = engine && (engine->GetMode() == kZoomMode || engine->ZoomIn());
  zoomDrag_ = zoom && event->button() == Qt::LeftButton;
  pressPixel_ = event->pos();
  if (zoom && event->button() == Qt::RightButton) ZoomOut();
}

void TLayoutView::mouseReleaseEvent(QMouseEvent* event) {
  if (!zoomDrag_ || event->button() != Qt::LeftButton) return;
  zoomDrag_ = false;
  if (TLomEngine* engine = LomEngine()) engine->SetZoomIn(false);
  const QPoint r = event->pos();
  window_.ZoomIn(pressPixel_.x(), pressPixel_.y(), r.x(), r.y(), CurrentSymbol());
  update();
}

}  // namespace lom
