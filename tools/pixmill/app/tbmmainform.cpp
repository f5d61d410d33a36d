/*
 * Builds the converter window and runs a conversion from its buttons. Opening decodes a file into
 * picture_, which Image1 shows through a pointer; saving reads the controls into settings_ and
 * then converts picture_ in place, so the preview overwrites the loaded pixels. The conversion
 * runs inside the click handler, with no return to the event loop, which is why its progress
 * callback repaints explicitly. Save is enabled by a successful load and disabled by a save, so a
 * converted picture has to be opened again before it can be saved once more.
 */
#include "tbmmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

#include "pixmill/cifwriter.h"
#include "pixmill/fit.h"
#include "platform/messages.h"
#include "qtpicture.h"
#include "timage.h"

namespace pixmill {
namespace {

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* Named(W* widget, const char* name, const char* hint = nullptr) {
  widget->setObjectName(name);
  if (hint) widget->setToolTip(hint);
  return widget;
}

QLineEdit* NumericEdit(const char* name, const char* text, const char* hint, QWidget* parent) {
  auto* edit = Named(new QLineEdit(text, parent), name, hint);
  // Nine digits keep a typed number inside 32 bits. An empty edit or a lone minus sign can still
  // be there when the settings are read; EditValue has to cope with both.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]{0,9}"), edit));
  return edit;
}

QFileDialog* MakeDialog(QWidget* parent, const char* title, const char* filter, const char* ext,
                        QFileDialog::AcceptMode mode) {
  auto* d = new QFileDialog(parent, title, QString(), filter);
  d->setAcceptMode(mode);
  d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  d->setDefaultSuffix(ext);
  return d;
}

}  // namespace

TBMMainForm::TBMMainForm(QWidget* parent) : QWidget(parent) {
  setObjectName("BMMainForm");
  setWindowTitle("Bitmap to CIF converter");
  resize(777, 557);
  // Creates Panel1 and the controls in it, so it has to run before the row layout and the
  // connections below use them.
  BuildSettingsColumn();
  Panel2 = Named(new QWidget(this), "Panel2");
  // A resize that arrives before a picture is loaded does no harm: FormResize gets an empty
  // rectangle and returns before it touches Image1.
  Panel2->installEventFilter(this);  // its size changes fit the picture again
  Image1 = Named(new TImage(Panel2), "Image1");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(Panel1);
  row->addWidget(Panel2, 1);

  OpenPictureDialog1 = MakeDialog(this, "Open bitmap...", "Bitmaps (*.bmp)", "bmp", QFileDialog::AcceptOpen);
  SaveDialog1 = MakeDialog(this, "Save as...", "CIF files (*.cif)", "cif", QFileDialog::AcceptSave);
  runDialog = [](QFileDialog& d) { return d.exec() == QDialog::Accepted; };
  connect(AdvGlowButton1, &QPushButton::clicked, this, &TBMMainForm::AdvGlowButton1Click);
  connect(AdvGlowButton2, &QPushButton::clicked, this, &TBMMainForm::AdvGlowButton2Click);
  // Unlike toggled, clicked is not emitted by setChecked, so code that changes the box itself must
  // also call CheckBoxPolygonsClick.
  connect(CheckBoxPolygons, &QCheckBox::clicked, this, &TBMMainForm::CheckBoxPolygonsClick);
}

void TBMMainForm::BuildSettingsColumn() {
  Panel1 = Named(new QWidget(this), "Panel1");
  Panel1->setFixedWidth(161);
  AdvGlowButton1 = Named(new QPushButton("Open", Panel1), "AdvGlowButton1", "Open bitmap");
  AdvGlowButton2 = Named(new QPushButton("Save", Panel1), "AdvGlowButton2", "Save as CIF file");
  // Stays off until a picture with pixels is loaded.
  AdvGlowButton2->setEnabled(false);
  GradientLabel1 = Named(new QLabel("Threshold level:", Panel1), "GradientLabel1");
  TrackBarThreshold = Named(new QSlider(Qt::Horizontal, Panel1), "TrackBarThreshold",
                            "Adjust the threshold level for converting the bitmap into black and white");
  TrackBarThreshold->setRange(0, 255);
  TrackBarThreshold->setValue(127);
  TrackBarThreshold->setPageStep(32);
  CheckBoxInvert = Named(new QCheckBox("Invert", Panel1), "CheckBoxInvert");
  EditPixelSize = NumericEdit("EditPixelSize", "10", "Size of one pixel in the CIF file", Panel1);
  CheckBoxPolygons = Named(new QCheckBox("Use polygons", Panel1), "CheckBoxPolygons", "Try to use polygons");
  CheckBoxPolygons->setChecked(true);
  EditMaxNodes = NumericEdit("EditMaxNodes", "2000", "Maximum number of nodes per polygon", Panel1);
  maxNodesLabel_ = new QLabel("(max. nodes)", Panel1);
  AdvProgressBar1 = Named(new QProgressBar(Panel1), "AdvProgressBar1");
  AdvProgressBar1->setRange(0, 100);
  AdvProgressBar1->setValue(0);

  auto* column = new QVBoxLayout(Panel1);
  for (QWidget* w : {static_cast<QWidget*>(AdvGlowButton1), static_cast<QWidget*>(AdvGlowButton2)}) {
    w->setFixedSize(120, 42);
    column->addWidget(w, 0, Qt::AlignHCenter);
  }
  column->addSpacing(12);
  column->addWidget(GradientLabel1);
  column->addWidget(TrackBarThreshold);
  column->addWidget(CheckBoxInvert);
  column->addSpacing(12);
  column->addWidget(new QLabel("Pixel size (um):", Panel1));
  column->addWidget(EditPixelSize);
  column->addSpacing(12);
  column->addWidget(CheckBoxPolygons);
  column->addWidget(maxNodesLabel_);
  column->addWidget(EditMaxNodes);
  column->addSpacing(12);
  column->addWidget(AdvProgressBar1);
  column->addStretch();
}

void TBMMainForm::AdvGlowButton1Click() {
  if (!runDialog(*OpenPictureDialog1) || OpenPictureDialog1->selectedFiles().isEmpty()) return;
  QString path = OpenPictureDialog1->selectedFiles().first();
  // Decoding goes into a local image, so a failed read leaves the picture shown so far and the
  // state of Save as they were.
  QImage read;
  QString error = LoadPicture(path, read);
  if (!error.isEmpty()) {
    lom::ShowError("Cannot read the picture " + path.toStdString() + ": " + error.toStdString());
    return;
  }
  picture_ = read;
  // Image1 keeps the address of the member, not the pixels; picture_ may be assigned again but has
  // to outlive the painting.
  Image1->SetPicture(&picture_);
  if (picture_.width() > 0 && picture_.height() > 0) AdvGlowButton2->setEnabled(true);
  FormResize();
}

void TBMMainForm::AdvGlowButton2Click() {
  if (picture_.isNull()) return;
  if (!runDialog(*SaveDialog1) || SaveDialog1->selectedFiles().isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Must come before WriteCif, which enables the button again when nothing was converted;
  // afterwards it would undo that.
  AdvGlowButton2->setEnabled(false);
  // WriteCif takes settings_ as it stands and does not look at the controls, so they are read
  // first.
  ReadSettings();
  WriteCif(SaveDialog1->selectedFiles().first());
  AdvProgressBar1->setValue(0);
  QApplication::restoreOverrideCursor();
}

void TBMMainForm::ReadSettings() {
  settings_.polygons = CheckBoxPolygons->isChecked();
  settings_.threshold = TrackBarThreshold->value();
  settings_.invert = CheckBoxInvert->isChecked();
  // The clamped value goes back into the edit, so the window shows what is used: an empty edit
  // counts as 0 and becomes 1, and 20000 becomes 10000.
  settings_.pixelSize = ClampPixelSize(EditValue(EditPixelSize->text().toStdString()));
  EditPixelSize->setText(QString::number(settings_.pixelSize));
  settings_.maxNodes = ClampMaxNodes(EditValue(EditMaxNodes->text().toStdString()));
  EditMaxNodes->setText(QString::number(settings_.maxNodes));
  settings_.preview = true;
  update();
}

// The picture is painted as it is converted; the progress bar and the
// picture are repainted whenever the percentage changes.
bool TBMMainForm::WriteCif(const QString& path) {
  // Runs once per row or more, but repaints only on a new percentage: with 1000 rows and polygons,
  // the first pass advances one percent every 20 rows.
  auto progress = [this](int percent) {
    if (percent == AdvProgressBar1->value()) return;
    AdvProgressBar1->setValue(percent);
    AdvProgressBar1->repaint();
    Image1->repaint();
  };
  // The view is taken afresh for each conversion because bits() detaches shared image data.
  // picture_ must not be replaced while the conversion runs, as the view points into its buffer.
  CifResult r = pixmill::WriteCif(path.toStdString(), PictureOf(picture_), settings_, progress);
  // Shows the rows painted since the last change of percentage.
  Image1->update();
  // Nothing was converted: the picture is as it was and can be saved again.
  if (r == CifResult::NotWritten) AdvGlowButton2->setEnabled(true);
  return r == CifResult::Written;
}

// Only hides the node limit; ReadSettings still reads and clamps it while boxes are selected.
void TBMMainForm::CheckBoxPolygonsClick() {
  EditMaxNodes->setVisible(CheckBoxPolygons->isChecked());
  maxNodesLabel_->setVisible(CheckBoxPolygons->isChecked());
}

void TBMMainForm::FormResize() {
  PictureRect r = FitPicture(picture_.width(), picture_.height(), Panel2->width(), Panel2->height());
  // Without a picture the rectangle is 0 x 0 and Image1 keeps its geometry.
  if (r.width <= 0 && r.height <= 0) return;
  Image1->setGeometry(r.left, r.top, r.width, r.height);
}

bool TBMMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel2 && event->type() == QEvent::Resize) FormResize();
  // The event is passed on and not consumed, so Panel2 still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

}  // namespace pixmill
