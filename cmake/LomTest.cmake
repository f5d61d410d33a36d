# lom_add_gtest(NAME SOURCES... [LIBS libs...] [LABELS labels...] [ENV vars...] [TIMEOUT s])
# One GoogleTest binary registered as one ctest test.
#
# Every test carries one of the kind labels, so that `ctest -L unit` runs the fast set:
#   unit  fast, headless (the default of lom_add_gtest)
#   peer  a cross-check against another program (klayout, gdspy); also labelled nosan
#   gui   needs Qt's windowing (run offscreen)
#   slow  headless but takes long (tens of seconds)
# Tests added with add_test name their kind with set_tests_properties(... LABELS ...).
# Other labels: nosan (not run in the sanitizer build), tsan (built and run under
# ThreadSanitizer).
find_package(GTest REQUIRED)
set(LOM_TEST_KINDS unit peer gui slow)

# Qt programs need a private runtime folder; without XDG_RUNTIME_DIR they make one in the
# temporary folder and leave it there. Tests of Qt programs added with add_test set
# ENVIRONMENT ${LOM_TEST_QT_ENV}.
set(LOM_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${LOM_TEST_RUNTIME_DIR})
file(CHMOD ${LOM_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(LOM_TEST_QT_ENV "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${LOM_TEST_RUNTIME_DIR}")

# The test run (scripts/test.sh) runs every headless test once, in its sanitizer build; its
# main build then leaves those test programs out of "all" and does not run those tests.
# LOM_TESTS_ELSEWHERE_FILE names them, one test a line; the targets stay defined, so
# `ninja NAME` still builds one.
set(LOM_TESTS_ELSEWHERE_FILE "" CACHE FILEPATH "Tests another build runs: left out of all")
set(LOM_TESTS_ELSEWHERE "")
if(LOM_TESTS_ELSEWHERE_FILE)
  file(STRINGS "${LOM_TESTS_ELSEWHERE_FILE}" LOM_TESTS_ELSEWHERE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${LOM_TESTS_ELSEWHERE_FILE}")
endif()

function(lom_add_gtest name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  if(name IN_LIST LOM_TESTS_ELSEWHERE)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main lomplatform_testtmp ${A_LIBS})
  # A test program's own code is checks and fixtures: unoptimised it compiles in half the time
  # (what it tests is compiled, optimised, in the libraries).
  target_compile_options(${name} PRIVATE -O0)
  # Tests assign and move objects to themselves on purpose, to check that it keeps them whole.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Wno-self-assign-overloaded -Wno-self-move)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # Each test has a home folder of its own: what the code under test keeps in the user's
  # home (~/bt.ini, Qt's settings, tool caches) never reaches the developer's.
  set(home ${CMAKE_CURRENT_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "${LOM_TEST_QT_ENV};HOME=${home};LOM_SOURCE_DIR=${CMAKE_SOURCE_DIR};LOM_BINARY_DIR=${CMAKE_BINARY_DIR};${A_ENV}")
  set(kind "")
  foreach(label IN LISTS A_LABELS)
    if(label IN_LIST LOM_TEST_KINDS)
      set(kind ${label})
    endif()
  endforeach()
  if(NOT kind)
    list(PREPEND A_LABELS unit)
  endif()
  if("peer" IN_LIST A_LABELS AND NOT "nosan" IN_LIST A_LABELS)
    list(APPEND A_LABELS nosan)
  endif()
  # A sanitizer build does not run the tests that say nosan, so it does not build them either.
  if((LOM_SANITIZE OR LOM_FUZZ) AND "nosan" IN_LIST A_LABELS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  if("tsan" IN_LIST A_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# lom_add_no_qt_check(TARGET): the test TARGET_link_no_qt fails when the program TARGET (a
# headless test) links any Qt library. The check means something only where Qt is built, so
# the program is built there even when its own test runs elsewhere (scripts/test.sh runs
# every *_link_no_qt test in its main build).
function(lom_add_no_qt_check target)
  set(test ${target}_link_no_qt)
  add_test(NAME ${test}
    COMMAND sh -c "if ldd \"$1\" | grep -i 'libqt'; then echo \"$1 links Qt\" >&2; exit 1; fi; ldd \"$1\" >/dev/null"
            sh $<TARGET_FILE:${target}>)
  set_tests_properties(${test} PROPERTIES LABELS unit)
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL OFF)
endfunction()

# lom_add_value_form_test(NAME): runs the gtest binary NAME (linked with
# lib/result/tests/value_form.cpp) a second time as NAME_results, with script values that hold
# their numbers in result objects.
function(lom_add_value_form_test name)
  add_test(NAME ${name}_results COMMAND ${name})
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} LABELS labels)
  set_tests_properties(${name}_results PROPERTIES ENVIRONMENT "${env};TR2L_VALUE_FORM=result"
    LABELS "${labels}" TIMEOUT 300)
endfunction()

# lom_add_fuzzer(NAME SOURCES... LIBS libs...): a libFuzzer target, built only with LOM_FUZZ.
# Name it fuzz_<what>; scripts/test.sh runs every bin/fuzz_* for a bounded time with the
# seed corpus in tests/fuzz/<what>/ when that folder exists.
function(lom_add_fuzzer name)
  if(NOT LOM_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${A_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  add_dependencies(fuzzers ${name})
endfunction()
