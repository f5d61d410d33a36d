/* layersel(layername): "#N" selects layer N (0..255), any other text a layer by name, for
 * the shape commands that follow. The layer is looked up by the next shape command. */
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "lomira_mex.h"

#define LOM_COMMAND_MAX 128

/* The layer number of "#N" texts, or -1 when the text is a name. */
static int LayerNumber(const char *text) {
  const size_t length = strlen(text);
  int n = 0, i;
  if (text[0] != '#' || length > 4 || !isdigit((unsigned char)text[1])) return -1;
  for (i = 1; isdigit((unsigned char)text[i]); ++i) n = n * 10 + (text[i] - '0');
  return n > 255 ? -1 : n;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  char command[LOM_COMMAND_MAX];
  char *text;
  int number, written;
  if (nrhs != 1) mexErrMsgTxt("Layer: 1 input variable required (layername) ");
  if (nlhs > 1) mexErrMsgTxt("Layer: Too many output arguments");
  text = LomReadRowText(prhs[0], "Layer name must be a string", "Layer name must be a row vector",
                        "Layer: out of memory");
  number = LayerNumber(text);
  if (number >= 0) {
    written = snprintf(command, sizeof command, "evalin('base','Lomira.layer = %d;')", number);
  } else {
    /* A quote would end the name inside the command and run the rest of it. */
    if (strchr(text, '\'')) mexErrMsgTxt("Error: Invalid layer name");
    written = snprintf(command, sizeof command, "evalin('base','Lomira.layer = ''%s'';')", text);
  }
  mxFree(text);
  if (written < 0 || written >= (int)sizeof command) mexErrMsgTxt("Error: Invalid layer name");
  if (mexEvalString(command) != 0) mexErrMsgTxt("Error: Invalid layer name");
  plhs[0] = LomZero();
}
