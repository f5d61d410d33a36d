/* The workspace struct Lomira and the record chain in the editor's shared memory
   ("LomiraData-<pid>", named in the environment variable LOMIRA_DATA). */
#include "lomira_mex.h"

#include <fcntl.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#define LOM_SHM_NAME "/LomiraData" /* without LOMIRA_DATA: a run outside the editor */
#define LOM_SHM_NAME_MAX 200
#define LOM_NAME_MAX 127 /* characters of a layer name */

static const char kConnect[] =
    "Error: Unable to connect to Lomira: the shared memory of the run is not there. The shape "
    "commands work only in the script of a MATLAB script object while Lomira runs it.\n";
static const char kTooSmall[] = "Error: Lomira data buffer too small.\n";
static const char kCorrupt[] = "Error: Lomira data buffer is corrupt.\n";
static const char kInvalidLayer[] = "Error: Invalid layer name or index";
static const char kInvalidStruct[] =
    "Error: Invalid Lomira structure: Lomira must stay the struct that Lomira made "
    "(fields datasize, layer and layers)";
static const char kNoLayers[] =
    "Error: The layout has no layers: add a layer in Lomira, then run the script again";

static const mxArray *LomiraStruct(void) {
  const mxArray *lomira = mexGetVariablePtr("base", "Lomira");
  if (!lomira || !mxIsStruct(lomira) || mxGetNumberOfElements(lomira) < 1 ||
      mxGetNumberOfFields(lomira) != 3)
    mexErrMsgTxt(kInvalidStruct);
  return lomira;
}

/* value + 0.5 truncated toward zero; 0 when that leaves the int range. */
static int RoundedIndex(double value, int *index) {
  const double v = value + 0.5;
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  *index = (int)v;
  return 1;
}

int32_t LomDataSizeWords(void) {
  const mxArray *size = mxGetField(LomiraStruct(), 0, "datasize");
  double words;
  if (!size) mexErrMsgTxt("Error: Missing datasize element");
  words = mxGetScalar(size) * 0.25;
  if (!(words >= 1)) return 0;
  return words >= 2147483647.0 ? INT32_MAX : (int32_t)words;
}

/* A char row vector of at most LOM_NAME_MAX characters into buffer; 0 when it is none. */
static int ReadName(const mxArray *a, char buffer[LOM_NAME_MAX + 1]) {
  if (!a || !mxIsChar(a) || mxGetM(a) != 1 || mxGetN(a) > LOM_NAME_MAX) return 0;
  return mxGetString(a, buffer, LOM_NAME_MAX + 1) == 0;
}

/* The index of a layers element, when its first field is a 1x1 number. */
static int ElementIndex(const mxArray *layers, size_t i, int *index) {
  const mxArray *field = mxGetFieldByNumber(layers, i, 0);
  return field && mxGetNumberOfElements(field) == 1 && !mxIsChar(field) &&
         RoundedIndex(mxGetScalar(field), index);
}

int LomLayer(void) {
  const mxArray *lomira = LomiraStruct();
  const mxArray *layer = mxGetField(lomira, 0, "layer");
  const mxArray *layers;
  char wanted[LOM_NAME_MAX + 1], name[LOM_NAME_MAX + 1];
  int byName = 0, index = -1, result = -1;
  size_t i, count;
  if (!layer) mexErrMsgTxt("Error: Invalid layer");
  if (mxIsChar(layer)) {
    if (mxGetM(layer) != 1) mexErrMsgTxt("Layer name must be a row vector");
    if (!ReadName(layer, wanted)) mexErrMsgTxt(kInvalidLayer);
    byName = 1;
  } else if (mxGetNumberOfElements(layer) != 1 || mxGetM(layer) != 1 ||
             !RoundedIndex(mxGetScalar(layer), &index)) {
    mexErrMsgTxt("Error: Invalid layer");
  }
  layers = mxGetField(lomira, 0, "layers");
  if (!layers || !mxIsStruct(layers) || mxGetNumberOfFields(layers) != 2)
    mexErrMsgTxt("Error: Invalid layers array. Each layer structure should contain 2 fields, index and name");
  count = mxGetNumberOfElements(layers);
  if (count == 0) mexErrMsgTxt(kNoLayers);
  for (i = 0; i < count && result < 0; ++i) {
    int candidate;
    if (!ElementIndex(layers, i, &candidate)) continue;
    if (byName) {
      if (ReadName(mxGetFieldByNumber(layers, i, 1), name) && strcmp(name, wanted) == 0)
        result = candidate < 0 ? -2 : candidate;
    } else if (candidate == index) {
      result = candidate;
    }
  }
  /* Layers lie in 0..255: another number is refused, never wrapped onto another layer. */
  if (result < 0 || result > 255) mexErrMsgTxt(kInvalidLayer);
  return result;
}

