// The one Qt application the drawing of the bitmap tests needs (offscreen).
#pragma once

#include <QGuiApplication>

namespace lomtest {

inline void EnsureGui() {
  static int argc = 1;
  static char name[] = "output_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace lomtest
