// Section text and viewer script.
#include "xsection/section_text.h"

#include <algorithm>
#include <cmath>

#include "database/units.h"

namespace lom {
namespace {

// Turns a cross section into two texts and reads one of them back. Both writers take the numbers
// of a layer from Values: SectionText prints all of them, ViewerPokeText leaves out the last
// boundary. ParseSectionText splits its input into lines and gives each to ParseLine, which undoes
// the escaping done here and yields microns. BandSpans then pairs those values into spans, relying
// on the leading 0 that Values writes or omits.
std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "\"";
}

// The values of a layer: its boundaries but the last `drop`, where a layer
// without the clear-field flag leaves out a first boundary of 0 and starts
// any other with a 0.
std::vector<std::string> Values(const LayerSection& layer, size_t drop) {
  std::vector<std::string> out;
  // Guards the unsigned subtraction: a list no longer than drop gives no values instead of
  // wrapping round.
  const size_t n = layer.gaps.size() > drop ? layer.gaps.size() - drop : 0;
  for (size_t i = 0; i < n; ++i) {
    // Without the flag {0, 2000, 5000, 10000} gives 2 5 10 and {300, 10000} gives 0 0.300 10. With
    // the flag the first list gives 0 2 5 10, which shifts the pairing in BandSpans by one.
    if (i == 0 && !layer.clearField) {
      if (layer.gaps[0] == 0) continue;
      out.push_back("0");
    }
    out.push_back(DbUnitsToString(layer.gaps[i]));
  }
  return out;
}

std::string Joined(const std::vector<std::string>& values, const char* separator) {
  std::string out;
  for (const std::string& v : values) out += (out.empty() ? "" : separator) + v;
  return out;
}

}  // namespace

std::string SectionText(const CrossSection& section) {
  std::string out;
  for (const LayerSection& layer : section.layers) {
    out += std::to_string(layer.number) + " " + Quoted(layer.name);
    for (const std::string& v : Values(layer, 0)) out += " " + v;
    out += "\r\n";
  }
  return out;
}

std::string ViewerPokeText(const CrossSection& section) {
  // Truncated, not rounded: 10.0006 microns is 10000.6 units and becomes 10000, so Xright can lie
  // one unit below the last boundary of the lists.
  const int32_t right = TruncateCoordinate(section.lengthMicrons * 1000);
  std::string out = "string MaskSet=\"Internal mask definition\";\r\nif(1) {\r\n";
  out += "sys::varAttrSet(&MaskSet,\"Xleft\",0.000);\r\n";
  out += "sys::varAttrSet(&MaskSet,\"Xright\"," + DbUnitsToString(right) + ");\r\n";
  for (const LayerSection& layer : section.layers) {
    const std::string values = Joined(Values(layer, 1), ",");
    out += "sys::varAttrSet(&MaskSet,\"l" + std::to_string(layer.number) + "\",{" + values + "});\r\n";
    out += "sys::varAttrSet(&MaskSet," + Quoted(layer.name) + ",{" + values + "});\r\n";
  }
  return out + "}\r\n";
}

namespace {

bool ParseLine(std::string_view line, SectionTextLine& out) {
  size_t i = 0;
  out = {};
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 4) out.number = out.number * 10 + (line[i++] - '0');
  if (i == 0 || i + 1 >= line.size() || line[i] != ' ' || line[i + 1] != '"') return false;
  for (i += 2; i < line.size() && line[i] != '"'; ++i) {
    // The character after a backslash is taken literally, so an escaped quote does not end the
    // name.
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out.name += line[i];
  }
  if (i >= line.size()) return false;
  ++i;
  while (i < line.size()) {
    if (line[i] != ' ') return false;
    const size_t end = std::min(line.find(' ', i + 1), line.size());
    int32_t v;
    // A true result means the text could not be converted.
    if (TextToDbUnitsQuiet(line.substr(i + 1, end - i - 1), v)) return false;
    out.values.push_back(v * 0.001);
    i = end;
  }
  return true;
}

}  // namespace

// Both line endings are accepted and blank lines are skipped. The first broken line ends the parse
// with false, and lines then still holds those read before it.
bool ParseSectionText(std::string_view text, std::vector<SectionTextLine>& lines) {
  lines.clear();
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    SectionTextLine parsed;
    if (!ParseLine(line, parsed)) return false;
    lines.push_back(std::move(parsed));
  }
  return true;
}

// A first value other than 0 opens a span from 0, and the rest are paired from index 1: 2 5 10
// gives 0 to 2 and 5 to 10. For 0 2 5 10 the result is 2 to 5 alone, as the last value has no
// partner.
std::vector<std::pair<double, double>> BandSpans(const SectionTextLine& line) {
  std::vector<std::pair<double, double>> spans;
  const std::vector<double>& v = line.values;
  if (v.empty()) return spans;
  if (v[0] != 0) spans.push_back({0, v[0]});
  for (size_t i = 1; i + 1 < v.size(); i += 2) spans.push_back({v[i], v[i + 1]});
  return spans;
}

}  // namespace lom
