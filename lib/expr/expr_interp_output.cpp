// Dates, the regression and process-control analyses of a variable, printing
// to the current or a numbered output, the outputs a script opens itself and
// the script's own run-time error.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>

#include "data/userfiles.h"
#include "data/txtoutput.h"
#include "expr/expr_interp.h"
#include "html/reportoutputs.h"
#include "num/fitrecords.h"

namespace {

// makeDate: day, month, year (year on top), with operand != 0 followed by
// hour, minute, second.
void makeDate(ccVarStack<exprValue>& stack, int32_t operand) {
  exprNeedValues(stack, operand != 0 ? 6 : 3);
  int32_t hour = 0, minute = 0, second = 0;
  if (operand != 0) {
    second = exprPopInteger(stack);
    minute = exprPopInteger(stack);
    hour = exprPopInteger(stack);
  }
  int32_t year = exprPopInteger(stack);
  int32_t month = exprPopInteger(stack);
  int32_t day = exprPopInteger(stack);
  lowTime t(year, month, day);
  t.set(year, month, day, hour, minute, second);
  stack.push(exprValue(t, ""));
}

std::string valueText(const exprValue& v) {
  char buffer[resultTextSize];
  v.toText(buffer, 0);
  return buffer;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file output of a type ("html", "csshtml", "xml", anything else plain
// text) in a mode.
txtOutput* fileOutput(const std::string& type, const char* name, const char* mode) {
  if (type == "html") return htmlNewFileOutput(1, name, mode);
  if (type == "csshtml") return htmlNewFileOutput(2, name, mode);
  if (type == "xml") return new txtFileXmlOutput(name, mode);
  return new txtFileOutput(name, mode);
}

bool isPage(const std::string& type) { return type == "html" || type == "csshtml"; }

bool isOpenFile(txtOutput* output) {
  auto* file = dynamic_cast<txtFileOutputStream*>(output);
  return !file || file->isOpen();
}

// ": " and why a file output could not be opened, "" when that is not known.
std::string openFailure(txtOutput* output) {
  auto* file = dynamic_cast<txtFileOutputStream*>(output);
  return file && !file->openFailure().empty() ? ": " + file->openFailure() : "";
}

// Whether a fit was made, 1 or 0; when made, its coefficients, their
// standard errors and the statistics of the values as attributes.
exprValue regressionValue(const ::regression& r) {
  const bool ok = r.kind != 0 && r.count() > 1;
  exprValue value(ok ? 1 : 0);
  if (!ok) return value;
  const bool quadratic = r.kind == 2;
  const std::pair<const char*, double> attributes[] = {
      {"offset", r.offset},
      {"rico", r.slope},
      {"quad", quadratic ? r.quadratic : 0.0},
      {"offsetError", r.offsetError},
      {"ricoError", r.slopeError},
      {"quadError", quadratic ? r.quadraticError : 0.0},
      {"avg", r.sum() / r.count()},
      {"correlation", r.correlation},
      {"stddev", r.standardDeviation()},
  };
  for (const auto& [name, number] : attributes) value.addAttribute(name, exprValue(number), 9);
  return value;
}

// Whether the control charts were made, 1 or 0; when made, their limits and
// the overall standard deviation as attributes.
exprValue spcValue(const spcData& d) {
  exprValue value(d.valid ? 1 : 0);
  if (!d.valid) return value;
  const std::pair<const char*, const spcChart*> charts[] = {{"X", &d.chartX}, {"R", &d.chartR}, {"S", &d.chartS}};
  for (const auto& [letter, c] : charts) {
    const std::pair<const char*, double> limits[] = {
        {"ucl", c->ucl}, {"lcl", c->lcl}, {"cl", c->cl}, {"uwl", c->uwl}, {"lwl", c->lwl}};
    for (const auto& [name, number] : limits) value.addAttribute((std::string(name) + letter).c_str(), exprValue(number), 16);
  }
  value.addAttribute("stddev", exprValue(d.stddev), 16);
  return value;
}

}  // namespace

ccRefOutput exprRunnerBase::numberedOutput(int32_t k) {
  const ccRefOutput* found = numberedOutputs.lookup(k);
  return found ? *found : ccRefOutput();
}

void exprRunnerBase::printValues(int32_t n, txtOutput* out) {
  ccVarStack<exprValue>& stack = store.valueStack;
  if (n < 0) n = 0;
  exprNeedValues(stack, static_cast<uint32_t>(n));
  if (out)
    for (int32_t depth = n; depth-- > 0;) stack.peek(static_cast<uint32_t>(depth)).writeValue(*out);
  for (int32_t i = 0; i < n; ++i) stack.dropLast();
  stack.push(exprValue(n));
}

void exprRunnerBase::openOutput(int32_t n) {
  ccVarStack<exprValue>& stack = store.valueStack;
  if (n < 1 || n > 4) TR2L_RAISE("Out of bound");
  exprNeedValues(stack, static_cast<uint32_t>(n));
  std::string fields[4] = {"", "txt", "w", ""};  // name, type, mode, title
  const exprValue& first = stack.peek(static_cast<uint32_t>(n - 1));
  if (first.hasData()) fields[0] = valueText(first);
  for (int32_t i = 1; i < n; ++i) fields[i] = valueText(stack.peek(static_cast<uint32_t>(n - 1 - i)));
  for (int32_t i = 0; i < n; ++i) stack.dropLast();
  const std::string& name = fields[0];
  const std::string& title = fields[3];

  ccRefOutput use = sourceOutput;
  if (name.empty()) {
    runtimeError("No output change");
  } else if (name[0] == '@') {
    ccRefOutput window = outputWindow(name.c_str(), title.c_str(), fields[1].c_str());
    if (window.get()) use = window;
    else runtimeError("No output change");
  } else if (const std::string refusal = fileNameRefusal(name.c_str(), resultTextSize); !refusal.empty()) {
    runtimeError(("Can not open output file: " + refusal).c_str());
  } else {
    if (runLevel > 3) {
      const std::string type = lowered(fields[1]);
      use.assignError(fileOutput(type, name.c_str(), fields[2].c_str()));
      if (!isOpenFile(use.get())) runtimeError(("Can not open output file " + name + openFailure(use.get())).c_str());
      // A page gets its head, so that it is a whole page when it ends; an
      // XML document its declaration and document element.
      if (isPage(type) || type == "xml") use->documentOpen(title.c_str());
    }
    if (txtOutput* out = use.get()) out->heading(title.c_str(), 1);
  }
  numberedOutputs.add(nextOutputNumber, use);
  stack.push(exprValue(nextOutputNumber));
  ++nextOutputNumber;
}

void exprRunnerBase::raiseRuntimeError(int32_t n) {
  ccVarStack<exprValue>& stack = store.valueStack;
  if (n < 0) n = 0;
  exprNeedValues(stack, static_cast<uint32_t>(n));
  std::string text;
  if (currentPosition != 0) {
    exprSrcPosition p = exprSrcPosition::unpack(currentPosition);
    const char* name = sourceName(p.source);
    char prefix[900];
    std::snprintf(prefix, sizeof prefix, "%s @ line %u(%u) :", name ? name : "", p.line, p.column);
    text = prefix;
  }
  for (int32_t depth = n; depth-- > 0;) {
    text += valueText(stack.peek(static_cast<uint32_t>(depth)));
    if (depth > 0) text += ' ';
  }
  for (int32_t i = 0; i < n; ++i) stack.dropLast();
  runtimeError(text.c_str());
  stack.push(exprValue(n));
}

void exprRunnerBase::regressionAnalysis(int32_t operand, int32_t& count) {
  ccVarStack<exprValue>& stack = store.valueStack;
  for (; count > 2; --count) stack.pop();
  int32_t order = 0, kind = 0;
  if (count == 2) order = exprPopInteger(stack);
  if (count >= 1) kind = exprPopInteger(stack);
  count = 0;
  const exprValue* variable = store.operandAddress(operand);
  if (!variable) return;
  ::regression record;
  variable->regression(record, kind >= 0 && kind <= 4 ? kind + 1 : 1, static_cast<uint32_t>(order));
  stack.push(regressionValue(record));
}

void exprRunnerBase::spcAnalysis(int32_t operand, int32_t& count) {
  ccVarStack<exprValue>& stack = store.valueStack;
  for (; count > 5; --count) stack.pop();
  double limits[4] = {0.0, 1.0, 2.66, 0.8};
  int32_t kind = 0;
  if (count == 5) kind = exprPopInteger(stack);
  for (int32_t i = count < 4 ? count : 4; i-- > 0;) limits[i] = exprPopNumber(stack);
  count = 0;
  const exprValue* variable = store.operandAddress(operand);
  if (!variable) return;
  spcData record;
  variable->spcStatistics(record, static_cast<uint32_t>(kind), limits[0], limits[1], limits[2], limits[3]);
  stack.push(spcValue(record));
}

// A query text ("sql:..." or "db:...") on the stack becomes the matrix it
// selects, through the script sources' database specifiers.
bool exprRunnerBase::databaseQuery(exprValue& value) { return exprSrc::queryValue(value); }

bool exprInterpOutput(exprRunState& s, const exprInst& in) {
  exprRunnerBase& r = s.runner;
  ccVarStack<exprValue>& stack = s.stack;
  switch (in.code) {
    case exprCode::makeDate: makeDate(stack, in.operand); return true;
    case exprCode::regression: r.regressionAnalysis(in.operand, s.analysisArguments); return true;
    case exprCode::spcAnalysis: r.spcAnalysis(in.operand, s.analysisArguments); return true;
    case exprCode::analysisArgs: s.analysisArguments = in.operand; return true;
    case exprCode::filePrint: {
      int32_t n = in.operand < 0 ? 0 : in.operand;
      ccRefOutput target = r.numberedOutput(stack.peek(static_cast<uint32_t>(n)).asInt());
      r.printValues(n, target.get());
      stack.top().swap(stack.peek(1));
      stack.dropLast();
      return true;
    }
    case exprCode::fileClose: {
      int32_t k = stack.top().asInt();
      if (ccRefOutput* o = r.numberedOutputs.lookup(k)) {
        // The elements the script left open end with the file, so that an
        // XML document is whole.
        if (txtOutput* out = o->get()) {
          while (out->xmlDepth() > 0) out->xmlClose();
        }
        *o = ccRefOutput();
      }
      r.numberedOutputs.remove(decltype(r.numberedOutputs)::Entry{k, ccRefOutput()});
      return true;
    }
    case exprCode::fileOpen: r.openOutput(in.operand); return true;
    case exprCode::fileSelect: r.output = r.numberedOutput(stack.top().asInt()); return true;
    case exprCode::print: r.printValues(in.operand, r.output.get()); return true;
    case exprCode::runtimeError: r.raiseRuntimeError(in.operand); return true;
    default: return false;
  }
}
