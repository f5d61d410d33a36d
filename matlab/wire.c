/* wire(style, width, nodes): a wire of the n x 2 nodes on the current layer. */
#include "lomira_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  size_t n, length;
  uint32_t *record;
  double style, width;
  int32_t words, units;
  int layer;
  if (nrhs != 3) mexErrMsgTxt("Wire: 3 input variables required (style, width and nodes)");
  if (nlhs > 1) mexErrMsgTxt("Wire: Too many output arguments");
  /* A style below 0 is refused, not rounded up to 0. */
  if (!LomScalar(prhs[0], &style) || !(style >= 0 && style + 0.5 < 3))
    mexErrMsgTxt("Wire style must be 0, 1 or 2.");
  if (!LomScalar(prhs[1], &width)) mexErrMsgTxt("Wire width must be a noncomplex scalar double.");
  /* The width has 28 bits in the record: a negative or larger one would turn into another. */
  if (!LomUnits(width, &units) || units < 0 || units > 0x0FFFFFFF)
    mexErrMsgTxt("Wire width must lie between 0 and 268435.455.");
  if (mxGetN(prhs[2]) != 2 || mxGetM(prhs[2]) < 2)
    mexErrMsgTxt("Wire nodes must have 2 columns and at least 2 rows.");
  LomRequireRealDouble(prhs[2], "Wire nodes must be a real double matrix.");
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  layer = LomLayer();
  n = mxGetM(prhs[2]);
  if (n > 0x7FF0) mexErrMsgTxt("Error: Lomira data buffer too small.\n");
  length = 2 * n + 6;
  record = (uint32_t *)mxCalloc(length, 4);
  LomPutNodes(prhs[2], record + 1, record + 6, "Wire nodes out of range.");
  record[0] = LomHeader(LOM_WIRE, layer, length);
  record[5] = ((uint32_t)(int)(style + 0.5) << 28) | (uint32_t)units;
  LomAppendRecord(record, length, words);
  mxFree(record);
}
