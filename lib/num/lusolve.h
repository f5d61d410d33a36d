// A dense real linear system A x = b solved by LU decomposition with partial
// pivoting, in blocks, asking a stop check as it goes: a large system (the
// work grows with the cube of its size) ends soon after a run is stopped.
//
// a holds n x n numbers row by row and is overwritten by its factors; b
// holds n numbers and becomes x. stopped (may be empty) is asked once per
// row of every block update.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

enum class luSolveResult { solved, singular, stopped };

luSolveResult luSolve(std::vector<double>& a, std::vector<double>& b, size_t n,
                      const std::function<bool()>& stopped);
