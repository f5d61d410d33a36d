# Units and the plane geometry helpers.
tr2l_sources(tr2l_result units.cpp)

lom_add_gtest(tr2l_units_tests
  SOURCES tests/units_test.cpp tests/planegeometry_test.cpp
  LIBS tr2l_result)
