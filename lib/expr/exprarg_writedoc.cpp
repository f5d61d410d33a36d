// One row of a built-in's argument table: the argument's name and what kind
// of value it takes, with its default and the values it allows.
#include "data/tokenizer.h"
#include "expr/exprarg_record.h"
#include "data/txtoutput.h"

namespace {

constexpr const char* kWidthProfileHelp =
    "Width's profiles: fixed, linear, parabolic, exponential or general function. Linear width creates width that "
    "linearly increases or decreases.  Argument n represents the exponential order. See example file "
    "'widthshape.spt'.";

// Writes text in text style 2 and goes back to the plain style.
void styled(txtOutput& output, const char* text) {
  output.textStyle = 2;
  output.writeText(text);
  output.textStyle = 0;
}

// Leaves the cell open: each caller writes its content and then closes the cell itself.
void openDetail(txtOutput& output) { output.cellOpen(0, 0, txtOutput::styleBody, 0); }

// Splits the list at its tabs and sets each entry in text style 2, so that the values to type
// stand out from the words around them. A default "run" with the list "run\texe" reads "run
// (allowed values:  run exe)"; an empty default is left out, and the text then starts at the
// bracket.
void choiceDetail(txtOutput& output, const char* defaultValue, const char* list) {
  openDetail(output);
  if (defaultValue[0]) output.writeText(defaultValue).writeText(" ");
  output.writeText("(allowed values: ");
  strTokenizer entries(list);
  for (const char* entry = entries.nextToken('\t'); entry; entry = entries.nextToken('\t')) {
    output.writeText(" ");
    styled(output, entry);
  }
  output.writeText(")");
  output.cellClose();
}

// This one cell stands where the other kinds write two, the kind and its detail, hence the span of
// 2 set before it is opened. An output without links gets the whole help text in place of the
// reference.
void widthProfileDetail(txtOutput& output) {
  output.setCellSpan(2);
  openDetail(output);
  if (output.supportsLinks()) {
    output.linkTo("WidthProfile", "Width's profile definitions");
  } else {
    output.writeText(kWidthProfileHelp);
  }
  output.cellClose();
}

// The bounds are printed as they stand in the record: 0 and 100 give "Use 0 up to 100
// expressions". The default follows only when the record has one.
void arrayDetail(txtOutput& output, const exprArgRecord& record) {
  openDetail(output);
  output.printf("Use %d up to %d expressions", record.minCount, record.maxCount);
  if (!record.text.empty()) output.printf(".\nDefault: %s", record.text.c_str());
  output.cellClose();
}

// Shows the form to write by building a sample from the record's own argument name: with "t" the
// sample is "t -> cos(t)". The cosine is only an illustration; the real default comes after it, if
// there is one.
void functionDetail(txtOutput& output, const exprArgRecord& record) {
  const char* variable = record.funcArgument.c_str();
  openDetail(output);
  output.printf("Define a function with '%s' argument, structure: ", variable);
  strLabelSize<256> structure;
  structure.format("%s -> cos(%s)", variable, variable);
  styled(output, structure.c_str());
  if (!record.funcDefault.empty()) output.printf("   The default function is: %s", record.funcDefault.c_str());
  output.cellClose();
}

// The result may point into text, so it is good only while the record lives unchanged.
const char* orNone(const strLabelSize<64>& text) { return text.empty() ? "-none-" : text.c_str(); }

// Tests two ranges of the type numbers, so it depends on the order in which the record's types are
// declared. A type added inside a range passes here even when writeDoc has no case for it.
bool documented(int32_t type) {
  return (type >= exprArgRecord::typeNone && type <= exprArgRecord::typeColor) ||
         (type >= exprArgRecord::typeHidden && type <= exprArgRecord::typeWhere);
}

}  // namespace

void exprArgRecord::writeDoc(txtOutput& output) const {
  // Refused before the row is begun, so that an unknown type leaves no half-written row in the
  // table.
  if (!documented(type)) TR2L_RAISE("Invalid arg type");
  output.newRow();
  output.cell(name.c_str());
  switch (type) {
    // The two empty cells keep the row at three columns.
    case typeNone:
      output.cell("").cell("");
      break;
    case typeExpression:
      output.cell("Expression");
      output.cellReal("%lg", number);
      break;
    case typeString:
      output.cell("String, default: ").cell(orNone(text));
      break;
    case typeList:
    case typeList2:
    case typeChoice:
      output.cell("List");
      choiceDetail(output, text.c_str(), choiceList());
      break;
    case typeBoolean:
      output.cell("Boolean");
      // A boolean's default is kept in flag, not in text, so it is turned into a word here.
      choiceDetail(output, flag ? "true" : "false", choiceList());
      break;
    case typeWidthProfile:
      widthProfileDetail(output);
      break;
    case typeArray:
      output.cell("Array");
      arrayDetail(output, *this);
      break;
    case typeFunction:
      output.cell("Function");
      functionDetail(output, *this);
      break;
    case typeFilename:
      output.cell("Filename").cell("");
      break;
    case typeFontname:
      output.cell("Fontname").cell("-");
      break;
    case typeColor:
      output.cell("Color").cell("Usage: RGB(r,g,b)");
      break;
    case typeReference:
      output.cell("Reference").cell("Usage: &<variable name>");
      break;
    case typeMaterial:
      output.cell("Material").cell("Usabel values are defined in the file using the 'material ..' statements");
      break;
    case typeEtchant:
      output.cell("Etchant").cell("Usabel values are defined in the file");
      break;
    case typeWhere:
      output.cell("SQL command, default: ").cell(orNone(text));
      break;
    default:  // a hidden record adds nothing
      break;
  }
}
