// Script text made from the texts of a Ptolemy II model. A model's names and
// values never enter a script as code: a name becomes a script name (quoted
// when it is a keyword or carries characters a plain name cannot), a value a
// number, a string, a name or arithmetic over these with the maths functions.
// Anything else is refused: the functions answer false and leave out alone.
//
// The scanner classifies a quoted name like a plain one: a maths function
// ("min", "minimum"), a material property or "this" stays what it is, quoted
// or not. A model's parameter or element of such a name is renamed with '_'
// appended, and so is every name that is such a word followed by underscores
// ("min_" becomes "min__"), so that no two of a model's names meet.
#pragma once

#include <string>

namespace ptolemyText {

// Whether text is a plain script name: a letter or '_', then letters, digits
// and '_'.
bool isPlainName(const std::string& text);
// text (a plain name, or "ptII$" and one) as the scanner reads it as a name:
// as it stands, or in single quotes for a keyword or a name with '$'.
std::string scriptName(const std::string& text);
// Whether the scanner reads no spelling of text (plain or quoted) as a name:
// a maths function, a material property, "this", a layout the import calls.
bool isReservedWord(const std::string& text);
// The script name of a model's parameter or element (a plain name, or an
// identifier form): scriptName of the name, renamed as above when needed.
std::string modelName(const std::string& text);
// A value of a parameter: numbers, strings in double quotes (no quote or line
// break inside), names, the operators + - * / ^ % < > and parentheses,
// brackets and commas (each bracket closed in the value), and calls of the
// maths and width functions ("fabs" written as "abs"). Names are written
// through modelName. A call of a function the language does not have (pow,
// floor, ceil ...) gives false with its name in missing, when given.
bool scriptValue(const std::string& text, std::string& out, std::string* missing = nullptr);
// A function of one parameter: "NAME->VALUE" or a value alone.
bool scriptFunction(const std::string& text, std::string& out, std::string* missing = nullptr);
// A string literal: the text in double quotes; false for a text with a double
// quote, a backslash or a control character.
bool scriptString(const std::string& text, std::string& out);
// text for a message: at most 40 characters, then "...".
std::string shown(const std::string& text);

}  // namespace ptolemyText
