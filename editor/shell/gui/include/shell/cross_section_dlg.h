// The cross-section dialog ("Cross section"): the section line's start and
// stop, one coloured band per visible layer showing where the layer has
// material along the line, and the copy menu (as text, as picture, to the
// process-flow viewer Quarrystep). The cross-section mouse mode hands its
// line over through ShowCrossSection.
#pragma once

#include <QDialog>
#include <QImage>

#include <string>

#include "shell/quarrystep_link.h"
#include "xsection/cross_section.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QAction;

namespace lom {

class Layout;
class SymbolDescription;
class TLayoutWindow;

class TCrossSectionDlg : public QDialog {
 public:
  explicit TCrossSectionDlg(QWidget* parent = nullptr);

  // The layout, symbol and line of the next calculation; the line goes into
  // the four edits as micrometre text. Nothing happens without a symbol.
  void SetSectionLine(Layout* layout, SymbolDescription* symbol, const SectionLine& line);

  // Reads the edits, calculates the section of every visible layer and
  // shows the bands; a line without length is refused with a message.
  void ButtonCalcClick();
  void CopyTextClick();
  void CopyPictureClick();
  void CopyQuarrystepClick();
  // "Close": forgets the section and hides the dialog.
  void OKBtnClick();

  // The section as text (CR LF lines); empty when nothing is calculated.
  const std::string& ResultText() const { return text_; }
  const CrossSection& Section() const { return section_; }
  // The bands as the paint box shows them, in a picture of that width.
  QImage Picture(int width) const;
  QuarrystepLink& Link() { return link_; }

  QLineEdit *EditXstart, *EditYstart, *EditXstop, *EditYstop;
  QWidget* CSPaintBox;
  QPushButton *ButtonCalc, *OKBtn, *HelpBtn;
  QToolButton* SpeedButtonCopy;
  QMenu* CopyPopupMenu;
  QAction *CopyText, *CopyPicture, *CopyQuarrystep;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void PaintBands(QPainter& painter, int width, int height) const;

  Layout* layout_ = nullptr;
  SymbolDescription* symbol_ = nullptr;
  CrossSection section_;
  std::string text_;
  QuarrystepLink link_;
};

// Shows the (one) cross-section dialog for the window's current symbol and
// the line, calculated; it is modal: the other windows wait until it closes.
TCrossSectionDlg* ShowCrossSection(TLayoutWindow* window, const SectionLine& line);

// The line a cross-section command cuts along: the one selected measurement,
// else the line of the measure mode, else the dialog's default line.
SectionLine CrossSectionLineOf(SymbolDescription& symbol);

}  // namespace lom
