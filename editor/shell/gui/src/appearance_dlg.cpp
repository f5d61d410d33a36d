/*
 * Lets the user pick the look of the whole application and puts it into effect. EditAppearance
 * hands a copy of the current choice to the dialog, and after an accepted dialog stores it in
 * CurrentAppearance and passes it to ApplyAppearance, which sets the Qt style and palette. A style
 * is a plain number that serves at once as combo box index, index into kAppearanceStyles and index
 * into kTints, so those lists must keep the same order and length.
 */
#include "shell/appearance_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <iterator>

namespace lom {
namespace {

// The window tint of each style (the bars and panels take it).
constexpr QRgb kTints[] = {0xdbe5f1, 0xe5ead0, 0xe6e6ea, 0xd6e3f7, 0x3c3c3c, 0xe9ecf2,
                           0xeeede5, 0xd4d0c8, 0xf0f4f9, 0xdfe9f5, 0x000000};

QPalette PaletteOf(int style) {
  const QColor tint(kTints[style]);
  QPalette p(tint);
  // For Obsidian the tint 0x3c (60) gives a field background of about 46 and buttons of about 78,
  // so both stand apart from the window.
  if (style == 4 || style == 10) {  // Obsidian and Terminal are dark
    const QColor text = style == 10 ? QColor(0x33ff33) : QColor(Qt::white);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Base, tint.darker(130));
    p.setColor(QPalette::Button, tint.lighter(130));
  }
  return p;
}

constexpr int kClassic = 7;

}  // namespace

int AppearanceCode(int64_t stored) {
  // The range is tested before the narrowing to int: a stored 4294967296 gives kClassic here,
  // where a cast made first could have turned it into style 0.
  return stored >= 0 && stored < int64_t(std::size(kAppearanceStyles)) ? int(stored) : kClassic;
}

TAppearanceDlg::TAppearanceDlg(QWidget* parent) : TOKRightDlg(parent) {
  setWindowTitle("Application style...");
  SetHelpContext(1965);
  auto* column = new QVBoxLayout(Fields());
  column->addWidget(CheckBox1 = new QCheckBox("Auto theme adapt"));
  column->addWidget(ComboBox1 = new QComboBox);
  for (const char* name : kAppearanceStyles) ComboBox1->addItem(name);
  connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { ComboBox1->setEnabled(!on); });
}

void TAppearanceDlg::Fill(const AppearanceChoice& q) {
  ComboBox1->setCurrentIndex(AppearanceCode(q.style));
  CheckBox1->setChecked(q.autoAdapt);
  ComboBox1->setEnabled(!q.autoAdapt);
}

void TAppearanceDlg::Read(AppearanceChoice& q) const {
  q.style = ComboBox1->currentIndex();
  q.autoAdapt = CheckBox1->isChecked();
}

void ApplyAppearance(const AppearanceChoice& choice) {
  // Both statics take their values on the first call, so that call must come before any other code
  // changes the style or palette.
  static const QString platformStyle = QApplication::style()->name();
  static const QPalette platformPalette = QApplication::palette();
  if (choice.autoAdapt) {
    QApplication::setStyle(QStyleFactory::create(platformStyle));
    QApplication::setPalette(platformPalette);
    return;
  }
  const int style = AppearanceCode(choice.style);
  const QString name = style == kClassic && QStyleFactory::keys().contains("Windows") ? "Windows" : "Fusion";
  QApplication::setStyle(QStyleFactory::create(name));
  QApplication::setPalette(PaletteOf(style));
}

AppearanceChoice& CurrentAppearance() {
  static AppearanceChoice choice;
  return choice;
}

bool EditAppearance(QWidget* parent) {
  AppearanceChoice q = CurrentAppearance();
  if (!RunRequestDialog<TAppearanceDlg>(parent, q)) return false;
  CurrentAppearance() = q;
  ApplyAppearance(q);
  return true;
}

}  // namespace lom
