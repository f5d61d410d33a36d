// Triangles placed through the four definitions, each with the values it
// fixes written out for an independent solver ("A=30,B=45,a=10", angles in
// degrees). Obtuse angles appear given and solved, enclosed and opposite.
#pragma once

#include <vector>

#include "basic_shapes_fixture.h"

// Pairs placement arguments with the same three givens as text, so one table feeds both the
// placing code and a separate solver. The table is built on the first call and the same object is
// returned afterwards, so callers looping over it twice meet the cases in the same order.
struct TriangleCase {
  const char* element;
  std::vector<ShapeArg> args;
  // Comma-separated name=value items that the Python solver splits and converts; the text is
  // pasted between single quotes, so it must hold none.
  const char* known;
};

inline const std::vector<TriangleCase>& triangleCases() {
  // Stands for a value left open; open values at the end of a list are simply omitted.
  static const ShapeArg u;
  // C=40, a=50, c=45 fits two triangles, with A about 45.6 or 134.4 degrees; the acute one is
  // expected.
  static const std::vector<TriangleCase> cases = {
      {"Triangle", {u, 60.0, 60.0, 100.0}, "B=60,C=60,a=100"},
      {"Triangle", {30.0, 45.0, u, 10.0}, "A=30,B=45,a=10"},
      {"Triangle", {u, 100.0, 30.0, u, 7.0}, "B=100,C=30,b=7"},
      {"Triangle", {25.0, u, 110.0, u, u, 9.0}, "A=25,C=110,c=9"},
      {"Triangle", {u, u, 120.0, 30.0, 40.0}, "C=120,a=30,b=40"},
      {"Triangle", {u, 130.0, u, 30.0, u, 40.0}, "B=130,a=30,c=40"},
      {"Triangle", {100.0, u, u, u, 30.0, 40.0}, "A=100,b=30,c=40"},
      {"Triangle", {50.0, u, u, 40.0, 30.0}, "A=50,a=40,b=30"},
      {"Triangle", {u, 35.0, u, 40.0, 30.0}, "B=35,a=40,b=30"},
      {"Triangle", {u, u, 40.0, 50.0, u, 45.0}, "C=40,a=50,c=45"},
      {"Triangle", {120.0, u, u, 50.0, u, 30.0}, "A=120,a=50,c=30"},
      {"Triangle", {u, u, 70.0, u, 20.0, 25.0}, "C=70,b=20,c=25"},
      {"Triangle", {u, 80.0, u, u, 30.0, 25.0}, "B=80,b=30,c=25"},
      {"Triangle", {u, u, u, 3.0, 4.0, 5.0}, "a=3,b=4,c=5"},
      {"Triangle3L", {7.0, 8.0, 12.0}, "a=7,b=8,c=12"},
      {"Triangle3L", {5.0, 5.0, 5.0}, "a=5,b=5,c=5"},
      {"TriangleL2A", {10.0, 30.0, 40.0, 0.0}, "a=10,A=30,B=40"},
      {"TriangleL2A", {10.0, 100.0, 30.0, 1.0}, "a=10,B=100,C=30"},
      {"TriangleL2A", {10.0, 20.0, 130.0, 2.0}, "a=10,A=20,C=130"},
      {"Triangle2LA", {30.0, 40.0, 90.0, 1.0}, "b=30,c=40,A=90"},
      {"Triangle2LA", {40.0, 30.0, 50.0, 0.0}, "a=40,b=30,A=50"},
      {"Triangle2LA", {50.0, 30.0, 120.0, 2.0}, "a=50,c=30,A=120"},
  };
  return cases;
}
