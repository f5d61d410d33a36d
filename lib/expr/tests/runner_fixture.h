// A runner writing into memory, and a stand-in parser for its compile entry:
// a test hands compile() a body that drives the emission operations as the
// parser's actions would.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runners read and write the settings file "~/bt.ini": a temporary user folder.
#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "expr/expression.h"

namespace runnertest {

using Body = std::function<void(exprRunnerBase&)>;

inline Body& currentBody() {
  static Body body;
  return body;
}

// The text (or file path) the compile entry handed to the parser last.
inline std::string& lastParsedText() {
  static std::string text;
  return text;
}

inline void parseTextHook(exprRunnerBase& runner, const char* text) {
  lastParsedText() = text ? text : "";
  if (currentBody()) currentBody()(runner);
}

// Installs the stand-in parser for the lifetime of the object.
class ParserScope {
 public:
  explicit ParserScope(Body body) {
    currentBody() = std::move(body);
    exprParserEntries entries;
    entries.parseText = parseTextHook;
    entries.parseFile = [](exprRunnerBase& runner, const char* path) { parseTextHook(runner, path); };
    previous_ = exprRunnerBase::installParser(entries);
  }
  ~ParserScope() {
    exprRunnerBase::installParser(previous_);
    currentBody() = nullptr;
  }
  ParserScope(const ParserScope&) = delete;
  ParserScope& operator=(const ParserScope&) = delete;

 private:
  exprParserEntries previous_;
};

// The instructions from index from on, markers left out.
inline std::vector<exprInst> codeSince(const exprRunnerBase& r, uint32_t from) {
  std::vector<exprInst> result;
  const ccVarArray<exprInst>& all = r.store.codeArray;
  for (uint32_t i = from; i < all.count(); ++i)
    if (all[i].code != exprCode::marker) result.push_back(all[i]);
  return result;
}

struct Runner {
  txtStringOutput out{256};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};

  // Compiles a dummy text whose "parse" is body; answers compile()'s answer.
  bool compile(const Body& body) {
    ParserScope scope(body);
    return runner.compile("script", false);
  }
  std::string text() const { return out.text(); }
  // The instructions from index first on, markers left out.
  std::vector<exprInst> code(uint32_t first = 0) const { return codeSince(runner, first); }
};

// Sets the current position to line, column of the main script.
inline void at(exprRunnerBase& r, uint32_t line, uint32_t column) {
  r.currentPosition = exprSrcPosition{0, line, column}.packed();
}

}  // namespace runnertest

inline std::ostream& operator<<(std::ostream& os, const exprInst& i) {
  return os << "{" << i.operand << ", " << i.code << "}";
}
