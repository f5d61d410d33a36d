// streamscope: shows the records of a GDS-II stream file as annotated text.
#include <QApplication>

#include "qtmessages.h"
#include "tformgdsmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("StreamScope");
  streamscope::TFormGDSMain form;
  streamscope::QtMessages messages(&form);
  lom::ScopedMessages scope(&messages);
  form.show();
  return app.exec();
}
