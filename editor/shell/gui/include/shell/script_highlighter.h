// The highlighting of the script editor's C, MATLAB and Trellis pages: keyword groups,
// numbers, strings and comments (line comments and blocks that may span lines).
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

namespace lom {

enum class ScriptLanguage { C, Matlab, Trellis };

class TScriptHighlighter : public QSyntaxHighlighter {
 public:
  TScriptHighlighter(QTextDocument* document, ScriptLanguage language);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };
  void AddWords(const char* words, const QTextCharFormat& format);
  void HighlightBlockComment(const QString& text);

  std::vector<Rule> rules_;  // later rules paint over earlier ones
  QRegularExpression lineComment_, blockStart_, blockEnd_;
  QTextCharFormat comment_;
};

}  // namespace lom
