#include "shell/project_main.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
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
#include "engine/update_handover.h"
#include "output/layer_readers.h"
#include "platform/paths.h"
#include "engine/open_command.h"
#include "shell/local_server.h"
#include "shell/main_window.h"
#include "widgets/coordinates_panel.h"
#include "widgets/layout_view.h"
#include "widgets/layout_window.h"
#include "database/units.h"

namespace lom {

namespace {

void RegisterAllFileFormats() {
  RegisterFileFormats();
  RegisterGdsFormats();
  RegisterDxfFormats();
  RegisterLayerWriters();
  RegisterLayerReaders();
}

// "removeupdate" anywhere on the command line (the restart after an update).
bool IsRemoveUpdate(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (QString(argv[i]).contains("removeupdate", Qt::CaseInsensitive)) return true;
  return false;
}

void ShowStatus(const std::string& text) { Messages().ShowStatusText(text); }

void PrintOpenAndQuit(TLomMainWindow& window) {
  // The test hook tells which layouts were open when it quit.
  for (QMdiSubWindow* sub : window.MdiArea()->subWindowList())
    std::printf("open: %s\n", sub->windowTitle().toLocal8Bit().constData());
  std::fflush(stdout);
  window.close();
}

// Test hooks: LOM_QUIT_AFTER_MS=N quits after N ms, LOM_QUIT_ON_OPEN=1 as
// soon as a layout window is open; both print the open layouts first.
void ArmQuitTimer(TLomMainWindow& window) {
  if (qgetenv("LOM_QUIT_ON_OPEN") == "1")
    QObject::connect(window.MdiArea(), &QMdiArea::subWindowActivated, &window,
                     [&window](QMdiSubWindow* sub) {
                       if (sub) QTimer::singleShot(0, &window, [&window] { PrintOpenAndQuit(window); });
                     });
  const QByteArray text = qgetenv("LOM_QUIT_AFTER_MS");
  const std::optional<int64_t> ms = ParseInt(text.toStdString());
  if (!ms || *ms < 0 || *ms > 3600000) return;
  QTimer::singleShot(static_cast<int>(*ms), &window, [&window] { PrintOpenAndQuit(window); });
}

// LOM_MOUSE="grid G; mode N; move X Y; press X Y; release X Y; rclick X Y;
// action NAME ..." (micrometres, a trailing "ctrl" holds Ctrl; rclick is a
// right press and release) plays mouse events on the
// active view; "action" triggers an action of the table when it is enabled.
void PlayMouse(TLomMainWindow& window, const QString& script) {
  TLayoutWindow* w = window.ActiveLayoutWindow();
  if (!w) return;
  TLayoutView* view = w->View();
  Qt::MouseButtons held = Qt::NoButton;
  for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
    const QStringList word = step.split(' ', Qt::SkipEmptyParts);
    if (word.size() == 2 && word[0] == "mode") window.Engine().SetMode(word[1].toUInt());
    if (word.size() == 2 && word[0] == "action") {
      window.UpdateActions();
      if (QAction* a = window.Action(word[1].toStdString()); a && a->isEnabled()) a->trigger();
    }
    if (word.size() == 2 && word[0] == "grid") {
      window.Engine().Grid().SizeX = window.Engine().Grid().SizeY = dtoi(word[1].toDouble() * 1000);
      view->Invalidate();
      view->FinishDrawing();  // the snap step follows the size at the paint
    }
    if (word.size() < 3) continue;
    const UnitPoint at = view->WindowModel().LayoutToScreen(dtoi(word[1].toDouble() * 1000),
                                                            dtoi(word[2].toDouble() * 1000));
    const QPointF p(at.X, at.Y);
    const Qt::KeyboardModifiers keys = word.size() > 3 && word[3] == "ctrl" ? Qt::ControlModifier : Qt::NoModifier;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    if (word[0] == "press") type = QEvent::MouseButtonPress, button = Qt::LeftButton, held = Qt::LeftButton;
    if (word[0] == "release") type = QEvent::MouseButtonRelease, button = Qt::LeftButton, held = Qt::NoButton;
    if (word[0] == "rclick") {
      QMouseEvent down(QEvent::MouseButtonPress, p, view->mapToGlobal(p), Qt::RightButton, Qt::RightButton, keys);
      QApplication::sendEvent(view, &down);
      type = QEvent::MouseButtonRelease, button = Qt::RightButton;
    }
    QMouseEvent e(type, p, view->mapToGlobal(p), button, held, keys);
    QApplication::sendEvent(view, &e);
  }
}

// Screenshot hooks: LOM_OPEN_LIBRARY=FILE opens a library layout,
// LOM_SHOW_MENU=TITLE drops down that menu of the menu bar, LOM_MOUSE plays
// mouse events on the view.
void ArmScreenshotHooks(TLomMainWindow& window) {
  const QString mouse = qEnvironmentVariable("LOM_MOUSE");
  if (!mouse.isEmpty())
    QTimer::singleShot(2200, &window, [&window, mouse] { PlayMouse(window, mouse); });
  const QString library = qEnvironmentVariable("LOM_OPEN_LIBRARY");
  if (!library.isEmpty())
    QTimer::singleShot(500, &window, [&window, library] { window.OpenLibraries({library}); });
  const QString menu = qEnvironmentVariable("LOM_SHOW_MENU");
  if (menu.isEmpty()) return;
  QTimer::singleShot(2200, &window, [&window, menu] {
    for (QAction* a : window.menuBar()->actions())
      if (a->text().remove('&') == menu && a->menu()) {
        window.menuBar()->setActiveAction(a);
        return;
      }
  });
}

int RunApplication(int argc, char** argv) {
  WriteToolPanelDefaults();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lomira 4");
  QApplication::setApplicationDisplayName("Lomira 4");
  RegisterAllFileFormats();
  const std::string argument = CommandLineFileName(argc, argv);
  const bool removeUpdate = IsRemoveUpdate(argc, argv);
  // A second start hands its file to the running editor and ends.
  if (!argument.empty() && !removeUpdate && HandFileToRunningEditor(LocalServerName(), argument))
    return 0;
  if (removeUpdate) RemovePendingUpdate(TempFolder());
  TLomMainWindow window;
  window.show();
  window.ShowSplash();
  // The forms made at start-up live until the loop ends and go before the
  // main window, whose engine they may still use.
  TCoordinates coordinates;
  TLomLocalServer server(LocalServerName(),
                         [&window](const std::string& file) { window.Engine().OpenFile(file); });
  server.onConnected = [&window] {
    if (window.SplashBox()) window.TimerSplashTimer();
  };
  if (!server.Listen()) ShowStatus("Other programs cannot hand files to this editor");
  if (!argument.empty() && !removeUpdate)
    QTimer::singleShot(0, &window, [&window, argument] { window.Engine().OpenFile(argument); });
  QTimer::singleShot(0, &window, [&window] { window.InstallUpdate(); });
  ArmQuitTimer(window);
  ArmScreenshotHooks(window);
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
