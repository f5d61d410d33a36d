// The start of the stand-alone tools: one main form, the core's message boxes
// shown as Qt boxes, and exceptions that reach the event loop shown in a box
// (the application's standard exception display).
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

#include "platform/messages.h"
#include "qtmessages.h"

namespace toolsui {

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

// Runs the tool with its main form Form until the form closes; start, when
// given, runs once the form is shown (a file named on the command line).
template <class Form>
int RunTool(int argc, char** argv, const char* applicationName,
            std::function<void(Form&)> start = {}) {
  TApplication app(argc, argv);
  QApplication::setApplicationName(applicationName);
  Form form;
  QtMessages messages(&form);
  lom::ScopedMessages scope(&messages);
  form.show();
  if (start) start(form);
  return app.exec();
}

}  // namespace toolsui
