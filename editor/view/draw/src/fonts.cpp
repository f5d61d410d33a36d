#include <QFont>

#include "draw/draw_target.h"

namespace lom {
namespace {

// A sans-serif font of the given cell height in pixels, without smoothing, as
// the device fonts of the layout drawing look.
QFont SansFont(int cellHeight) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(cellHeight * 5 / 6);  // the cell holds the internal leading too
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace

QFont LabelFont() { return SansFont(12); }
QFont MeasureFont() { return SansFont(16); }

}  // namespace lom
