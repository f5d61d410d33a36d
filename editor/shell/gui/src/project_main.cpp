#include "shell/project_main.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

#include <exception>
#include <optional>
#include <string>

#include "dxf/dxf_formats.h"
#include "engine/registry_setup.h"
#include "fileio/file_io.h"
#include "gdsii/gds_formats.h"
#include "shell/register_writers.h"
#include "platform/cnumber.h"
#include "platform/messages.h"
#include "shell/main_window.h"
#include "widgets/coordinates_panel.h"

namespace lom {

namespace {

void RegisterAllFileFormats() {
  RegisterFileFormats();
  RegisterGdsFormats();
  RegisterDxfFormats();
  RegisterLayerWriters();
}

void ArmQuitTimer(TLomMainWindow& window) {
  const QByteArray text = qgetenv("LOM_QUIT_AFTER_MS");
  const std::optional<int64_t> ms = ParseInt(text.toStdString());
  if (!ms || *ms < 0 || *ms > 3600000) return;
  QTimer::singleShot(static_cast<int>(*ms), &window, [&window] {
    // The test hook tells which layouts were open when it quit.
    for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
      std::printf("open: %s\n", sub->windowTitle().toLocal8Bit().constData());
    std::fflush(stdout);
    window.close();
  });
}

int RunApplication(int argc, char** argv) {
  WriteToolPanelDefaults();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lomira 4");
  QApplication::setApplicationDisplayName("Lomira 4");
  RegisterAllFileFormats();
  TLomMainWindow window;
  window.show();
  window.ShowSplash();
  // The forms made at start-up live until the loop ends and go before the
  // main window, whose engine they may still use.
  TCoordinates coordinates;
  if (argc > 1) {
    const std::string file = argv[1];
    QTimer::singleShot(0, &window, [&window, file] { window.OpenLayoutFile(file); });
  }
  ArmQuitTimer(window);
  return app.exec();
}

}  // namespace

int ProjectMain(int argc, char** argv) {
  try {
    RunApplication(argc, argv);
  } catch (const std::exception& e) {
    ShowError(e.what());
  } catch (...) {
    ShowError("");
  }
  return 0;
}

}  // namespace lom
