/* layersel(layername): "#N" selects layer N (0..255), any other text a layer by name, for
 * the shape commands that follow. The layer is looked up by the next shape command. */
#include <ctype.h>
#include <string.h>

#include "lomira_mex.h"

/* The layer number of "#N" texts, or -1 when the text is a name. */
static int LayerNumber(const char *text) {
  const size_t length = strlen(text);
  int n = 0, i;
  if (text[0] != '#' || length > 4 || !isdigit((unsigned char)text[1])) return -1;
  for (i = 1; isdigit((unsigned char)text[i]); ++i) n = n * 10 + (text[i] - '0');
  return n > 255 ? -1 : n;
}

/* Lomira.layer := value in the base workspace, set directly: no command text to build (a
   quote in a name once ended it) and no Octave function to call that a file could shadow. */
static void SetLayer(mxArray *value) {
  mxArray *lomira = mexGetVariable("base", "Lomira");
  int field;
  if (!lomira) lomira = mxCreateStructMatrix(1, 1, 0, NULL);
  if (!mxIsStruct(lomira) || mxGetNumberOfElements(lomira) < 1)
    mexErrMsgTxt("Error: Invalid Lomira structure: Lomira must stay the struct that Lomira made "
                 "(fields datasize, layer and layers)");
  field = mxGetFieldNumber(lomira, "layer");
  if (field < 0) field = mxAddField(lomira, "layer");
  if (field < 0) mexErrMsgTxt("Layer: out of memory");
  mxSetFieldByNumber(lomira, 0, field, value);
  if (mexPutVariable("base", "Lomira", lomira) != 0) mexErrMsgTxt("Layer: Lomira could not be set");
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  char *text;
  int number;
  if (nrhs != 1) mexErrMsgTxt("Layer: 1 input variable required (layername) ");
  if (nlhs > 1) mexErrMsgTxt("Layer: Too many output arguments");
  text = LomReadRowText(prhs[0], "Layer name must be a string", "Layer name must be a row vector",
                        "Layer: out of memory");
  number = LayerNumber(text);
  SetLayer(number >= 0 ? mxCreateDoubleScalar(number) : mxCreateString(text));
  mxFree(text);
  plhs[0] = LomZero();
}
