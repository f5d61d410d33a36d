/*
 * Clears the caller's runs before it answers false, so pixels of an earlier text are not left
 * behind.
 */
#include "mask/textraster.h"

bool rasterizeText(const char*, const char*, ccVarArray<maskTextRun>& runs, int32_t&) {
  runs.clear();
  return false;
}
