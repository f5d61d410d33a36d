/*
 * Lets the user edit one layer's colours, patterns, names and polarity beside a painted example.
 * ShowLayerPropsDialog fills a working copy, q_, runs the dialog and writes back to the caller's
 * request only on acceptance. Colours pass through the sliders: text fields and palette cells move
 * a slider, and TrackChange then updates q_, the text and the example. While ShowAll loads the
 * colour controls, filling_ silences those handlers.
 */
#include "shell/properties_layer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace lom {
namespace {

QColor ColourOfRgb(const Rgb3& c) { return QColor(c.r, c.g, c.b); }

// Returns a reference so that callers can assign through it. Index 0 is red, 1 is green, and
// anything else is blue.
int& Component(Rgb3& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; }

// Works on the style numbers that FillStyleOfPattern yields, not on the pattern numbers stored in
// the request. Numbers outside -1 to 5 paint no fill.
Qt::BrushStyle BrushOfFillStyle(int style) {
  switch (style) {
    case -1: return Qt::SolidPattern;
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::BDiagPattern;  // forward diagonal: rising to the right
    case 3: return Qt::FDiagPattern;  // backward diagonal
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

// Counts from 0 while the stored outline patterns count from 1, so pattern 3 is passed as 2 and
// gives a dotted line. Numbers out of range fall back to solid.
Qt::PenStyle PenOfOutlineStyle(int style) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                         Qt::DashDotDotLine};
  return style >= 0 && style <= 4 ? kStyles[style] : Qt::SolidLine;
}

QIcon Swatch(const QBrush& brush, const QPen& pen) {
  QPixmap pixmap(24, 16);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setBrush(brush);
  p.setPen(pen);
  // The pen decides what is shown: without one the brush fills the icon, otherwise a single line
  // across the middle shows the line style.
  if (pen.style() == Qt::NoPen)
    p.drawRect(0, 0, 23, 15);
  else
    p.drawLine(2, 8, 21, 8);
  return QIcon(pixmap);
}

}  // namespace

// The dialog passes its q_ once, at construction, and afterwards only calls update() after a
// change.
TExampleBox::TExampleBox(const LayerPropsRequest& q, QWidget* parent) : QWidget(parent), q_(q) {
  setMinimumSize(120, 70);
}

// Drawn as the layout view draws onto its background. The view ORs onto
// black and ANDs onto white; over the plain background of the example both
// give the colours themselves, so they are painted directly.
void TExampleBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor background = q_.backgroundBlack ? Qt::black : Qt::white;
  p.fillRect(rect(), background);
  // Opaque: the gaps of a hatch take the background colour.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(background);
  p.setBrush(QBrush(ColourOfRgb(q_.fill), BrushOfFillStyle(FillStyleOfPattern(q_.fillPattern))));
  // Following the fill affects the colour only; the line style still comes from outlinePattern.
  const Rgb3 outline = q_.outlineFollowsFill ? q_.fill : q_.outline;
  p.setPen(QPen(ColourOfRgb(outline), 1, PenOfOutlineStyle(q_.outlinePattern - 1)));
  p.drawRect(QRect(QPoint(10, 10), QPoint(50, 50)));
  // Placed from the bottom right corner, so it moves as the widget grows. At the minimum size of
  // 120 by 70 it spans (65, 15) to (115, 65), clear of the rectangle that ends at x = 50.
  p.drawEllipse(QRect(QPoint(width() - 55, height() - 55), QPoint(width() - 5, height() - 5)));
}

