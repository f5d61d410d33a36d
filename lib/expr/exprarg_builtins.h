// The core's system, user-interface, value, text and settings built-ins.
//
// registerSystemBuiltins appends their definitions to the built-in registry
// in this order: the "dsp" user-interface ones ("statbar", "clearInfoWin",
// "saveInfoWin", "message"), the "sys" system ones ("delay", "DateTime",
// "SysInfo", the eight progress and the five file-menu built-ins), then the
// "sys" value and text ones ("varAttrSet" ... "varQueryEmpty"). It is an
// explicit call, not static objects, so that a program linked against the
// static libraries still has them; calls after the first do nothing.
//
// The user-interface built-ins only pass their arguments to the host hooks of
// the interface they run on (gui_BaseHookForwarder), so without a hook target
// they change nothing.
#pragma once

#include <cstdint>

#include "data/timevalues.h"

void registerSystemBuiltins();

// The pause of "sys::delay" and the clock of "sys::DateTime": by default
// ccSleep and the current local time. Installing null puts the default back;
// each answers the function installed before. Meant for tests.
using builtinSleepFunction = int (*)(int32_t milliseconds);
using builtinClockFunction = lowTime (*)();
builtinSleepFunction installBuiltinSleep(builtinSleepFunction sleep);
builtinClockFunction installBuiltinClock(builtinClockFunction clock);
