// Pictures read with Qt's image reader (BMP of every depth and compression it
// reads) and held as 24-bit RGB, the form the conversion works on in place.
#pragma once

#include <QImage>
#include <QString>

#include "pixmill/picture.h"

namespace pixmill {

// Reads the picture at path as Format_RGB888; an empty QString on success,
// else the reader's error text.
QString LoadPicture(const QString& path, QImage& picture);

// The pixels of a Format_RGB888 image, for the conversion to read and paint.
PixelPicture PictureOf(QImage& image);

}  // namespace pixmill
