// The element-library document that "mask::showElementTable" writes, in
// parts that tests can drive on any text output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class mlElementRegistry;
class txtOutput;

// The whole document: title and heading "Element library", the alphabetic
// list, the width-profile and port section with pictures of kind, and, with
// builtIn, the group lists and the section of every listed definition (all:
// variants too) in name order; then the table of standard layouts.
void writeElementLibrary(mlElementRegistry& registry, txtOutput& out, bool builtIn, bool all, int32_t kind);
// Heading "Alphabetic List" and a table of six columns filled column by
// column; each cell links to the section of its name.
void writeAlphabeticList(txtOutput& out, const std::vector<std::string>& names);
// The width-profile and port section (nothing on an output without links).
void writePortDocumentation(txtOutput& out, int32_t kind, int32_t depth);
