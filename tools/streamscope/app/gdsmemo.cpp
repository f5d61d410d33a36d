/*
 * Shows a page of text in an editor widget, colours its keywords and comments, and paints line
 * numbers in a strip beside it. The highlighter is attached to the memo's document, so Qt runs it
 * again when the text changes. The strip is a child widget that hands its paint events back to the
 * memo, which numbers the text blocks from gutterFirst_ on. Code that puts another page into the
 * memo must therefore set that number too.
 */
#include "gdsmemo.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

namespace streamscope {
namespace {

const QRegularExpression& Keywords() {
  // The closing "\b" lets the longer word match: in "boxtype" the alternative "box" fails before
  // the "t", and "boxtype" is tried next.
  static const QRegularExpression re(
      "\\b(angle|aref|bgnlib|bgnstr|boundary|box|boxtype|colrow|datatype|endel|endlib|endstr|"
      "header|layer|libname|mag|node|nodetype|path|pathtype|sname|sref|strans|strname|textnode|"
      "texttype|units|width|xy)\\b",
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

class GutterArea : public QWidget {
 public:
  explicit GutterArea(TGdsMemo* memo) : QWidget(memo), memo_(memo) {}

 protected:
  void paintEvent(QPaintEvent* event) override { memo_->PaintGutter(event); }

 private:
  TGdsMemo* memo_;
};

}  // namespace

GdsStyler::GdsStyler(QTextDocument* document) : QSyntaxHighlighter(document) {
  setObjectName("GDS Styler");
  keyword_.setFontWeight(QFont::Bold);
  keyword_.setForeground(QColor(0, 0, 128));  // navy
  comment_.setForeground(QColor(0, 128, 0));
  comment_.setFontItalic(true);
}

// Keywords first; comments ("--" to the line end, "#=" to "=#", which may
// span lines) are laid over them.
void GdsStyler::highlightBlock(const QString& text) {
  for (auto it = Keywords().globalMatch(text); it.hasNext();) {
    auto m = it.next();
    setFormat(m.capturedStart(), m.capturedLength(), keyword_);
  }
  int pos = 0;
  // State 1 means a "#=" text is still open at the end of a block; the first block sees -1 here.
  if (previousBlockState() == 1) {
    int close = text.indexOf("=#");
    int end = close < 0 ? text.size() : close + 2;
    setFormat(0, end, comment_);
    setCurrentBlockState(close < 0 ? 1 : 0);
    if (close < 0) return;
    pos = end;
  } else {
    setCurrentBlockState(0);
  }
  while (pos < text.size()) {
    int dash = text.indexOf("--", pos), open = text.indexOf("#=", pos);
    if (dash < 0 && open < 0) return;
    if (open < 0 || (dash >= 0 && dash < open)) {
      setFormat(dash, text.size() - dash, comment_);
      return;
    }
    // Searching from open + 2 keeps the opening "=" from serving as the closing one: "#=#" leaves
    // the comment open.
    int close = text.indexOf("=#", open + 2);
    int end = close < 0 ? text.size() : close + 2;
    setFormat(open, end - open, comment_);
    if (close < 0) return setCurrentBlockState(1);
    pos = end;
  }
}

TGdsMemo::TGdsMemo(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new GutterArea(this)), styler_(new GdsStyler(document())) {
  setViewportMargins(kGutterWidth, 0, 0, 0);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A nonzero dy means the text was scrolled, so the strip's pixels move along; otherwise only the
  // changed rows are repainted.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy) gutter_->scroll(0, dy);
    else gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
}

void TGdsMemo::SetGutterFirstLine(qint64 first) {
  gutterFirst_ = first;
  gutter_->update();
}

int TGdsMemo::VisibleLines() const {
  int spacing = fontMetrics().lineSpacing();
  return spacing > 0 ? viewport()->height() / spacing : 0;
}

void TGdsMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  QRect r = contentsRect();
  // The viewport margin only leaves room for the strip; it has to be placed there after every
  // resize.
  gutter_->setGeometry(QRect(r.left(), r.top(), kGutterWidth, r.height()));
}

void TGdsMemo::PaintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  painter.fillRect(event->rect(), QColor(236, 236, 236));
  painter.setPen(QColor(96, 96, 96));
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int h = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    // Block numbers count from 0 within the page: with gutterFirst_ 120 the third block shows 122.
    QString number = QString::number(gutterFirst_ + block.blockNumber()).rightJustified(5, ' ');
    painter.drawText(0, top, kGutterWidth - 6, h, Qt::AlignRight, number);
    top += qRound(blockBoundingRect(block).height());
    block = block.next();
  }
}

}  // namespace streamscope
