// The shared choice lists and decoders, and the documentation of argument
// records: titles, default texts and the rows of the built-in tables.
#include "expr/exprarg_docs.h"

#include <cmath>

#include "expr/exprarg_record.h"
#include "data/txtfactories.h"
#include "data/txtoutput.h"
#include "data/tokenizer.h"
#include "result/result.h"
#include "data/units.h"
#include "html/txtjavastream.h"

const char* pictureFormatList() {
  return "JavaScript\tPostScript\tSVG\tSVGnoBackground\tBMP\tJPG\tPNG\tPCX\tPNM\tXPM\t"
         "hpgl_A0\thpgl_A1\thpgl_A2\thpgl_A3\thpgl_A4\thpgl_A5\thpgl_A6\thpgl_A7\thpgl_A8\thpgl_A9\thpgl_A10\t"
         "hpgl_B0\thpgl_B1\thpgl_B2\thpgl_B3\thpgl_B4\thpgl_B5\thpgl_B6\thpgl_B7\thpgl_B8\thpgl_B9\thpgl_B10";
}

const char* textFormatList() { return "HTML\tTEXT\tXML\tCSSHTML\tJava"; }
const char* arrowEndKinds() { return "None\tT\tOpen_Arrow\tClosed_Arrow\tReversed_Open\tReversed_Closed"; }
const char* textPositions() { return "Center\tX0\tX1"; }

// Position 0 is "none" and the loop appends the units in enum order from 1, so a choice position
// is also the btUnit number; another order would shift the choices to other units. The static
// keeps the buffer alive, so the returned pointer stays valid after the call.
const char* unitList() {
  static const strLabelSize<768> list = [] {
    strLabelSize<768> text = "none";
    const btUnitStore& units = btUnitStore::instance();
    for (int32_t kind = btUnit::Arbitrary_Units; kind <= btUnit::Photon_Density; ++kind) {
      text += "\t";
      text += units.find(static_cast<btUnit::Unit>(kind)).name;
    }
    return text;
  }();
  return list.c_str();
}

namespace {

// A choice value truncated toward zero; 0 for values outside int.
int32_t choiceNumber(double value) {
  // The test is negated so that NaN, which fails the comparison, also gives 0. Casting NaN or a
  // value outside int would be undefined behaviour. Inside the range the cast drops the fraction:
  // 2.9 gives 2 and -0.7 gives 0.
  if (!(std::fabs(value) < 2147483647.0)) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

// The results are single bits, not positions: 3.7 truncates to 3, "Closed_Arrow", and gives 8.
// Values such as 9 or -1 get the same 0 as "None".
int32_t arrowEndFlag(double value) {
  switch (choiceNumber(value)) {
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 8;
    case 4:
      return 16;
    case 5:
      return 32;
    default:
      return 0;
  }
}

int32_t textPositionFlag(bool enabled, double value) {
  if (!enabled) return 0x40000;
  switch (choiceNumber(value)) {
    case 1:
      return 0x10000;
    case 2:
      return 0x20000;
    default:
      return 0x40000;
  }
}

// Index 6 (PNG) becomes 0, while 10 (hpgl_A0) and indexes outside the list come back unchanged.
// The bounds are positions in pictureFormatList, so the two must change together.
int32_t filterPictureType(int32_t index) {
  // BMP, JPG, PNG, PCX, PNM and XPM: no bitmap back end, JavaScript instead.
  return index >= 4 && index <= 9 ? 0 : index;
}

ccRefOutput makeTextOutput(int32_t formatIndex, const char* fileName) {
  const char* name = fileName ? fileName : "";
  const txtOutputFactories::htmlFileMaker makeHtml = txtOutputFactories::instance().makeHtmlFile;
  txtOutput* made = nullptr;
  if (formatIndex == 2) {
    made = new txtFileXmlOutput(name, "w");
  } else if ((formatIndex == 0 || formatIndex == 3) && makeHtml) {
    made = makeHtml(formatIndex == 0 ? 1 : 2, name, "w");
  } else if (formatIndex == 4 && txtOutputFactories::instance().makeJava) {
    // The Java flavour builds its applet in the user folder, whatever the
    // file name.
    made = txtOutputFactories::instance().makeJava("~/javagen", 512, 512, txtJavaStream::optInit);
  }
  // Catches an unlisted index, a maker that is not installed and a maker that answered null, so
  // made is not null from here on. An HTML request without a maker thus ends as plain text, not as
  // an error.
  if (!made) made = new txtFileOutput(name, "w");
  ccRefOutput output;
  output.assignError(made);
  made->setPreformatted(false);
  return output;
}

// --- choice records

exprArgRecord exprArgRecord::pictureFormat(const char* name, const char* text) {
  // A null text selects "JPG", position 5 in the list, which filterPictureType later turns into 0
  // for callers that use it.
  return makeList(name, text ? text : "JPG", pictureFormatList(), 0);
}

exprArgRecord exprArgRecord::textFormat(const char* name) { return makeList(name, nullptr, textFormatList(), 0); }

exprArgRecord exprArgRecord::unitChoice(const char* name, const char* text) {
  return makeList(name, text, unitList(), 0);
}

exprArgRecord exprArgRecord::settingsTypeChoice(const char* name, const char* text) {
  return makeList(name, text, valueTypeChoices(), 0);
}

// --- documentation of one record

strLabelSize<256> exprArgRecord::title() const {
  strLabelSize<256> text = name.c_str();
  if (unit != 0) {
    char symbol[64];
    btUnitStore::instance().symbolText(static_cast<btUnit::Unit>(unit), symbol, sizeof symbol);
    text.appendFormat(" [%s]", symbol);
  }
  return text;
}

namespace {

constexpr const char* kUndefinedDefault = " /*undef default*/ ";

strLabelSize<768> numberText(double number) {
  strLabelSize<768> text;
  // %lg keeps six significant digits: 0.1234567 is shown as 0.123457 and 1000000 as 1e+06.
  text.format("%lg", number);
  return text;
}

strLabelSize<768> quoted(const char* text) {
  strLabelSize<768> out;
  out.format("\"%s\"", text);
  return out;
}

}  // namespace

// With forScript, an undefined expression or choice default becomes a single blank, and width
// profiles and arrays get a written form. Without it the former show their stored value and the
// latter the placeholder. A function default of 2*t gives {t->2*t} for a script. Types without a
// case, such as materials, get the placeholder either way.
strLabelSize<768> exprArgRecord::defaultText(bool forScript) const {
  strLabelSize<768> out;
  switch (type) {
    case typeExpression:
      return forScript && undefinedDefault ? strLabelSize<768>(" ") : numberText(number);
    case typeString:
    case typeFilename:
    case typeReference:
      return quoted(text.c_str());
    case typeList:
    case typeList2:
    case typeChoice:
      return forScript && undefinedDefault ? strLabelSize<768>(" ") : strLabelSize<768>(text.c_str());
    case typeBoolean:
      return flag ? "true" : "false";
    case typeWidthProfile:
      return forScript ? "wfix(1)" : kUndefinedDefault;
    case typeArray:
      if (!forScript) return kUndefinedDefault;
      out.format("{%s}", text.c_str());
      return out;
    case typeFunction:
      if (!forScript) return kUndefinedDefault;
      if (!funcDefault.empty()) {
        out.format("{t->%s}", funcDefault.c_str());
        return out;
      }
      return optional ? "" : kUndefinedDefault;
    case typeColor:
      out.format("RGB(%d,%d,%d)", red, green, blue);
      return out;
    default:
      return kUndefinedDefault;
  }
}
