// The shape of a translated model's text as the script scanner reads it,
// for the Ptolemy II tests and fuzz target: the generated text must hold the
// statements the translator says it wrote, and nothing that would make a
// model's strings code (an open string, an open comment, an unbalanced
// bracket, a keyword the import never writes).
#pragma once

#include <cstdint>
#include <string>

struct PtolemyTextShape {
  // Statements ended by ';' outside parentheses and brackets.
  uint32_t statements = 0;
  // Empty when the text is sound, else what is wrong and where.
  std::string fault;
};

PtolemyTextShape ptolemyTextShape(const std::string& text);
