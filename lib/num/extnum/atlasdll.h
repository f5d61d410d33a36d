// The numerical library: a LAPACK build with the row-major C interface that
// tr2l loads by file name when a routine is first needed, and the linear
// solver taken from it.
//
// The library comes in one file per processor class ("libbtatl360_P4SSE2.so"
// and so on); the file is looked for beside the program first, then through
// the system's library search. Loading falls back twice, each time with a
// warning through the error routine: to the generic build and then to
// "libbtatl360.so". When that fails too, "Could not load the numerical
// library: %s" is raised, and the next request tries the whole sequence again.
// A loaded library stays loaded for the life of the process.
//
// The binding is process-wide and unguarded: only the script engine's thread
// uses it.
#pragma once

#include <string>

#include "num/extnum/processor.h"
#include "platform/dynlib.h"

// The library file names: one build per processor class, the generic build
// and the last fallback.
inline constexpr const char* numLibraryP4SSE2 = "libbtatl360_P4SSE2.so";
inline constexpr const char* numLibraryPIIISSE1 = "libbtatl360_PIIISSE1.so";
inline constexpr const char* numLibraryAthlonSSE1 = "libbtatl360_ATHLONSSE1.so";
inline constexpr const char* numLibraryAthlon = "libbtatl360_ATHLON.so";
inline constexpr const char* numLibraryGeneric = "libbtatl360_GENERIC.so";
inline constexpr const char* numLibraryLast = "libbtatl360.so";

// The library file that suits a processor, by its vendor, its family and the
// extensions both it and the system support: Intel with SSE2 the P4SSE2
// build, else with SSE the PIIISSE1 build; AMD with SSE the ATHLONSSE1 build,
// else family 6 the ATHLON build; everything else the generic build.
const char* chooseNumericalLibrary(const processorInfo& processor);
// The same for the processor this runs on (queried each call).
const char* chooseNumericalLibrary();

// One library bound lazily from three candidate files: the preferred one, the
// generic build and the last fallback.
class numLibraryBinding {
 public:
  numLibraryBinding(std::string preferred, std::string generic, std::string last);

  // Loads the library (unloading one held before), falling back as described
  // above; raises when no candidate loads.
  void load();
  // The routine's address, loading the library first when none is loaded.
  // A routine the library lacks raises "Could not resolve %s in %s" with the
  // routine and the file that was loaded.
  void* resolve(const char* routine);
  bool isLoaded() const { return library_.IsLoaded(); }
  const std::string& loadedFile() const { return library_.Path(); }

 private:
  std::string names_[3];
  lom::DynamicLibrary library_;
};

// The process-wide binding to the library chosen for this processor; the
// choice is made on first use and kept.
numLibraryBinding& numLibrary();

// numLibrary().resolve(routine).
void* numLibraryResolve(const char* routine);

// LAPACK's dgesv behind the row-major C interface: solves A·X = B for nrhs
// right-hand sides. order 101 is row-major, 102 column-major; A is n x n with
// leading dimension lda >= n and is overwritten by its factors; ipiv receives
// n 0-based pivots; each right-hand side is contiguous in B, ldb >= n apart,
// and is overwritten by its solution. Answers 0 when solved, i > 0 when the
// i-th pivot is exactly zero, -i when argument i is wrong. The routine is
// resolved on the first call and kept.
int clapack_dgesv(int order, int n, int nrhs, double* a, int lda, int* ipiv, double* b, int ldb);

inline constexpr int clapackRowMajor = 101;
inline constexpr int clapackColMajor = 102;