uint32_t LomHeader(int type, int layer, size_t length) {
  return (uint32_t)length | ((uint32_t)(layer & 0xFF) << 16) | ((uint32_t)(type & 0x1F) << 24);
}

/* Where the chain ends: the index of its zero word, or an error text. */
static const char *FindEnd(const uint32_t *words, size_t usable, size_t length, size_t *end) {
  size_t i = 0, bound;
  if (usable < length + 2) return kTooSmall;
  bound = usable - length - 1;
  while (i < bound) {
    const uint32_t step = words[i] & 0xFFFFu;
    if (words[i] == 0) {
      *end = i;
      return NULL;
    }
    if (step == 0) return kCorrupt;
    i += step;
  }
  return kTooSmall;
}

/* The segment stays mapped between the calls of a command: mapping it anew for every
 * record would fault in the pages up to the chain's end again each time. A segment of
 * another file (a new run) or size is mapped afresh. */
static struct {
  uint32_t *words;
  size_t bytes;
  dev_t device;
  ino_t inode;
  int atExit;
} gView;

static void Unmap(void) {
  if (gView.words) munmap(gView.words, gView.bytes);
  gView.words = NULL;
  gView.bytes = 0;
}

/* The view of the open segment, or NULL. */
static uint32_t *View(int fd, size_t *words) {
  struct stat st;
  void *view;
  if (fstat(fd, &st) != 0 || st.st_size < 4) return NULL;
  if (gView.words && gView.device == st.st_dev && gView.inode == st.st_ino &&
      gView.bytes == (size_t)st.st_size) {
    *words = gView.bytes / 4;
    return gView.words;
  }
  Unmap();
  view = mmap(NULL, (size_t)st.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return NULL;
  if (!gView.atExit) gView.atExit = mexAtExit(Unmap) == 0;
  gView.words = (uint32_t *)view;
  gView.bytes = (size_t)st.st_size;
  gView.device = st.st_dev;
  gView.inode = st.st_ino;
  *words = gView.bytes / 4;
  return gView.words;
}

/* The segment of the editor that runs this Octave, named in LOMIRA_DATA ("/LomiraData-<pid>",
   one per editor process, so that two editors never write into each other's runs). */
static const char *SegmentName(void) {
  const char *name = getenv("LOMIRA_DATA");
  if (!name || name[0] != '/' || strchr(name + 1, '/') || strlen(name) > LOM_SHM_NAME_MAX)
    return LOM_SHM_NAME;
  return name;
}

void LomAppendRecord(const uint32_t *record, size_t length, int32_t dataSizeWords) {
  size_t real = 0, usable, end = 0;
  const char *error;
  uint32_t *words;
  const int fd = shm_open(SegmentName(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) mexErrMsgTxt(kConnect);
  words = View(fd, &real);
  close(fd);
  if (!words) mexErrMsgTxt(kConnect);
  /* A datasize larger than the segment (the script may change it) is bounded by the segment. */
  usable = dataSizeWords > 0 ? (size_t)dataSizeWords : 0;
  if (usable > real) usable = real;
  error = length > 0xFFFFu ? kTooSmall : FindEnd(words, usable, length, &end);
  if (error) mexErrMsgTxt(error);
  memcpy(words + end, record, length * 4);
  words[end + length] = 0;
}

int LomScalar(const mxArray *a, double *value) {
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetM(a) != 1 || mxGetN(a) != 1)
    return 0;
  *value = mxGetScalar(a);
  return 1;
}

int LomUnits(double micrometres, int32_t *units) {
  const double v = round(micrometres * 1000);
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return 0;
  *units = (int32_t)v;
  return 1;
}

void LomRequireRealDouble(const mxArray *a, const char *message) {
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a)) mexErrMsgTxt(message);
}

