// The six entry points of libtr2l.so. Each runs in the C locale whatever the
// host's locale is (restored on return) and lets no exception out.
#include <clocale>
#include <locale.h>

#include "scriptrun.h"

namespace {

// The calling thread's locale is the C locale while one lives.
class CLocaleScope {
 public:
  CLocaleScope() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
    if (c_) previous_ = uselocale(c_);
  }
  ~CLocaleScope() {
    if (!c_) return;
    uselocale(previous_);
    freelocale(c_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t c_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace

#define TR2L_EXPORT __attribute__((visibility("default")))

extern "C" {

// The exported names carry their leading underscore through asm labels.
TR2L_EXPORT void tr2lExecute(const char* script) __asm__("_Execute");
TR2L_EXPORT void tr2lInitialize(LomScriptErrorFn, LomScriptLayerFn, LomScriptRectangleFn, LomScriptBoxFn,
                                LomScriptPolygonFn, LomScriptWireFn, LomScriptCircleFn, LomScriptRingFn,
                                LomScriptTextFn, LomScriptReferenceFn) __asm__("_Initialize");
TR2L_EXPORT void tr2lSetTimeout(float seconds) __asm__("_SetTimeout");
TR2L_EXPORT void tr2lStop(void) __asm__("_Stop");
TR2L_EXPORT int tr2lQueryProperty(unsigned index, char* name, char* value) __asm__("_queryLomiraDllProperty");
TR2L_EXPORT bool tr2lSetProperty(int index, const char* name, const char* value) __asm__("_setLomiraDllProperty");

void tr2lExecute(const char* script) {
  CLocaleScope locale;
  try {
    tr2l::executeScript(tr2l::State(), script);
  } catch (...) {
  }
}

void tr2lInitialize(LomScriptErrorFn error, LomScriptLayerFn layer, LomScriptRectangleFn rectangle,
                    LomScriptBoxFn box, LomScriptPolygonFn polygon, LomScriptWireFn wire, LomScriptCircleFn circle,
                    LomScriptRingFn ring, LomScriptTextFn text, LomScriptReferenceFn reference) {
  CLocaleScope locale;
  tr2l::State().host.Store(error, layer, rectangle, box, polygon, wire, circle, ring, text, reference);
}

void tr2lSetTimeout(float seconds) {
  CLocaleScope locale;
  tr2l::State().timeoutSeconds = seconds;
}

void tr2lStop(void) {
  CLocaleScope locale;
  try {
    tr2l::stopRun(tr2l::State());
  } catch (...) {
  }
}

int tr2lQueryProperty(unsigned index, char* name, char* value) {
  CLocaleScope locale;
  try {
    return tr2l::queryProperty(tr2l::State(), index, name, value);
  } catch (...) {
    return 0;
  }
}

bool tr2lSetProperty(int index, const char* /*name*/, const char* value) {
  CLocaleScope locale;
  try {
    return tr2l::setProperty(tr2l::State(), index, value);
  } catch (...) {
    return false;
  }
}

}  // extern "C"
