// Installs the report outputs that lib/data creates by kind: the picture back
// ends (txtOutput::newPicture) and the HTML file outputs (sub-documents, the
// output-creating built-in, fopen with "html" and "csshtml"). Called by
// registerCoreTables before the first compile; later calls change nothing.
#pragma once

#include <cstdint>

class txtOutput;

void registerReportOutputs();

// A file output of kind 1 (HTML) or 2 (HTML with style sheets); none for
// another kind.
txtOutput* htmlNewFileOutput(int32_t kind, const char* name, const char* mode);
