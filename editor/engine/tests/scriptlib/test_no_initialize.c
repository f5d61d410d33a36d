/* A script library without _Initialize: the host must refuse it. */
#include "lomscript/script_api.h"

static int executed = 0;
LOMSCRIPT_API void _Execute(const char* script) { (void)script, ++executed; }
LOMSCRIPT_API int TestExecuted(void) { return executed; }
