// Shared pieces of the writer tests: units, line splitting and running a
// writer into a string.
#pragma once

#include <cmath>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "output/export_result.h"

namespace lomtest {

inline constexpr int32_t kMm = 1000000;  // database units (nm) per millimetre
inline constexpr int32_t kUm = 1000;

// The lines of a text written with CR LF; a line ending in a bare LF fails.
inline std::vector<std::string> CrLfLines(const std::string& text, bool* bareLf = nullptr) {
  std::vector<std::string> lines;
  size_t start = 0;
  if (bareLf) *bareLf = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    const bool cr = i > start && text[i - 1] == '\r';
    if (!cr && bareLf) *bareLf = true;
    lines.push_back(text.substr(start, i - start - (cr ? 1 : 0)));
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

inline std::vector<std::string> MessageTexts(const lom::FileResult& r) {
  std::vector<std::string> texts;
  for (const auto& m : r.messages) texts.push_back(m.caption + ": " + m.text);
  return texts;
}

// The texts of the messages of one level, and the first error's text.
inline std::vector<std::string> Texts(const lom::FileResult& r, lom::MsgKind level) {
  std::vector<std::string> texts;
  for (const auto& m : r.messages)
    if (m.level == level) texts.push_back(m.text);
  return texts;
}
inline std::string ErrorText(const lom::FileResult& r) {
  const auto e = Texts(r, lom::MsgKind::Error);
  return e.empty() ? std::string() : e[0];
}

// Polygons of a designer's first hour that no aperture or coarse flash
// grid draws as they are: a five-pointed star (radii 50 and 20 um) at the
// origin, an 8 um line at 45 degrees from (100, 0) um and a 20 um triangle
// at (250, 0) um.
struct SmallShape {
  const char* name;
  std::vector<int32_t> points;
};
inline std::vector<SmallShape> SmallShapes() {
  std::vector<int32_t> star;
  for (int k = 0; k < 10; ++k) {
    const double a = 3.14159265358979323846 * (0.5 + k / 5.0), r = k % 2 ? 20000 : 50000;
    star.push_back(int32_t(std::lround(r * std::cos(a)))), star.push_back(int32_t(std::lround(r * std::sin(a))));
  }
  return {{"star", star},
          {"line", {100000, 0, 105657, -5657, 205657, 94343, 200000, 100000}},
          {"triangle", {250000, 0, 270000, 0, 260000, 17321}}};
}

// What the warnings of lost and changed shapes tell the user to set, by
// value ("a unit of 0.01 um", "a resolution of 0.001 mils", "a minimum flash
// size of 0.0254 um", "an angle step of 0.1 degrees", "the Mann 3600 format
// (four quadrants)"); NaN where
// they name nothing. reported: some shapes were lost or changed.
struct NamedSettings {
  bool reported = false, fourQuadrant = false;
  double unit = NAN, resolution = NAN, minFlash = NAN, angleStep = NAN;
  bool Any() const {
    return fourQuadrant || !std::isnan(unit) || !std::isnan(resolution) || !std::isnan(minFlash) || !std::isnan(angleStep);
  }
};
inline NamedSettings SettingsNamed(const lom::FileResult& r) {
  NamedSettings named;
  auto value = [](const std::string& text, const char* what, double& v) {
    std::smatch m;
    if (std::regex_search(text, m, std::regex(std::string(what) + " ([0-9.e+-]+) (um|mils)"))) v = std::stod(m[1]);
  };
  for (const std::string& t : Texts(r, lom::MsgKind::Warning)) {
    if (t.find("shape was") == std::string::npos && t.find("shapes were") == std::string::npos) continue;
    named.reported = true;
    named.fourQuadrant |= t.find("the Mann 3600 format (four quadrants)") != std::string::npos;
    value(t, "a unit of", named.unit);
    value(t, "a resolution of", named.resolution);
    value(t, "a minimum flash size of", named.minFlash);
    std::smatch m;
    if (std::regex_search(t, m, std::regex("an angle step of ([0-9.]+) degrees"))) named.angleStep = std::stod(m[1]);
  }
  return named;
}

// Runs a writer function (out) -> FileResult and returns the text.
template <typename F>
std::string Written(F&& write, lom::FileResult* result = nullptr) {
  std::ostringstream out(std::ios::out | std::ios::binary);
  lom::FileResult r = write(out);
  if (result) *result = r;
  return out.str();
}

}  // namespace lomtest