void LomPutNodes(const mxArray *nodes, uint32_t *box, uint32_t *points, const char *rangeMessage) {
  const size_t n = mxGetM(nodes);
  const double *values = mxGetPr(nodes);
  int32_t x, y, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  size_t i;
  for (i = 0; i < n; ++i) {
    if (!LomUnits(values[i], &x) || !LomUnits(values[n + i], &y)) mexErrMsgTxt(rangeMessage);
    points[2 * i] = (uint32_t)x;
    points[2 * i + 1] = (uint32_t)y;
    if (i == 0 || x < x1) x1 = x;
    if (i == 0 || y < y1) y1 = y;
    if (i == 0 || x > x2) x2 = x;
    if (i == 0 || y > y2) y2 = y;
  }
  box[0] = (uint32_t)x1;
  box[1] = (uint32_t)y1;
  box[2] = (uint32_t)x2;
  box[3] = (uint32_t)y2;
}

char *LomReadRowText(const mxArray *a, const char *notString, const char *notRow,
                     const char *outOfMemory) {
  size_t length;
  char *text;
  if (!mxIsChar(a)) mexErrMsgTxt(notString);
  if (mxGetM(a) > 1) mexErrMsgTxt(notRow);
  length = mxGetNumberOfElements(a) + 1;
  text = (char *)mxCalloc(length, 1);
  if (!text || mxGetString(a, text, length) != 0) mexErrMsgTxt(outOfMemory);
  return text;
}

void LomReadTransform(const mxArray *m, double transform[6]) {
  const size_t rows = mxGetM(m);
  const double *v;
  int i;
  if (mxGetN(m) != 3 || (rows != 2 && rows != 3))
    mexErrMsgTxt("Transformation matrix must have 3 columns and 2 or 3 rows.");
  LomRequireRealDouble(m, "Transformation matrix must be a real double matrix.");
  v = mxGetPr(m);
  if (rows == 3 && (v[2] != 0 || v[5] != 0 || v[8] != 1))
    mexErrMsgTxt("Last row in transformation matrix must be [0 0 1]");
  transform[0] = v[0];
  transform[1] = v[1];
  transform[2] = v[rows];
  transform[3] = v[rows + 1];
  transform[4] = v[2 * rows] * 1000;
  transform[5] = v[2 * rows + 1] * 1000;
  for (i = 0; i < 6; ++i)
    if (!isfinite(transform[i])) mexErrMsgTxt("Transformation matrix must hold finite numbers.");
}

void LomAppendNamedRecord(int type, int layer, const char *name, const double transform[6],
                          int32_t dataSizeWords, const char *tooLong) {
  const size_t c = strlen(name), q = (c + 2) / 4, length = q + 18;
  uint32_t *record;
  if (length > 0xFFFFu) mexErrMsgTxt(tooLong);
  record = (uint32_t *)mxCalloc(length, 4);
  if (!record) mexErrMsgTxt(tooLong);
  record[0] = LomHeader(type, layer, length);
  memcpy((char *)record + 20, name, c); /* the two NULs are there from mxCalloc */
  memcpy((char *)record + 4 * q + 24, transform, 6 * sizeof(double));
  LomAppendRecord(record, length, dataSizeWords);
  mxFree(record);
}

mxArray *LomZero(void) { return mxCreateDoubleMatrix(1, 1, mxREAL); }
