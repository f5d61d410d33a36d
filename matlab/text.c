/* text(text, matrix): a text on the current layer, placed by the 2x3 or 3x3 matrix. */
#include "lomira_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  double transform[6];
  char *text;
  int32_t words;
  int layer;
  if (nrhs != 2) mexErrMsgTxt("Text: 2 input variables required - text, matrix ");
  if (nlhs > 1) mexErrMsgTxt("Text: Too many output arguments");
  text = LomReadRowText(prhs[0], "Text must be a string", "Text must be a row vector",
                        "Text: out of memory");
  LomReadTransform(prhs[1], transform);
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  layer = LomLayer();
  LomAppendNamedRecord(LOM_TEXT, layer, text, transform, words,
                       "Error: Lomira data buffer too small.\n");
  mxFree(text);
}
