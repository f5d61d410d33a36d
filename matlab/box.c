/* box(xc, yc, w, h, angle): a box about its centre, turned by angle degrees. */
#include "lomira_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  double v[5];
  uint32_t record[6];
  int32_t units[5], words;
  int i, layer;
  if (nrhs != 5) mexErrMsgTxt("Box: 5 input variables required - xc, yc, w, h, angle");
  if (nlhs > 1) mexErrMsgTxt("Box: Too many output arguments");
  for (i = 0; i < 5; ++i)
    if (!LomScalar(prhs[i], &v[i])) mexErrMsgTxt("Box: variables must be noncomplex scalar doubles.");
  /* The angle in thousandths of a degree goes through the same rounding as a length. */
  for (i = 0; i < 5; ++i)
    if (!LomUnits(v[i], &units[i])) mexErrMsgTxt("Box: variables out of range.");
  if (units[2] < 0 || units[3] < 0) mexErrMsgTxt("Box: width and height must not be negative.");
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  layer = LomLayer();
  record[0] = LomHeader(LOM_BOX, layer, 6);
  for (i = 0; i < 5; ++i) record[i + 1] = (uint32_t)units[i];
  LomAppendRecord(record, 6, words);
}
