// "sys::delay", "sys::DateTime" and "sys::SysInfo": a pause, the time and the
// version of the system. All three run only at the level of user-interface
// handling, so a run at a lower level ends its function at them.
#include <climits>
#include <cmath>

#include "expr/exprarg_bodies.h"
#include "expr/exprarg_builtins.h"
#include "div/threads.h"

namespace {

using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

constexpr const char* kBuildDate = "Jan 14 2007";
constexpr const char* kVersion = "2.1.0";
constexpr const char* kPlatform = "Windows";

int defaultSleep(int32_t milliseconds) { return ccSleep(milliseconds); }
lowTime defaultClock() { return lowTime(); }

builtinSleepFunction sleepFunction = &defaultSleep;
builtinClockFunction clockFunction = &defaultClock;

// The pause in whole milliseconds: 0 for a negative, zero or undefined
// number (no pause rather than an unsigned wrap of weeks), at most INT32_MAX.
int32_t delayMilliseconds(double seconds) {
  const double milliseconds = std::trunc(seconds * 1000.0);
  if (!(milliseconds > 0.0)) return 0;
  return milliseconds >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(milliseconds);
}

// A pause is slept in slices, between which a stop of the run (the host's
// or the watchdog's) ends it.
constexpr int32_t kDelaySlice = 50;

bool callDelay(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  for (int32_t left = delayMilliseconds(args::real(values, count, 0)); left > 0 && !self.runStopRequested();
       left -= kDelaySlice)
    sleepFunction(left < kDelaySlice ? left : kDelaySlice);
  return true;
}

// Property 1 ("exe"): the build date; otherwise ("run") the current local
// time as "dd-mm-yyyy hh:mm:ss".
bool callDateTime(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  if (args::integer(values, count, 0) == 1) {
    result = exprValue(kBuildDate);
    return true;
  }
  lowTime now = clockFunction();
  result = exprValue(now.textDMY());
  return true;
}

// Property 0 ("version") or 1 ("platform"); any other leaves the result
// undefined.
bool callSysInfo(exprArgChecker&, exprValue& result, exprValue* values, exprWidthProfiles&, int32_t count) {
  switch (args::integer(values, count, 0)) {
    case 0: result = exprValue(kVersion); break;
    case 1: result = exprValue(kPlatform); break;
    default: break;
  }
  return true;
}

class sysD : public guiLevelDef {
 public:
  sysD() : guiLevelDef(groupSys, "delay", &callDelay, 1) { args.append(Arg::makeExpression("Delay", 0, 6)); }
};
class sysDate : public guiLevelDef {
 public:
  sysDate() : guiLevelDef(groupSys, "DateTime", &callDateTime, 1) {
    args.append(optionalArg(Arg::makeChoice("Property", "run", "run\texe", 0)));
  }
};
class sysInfo : public guiLevelDef {
 public:
  sysInfo() : guiLevelDef(groupSys, "SysInfo", &callSysInfo, 1) {
    args.append(Arg::makeChoice("Property", "version", "version\tplatform", 0));
  }
};

}  // namespace

builtinSleepFunction installBuiltinSleep(builtinSleepFunction sleep) {
  const builtinSleepFunction previous = sleepFunction;
  sleepFunction = sleep ? sleep : &defaultSleep;
  return previous;
}

builtinClockFunction installBuiltinClock(builtinClockFunction clock) {
  const builtinClockFunction previous = clockFunction;
  clockFunction = clock ? clock : &defaultClock;
  return previous;
}

void registerTimeBuiltins() {
  new sysD;
  new sysDate;
  new sysInfo;
}
