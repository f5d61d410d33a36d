// The small window that floats beside the mouse cursor over a layout view and
// shows the snapped cursor position as "x, y" in micrometres. It takes
// neither the keyboard focus nor the mouse from the view beneath it.
#pragma once

#include <QWidget>

#include <string>

class QLabel;
class QPoint;

namespace lom {

class TCoordinates : public QWidget {
 public:
  explicit TCoordinates(QWidget* parent = nullptr);
  ~TCoordinates() override;

  // The one panel of the program (made at start-up), or null.
  static TCoordinates* Instance();

  // Moves the panel's top-left corner to the screen point and shows the text;
  // the label's colours follow the view's background.
  void ShowAt(const QPoint& screenPoint, const std::string& text, bool backgroundBlack);
  void HideLabel();
  bool Shown() const { return shown_; }
  QString Text() const;

 private:
  void KeepTransparentForInput();

  QLabel* label_ = nullptr;
  WId inputFreeWindow_ = 0;  // the native window last made transparent for input
  bool shown_ = false;
  bool black_ = false;
};

}  // namespace lom