// Called once for the fill and once for the outline. The outline flag is captured by every
// handler, so both groups share the same methods, and it also selects whether the pattern buttons
// go into ShapeO or ShapeF.
QWidget* TLayerPropsDlg::MakeColourGroup(ColourGroup& g, bool outline) {
  auto* box = new QGroupBox(outline ? "Outline color and style" : "Fill color and style");
  auto* grid = new QGridLayout(box);
  static const char* const kNames[] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    g.track[i] = new QSlider(Qt::Horizontal);
    g.track[i]->setRange(0, 255);
    g.track[i]->setPageStep(16);
    g.track[i]->setTickInterval(16);
    g.track[i]->setTickPosition(QSlider::TicksBelow);
    g.edit[i] = new QLineEdit;
    g.edit[i]->setMaximumWidth(48);
    grid->addWidget(new QLabel(kNames[i]), i, 0);
    grid->addWidget(g.track[i], i, 1);
    grid->addWidget(g.edit[i], i, 2);
    // valueChanged also fires when code moves the slider, and the text fields and palette cells
    // depend on that to reach TrackChange.
    connect(g.track[i], &QSlider::valueChanged, this, [this, outline, i](int v) { TrackChange(outline, i, v); });
    connect(g.edit[i], &QLineEdit::textChanged, this, [this, outline, i] { EditChange(outline, i); });
  }
  auto* cells = new QHBoxLayout;
  cells->setSpacing(1);
  for (int c = 0; c < 16; ++c) {
    QPixmap pixmap(12, 12);
    pixmap.fill(ColourOfRgb(ColourGridCells()[c]));
    g.grid[c] = new QToolButton;
    g.grid[c]->setIcon(QIcon(pixmap));
    g.grid[c]->setAutoRaise(true);
    cells->addWidget(g.grid[c]);
    connect(g.grid[c], &QToolButton::clicked, this, [this, outline, c] { GridClick(outline, c); });
  }
  grid->addLayout(cells, 3, 0, 1, 3);
  auto* swatches = new QHBoxLayout;
  const int count = outline ? 5 : 8;
  // The group is exclusive by default, so checking one pattern button releases the previous one.
  auto* group = new QButtonGroup(box);
  for (int s = 0; s < count; ++s) {
    auto* b = new QToolButton;
    b->setCheckable(true);
    b->setIcon(outline ? Swatch(Qt::NoBrush, QPen(Qt::black, 1, PenOfOutlineStyle(s)))
                       : Swatch(QBrush(Qt::black, BrushOfFillStyle(FillStyleOfPattern(s + 1))), Qt::NoPen));
    group->addButton(b);
    swatches->addWidget(b);
    (outline ? ShapeO[s] : ShapeF[s]) = b;
    // Buttons are indexed from 0 and patterns from 1, so the last fill button, index 7, reports
    // pattern 8.
    connect(b, &QToolButton::clicked, this, [this, outline, s] { PatternClick(outline, s + 1); });
  }
  swatches->addStretch(1);
  grid->addLayout(swatches, 4, 0, 1, 3);
  return box;
}

TLayerPropsDlg::TLayerPropsDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Layer properties...");
  SetHelpContext(2210);
  auto* column = new QVBoxLayout(Fields());
  auto* index = new QGroupBox("Index");
  auto* indexRow = new QHBoxLayout(index);
  IndexLabel = new QLabel;
  ButtonChangeIndex = new QPushButton("Change...");
  indexRow->addWidget(IndexLabel, 1);
  indexRow->addWidget(ButtonChangeIndex);
  column->addWidget(index);
  column->addWidget(MakeColourGroup(fillGroup, false));
  CheckBox2 = new QCheckBox("Use fill color for outline");
  column->addWidget(CheckBox2);
  column->addWidget(MakeColourGroup(outlineGroup, true));
  auto* example = new QGroupBox("Example");
  auto* exampleRow = new QHBoxLayout(example);
  ExampleBox = new TExampleBox(q_);
  exampleRow->addWidget(ExampleBox);
  column->addWidget(example);
  auto* form = new QFormLayout;
  EditLayerName = new QLineEdit;
  form->addRow("Layer name:", EditLayerName);
  EditShortName = new QLineEdit;
  form->addRow("Short name (only used in CIF files):", EditShortName);
  CheckBox1 = new QCheckBox("Use default short names");
  CheckBox1->setChecked(true);
  form->addRow(CheckBox1);
  EditDataType = new QLineEdit;
  form->addRow("Datatype value (only used in GDS-II files):", EditDataType);
  RadioButtonDF = new QRadioButton("Dark field");
  RadioButtonCF = new QRadioButton("Clear field");
  RadioButtonCF->setChecked(true);
  auto* polarity = new QHBoxLayout;
  polarity->addWidget(RadioButtonDF);
  polarity->addWidget(RadioButtonCF);
  form->addRow("Polarity :", polarity);
  column->addLayout(form);
  // clicked fires for the user but not for setChecked, so ShowAll can set both boxes without
  // running these handlers and has to call CheckBox2Click itself.
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
  connect(ButtonChangeIndex, &QPushButton::clicked, this, [this] { ButtonChangeIndexClick(); });
}

void TLayerPropsDlg::Fill(const LayerPropsRequest& q) {
  q_ = q;
  ShowAll();
}

void TLayerPropsDlg::ShowAll() {
  // Without this, setting the first fill slider while CheckBox2 is still checked from an earlier
  // fill would overwrite the outline colour in q_ before it is shown.
  filling_ = true;
  for (int i = 0; i < 3; ++i) {
    fillGroup.track[i]->setValue(Component(q_.fill, i));
    fillGroup.edit[i]->setText(QString::number(Component(q_.fill, i)));
    outlineGroup.track[i]->setValue(Component(q_.outline, i));
    outlineGroup.edit[i]->setText(QString::number(Component(q_.outline, i)));
  }
  filling_ = false;
  // Patterns start at 1 and serve as indexes here, so fillPattern must lie in 1 to 8 and
  // outlinePattern in 1 to 5.
  ShapeF[q_.fillPattern - 1]->setChecked(true);
  ShapeO[q_.outlinePattern - 1]->setChecked(true);
  CheckBox2->setChecked(q_.outlineFollowsFill);
  // Must come after filling_ is cleared: if the outline follows the fill, the slider moves have to
  // reach TrackChange to bring q_.outline into line. A fill red of 200 over an outline red of 0
  // leaves both at 200.
  CheckBox2Click();
  IndexLabel->setText(QString::number(q_.newNumber));
  EditLayerName->setText(QString::fromStdString(q_.name));
  CheckBox1->setChecked(q_.defaultShortNames);
  EditShortName->setText(QString::fromStdString(q_.shortName));
  EditShortName->setEnabled(!q_.defaultShortNames);
  EditDataType->setText(QString::fromStdString(q_.dataType));
  (q_.clearField ? RadioButtonCF : RadioButtonDF)->setChecked(true);
  ExampleBox->update();
}

