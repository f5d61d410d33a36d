/*
 * Colours script text line by line for C, Matlab and Trellis. The constructor turns the language
 * into a list of patterns with formats plus the markers of its comments, and Qt then calls
 * highlightBlock for each line that needs it. Formats are applied in sequence and later ones
 * overwrite earlier ones, so comments come last. A block comment that spans lines is carried over
 * through Qt's block state.
 */
#include "shell/script_highlighter.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include "shell/script_keywords.h"

namespace lom {
namespace {

QTextCharFormat Format(const QColor& color, bool bold = false, bool italic = false) {
  QTextCharFormat f;
  f.setForeground(color);
  if (bold) f.setFontWeight(QFont::Bold);
  f.setFontItalic(italic);
  return f;
}

const QColor kNavy(0, 0, 128), kBlue(0, 0, 255), kGreen(0, 128, 0), kOlive(128, 128, 0),
    kMaroon(128, 0, 0), kFuchsia(255, 0, 255), kBlack(0, 0, 0);

}  // namespace

// Joins a space-separated list into one pattern. The closing word boundary makes only whole words
// match: "for" is not coloured within "format", and "if" is not coloured within "#if" because of
// the lookbehind.
void TScriptHighlighter::AddWords(const char* words, const QTextCharFormat& format) {
  const QStringList list = QString::fromLatin1(words).split(' ', Qt::SkipEmptyParts);
  QStringList escaped;
  for (const QString& w : list) escaped << QRegularExpression::escape(w);
  // A directive starts with '#', which is no word character: no boundary before it.
  rules_.push_back({QRegularExpression("(?<![\\w#])(" + escaped.join('|') + ")\\b"), format});
}

TScriptHighlighter::TScriptHighlighter(QTextDocument* document, ScriptLanguage language)
    : QSyntaxHighlighter(document) {
  using namespace script_words;
  const bool matlab = language == ScriptLanguage::Matlab;
  const QColor numberColor = language == ScriptLanguage::C ? kBlue : kOlive;
  // Numbers come first in the list, so a later rule that covers the same characters wins. The
  // pattern takes forms such as 0x1F, 12.5 and 1e-3.
  rules_.push_back({QRegularExpression("\\b(0x[0-9A-Fa-f]+|\\d+\\.?\\d*([eE][-+]?\\d+)?)\\b"),
                    Format(numberColor)});
  switch (language) {
    case ScriptLanguage::C:
      AddWords(kCKeywords, Format(kBlack, true));
      AddWords(kCDirectives, Format(kBlack, true));
      comment_ = Format(kNavy, false, true);
      break;
    case ScriptLanguage::Matlab:
      AddWords(kMatlabKeywords, Format(kBlue));
      comment_ = Format(kGreen);
      break;
    case ScriptLanguage::Trellis:
      AddWords(kTrellisBuiltIns, Format(kBlue));
      AddWords(kTrellisKeywords, Format(kBlue, true));
      AddWords(kTrellisFunctions, Format(kFuchsia, true));
      AddWords(kTrellisConstants, Format(kOlive));
      comment_ = Format(kGreen, false, true);
      break;
  }
  // Matlab gets no string rule; there an apostrophe can also be the transpose operator.
  if (!matlab)
    rules_.push_back({QRegularExpression("\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*'"),
                      Format(kMaroon)});
  // The lookahead keeps "%{" from counting as a line comment, since it opens a Matlab block
  // comment.
  lineComment_ = QRegularExpression(matlab ? "%(?!\\{).*$" : "//.*$");
  blockStart_ = QRegularExpression(matlab ? "%\\{" : "/\\*");
  blockEnd_ = QRegularExpression(matlab ? "%\\}" : "\\*/");
}

void TScriptHighlighter::highlightBlock(const QString& text) {
  for (const Rule& rule : rules_) {
    for (auto it = rule.pattern.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), rule.format);
    }
  }
  const QRegularExpressionMatch line = lineComment_.match(text);
  if (line.hasMatch()) setFormat(int(line.capturedStart()), int(line.capturedLength()), comment_);
  HighlightBlockComment(text);
}

// Block state 1: inside a block comment at the end of the line.
void TScriptHighlighter::HighlightBlockComment(const QString& text) {
  setCurrentBlockState(0);
  // The state of the line before tells whether this line begins inside a comment; then the scan
  // starts at column 0 without an opening marker.
  bool continued = previousBlockState() == 1;
  qsizetype start = continued ? 0 : text.indexOf(blockStart_);
  while (start >= 0) {
    const qsizetype from = continued ? start : start + 2;  // past the opening marker
    continued = false;
    const QRegularExpressionMatch end = blockEnd_.match(text, from);
    qsizetype length = text.length() - start;
    if (end.hasMatch())
      length = end.capturedEnd() - start;
    else
      setCurrentBlockState(1);
    setFormat(int(start), int(length), comment_);
    start = text.indexOf(blockStart_, start + length);
  }
}

}  // namespace lom
