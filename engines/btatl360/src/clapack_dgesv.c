/* clapack_dgesv over LAPACKE.
 *
 * Callers of this entry expect the conventions of the C interface that
 * shipped with the tuned LAPACK builds, which differ from LAPACKE's:
 *  - pivots are 0-based;
 *  - in row-major order A is n x n by rows with lda >= n, and each right-hand
 *    side is contiguous in B, the sides ldb >= n apart (as in column-major
 *    order); LAPACKE's row-major B would be n x nrhs by rows;
 *  - the answer is info: 0 solved, i > 0 when the i-th pivot of the factors is
 *    exactly zero (no solution computed), -i when argument i is wrong.
 * A wrong argument is answered, never reported by ending the process: every
 * argument is checked here before LAPACK sees it, since LAPACK's own check
 * stops the program. (LAPACKE may still refuse a matrix holding a
 * not-a-number: -4 for A, -7 for B.)
 *
 * Row-major A read by columns is its transpose, so the row-major case
 * factors Aᵀ = P·L·U in place with no copy and solves A·x = (P·L·U)ᵀ·x = b
 * with the transposed triangular solves: the factors read by rows are then the
 * unit upper and general lower triangles of A = L'·U'·Pᵀ, as the row-major
 * interface stores them, and the pivots are column interchanges. */
#include <lapacke.h>

enum { orderRowMajor = 101, orderColMajor = 102 };

static int checkArguments(int order, int n, int nrhs, const double* a, int lda, const int* ipiv, const double* b,
                          int ldb) {
  if (order != orderRowMajor && order != orderColMajor) return -1;
  if (n <= 0) return -2;
  if (nrhs < 0) return -3;
  if (!a) return -4;
  if (lda < n) return -5;
  if (!ipiv) return -6;
  if (!b && nrhs > 0) return -7;
  if (ldb < n) return -8;
  return 0;
}

__attribute__((visibility("default"))) int clapack_dgesv(int order, int n, int nrhs, double* a, int lda, int* ipiv,
                                                         double* b, int ldb) {
  int info = checkArguments(order, n, nrhs, a, lda, ipiv, b, ldb);
  if (info != 0) return info;
  int factored;
  if (order == orderColMajor) {
    info = LAPACKE_dgesv(LAPACK_COL_MAJOR, n, nrhs, a, lda, ipiv, b, ldb);
    factored = info >= 0;
  } else {
    info = LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, a, lda, ipiv);
    factored = info >= 0;
    if (info == 0 && nrhs > 0) {
      info = LAPACKE_dgetrs(LAPACK_COL_MAJOR, 'T', n, nrhs, a, lda, ipiv, b, ldb);
      if (info < 0) info = -7; /* LAPACKE's check of B for not-a-number */
    }
  }
  if (factored) {
    for (int i = 0; i < n; ++i) ipiv[i] -= 1;
  }
  return info;
}
