// The report functions of scripts, group "dsp": tableOpen ... setCellIndex
// and dsp::include. Their bodies are the exprGeneralSettings operations of
// the same names (report_builtins.cpp), which act on the runner's current
// output through dspReport (html/reportfunctions.h).
#pragma once

// Registers the definitions once (registerCoreTables calls it).
void registerReportBuiltins();
