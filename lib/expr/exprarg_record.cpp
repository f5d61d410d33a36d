// Argument records: the constructors of the record kinds, the choice lookup
// and the run-time conversion of choices given as text.
#include "expr/exprarg_record.h"

#include <strings.h>

#include <cstring>

#include "data/tokenizer.h"
#include "result/exprvalue.h"

// Builds argument records, turns choice texts into list positions and looks up named colours. Each
// factory starts from make, directly or through another factory, and then fills the fields of its
// kind; what it does not set keeps the member default, such as number 1.0 or both counts 1. At run
// time convertValue asks choiceIndex for the position of a text, and choiceIndex walks the list
// that choiceList supplies. The colour functions share one constant table and no other state.
exprArgRecord exprArgRecord::make(int32_t type, const char* name, int32_t unit) {
  exprArgRecord record;
  record.type = type;
  record.name = name;
  record.unit = unit;
  return record;
}

exprArgRecord exprArgRecord::makeExpression(const char* name, double number, int32_t unit) {
  exprArgRecord record = make(typeExpression, name, unit);
  record.number = number;
  return record;
}

exprArgRecord exprArgRecord::makeValue(const char* name) { return makeExpression(name, 0.0, 0); }

exprArgRecord exprArgRecord::makeBoolean(const char* name, int32_t flag, int32_t unit) {
  exprArgRecord record = make(typeBoolean, name, unit);
  // Any non-zero flag is stored as 1, so the default agrees with the positions in choiceList: 0
  // "false", 1 "true".
  record.flag = flag != 0 ? 1 : 0;
  return record;
}

exprArgRecord exprArgRecord::makeWidthProfile(const char* name, int32_t profileKind, double width) {
  exprArgRecord record = make(typeWidthProfile, name, 21);
  record.profileKind = profileKind;
  // The width shares the number field with the default of an expression.
  record.number = width;
  return record;
}

exprArgRecord exprArgRecord::makeFontname(const char* name) { return make(typeFontname, name, 0); }

exprArgRecord exprArgRecord::makeColor(const char* name, uint32_t color) {
  exprArgRecord record = make(typeColor, name, 0);
  // 0x20D3FF gives red 255, green 211, blue 32; bits above the low 24 are ignored.
  record.red = static_cast<uint8_t>(color & 0xFF);
  record.green = static_cast<uint8_t>((color >> 8) & 0xFF);
  record.blue = static_cast<uint8_t>((color >> 16) & 0xFF);
  return record;
}

exprArgRecord exprArgRecord::makeReference(const char* name, const char* text) {
  exprArgRecord record = make(typeReference, name, 0);
  record.text = text;
  return record;
}

exprArgRecord exprArgRecord::makeString(const char* name, const char* text, int32_t unit) {
  exprArgRecord record = make(typeString, name, unit);
  record.text = text;
  return record;
}

exprArgRecord exprArgRecord::makeList(const char* name, const char* text, const char* values, int32_t unit) {
  exprArgRecord record = make(typeList, name, unit);
  record.text = text;
  record.list = values;
  return record;
}

exprArgRecord exprArgRecord::makeChoice(const char* name, const char* text, const char* values, int32_t unit) {
  exprArgRecord record = makeList(name, text, values, unit);
  // Only the type differs from makeList; both types pass isChoice and so convert text alike.
  record.type = typeChoice;
  return record;
}

exprArgRecord exprArgRecord::makeArray(const char* name, int32_t minCount, int32_t maxCount, const char* text,
                                       int32_t unit) {
  exprArgRecord record = make(typeArray, name, unit);
  record.minCount = minCount;
  record.maxCount = maxCount;
  record.text = text;
  return record;
}

exprArgRecord exprArgRecord::makeFunction(const char* name, const char* variable, const char* body, int32_t unit) {
  exprArgRecord record = make(typeFunction, name, unit);
  record.funcArgument = variable;
  record.funcDefault = body;
  return record;
}

exprArgRecord exprArgRecord::makeFilename(const char* name, const char* fileName, const char* filter) {
  exprArgRecord record = make(typeFilename, name, 0);
  record.text = fileName;
  // The filter borrows the list field, but isChoice is false for this type, so choiceIndex does
  // not search it.
  record.list = filter;
  return record;
}

exprArgRecord exprArgRecord::makeHidden(const char* name) {
  exprArgRecord record = make(typeHidden, name, 0);
  record.text = name;
  return record;
}

exprArgRecord exprArgRecord::makeMaterial(const char* name, const char* text, int32_t flag) {
  exprArgRecord record = make(typeMaterial, name, 0);
  record.text = text;
  // Kept as given, not reduced to 0 or 1 as in makeBoolean.
  record.flag = flag;
  return record;
}

