// Pixmill: turns a bitmap into a CIF file of boxes or polygons.
#include <QApplication>

#include "qtmessages.h"
#include "tbmmainform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Bitmap converter");
  pixmill::TBMMainForm form;
  pixmill::QtMessages messages(&form);
  lom::ScopedMessages scope(&messages);
  form.show();
  return app.exec();
}
