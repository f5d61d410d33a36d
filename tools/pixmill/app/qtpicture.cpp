/*
 * Decodes a picture file into 24-bit RGB and lends its pixels out as a view, valid only while the
 * image keeps its buffer.
 */
#include "qtpicture.h"

#include <QImageReader>

namespace pixmill {

QString LoadPicture(const QString& path, QImage& picture) {
  QImageReader reader(path);
  QImage read = reader.read();
  if (read.isNull()) return reader.errorString();
  picture = read.convertToFormat(QImage::Format_RGB888);
  return {};
}

PixelPicture PictureOf(QImage& image) {
  return {image.bits(), image.width(), image.height(), static_cast<ptrdiff_t>(image.bytesPerLine())};
}

}  // namespace pixmill
