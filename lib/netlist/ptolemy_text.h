// Script text made from the texts of a Ptolemy II model. A model's names and
// values never enter a script as code: a name becomes a script name (quoted
// when it is a keyword or carries characters a plain name cannot), a value a
// number, a string, a name or arithmetic over these with the maths functions.
// Anything else is refused: the functions answer false and leave out alone.
#pragma once

#include <string>

namespace ptolemyText {

// Whether text is a plain script name: a letter or '_', then letters, digits
// and '_'.
bool isPlainName(const std::string& text);
// text (a plain name, or "ptII$" and one) as the scanner reads it as a name:
// as it stands, or in single quotes for a keyword or a name with '$'.
std::string scriptName(const std::string& text);
// A value of a parameter: numbers, strings in double quotes (no quote or line
// break inside), names, the operators + - * / ^ % < > and parentheses,
// brackets and commas, and calls of the maths and width functions. Names are
// written through scriptName.
bool scriptValue(const std::string& text, std::string& out);
// A function of one parameter: "NAME->VALUE" or a value alone.
bool scriptFunction(const std::string& text, std::string& out);
// A string literal: the text in double quotes; false for a text with a double
// quote, a backslash or a control character.
bool scriptString(const std::string& text, std::string& out);
// text for a message: at most 40 characters, then "...".
std::string shown(const std::string& text);

}  // namespace ptolemyText