void TLayerPropsDlg::TrackChange(bool outline, int component, int value) {
  if (filling_) return;
  ColourGroup& g = outline ? outlineGroup : fillGroup;
  // Stored before the text is set, so the EditChange that follows finds an equal value and does
  // not move the slider again.
  Component(outline ? q_.outline : q_.fill, component) = value;
  const QString text = QString::number(value);
  // Text that already matches is left alone, which keeps the cursor in place while the user types.
  if (g.edit[component]->text() != text) g.edit[component]->setText(text);
  // A disabled slider still accepts values from code, so the outline follows the fill through a
  // nested call with outline set to true.
  if (!outline && CheckBox2->isChecked()) outlineGroup.track[component]->setValue(value);
  ExampleBox->update();
}

// Text that is not a valid component turns red, and the slider and q_ keep the last valid value.
// The next change clears the red before testing again.
void TLayerPropsDlg::EditChange(bool outline, int component) {
  if (filling_) return;
  QLineEdit* edit = (outline ? outlineGroup : fillGroup).edit[component];
  edit->setStyleSheet({});
  const std::optional<int> v = ColourComponentOfText(edit->text().toStdString());
  if (!v) {
    edit->setStyleSheet("color: red");
    return;
  }
  if (*v != Component(outline ? q_.outline : q_.fill, component))
    (outline ? outlineGroup : fillGroup).track[component]->setValue(*v);
}

void TLayerPropsDlg::GridClick(bool outline, int cell) {
  const Rgb3 c = ColourGridCells()[cell];
  ColourGroup& g = outline ? outlineGroup : fillGroup;
  // Each slider that really moves runs TrackChange, which updates the text and, for the fill, a
  // following outline as well.
  g.track[0]->setValue(c.r);
  g.track[1]->setValue(c.g);
  g.track[2]->setValue(c.b);
}

void TLayerPropsDlg::PatternClick(bool outline, int pattern) {
  int& chosen = outline ? q_.outlinePattern : q_.fillPattern;
  if (chosen == pattern) return;
  chosen = pattern;
  ExampleBox->update();
}

void TLayerPropsDlg::CheckBox1Click() {
  q_.defaultShortNames = CheckBox1->isChecked();
  // Ticking derives the name from the current layer number. Unticking brings back storedShortName,
  // not text typed into the field in the meantime.
  q_.shortName = q_.defaultShortNames ? DefaultShortName(q_.newNumber) : q_.storedShortName;
  EditShortName->setText(QString::fromStdString(q_.shortName));
  EditShortName->setEnabled(!q_.defaultShortNames);
}

void TLayerPropsDlg::CheckBox2Click() {
  const bool follow = CheckBox2->isChecked();
  q_.outlineFollowsFill = follow;
  if (follow)
    for (int i = 0; i < 3; ++i) outlineGroup.track[i]->setValue(fillGroup.track[i]->value());
  for (int i = 0; i < 3; ++i) {
    outlineGroup.track[i]->setEnabled(!follow);
    outlineGroup.edit[i]->setEnabled(!follow);
  }
  // The outline's pattern buttons are left enabled, since its line style can be chosen even when
  // its colour follows the fill.
  for (QToolButton* cell : outlineGroup.grid) cell->setEnabled(!follow);
  ExampleBox->update();
}

void TLayerPropsDlg::ButtonChangeIndexClick() {
  // Typing does not update q_.shortName, so the field is saved first; ChangeLayerIndex works on
  // q_, and the field is rewritten from it afterwards.
  q_.shortName = EditShortName->text().toStdString();
  ChangeLayerIndex(q_);
  IndexLabel->setText(QString::number(q_.newNumber));
  EditShortName->setText(QString::fromStdString(q_.shortName));
}

void TLayerPropsDlg::Read(LayerPropsRequest& q) const {
  // The copy has to come first, as it would overwrite the fields below. Those are read from their
  // widgets because editing them does not update q_.
  q = q_;
  q.name = EditLayerName->text().toStdString();
  q.shortName = EditShortName->text().toStdString();
  q.dataType = EditDataType->text().toStdString();
  q.clearField = RadioButtonCF->isChecked();
}

bool ShowLayerPropsDialog(QWidget* parent, LayerPropsRequest& q) {
  TLayerPropsDlg dialog(parent);
  dialog.Fill(q);
  // Cancelling leaves q exactly as it was passed in, because all edits so far went into the
  // dialog's own copy.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Read(q);
  return true;
}

}  // namespace lom
