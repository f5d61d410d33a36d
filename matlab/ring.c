/* ring(xc, yc, radius, width): a ring about its centre. */
#include "lomira_mex.h"

/* Checks four scalars, converts them to thousandths and appends them behind a header as a
   five-word record, so nothing reaches the chain unless every argument passed. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  double v[4];
  uint32_t record[5];
  int32_t units[4], words;
  int i, layer;
  if (nrhs != 4) mexErrMsgTxt("Ring: 4 input variables required - xc, yc, radius, width");
  if (nlhs > 1) mexErrMsgTxt("Ring: Too many output arguments");
  for (i = 0; i < 4; ++i)
    if (!LomScalar(prhs[i], &v[i])) mexErrMsgTxt("Ring: coordinates must be a noncomplex scalar doubles.");
  for (i = 0; i < 4; ++i)
    if (!LomUnits(v[i], &units[i])) mexErrMsgTxt("Ring: coordinates out of range.");
  /* Tested after rounding, so a width of -0.0004 becomes 0 and is accepted, while -0.001 becomes
     -1 and is refused. */
  if (units[2] < 0 || units[3] < 0) mexErrMsgTxt("Ring: radius and width must not be negative.");
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  layer = LomLayer();
  record[0] = LomHeader(LOM_RING, layer, 5);
  for (i = 0; i < 4; ++i) record[i + 1] = (uint32_t)units[i];
  LomAppendRecord(record, 5, words);
}
