// The one Qt application the drawing of the bitmap tests needs (offscreen).
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <cstdint>

namespace lomtest {

inline void EnsureGui() {
  static int argc = 1;
  static char name[] = "output_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

// Dark pixels of a picture: grey values below the middle.
inline int64_t DarkPixels(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  int64_t n = 0;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) n += row[x] < 128;
  }
  return n;
}

}  // namespace lomtest
