// What the processor says of itself: its vendor, family, model and stepping,
// and which of the extensions MMX, SSE, SSE2 and 3DNow! it has and the
// operating system lets run. The numerical library is chosen by it.
#pragma once

#include <cstdint>

// Feature bits, used alike in features and osSupport.
inline constexpr int32_t processorMMX = 1;
inline constexpr int32_t processorSSE = 2;
inline constexpr int32_t processorSSE2 = 4;
inline constexpr int32_t processor3DNow = 8;

struct processorInfo {
  char vendor[13];    // "GenuineIntel", "AuthenticAMD", ...
  int32_t family;     // with the extended family added from family 15 on
  int32_t model;      // the base model
  int32_t stepping;
  int32_t features;   // the extensions the processor reports
  int32_t osSupport;  // those of them that ran when tried
};

// Fills info (when given; zeroed first) from the processor's identification
// instruction and answers the feature bits. An extension counts as supported
// by the system when one of its instructions executes without an illegal-
// instruction fault; the fault is caught and the previous handler restored.
// Without the identification instruction (also on processors other than x86)
// it answers 0 and leaves info untouched.
int32_t queryProcessor(processorInfo* info);

// Runs trial with the illegal-instruction signal caught, the previous handler
// restored afterwards; true when the trial ran to its end.
bool runsWithoutIllegalInstruction(void (*trial)());
