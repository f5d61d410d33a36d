# Error routine, counted references, labels and the container core.
tr2l_sources(tr2l_data
  cformat.cpp
  label.cpp
  routines.cpp
  stderror.cpp
  textfunc.cpp
)
# Error messages name the raising source relative to the repository
# ("lib/data/store.h"), also from templates expanded in other targets.
# ccache (with CCACHE_BASEDIR) hands the compiler paths relative to the build folder,
# so both spellings of the source root are mapped.
file(RELATIVE_PATH _tr2l_rel_root ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
string(REGEX REPLACE "/+$" "" _tr2l_rel_root "${_tr2l_rel_root}")
target_compile_options(tr2l_data PUBLIC
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  -fmacro-prefix-map=${_tr2l_rel_root}/=)

lom_add_gtest(tr2l_data_tests
  SOURCES
    tests/stderror_test.cpp
    tests/refptr_test.cpp
    tests/label_test.cpp
    tests/textfunc_test.cpp
    tests/store_test.cpp
    tests/sorted_test.cpp
    tests/cache_test.cpp
    tests/stack_test.cpp
    tests/routines_test.cpp
  LIBS tr2l_data)
