// Reads back the boxes and polygons of a Pixmill CIF text for tests.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace pixmill::test {

struct CifShapes {
  int boxes = 0, polygons = 0;
  size_t maxPolygonNodes = 0;
  long double area = 0;  // summed areas, CIF units squared
};

inline CifShapes ReadShapes(const std::string& cif) {
  CifShapes s;
  // The header comments end in semicolons too, so reading starts behind the layer command, whose
  // five characters are skipped.
  std::string body = cif.substr(cif.find("L L1;") + 5);
  std::stringstream commands(body);
  std::string cmd;
  while (std::getline(commands, cmd, ';')) {
    std::stringstream in(cmd);
    std::string op;
    in >> op;
    std::vector<long long> v;
    // White space includes line breaks, so a polygon spread over several lines still reads as one
    // list of numbers.
    for (long long n; in >> n;) v.push_back(n);
    if (op == "B") {
      ++s.boxes;
      s.area += static_cast<long double>(v.at(0)) * v.at(1);
    } else if (op == "P") {
      ++s.polygons;
      size_t n = v.size() / 2;
      s.maxPolygonNodes = std::max(s.maxPolygonNodes, n);
      long double twice = 0;
      for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        // Shoelace sum: its sign depends on the direction of the outline, so the sign is dropped
        // below. A 1000 x 1000 square sums to 2000000, half of which is its area.
        twice += static_cast<long double>(v[2 * i]) * v[2 * j + 1] -
                 static_cast<long double>(v[2 * j]) * v[2 * i + 1];
      }
      s.area += (twice < 0 ? -twice : twice) / 2;
    }
  }
  return s;
}

}  // namespace pixmill::test
