// The read-only listing memo of streamscope: a line-number gutter whose first
// number follows the page shown, and the "GDS Styler" that sets the record
// keywords in bold navy and banners and "#= ... =#" texts as comments.
#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace streamscope {

class GdsStyler : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit GdsStyler(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat keyword_, comment_;
};

class TGdsMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kGutterWidth = 60;
  explicit TGdsMemo(QWidget* parent = nullptr);

  // The number the gutter shows beside the memo's first line.
  void SetGutterFirstLine(qint64 first);
  qint64 GutterFirstLine() const { return gutterFirst_; }
  // How many lines fit into the memo's height.
  int VisibleLines() const;
  GdsStyler* Styler() const { return styler_; }
  QWidget* Gutter() const { return gutter_; }

  void PaintGutter(QPaintEvent* event);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* gutter_;
  GdsStyler* styler_;
  qint64 gutterFirst_ = 0;
};

}  // namespace streamscope
