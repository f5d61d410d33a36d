// One argument record of a built-in or standard function: what the compiler
// checks a written argument against, what fills a left-out one, how a choice
// written as text becomes its index at run time and what the generated
// documentation says about it. Records are plain values; a definition owns
// its list and every call being compiled holds a copy (exprArgChecker::Arg).
//
// Record types (type):
//   1 expression, 2 string, 3 choice from list, 4 and 6 choices of the same
//   rules, 5 Boolean ("false" 0, "true" 1), 7 width profile, 8 array of
//   minCount..maxCount values, 9 function definition, 10 file name, 11 font
//   name, 12 colour, 18 hidden (skipped when arguments are matched),
//   19 reference to a variable, 20 material, 21 etchant, 22 selection clause;
//   0 is no record.
//
// Texts are copied cut: text to 63 characters, list to 767; a null text
// leaves the field empty.
#pragma once

#include <cstdint>
#include <string>

#include "data/label.h"
#include "data/store.h"

class exprValue;
class txtOutput;

class exprArgRecord {
 public:
  enum Type : int32_t {
    typeNone = 0,
    typeExpression = 1,
    typeString = 2,
    typeList = 3,
    typeList2 = 4,
    typeBoolean = 5,
    typeChoice = 6,
    typeWidthProfile = 7,
    typeArray = 8,
    typeFunction = 9,
    typeFilename = 10,
    typeFontname = 11,
    typeColor = 12,
    typeHidden = 18,
    typeReference = 19,
    typeMaterial = 20,
    typeEtchant = 21,
    typeWhere = 22,
  };

  int32_t type = typeNone;
  int32_t unit = 0;
  double number = 1.0;
  int32_t flag = 0;
  strLabelSize<64> text;
  strLabelSize<768> list;
  int32_t profileKind = 0;
  int32_t minCount = 1;
  int32_t maxCount = 1;
  uint8_t red = 0, green = 0, blue = 0;
  bool optional = false;
  bool undefinedDefault = false;
  bool undefinedDefaultShown = false;
  strLabelSize<64> name;
  strLabelSize<64> funcArgument;
  strLabelSize<64> funcDefault;

  // --- constructors of the record kinds (name and unit set as well)
  static exprArgRecord makeExpression(const char* name, double number, int32_t unit);
  static exprArgRecord makeValue(const char* name);
  static exprArgRecord makeBoolean(const char* name, int32_t flag, int32_t unit);
  static exprArgRecord makeWidthProfile(const char* name, int32_t profileKind, double width);
  static exprArgRecord makeFontname(const char* name);
  // color packs red in the lowest byte, then green, then blue.
  static exprArgRecord makeColor(const char* name, uint32_t color);
  static exprArgRecord makeReference(const char* name, const char* text);
  static exprArgRecord makeString(const char* name, const char* text, int32_t unit);
  // values: the allowed values separated by tabs.
  static exprArgRecord makeList(const char* name, const char* text, const char* values, int32_t unit);
  static exprArgRecord makeChoice(const char* name, const char* text, const char* values, int32_t unit);
  static exprArgRecord makeArray(const char* name, int32_t minCount, int32_t maxCount, const char* text, int32_t unit);
  static exprArgRecord makeFunction(const char* name, const char* variable, const char* body, int32_t unit);
  static exprArgRecord makeFilename(const char* name, const char* fileName, const char* filter);
  static exprArgRecord makeHidden(const char* name);
  static exprArgRecord makeMaterial(const char* name, const char* text, int32_t flag);
  static exprArgRecord makeEtchant(const char* name, const char* text);

  // --- the shared choice lists (type 3, unit 0; exprarg_docs.cpp)
  // The picture formats; a null default is "JPG", an empty one stays empty.
  static exprArgRecord pictureFormat(const char* name, const char* text = nullptr);
  static exprArgRecord textFormat(const char* name);
  static exprArgRecord unitChoice(const char* name, const char* text);
  static exprArgRecord settingsTypeChoice(const char* name, const char* text);

  // True for the choice kinds (3 to 6), which have a list and convert text.
  bool isChoice() const { return type >= typeList && type <= typeChoice; }
  // The position (from 0) of the first list entry equal to text ignoring
  // case; false for a text not in the list and for records that are no
  // choice. Entries are split at tabs: blanks before an entry are skipped,
  // a quoted entry runs to its closing quote, an empty entry ends the list.
  bool choiceIndex(const char* text, int32_t& index) const;
  // The run-time conversion of one argument: choices and Booleans given as
  // text become the integer of their position. On failure the value is the
  // integer 0 and message holds the reason (empty when there is none to
  // give); a value of a type that no choice can come from raises "Undef type".
  bool convertValue(exprValue& value, std::string& message) const;

  // --- documentation (exprarg_docs.cpp)
  // The name, and " [" unit symbol "]" when there is a unit.
  strLabelSize<256> title() const;
  // The default as written in a listing (forScript false) or into generated
  // script text (forScript true).
  strLabelSize<768> defaultText(bool forScript) const;
  // One table row: the name and the cells of the record's kind. An unknown
  // type raises "Invalid arg type".
  void writeDoc(txtOutput& output) const;

 private:
  static exprArgRecord make(int32_t type, const char* name, int32_t unit);
  // The choice list as read: "false\ttrue" for a Boolean, else list.
  const char* choiceList() const;
};

// The record, marked optional: a call may leave it out.
inline exprArgRecord optionalArg(exprArgRecord record) {
  record.optional = true;
  return record;
}

// Optional, and a left-out position passes the undefined value instead of the
// default (listings still show the default).
inline exprArgRecord optionalUndefinedArg(exprArgRecord record) {
  record.optional = true;
  record.undefinedDefaultShown = true;
  return record;
}

// The named colours that colour words select: rows {index, red, green, blue}.
struct exprNamedColor {
  int32_t index;
  uint8_t red, green, blue;
  const char* word;  // "clr_white", ...
};
inline constexpr uint32_t exprNamedColorCount = 18;
const exprNamedColor& exprNamedColorRow(uint32_t row);
// The colour of an index; white (the first row) for an unknown index.
const exprNamedColor& colorByIndex(int32_t index);
// The index of a colour word ("clr_red" 1); -1 for any other text.
int32_t colorWordIndex(const char* word);
// The next index in turn: 0..17, after 17 comes 0.
void nextColorIndex(int32_t& index);
