/*
 * Paints straight from the borrowed image, so a repaint shows pixels changed meanwhile.
 */
#include "timage.h"

#include <QImage>
#include <QPainter>

namespace pixmill {

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_ || picture_->isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), *picture_);
}

}  // namespace pixmill
