# Warnings and sanitizers shared by every target of the build.
add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Four build trees of some thirty programs that each link the script engine outgrow a small
# disk with full debug information: the default build keeps line tables (enough for
# backtraces and sanitizer reports); a Debug build has it all.
set(LOM_DEBUG_INFO "lines" CACHE STRING "Debug information of RelWithDebInfo builds: lines or full")
if(LOM_DEBUG_INFO STREQUAL "lines")
  add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()
# Pointer tables (and the sanitizers' per-check records) need one relocation per pointer;
# packed, they take a few bytes instead of tens of megabytes a program.
include(CheckLinkerFlag)
# Some 250 test programs each link the script engine: lld links them three times faster than
# the system linker. The lld of Debian 12 cannot mark packed relocations the way the C
# library asks, so its programs keep them unpacked (a quarter larger). The test run links so.
option(LOM_LINK_WITH_LLD "Link every program with lld" OFF)
if(LOM_LINK_WITH_LLD)
  add_link_options(-fuse-ld=lld)
else()
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" LOM_HAVE_RELR)
  if(LOM_HAVE_RELR)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
endif()
# Release builds give every function and every datum a section of its own, so that a
# program's link can order them (trellis-run does: what its start-up and loops touch lies
# together). The linker that orders them is lld.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT LOM_SANITIZE AND NOT LOM_FUZZ)
  set(LOM_FUNCTION_SECTIONS ON)
  add_compile_options(-ffunction-sections -fdata-sections)
  check_linker_flag(CXX "-fuse-ld=lld" LOM_HAVE_LLD)
endif()
# A cold build of the whole tree spends most of its time reading the same headers again for
# every file; compiled in batches of a target's files it reads them once a batch. The test
# run (scripts/test.sh) builds this way; day-to-day builds recompile one file at a time.
option(LOM_UNITY_BUILD "Compile each target's sources in batches" OFF)
if(LOM_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A class of one file that uses a type of that file's anonymous namespace is fine on
  # its own; GCC cannot tell once the file is part of a batch.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()
# CI (scripts/test.sh) turns warnings into errors; a developer's build only shows them.
option(LOM_WERROR "Treat compiler warnings as errors" OFF)
if(LOM_WERROR)
  add_compile_options(-Werror)
  # GCC's flow analysis sees through the sanitizers' instrumentation badly and
  # reports variables as maybe uninitialised that are not (std::function in
  # <regex>, conditional operands); keep those warnings visible, not fatal.
  if(LOM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
  # GCC 12 at -O3 reports overlaps and overflows inside the standard library's
  # own inlined copies where none can occur (std::string's operator+, a vector
  # grown from an initialiser list; its bugs 105329 and 106199): visible, not fatal.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<CONFIG:Release>:-Wno-error=restrict>
                        $<$<CONFIG:Release>:-Wno-error=stringop-overflow>
                        $<$<CONFIG:Release>:-Wno-error=array-bounds>)
  endif()
endif()

if(LOM_SANITIZE)
  string(REPLACE "," ";" _lom_sans "${LOM_SANITIZE}")
  foreach(s IN LISTS _lom_sans)
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
endif()

if(LOM_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "LOM_FUZZ needs clang (CXX=clang++)")
endif()

if(LOM_FUZZ)
  # The containers move their elements as bytes by design (classes with a vtable among
  # them); clang warns of that, gcc does not.
  add_compile_options(-Wno-dynamic-class-memaccess)
  # Instrument every library for coverage; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# Aggregate targets so that the sanitizer and fuzz configurations build only what they run.
add_custom_target(tsan_tests)
add_custom_target(fuzzers)

# lom_add_subfolders([FIRST folder...]): adds every sub-folder of the calling folder that has
# a CMakeLists.txt: the FIRST ones in the order given, then the others in name order. This is
# the one way a folder joins the build: give it a CMakeLists.txt, and end its parent's
# CMakeLists.txt with lom_add_subfolders(). Build folders inside the source tree are skipped.
macro(lom_add_subfolders)
  cmake_parse_arguments(_lom_sub "" "" "FIRST" ${ARGN})
  file(GLOB _lom_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _lom_children)
  list(REMOVE_ITEM _lom_children ${_lom_sub_FIRST})
  foreach(_lom_child IN LISTS _lom_sub_FIRST _lom_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_lom_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_lom_child}/CMakeLists.txt
       AND NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_lom_child}/CMakeCache.txt)
      add_subdirectory(${_lom_child})
    endif()
  endforeach()
endmacro()
