/* The common part of the MATLAB shape commands: the workspace struct Lomira, the checks of
 * the arguments and the chain of records in the editor's shared memory "LomiraData".
 *
 * Every routine that can fail raises the command's error through mexErrMsgTxt, which does
 * not return; they release what they hold before they raise it. */
#ifndef LOMIRA_MEX_H
#define LOMIRA_MEX_H

#include <stddef.h>
#include <stdint.h>

#include "mex.h"

/* Record types the commands write. */
enum { LOM_BOX = 2, LOM_POLYGON = 3, LOM_WIRE = 4, LOM_RING = 6, LOM_TEXT = 8, LOM_REFERENCE = 17 };

/* The size of the shared memory in words as Lomira.datasize gives it. */
int32_t LomDataSizeWords(void);

/* The layer 0..255 that Lomira.layer designates. */
int LomLayer(void);

/* The header word of a record. */
uint32_t LomHeader(int type, int layer, size_t length);

/* Appends the record of length words and its terminating zero word to the chain. The walk
 * is bounded by the smaller of dataSizeWords and the segment's real size. */
void LomAppendRecord(const uint32_t *record, size_t length, int32_t dataSizeWords);

/* 1 when a is a non-complex 1x1 double; its value in *value. */
int LomScalar(const mxArray *a, double *value);

/* Micrometres to database units, rounded half away from zero; 0 when the result does not
 * fit in a signed 32-bit word (or is no number). */
int LomUnits(double micrometres, int32_t *units);

/* Raises message unless a is a real double array. */
void LomRequireRealDouble(const mxArray *a, const char *message);

/* Writes the n x 2 nodes as x, y pairs from points on and their bounding box (minimum x,
 * minimum y, maximum x, maximum y) into box[0..3]; raises rangeMessage on a coordinate
 * that does not fit. */
void LomPutNodes(const mxArray *nodes, uint32_t *box, uint32_t *points, const char *rangeMessage);

/* The text of a char row vector in a buffer from mxCalloc. */
char *LomReadRowText(const mxArray *a, const char *notString, const char *notRow,
                     const char *outOfMemory);

/* The transformation of a 2x3 or 3x3 matrix: a, b, c, d, tx, ty with tx, ty in database
 * units (not rounded). */
void LomReadTransform(const mxArray *m, double transform[6]);

/* Appends a text (type 8) or reference (type 17) record: the name at byte 20, the six
 * doubles in the last 12 words. */
void LomAppendNamedRecord(int type, int layer, const char *name, const double transform[6],
                          int32_t dataSizeWords, const char *tooLong);

/* The output of every command: a 1x1 real double holding 0. */
mxArray *LomZero(void);

#endif
