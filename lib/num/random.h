// The engine's one random generator: uniform integers 0 .. 32767.
//
// stdRandom1 and the script's random function draw from it. It is the linear
// congruential generator of the C standard's example (seed*1103515245 + 12345,
// bits 16 to 30 of the new seed), seeded with 1 when the library loads, so a
// script run gives the same numbers every time unless something reseeds it.
// The state is process-wide; draws from several threads each get a valid number.
#pragma once

#include <cstdint>

int32_t stdRandom15();
void stdRandomSeed(uint32_t seed);
