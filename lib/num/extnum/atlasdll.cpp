/*
 * Picks a numerical library file to suit the processor, loads it on first demand and forwards the
 * linear solver to it. clapack_dgesv asks numLibraryResolve for its address, which goes to the
 * process-wide binding; that loads the library if none is held and looks the routine up.
 */
#include "num/extnum/atlasdll.h"

#include <cstring>
#include <utility>

#include "data/stderror.h"

const char* chooseNumericalLibrary(const processorInfo& processor) {
  // An extension counts only when its bit is set in both masks, so one the processor has but the
  // system does not support is passed over.
  auto usable = [&](int32_t bit) { return (processor.features & processor.osSupport & bit) != 0; };
  if (std::strcmp(processor.vendor, "AuthenticAMD") == 0) {
    if (usable(processorSSE)) return numLibraryAthlonSSE1;
    return processor.family == 6 ? numLibraryAthlon : numLibraryGeneric;
  }
  if (std::strcmp(processor.vendor, "GenuineIntel") == 0) {
    if (usable(processorSSE2)) return numLibraryP4SSE2;
    return usable(processorSSE) ? numLibraryPIIISSE1 : numLibraryGeneric;
  }
  return numLibraryGeneric;
}

const char* chooseNumericalLibrary() {
  processorInfo processor = {};
  queryProcessor(&processor);
  return chooseNumericalLibrary(processor);
}

numLibraryBinding::numLibraryBinding(std::string preferred, std::string generic, std::string last)
    : names_{std::move(preferred), std::move(generic), std::move(last)} {}

void numLibraryBinding::load() {
  if (library_.Load(names_[0])) return;
  TR2L_WARNING_FORMAT("Could not load the platform-optimized numerical library: %s", names_[0].c_str());
  if (library_.Load(names_[1])) return;
  TR2L_WARNING_FORMAT("Could not load the platform-independant numerical library: %s", names_[1].c_str());
  if (library_.Load(names_[2])) return;
  TR2L_RAISE_FORMAT("Could not load the numerical library: %s", names_[2].c_str());
}

void* numLibraryBinding::resolve(const char* routine) {
  if (!library_.IsLoaded()) load();
  void* address = library_.Symbol(routine);
  if (!address) TR2L_RAISE_FORMAT("Could not resolve %s in %s", routine, library_.Path().c_str());
  return address;
}

numLibraryBinding& numLibrary() {
  // Held by pointer and never deleted, so no destructor unloads the library at exit.
  static numLibraryBinding* binding =
      new numLibraryBinding(chooseNumericalLibrary(), numLibraryGeneric, numLibraryLast);
  return *binding;
}

void* numLibraryResolve(const char* routine) { return numLibrary().resolve(routine); }

int clapack_dgesv(int order, int n, int nrhs, double* a, int lda, int* ipiv, double* b, int ldb) {
  using Routine = int (*)(int, int, int, double*, int, int*, double*, int);
  static Routine routine = nullptr;
  // A resolve that raises leaves the pointer null, so the next call tries again. The address kept
  // belongs to the loaded library, so load() must not be called on this binding afterwards.
  if (!routine) routine = reinterpret_cast<Routine>(numLibraryResolve("clapack_dgesv"));
  return routine(order, n, nrhs, a, lda, ipiv, b, ldb);
}
