// Result reports: how a result writes itself into a text output.
//
// A scalar writes its number on a line; a one-dimensional result a table of
// two columns (axis values, element values); a two-dimensional one a table
// with axis 1 along the top and axis 0 down the side; three to six
// dimensions the list of their axes with their values, then the flat list of
// the elements in row-major order. The reports use only the text, table and
// XML-element operations of txtOutput, so the output's flavour decides
// whether they come out as plain text, HTML or XML.
//
// Axis values are shown in an SI prefix chosen from their range (an axis in
// micrometres spanning millimetres is shown in millimetres, "x [mm]");
// element values are never scaled. Element cells take numberFormat, every
// other number "%lg" (C locale). A component of kReportComponentLimit or more
// writes nothing and answers false. A unit kind the table does not know
// raises "Unit not defined" part way; what was written stays written.
#pragma once

#include <cstdint>

#include "result/result.h"

class txtOutput;

inline constexpr uint32_t kReportComponentLimit = 1000;

// The axis label, then " [" the unit's default prefix and symbol "]" when
// the unit has a symbol; buffer holds resultTextSize bytes. Answers buffer.
char* axisLabel(const btResult::Axis& axis, char* buffer);

// The axis block ("Axis-info", one "Axis-data" per axis) of the first
// axisCount axes of result, each with its description and, with listValues,
// its scaled values. scales[k] receives the scale of every axis that has
// values; the others keep what the caller put there. Answers true.
bool writeAxesReport(txtOutput& out, const btResult& result, uint32_t axisCount, bool listValues, double* scales);

// A scalar's report: the value and a line end.
void writeScalarReport(txtOutput& out, double value);

// The report of a result of one to six dimensions for a component below
// kReportComponentLimit (table, matrix or flat list by the number of
// dimensions); false and nothing written for a larger component.
bool writeSeriesReport(txtOutput& out, const btResult& result, uint32_t component);
