// The "num" built-ins: one row or column of a matrix filled, and the real
// linear system A x = b solved by the numerical library's dgesv, or, for a
// large one, by the blocked solver that stops with the run.
#include <cstdint>
#include <vector>

#include "expr/exprarg_result.h"
#include "data/stderror.h"
#include "num/extnum/atlasdll.h"
#include "num/lusolve.h"
#include "result/resultarray.h"

namespace {

using Arg = exprArgChecker::Arg;
using resultArgs::at;

// --- fillMatrix

// The fixed index: the first element of "Entry" when it is an array (0 for an
// empty one), else "Entry" itself.
int32_t fixedIndex(const exprValue& entry) {
  if (entry.dimensionCount() == 0) return entry.asInt();
  return entry.elementCount() > 0 ? entry.namedElement(0).asInt() : 0;
}

// Refuses an index outside 0 .. count - 1 before anything is written.
uint32_t checkedIndex(int32_t e, uint32_t count) {
  if (e < 0 || static_cast<uint32_t>(e) >= count) TR2L_RAISE("Out of bound");
  return static_cast<uint32_t>(e);
}

// Row e (k = 0) or column e (k = 1) of an R x C matrix: element i of "Value"
// when it is an array (0 past its end), else "Value" everywhere. Elements are
// set by their flat index row * C + column.
void fillLine(exprValue& matrix, int32_t k, int32_t e, const exprValue& value) {
  const uint32_t rows = matrix.dimensionSize(0), columns = matrix.dimensionSize(1);
  const uint32_t fixed = checkedIndex(e, k == 0 ? rows : columns), length = k == 0 ? columns : rows;
  const bool perElement = value.dimensionCount() > 0;
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t row = k == 0 ? fixed : i, column = k == 0 ? i : fixed;
    matrix.setElement(perElement ? value.element(i) : value, row * columns + column);
  }
}

bool fillMatrix(exprArgChecker& self, exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  exprValue variable = at(args, count, 0);  // shares the variable's result
  const int64_t d = variable.dimensionCount();
  const int32_t k = at(args, count, 1).asInt();
  if (k >= d) {
    self.runtimeError("The dimension to fill is too high for the data dimension");
    return true;
  }
  const int32_t e = fixedIndex(at(args, count, 2));
  const exprValue& value = at(args, count, 3);
  if (d == 0) {
    TR2L_WARNING("First argument of fillMatrix is not an array/matrix");
  } else if (d == 1) {
    variable.setElement(value, checkedIndex(e, variable.dimensionSize(0)));
  } else if (d > 2) {
    self.runtimeError("The data dimension is too high, please contact Brantel for a fix.\n");
  } else if (k == 0 || k == 1) {
    fillLine(variable, k, e, value);
  }
  return true;
}

// --- LinSolve

bool isSolverNumber(int32_t code) { return code == resultInt || code == resultDouble || code == resultComplex; }
// Element kinds whose real value the solver reads.
bool isReadable(int32_t code, bool complexAllowed) {
  return code == resultInt || code == resultDouble || code == resultNone || (complexAllowed && code == resultComplex);
}

// A scalar, an undefined value or a value of another shape ends the call: the
// solver needs a matrix and a vector.
const btResult& requireShape(const exprValue& value, uint32_t dimensions, const char* refusal) {
  if (value.dimensionCount() != dimensions) TR2L_RAISE(refusal);
  return *value.result();
}

// The checks of both operands before anything is read: element kinds and
// sizes (warnings), then what cannot be read (errors).
void checkOperands(const btResult& a, const btResult& b, uint32_t n, bool complex) {
  if (!isSolverNumber(a.typeCode())) TR2L_WARNING("Matrix must contain ints, doubles or complex numbers.\n");
  if (!isSolverNumber(b.typeCode())) TR2L_WARNING("Vector must contain ints, doubles or complex numbers.\n");
  const uint32_t rows = a.dimensionSize(0), columns = a.dimensionSize(1);
  if (rows != n || columns != n) TR2L_WARNING("One or two of the axes of the matrix is not the same size as the vector.\n");
  if (!isReadable(a.typeCode(), complex)) TR2L_RAISE("Error dynamic_casting the matrix.");
  if (!isReadable(b.typeCode(), complex)) TR2L_RAISE("Error dynamic_casting the vector.");
  if (rows < n || columns < n) TR2L_RAISE("Matrix bound fail");
}

// From this size on a system takes long enough (the work grows with n^3)
// that the solve must end when the run is stopped.
constexpr uint32_t kStoppableSize = 400;

// x into b by the library's dgesv, or by the blocked solver that looks at
// the run's stop; false for a singular matrix. A stopped solve answers true
// and leaves x unset: the run ends at its next step.
bool solveSystem(exprArgChecker& self, std::vector<double>& matrix, std::vector<double>& x, uint32_t n, bool& done) {
  done = true;
  if (n == 0) return true;
  if (n >= kStoppableSize) {
    const luSolveResult r = luSolve(matrix, x, n, [&self] { return self.runStopRequested(); });
    done = r == luSolveResult::solved;
    return r != luSolveResult::singular;
  }
  std::vector<int> pivots(n);
  const int size = static_cast<int>(n);
  return clapack_dgesv(clapackRowMajor, size, 1, matrix.data(), size, pivots.data(), x.data(), size) == 0;
}

// Solves A x = b for the first n rows and columns of A; the result is x as a
// real array. A complex A or b is checked but not solved: the result stays
// undefined, as it does when the run is stopped during the solve.
bool linSolve(exprArgChecker& self, exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  const btResult& a = requireShape(at(args, count, 0), 2, "First argument is not a matrix in LinSolve().");
  const btResult& b = requireShape(at(args, count, 1), 1, "Second argument is not a vector in LinSolve().");
  const uint32_t n = b.dimensionSize(0);
  const bool complex = a.typeCode() == resultComplex || b.typeCode() == resultComplex;
  checkOperands(a, b, n, complex);
  if (complex) return true;
  const uint32_t columns = a.dimensionSize(1);
  std::vector<double> matrix(uint64_t{n} * n), x(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (i % 64 == 0 && self.runStopRequested()) return true;
    for (uint32_t j = 0; j < n; ++j) matrix[uint64_t{i} * n + j] = a.elementAsDouble(i * columns + j, 0);
    x[i] = b.elementAsDouble(i, 0);
  }
  bool done = true;
  if (!solveSystem(self, matrix, x, n, done)) TR2L_RAISE("Error in matrix inversion; probably a singular matrix.");
  if (done) result = exprValue(new btResArrayItemSub<double>(x.data(), n, "", 0));
  return true;
}

}  // namespace

void registerMatrixBuiltins() {
  auto* fill = new exprArgChecker::sptGlbDef(groupNum, "fillMatrix", &fillMatrix, 4);
  fill->args.append(Arg::makeReference("Variable", ""));
  fill->args.append(Arg::makeList("Dimension", "Dim0", "Dim0\tDim1\tDim2\tDim3\tDim4\tDim5", 0));
  fill->args.append(Arg::makeArray("Entry", 0, 6, "{0,0,0,0,0,0}", 0));
  fill->args.append(Arg::makeExpression("Value", 0, 0));
  auto* solve = new exprArgChecker::sptGlbDef(groupNum, "LinSolve", &linSolve, 2);
  solve->args.append(Arg::makeExpression("Matrix A", 0, 0));
  solve->args.append(Arg::makeExpression("Vector b", 0, 0));
  solve->minLevel = runPostProcessing;
}
