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
target_compile_options(tr2l_data PUBLIC -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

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
