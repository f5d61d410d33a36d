// The value built-ins of the "sys" group: set, find and list the named
// attributes of a script value ("varAttrSet" ... "varAttrValue") and whether
// a variable holds data ("varQueryEmpty"). Indexes count from 0 in the
// table's name order; an index that is not below the number of attributes
// gives the empty text or the undefined value.
#include "expr/exprarg_bodies.h"

namespace {

using Def = exprArgChecker::sptGlbDef;
using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

// An index argument taken as unsigned: a negative index is past the last.
uint32_t indexArgument(const exprValue* values, int32_t count, int32_t i) {
  return static_cast<uint32_t>(args::integer(values, count, i));
}

// Sets attribute "Attribute" of the referenced variable to "Value"; the
// reference shares the variable's table, so the variable sees it.
bool callAttrSet(exprArgChecker&, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  if (count < 1 || !values) return true;
  values[0].setAttribute(args::text(values, count, 1).c_str(), args::at(values, count, 2));
  return true;
}

bool callAttrFind(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  const bool found = args::at(values, count, 0).findAttribute(args::text(values, count, 1).c_str()) != nullptr;
  result = exprValue(found ? 1 : 0);
  return true;
}

bool callAttrFindValue(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  if (const exprValue* found = args::at(values, count, 0).findAttribute(args::text(values, count, 1).c_str())) {
    result = *found;
  }
  return true;
}

bool callAttrName(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(args::at(values, count, 0).attributeName(indexArgument(values, count, 1)));
  return true;
}

bool callAttrCount(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(static_cast<int32_t>(args::at(values, count, 0).attributeCount()));
  return true;
}

bool callAttrValue(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  if (const exprValue* value = args::at(values, count, 0).attributeValue(indexArgument(values, count, 1))) {
    result = *value;
  }
  return true;
}

// The built-ins that look at "Variable" with a second argument.
class attrDef : public Def {
 public:
  attrDef(const char* name, exprArgChecker::sptCallback callback, Arg second) : Def(groupSys, name, callback, 2) {
    args.append(Arg::makeExpression("Variable", 0, 0));
    args.append(second);
  }
};

class sysVA : public Def {
 public:
  sysVA() : Def(groupSys, "varAttrSet", &callAttrSet, 3) {
    args.append(Arg::makeReference("Variable", ""));
    args.append(Arg::makeString("Attribute", "", 0));
    args.append(Arg::makeArray("Value", 0, 100, "0", 0));
  }
};
class sysVF : public attrDef {
 public:
  sysVF() : attrDef("varAttrFind", &callAttrFind, Arg::makeString("Attribute", "", 0)) {}
};
class sysVFV : public attrDef {
 public:
  sysVFV() : attrDef("varAttrFindValue", &callAttrFindValue, Arg::makeString("Attribute", "", 0)) {}
};
class sysVN : public attrDef {
 public:
  sysVN() : attrDef("varAttrName", &callAttrName, Arg::makeExpression("Index", 0, 0)) {}
};
class sysVC : public Def {
 public:
  sysVC() : Def(groupSys, "varAttrCount", &callAttrCount, 1) { args.append(Arg::makeExpression("Variable", 0, 0)); }
};
class sysVV : public attrDef {
 public:
  sysVV() : attrDef("varAttrValue", &callAttrValue, Arg::makeExpression("Index", 0, 0)) {}
};

// 1 when "Variable" holds no result, else 0.
bool callQueryEmpty(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  result = exprValue(args::at(values, count, 0).hasData() ? 0 : 1);
  return true;
}

class sysQE : public Def {
 public:
  sysQE() : Def(groupSys, "varQueryEmpty", &callQueryEmpty, 1) { args.append(Arg::makeExpression("Variable", 0, 0)); }
};

}  // namespace

void registerAttributeBuiltins() {
  new sysVA;
  new sysVF;
  new sysVFV;
  new sysVN;
  new sysVC;
  new sysVV;
}

void registerEmptinessBuiltin() { new sysQE; }