exprArgRecord exprArgRecord::makeEtchant(const char* name, const char* text) {
  exprArgRecord record = make(typeEtchant, name, 0);
  record.text = text;
  return record;
}

// For other kinds the pointer leads into this record's own list, so it must not outlive the
// record.
const char* exprArgRecord::choiceList() const { return type == typeBoolean ? "false\ttrue" : list.c_str(); }

// With the list "Dim0\tDim1\tDim2" the text "dim2" gives 2. Of equal entries the first wins, and
// index is left untouched when false is returned.
bool exprArgRecord::choiceIndex(const char* text, int32_t& index) const {
  if (!isChoice() || !text) return false;
  strTokenizer entries(choiceList());
  int32_t position = 0;
  for (const char* entry = entries.nextToken('\t'); entry; entry = entries.nextToken('\t'), ++position) {
    if (strcasecmp(entry, text) == 0) {
      index = position;
      return true;
    }
  }
  return false;
}

// On success message keeps its old content, so callers should read it only after false.
bool exprArgRecord::convertValue(exprValue& value, std::string& message) const {
  if (!isChoice()) return true;
  const int32_t code = value.hasData() ? value.result()->typeCode() : resultNone;
  switch (code) {
    case resultNone:
      // An optional argument stays undefined instead of becoming 0.
      if (optional) return true;
      value = exprValue(int32_t{0});
      message = "Undef value is not ok, set to 0: Arg. is not optional";
      return false;
    // Numbers pass unchanged and are not compared with the length of the list.
    case resultInt:
    case resultDouble:
    case resultComplex:
    case resultPoint:
      return true;
    case resultText: {
      // The text is copied first because value is overwritten with 0 before the failure message
      // quotes it.
      const strLabelSize<768> text = value.asText();
      int32_t index = 0;
      if (choiceIndex(text.c_str(), index)) {
        value = exprValue(index);
        return true;
      }
      value = exprValue(int32_t{0});
      message = std::string("No conversion for string ") + text.c_str() + " -> value";
      return false;
    }
    case resultTime:
    case 12:
      value = exprValue(int32_t{0});
      message.clear();
      return false;
    default:
      TR2L_RAISE("Undef type");
  }
}

namespace {

// The named colour rows in table order.
constexpr exprNamedColor kNamedColors[exprNamedColorCount] = {
    {0, 255, 255, 255, "clr_white"},     {4, 211, 211, 32, "clr_yellow"},   {8, 208, 165, 0, "clr_orange"},
    {1, 255, 0, 0, "clr_red"},           {10, 211, 32, 32, "clr_dark_red"}, {2, 0, 255, 0, "clr_green"},
    {11, 32, 211, 32, "clr_dark_green"}, {6, 32, 211, 211, "clr_cyan"},     {3, 0, 0, 255, "clr_blue"},
    {12, 32, 32, 211, "clr_dark_blue"},  {13, 0, 0, 128, "clr_navy"},       {7, 255, 0, 255, "clr_magenta"},
    {14, 255, 0, 128, "clr_pink"},       {5, 176, 0, 255, "clr_purple"},    {9, 64, 224, 208, "clr_turquoise"},
    {15, 192, 192, 192, "clr_silver"},   {16, 128, 128, 128, "clr_gray"},   {17, 0, 0, 0, "clr_black"},
};

}  // namespace

// Takes a table position, not a colour index: row 1 is yellow, whose index is 4, while
// colorByIndex(1) is red. A row past the end gives white.
const exprNamedColor& exprNamedColorRow(uint32_t row) {
  return kNamedColors[row < exprNamedColorCount ? row : 0];
}

// Searches by the index field because the rows are not sorted by it.
const exprNamedColor& colorByIndex(int32_t index) {
  for (const exprNamedColor& row : kNamedColors) {
    if (row.index == index) return row;
  }
  return kNamedColors[0];
}

// The match is exact, including case, unlike choiceIndex. Test for -1 before calling colorByIndex,
// which would turn it into white.
int32_t colorWordIndex(const char* word) {
  if (!word) return -1;
  for (const exprNamedColor& row : kNamedColors) {
    if (std::strcmp(row.word, word) == 0) return row.index;
  }
  return -1;
}

// The table has a row for each index 0 to 17, so the result always names a colour: 5 becomes 6,
// while 17 and -1 become 0.
void nextColorIndex(int32_t& index) { index = (index >= 17 || index < 0) ? 0 : index + 1; }
