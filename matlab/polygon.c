/* polygon(nodes): a polygon of the n x 2 nodes on the current layer. */
#include "lomira_mex.h"

/* Turns the node matrix into one record: header word, four words of bounding box, then an x, y
   pair per node, built in a temporary buffer and appended to the shared chain. */
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  size_t n, length;
  uint32_t *record;
  int32_t words;
  int layer;
  if (nrhs != 1) mexErrMsgTxt("Polygon: 1 input variable required - nodes");
  if (nlhs > 1) mexErrMsgTxt("Polygon: Too many output arguments");
  if (mxGetN(prhs[0]) != 2 || mxGetM(prhs[0]) < 3)
    mexErrMsgTxt("Polygon nodes must have 2 columns and at least 3 rows.");
  LomRequireRealDouble(prhs[0], "Polygon nodes must be a real double matrix.");
  plhs[0] = LomZero();
  words = LomDataSizeWords();
  layer = LomLayer();
  n = mxGetM(prhs[0]);
  /* Keeps the length within the header's 16 bits: 0x7FF0 is 32752 nodes, giving 2 * 32752 + 5 =
     65509 words, below 65535. */
  if (n > 0x7FF0) mexErrMsgTxt("Error: Lomira data buffer too small.\n");
  length = 2 * n + 5;
  record = (uint32_t *)mxCalloc(length, 4);
  LomPutNodes(prhs[0], record + 1, record + 5, "Polygon nodes out of range.");
  record[0] = LomHeader(LOM_POLYGON, layer, length);
  LomAppendRecord(record, length, words);
  mxFree(record);
}
