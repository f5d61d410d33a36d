// streamscope: shows the records of a GDS-II stream file as annotated text.
#include <QApplication>

#include <exception>

#include "qtmessages.h"
#include "tformgdsmain.h"

namespace {

// An exception that reaches the event loop is shown in a box, as the
// application's standard exception display does.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      lom::ShowError(e.what());
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setApplicationName("StreamScope");
  streamscope::TFormGDSMain form;
  streamscope::QtMessages messages(&form);
  lom::ScopedMessages scope(&messages);
  form.show();
  return app.exec();
}
