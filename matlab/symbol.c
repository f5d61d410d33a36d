/* symbol(name, matrix): a reference to the symbol of that name, placed by the matrix. The
 * editor looks the name up after the script. */
#include "lomira_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  double transform[6];
  char *name;
  int32_t words;
  if (nrhs != 2) mexErrMsgTxt("Symbol: 2 input variables required - name, matrix ");
  if (nlhs > 1) mexErrMsgTxt("Symbol: Too many output arguments");
  name = LomReadRowText(prhs[0], "Symbol name must be a string", "Symbol name must be a row vector",
                        "Symbol: out of memory");
  LomReadTransform(prhs[1], transform);
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  LomAppendNamedRecord(LOM_REFERENCE, 0, name, transform, words,
                       "Error: Lomira data buffer too small.\n");
  mxFree(name);
}
