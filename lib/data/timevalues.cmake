# Date-time and duration values.
tr2l_sources(tr2l_data timevalues.cpp)

lom_add_gtest(tr2l_timevalues_tests
  SOURCES tests/timevalues_test.cpp
  LIBS tr2l_data)
