// The entry points that the editor binds by name. Each keeps every exception inside the
// library: a failure marks the run as failed and is reported through the host's callback.
#include <memory>
#include <new>

#include "boolean_error.h"
#include "boolean_run.h"
#include "lombool/lombool.h"

namespace {

LomBoolErrorCallback g_report = nullptr;
std::unique_ptr<lombool::BooleanRun> g_run;  // the current run; created on first use

lombool::BooleanRun& CurrentRun() {
  if (!g_run) g_run = std::make_unique<lombool::BooleanRun>();
  return *g_run;
}

void DiscardRun() noexcept { g_run.reset(); }

// Runs one step of the current run. The report comes last: the host may show a message
// and run its own message loop before it returns.
template <class Step>
void Guarded(Step&& step) noexcept {
  const char* text = "Boolean engine: unexpected failure";
  lombool::BooleanError own("%s", "");
  try {
    if (CurrentRun().Failed()) return;
    step(CurrentRun());
    return;
  } catch (const lombool::BooleanError& e) {
    own = e;
    text = own.what();
  } catch (const std::bad_alloc&) {
    text = "Out of memory during boolean operation";
  } catch (const std::exception& e) {
    own = lombool::BooleanError("Boolean engine: %s", e.what());
    text = own.what();
  } catch (...) {
  }
  if (g_run) g_run->MarkFailed();
  if (g_report) g_report(text, LOMBOOL_ERROR);
}

}  // namespace

extern "C" {

LOMBOOL_API void _Initialize(LomBoolErrorCallback callback) { g_report = callback; }

LOMBOOL_API void _StartBoolean(int32_t /*reserved*/) { DiscardRun(); }

LOMBOOL_API void _AddPolygon(const int32_t* xy, int32_t count, int32_t group) {
  Guarded([&](lombool::BooleanRun& run) { run.AddPolygon(xy, count, group); });
}

LOMBOOL_API void _AddSimplePolygon(const int32_t* xy, int32_t count, int32_t group) {
  Guarded([&](lombool::BooleanRun& run) { run.AddPolygon(xy, count, group, true); });
}

LOMBOOL_API void _BooleanOperation(int32_t op) {
  Guarded([&](lombool::BooleanRun& run) { run.Operate(op); });
}

LOMBOOL_API int32_t* _GetPolygons(void) {
  int32_t* list = nullptr;
  Guarded([&](lombool::BooleanRun& run) { list = run.Polygons(); });
  return list;
}

LOMBOOL_API void _EndBoolean(void) { DiscardRun(); }

}  // extern "C"
