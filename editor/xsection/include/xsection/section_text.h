// The texts of a cross section: the lines the dialog shows and copies, and
// the script poked to a process-flow viewer. Layer names are quoted with
// '"' and '\' escaped by a backslash in both, so a name can neither shift the
// parse of a line nor end the viewer's string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xsection/cross_section.h"

namespace lom {

// One line per layer, each ended by CR LF: the number, the quoted name and
// the micrometre values where the layer has material (from 0 to the first
// value, then between each following pair).
std::string SectionText(const CrossSection& section);
// The script for the viewer (CR LF lines).
std::string ViewerPokeText(const CrossSection& section);

// One line of SectionText read back (CR LF or LF ends accepted).
struct SectionTextLine {
  int number = 0;
  std::string name;
  std::vector<double> values;  // micrometres
};
// The lines of a section text; false at the first line that is not one.
bool ParseSectionText(std::string_view text, std::vector<SectionTextLine>& lines);

// Where a layer band is filled, in micrometres along the line: [from, to) pairs.
std::vector<std::pair<double, double>> BandSpans(const SectionTextLine& line);

}  // namespace lom
