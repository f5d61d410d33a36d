// The text built-ins of the "sys" group: "leftString", "truncLeft",
// "truncRight" and "toHTML" ("rightString" and "midString" end the run with
// "Not yet"). Texts are those of script values, at most 767 characters.
#include <cstring>

#include "expr/exprarg_bodies.h"
#include "data/stderror.h"
#include "data/textfunc.h"

namespace {

using Def = exprArgChecker::sptGlbDef;
using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

using valueText = strLabelSize<768>;

// The rest of the text after the prefix "Value" when it begins with it (an
// empty prefix always does); otherwise the integer 0.
bool callLeftString(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  const valueText text = args::text(values, count, 0);
  const valueText prefix = args::text(values, count, 1);
  const size_t length = prefix.length();
  if (std::strncmp(text.c_str(), prefix.c_str(), length) == 0) {
    result = exprValue(text.c_str() + length);
  } else {
    result = exprValue(0);
  }
  return true;
}

bool callNotYet(exprArgChecker&, exprValue&, exprValue*, exprWidthProfiles&, int32_t) { TR2L_RAISE("Not yet"); }

// A count argument taken as unsigned: a negative count keeps the whole text.
size_t countArgument(const exprValue* values, int32_t count, int32_t i) {
  return static_cast<uint32_t>(args::integer(values, count, i));
}

// The first n characters.
bool callTruncLeft(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(args::text(values, count, 0).truncatedAt(countArgument(values, count, 1)).c_str());
  return true;
}

// The last n - 1 characters when n is below the length, else the whole text
// (n = 0 gives the empty text).
bool callTruncRight(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(args::text(values, count, 0).lastChars(countArgument(values, count, 1)).c_str());
  return true;
}

// The escaped text cut to what a text value holds: before an entity or a
// "<br/>" that would not fit whole, never inside one.
valueText htmlValueText(const char* text) {
  const char* escaped = htmlEscape(text);
  size_t keep = std::strlen(escaped);
  if (keep < valueText::capacity) return escaped;
  keep = valueText::capacity - 1;
  for (size_t k = keep; k-- > 0 && keep - k <= 6;) {
    if (escaped[k] == ';' || escaped[k] == '>') break;
    if (escaped[k] == '&' || escaped[k] == '<') {
      keep = k;
      break;
    }
  }
  valueText cut;
  cut.assign(escaped, keep + 1);  // a size with the terminator
  return cut;
}

bool callToHTML(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(htmlValueText(args::text(values, count, 0).c_str()).c_str());
  return true;
}

class strL : public Def {
 public:
  strL() : Def(groupSys, "leftString", &callLeftString, 2) {
    args.append(Arg::makeExpression("Variable", 0, 0));
    args.append(Arg::makeString("Value", "", 0));
  }
};
class strM : public Def {
 public:
  strM() : Def(groupSys, "rightString", &callNotYet, 3) {
    args.append(Arg::makeExpression("Variable", 0, 0));
    args.append(Arg::makeString("Value", "", 0));
    args.append(Arg::makeExpression("Position", 0, 0));
  }
};
class strR : public Def {
 public:
  strR() : Def(groupSys, "midString", &callNotYet, 2) {
    args.append(Arg::makeExpression("Variable", 0, 0));
    args.append(Arg::makeString("Value", "", 0));
  }
};
// truncLeft and truncRight: "Variable" and the count "Value".
class truncDef : public Def {
 public:
  truncDef(const char* name, exprArgChecker::sptCallback callback) : Def(groupSys, name, callback, 2) {
    args.append(Arg::makeExpression("Variable", 0, 0));
    args.append(Arg::makeExpression("Value", 25, 0));
  }
};
class strTrL : public truncDef {
 public:
  strTrL() : truncDef("truncLeft", &callTruncLeft) {}
};
class strTrR : public truncDef {
 public:
  strTrR() : truncDef("truncRight", &callTruncRight) {}
};
class strToHTML : public Def {
 public:
  strToHTML() : Def(groupSys, "toHTML", &callToHTML, 1) { args.append(Arg::makeExpression("Variable", 0, 0)); }
};

}  // namespace

void registerTextBuiltins() {
  new strL;
  new strM;
  new strR;
  new strTrL;
  new strTrR;
  new strToHTML;
}
