// The window of streamscope: "Open" lists a GDS-II file, the memo shows the
// listing a page of at most 60 lines at a time, the scroll bar and the mouse
// wheel page through it, "Save as" writes it as text.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "streamscope/textbuffer.h"

class QFileDialog;
class QPushButton;
class QScrollBar;
class QWheelEvent;

namespace streamscope {

class TGdsMemo;

class TFormGDSMain : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPageLines = 60;  // lines the memo holds
  static constexpr int kMaxShown = 202;  // characters of a line the memo shows

  explicit TFormGDSMain(QWidget* parent = nullptr);
  ~TFormGDSMain() override;  // FormDestroy

  // Lists the file with the wait cursor; returns whether it listed completely.
  bool DumpGdsFile(const QString& path);
  // Lists a file as "Open" does after its dialog: title, first page, save enabled.
  void OpenFile(const QString& path);
  void AppendLine(const std::string& text) { text_.AppendLine(text); }
  // Fills the memo with the page from the first shown line on.
  void ShowLines();
  bool SaveText(const QString& path) const;

  const TextBuffer& Text() const { return text_; }
  TGdsMemo* Memo() const { return memo_; }
  QScrollBar* PropScrollbar1() const { return scrollbar_; }
  QPushButton* AdvGlowButton1() const { return open_; }
  QPushButton* AdvGlowButton2() const { return save_; }
  QFileDialog* OpenDialog1() const { return openDialog_; }
  QFileDialog* SaveDialog1() const { return saveDialog_; }

  // Runs a file dialog; true when a file was chosen. Tests replace it.
  std::function<bool(QFileDialog&)> runDialog;

 public slots:
  void AdvGlowButton1Click();
  void AdvGlowButton2Click();
  void PropScrollbar1Scroll(int action);
  void FormMouseWheelDown();
  void FormMouseWheelUp();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ScrollBy(int action);

  TextBuffer text_;
  TGdsMemo* memo_;
  QScrollBar* scrollbar_;
  QPushButton* open_;
  QPushButton* save_;
  QFileDialog* openDialog_;
  QFileDialog* saveDialog_;
  int wheelRest_ = 0;  // wheel turn not yet taken as whole steps
};

}  // namespace streamscope
